#include "kit/db/OdDbBlockReference.h"
#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbSymbolTable.h"

// Maps block coordinates to world coordinates. Read right to left: move the block origin to zero,
// scale, rotate about Z, move to position, then tilt to the normal's plane. A block that does not
// open counts as origin zero.
OdGeMatrix3d OdDbBlockReference::blockTransform() const {
  OdGePoint3d origin;
  if (auto block = blockTableRecord.openAs<OdDbBlockTableRecord>()) origin = block->origin;
  return OdGeMatrix3d::planeToWorld(normal) * OdGeMatrix3d::translation(position.asVector()) *
         OdGeMatrix3d::rotation(rotation, OdGeVector3d::kZAxis) * OdGeMatrix3d::scaling(scale) *
         OdGeMatrix3d::translation(-origin.asVector());
}

#include "kit/base/OdCodePage.h"

int OdDbHeaderVars::dwgCodePageNumber() const {
  std::string name = dwgCodePage.toUtf8();
  // Looks up the code page number from the header's code page name.
  return odCodePageFromName(name);
}

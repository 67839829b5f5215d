#pragma once

#include <vector>

#include "kit/db/OdDbObject.h"
#include "kit/ge/OdGeScale3d.h"

// INSERT: a block definition placed at an OCS point, scaled and rotated about the OCS z axis.
// Block transform = planeToWorld(normal) * translate(position) * rotate(rotation) * scale
// * translate(-block origin).
class OdDbBlockReference : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbBlockReference, kBlockReference)
public:
  OdDbObjectId blockTableRecord;
  OdGePoint3d position;  // OCS
  OdGeScale3d scale;
  double rotation = 0;
  OdGeVector3d normal{0, 0, 1};
  std::vector<OdDbObjectId> attributes;  // OdDbAttribute objects owned by this insert

  // The transform from block coordinates to world (needs the block's origin from the database).
  OdGeMatrix3d blockTransform() const;
};

// MINSERT: a rectangular array of the block reference (rows along the rotated y axis).
class OdDbMInsertBlock : public OdDbBlockReference {
  ODDB_DECLARE_MEMBERS(OdDbMInsertBlock, kMInsertBlock)
public:
  int columns = 1, rows = 1;
  double columnSpacing = 0, rowSpacing = 0;
};

// TABLE: drawn through the anonymous block it references (blockTableRecord), like an INSERT.
class OdDbTable : public OdDbBlockReference {
  ODDB_DECLARE_MEMBERS(OdDbTable, kTable)
public:
  OdGeVector3d horizontalDirection{1, 0, 0};
  int numRows = 0, numColumns = 0;
};

using OdDbBlockReferencePtr = OdSmartPtr<OdDbBlockReference>;

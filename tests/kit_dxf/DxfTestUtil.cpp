/*
 * Test helpers that turn a named fixture file or inline DXF text into a database, list the
 * entities of one kind in a block, and give a symbol table record's name.
 */
#include "tests/kit_dxf/DxfTestUtil.h"

#include <fstream>
#include <iterator>

#include "kit/dxf/DxfReader.h"
#include "tests/common/TestPaths.h"

OdDbDatabasePtr readFixture(const std::string& name) {
  std::ifstream in(testDataDir() / name, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A missing file and an empty one both read as no data, and both throw.
  if (data.empty()) throw std::runtime_error("missing fixture " + name);
  return odReadDxfData(data);
}

OdDbDatabasePtr readDxfText(const std::string& text) { return odReadDxfData(text); }

std::vector<OdDbObjectPtr> entitiesOfKind(OdDbDatabase& db, OdDbKind kind, OdDbObjectId block) {
  // A null block means model space.
  if (block.isNull()) block = db.getModelSpaceId();
  std::vector<OdDbObjectPtr> out;
  auto btr = block.safeOpenAs<OdDbBlockTableRecord>();
  for (const auto& id : btr->entities) {
    OdDbObjectPtr o = id.openObject();
    if (o && o->kind() == kind) out.push_back(o);
  }
  return out;
}

OdString recordName(const OdDbObjectId& id) {
  auto r = id.openAs<OdDbSymbolTableRecord>();
  // Gives an empty string when the id does not open as a symbol table record.
  return r ? r->name : OdString();
}

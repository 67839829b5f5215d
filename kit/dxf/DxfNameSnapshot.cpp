// Name lookups for parsing workers: the tables copied into plain maps before the workers start, so
// that they never read the database while main adds to it.
#include "kit/dxf/DxfReaderContext.h"

namespace {

bool copyTable(OdDbDatabase& db, const OdDbObjectId& tableId, std::unordered_map<std::u16string, OdDbObjectId>& out) {
  auto table = tableId.openAs<OdDbSymbolTable>();
  if (!table) return false;
  for (const OdDbObjectId& id : table->recordIds()) {
    const auto* record = dynamic_cast<const OdDbSymbolTableRecord*>(db.object(id.getHandle()));
    if (!record) continue;
    // What the table itself answers for the name (erased records and later duplicates are not found).
    const OdDbObjectId found = table->getAt(record->name);
    if (!found.isNull()) out.emplace(OdDbSymbolTable::lookupKey(record->name), found);
  }
  return true;
}

}  // namespace

DxfNameSnapshot DxfReaderContext::snapshotNames() {
  DxfNameSnapshot s;
  const bool layers = copyTable(*db, db->getLayerTableId(), s.layers);
  const bool linetypes = copyTable(*db, db->getLinetypeTableId(), s.linetypes);
  s.usable = layers && linetypes;
  s.haveTextStyles = copyTable(*db, db->getTextStyleTableId(), s.textStyles);
  s.haveDimStyles = copyTable(*db, db->getDimStyleTableId(), s.dimStyles);
  s.byLayer = snapshotLookup(s.linetypes, OdString("ByLayer"));
  return s;
}

OdDbObjectId DxfReaderContext::snapshotLookup(const std::unordered_map<std::u16string, OdDbObjectId>& records,
                                              const OdString& name) {
  auto it = records.find(OdDbSymbolTable::lookupKey(name));
  return it == records.end() ? OdDbObjectId() : it->second;
}

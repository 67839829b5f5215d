#pragma once

#include <vector>

#include "kit/db/OdDbDatabase.h"

// One row of a block's draw order table ("send to back", "bring to front"): the entity is drawn
// where `sortHandle` falls among the handles of the block's other entities.
struct OdDbDrawOrderEntry {
  OdDbHandle entity = 0;
  OdDbHandle sortHandle = 0;
};

// SORTENTSTABLE (a block's extension dictionary's "ACAD_SORTENTS"): the draw order table of the
// block it names.
class OdDbSortentsTable : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbSortentsTable, kSortentsTable)
public:
  OdDbHandle block = 0;
  std::vector<OdDbDrawOrderEntry> rows;
  OdString dxfName() const override { return OdString("SORTENTSTABLE"); }
};

// Puts the block's entity list in draw order: by sort handle, the entities the table does not
// name by their own handle, equal keys in list order. Rows naming no entity of the block are
// ignored.
void odDbApplyDrawOrder(OdDbDatabase& db, const OdDbObjectId& blockId, const std::vector<OdDbDrawOrderEntry>& table);

/*
 * Sorts a block's entity list on keys: the table's sort handle for an entity it names, otherwise
 * the entity's own handle.
 */
#include "kit/db/OdDbDrawOrder.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "kit/db/OdDbSymbolTable.h"

void odDbApplyDrawOrder(OdDbDatabase& db, const OdDbObjectId& blockId, const std::vector<OdDbDrawOrderEntry>& table) {
  auto* block = dynamic_cast<OdDbBlockTableRecord*>(db.object(blockId.getHandle()));
  if (!block || table.empty()) return;
  std::unordered_map<OdDbHandle, OdDbHandle> sortOf;
  sortOf.reserve(table.size());
  for (const OdDbDrawOrderEntry& row : table)
    if (row.entity && row.sortHandle) sortOf.emplace(row.entity, row.sortHandle);
  std::vector<std::pair<OdDbHandle, OdDbObjectId>> keyed;
  keyed.reserve(block->entities.size());
  bool moved = false;
  for (const OdDbObjectId& id : block->entities) {
    const auto it = sortOf.find(id.getHandle());
    const OdDbHandle key = it == sortOf.end() ? id.getHandle() : it->second;
    moved = moved || key != id.getHandle();
    keyed.emplace_back(key, id);
  }
  // When every key equals its own handle, the list is left alone and no sort is done.
  if (!moved) return;
  // A stable sort keeps equal keys in list order. Handles 10, 11 and 12 with the row 12→5 give
  // keys 10, 11 and 5, so the order becomes 12, 10, 11.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < keyed.size(); ++i) block->entities[i] = keyed[i].second;
}

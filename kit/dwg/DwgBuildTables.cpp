// Symbol tables from the control objects, with their records.
#include "kit/base/OdError.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/dwg/DwgDatabaseBuilder.h"
#include "kit/dwg/DwgObjectTypes.h"
#include "kit/dwg/DwgWarnings.h"

namespace {

struct TableKind {
  int controlType;
  std::uint64_t DwgHeaderVars::*headerHandle;
  OdDbKind recordKind;
  OdDbDatabase::Slot slot;
  OdDbObjectPtr (*create)();
};

template <class T>
OdDbObjectPtr makeTable() {
  return T::createObject();
}

const TableKind kTables[] = {
    {DwgType::kBlockControl, &DwgHeaderVars::blockControl, OdDbKind::kBlockTableRecord, OdDbDatabase::kBlockTableSlot,
     &makeTable<OdDbBlockTable>},
    {DwgType::kLayerControl, &DwgHeaderVars::layerControl, OdDbKind::kLayerTableRecord, OdDbDatabase::kLayerTableSlot,
     &makeTable<OdDbLayerTable>},
    {DwgType::kStyleControl, &DwgHeaderVars::styleControl, OdDbKind::kTextStyleTableRecord,
     OdDbDatabase::kTextStyleTableSlot, &makeTable<OdDbTextStyleTable>},
    {DwgType::kLtypeControl, &DwgHeaderVars::ltypeControl, OdDbKind::kLinetypeTableRecord,
     OdDbDatabase::kLinetypeTableSlot, &makeTable<OdDbLinetypeTable>},
    {DwgType::kViewControl, &DwgHeaderVars::viewControl, OdDbKind::kViewTableRecord, OdDbDatabase::kViewTableSlot,
     &makeTable<OdDbViewTable>},
    {DwgType::kUcsControl, &DwgHeaderVars::ucsControl, OdDbKind::kUCSTableRecord, OdDbDatabase::kUCSTableSlot,
     &makeTable<OdDbUCSTable>},
    {DwgType::kVportControl, &DwgHeaderVars::vportControl, OdDbKind::kViewportTableRecord,
     OdDbDatabase::kViewportTableSlot, &makeTable<OdDbViewportTable>},
    {DwgType::kAppidControl, &DwgHeaderVars::appidControl, OdDbKind::kRegAppTableRecord, OdDbDatabase::kRegAppTableSlot,
     &makeTable<OdDbRegAppTable>},
    {DwgType::kDimstyleControl, &DwgHeaderVars::dimstyleControl, OdDbKind::kDimStyleTableRecord,
     OdDbDatabase::kDimStyleTableSlot, &makeTable<OdDbDimStyleTable>},
};

}  // namespace

// The file stores anonymous blocks by their prefix only ("*D", "*U") and every paper layout's block
// as "*Paper_Space"; the database numbers them as DXF files do.
void DwgDatabaseBuilder::nameBlock(OdDbBlockTableRecord& block, std::uint64_t handle) {
  const std::u16string& n = block.name.str();
  if (block.name.iCompare(OdString("*Paper_Space")) == 0) {
    if (handle != m_file.vars().paperSpace) block.name = OdString::format("*Paper_Space%d", m_paperLayoutCount++);
    return;
  }
  const bool numbered = !n.empty() && n.back() >= u'0' && n.back() <= u'9';
  if (n.size() >= 2 && n[0] == u'*' && !numbered && block.name.iCompare(OdString("*Model_Space")) != 0)
    block.name = block.name + OdString::format("%d", m_anonymousCount++);
}

void DwgDatabaseBuilder::buildTables() {
  const DwgHeaderVars& vars = m_file.vars();
  constexpr std::size_t kKinds = std::size(kTables);
  // The header names the control objects; a damaged header falls back to the first of its type.
  DwgObjectLinks* controls[kKinds] = {};
  for (std::size_t k = 0; k < kKinds; ++k) {
    DwgObjectLinks* c = find(vars.*kTables[k].headerHandle);
    if (!c || c->type != kTables[k].controlType) {
      c = nullptr;
      for (DwgObjectLinks& d : m_decoded)
        if (d.type == kTables[k].controlType) {
          c = &d;
          break;
        }
    }
    controls[k] = c;
  }
  // The records that name a control object as owner, in map order: one pass for all tables.
  std::uint64_t controlHandles[kKinds] = {};
  for (std::size_t k = 0; k < kKinds; ++k)
    if (controls[k]) controlHandles[k] = controls[k]->handle;
  std::vector<std::uint64_t> ownedBy[kKinds];
  for (const DwgObjectLinks& d : m_decoded) {
    if (!d.object || d.owner == 0) continue;
    for (std::size_t k = 0; k < kKinds; ++k)
      if (d.owner == controlHandles[k]) {
        if (d.object->kind() == kTables[k].recordKind) ownedBy[k].push_back(d.handle);
        break;
      }
  }
  for (std::size_t k = 0; k < kKinds; ++k) {
    const TableKind& kind = kTables[k];
    DwgObjectLinks* c = controls[k];
    OdDbObjectPtr tableObj = kind.create();
    const std::uint64_t control = !c || taken(*c) ? 0 : c->handle;
    const OdDbObjectId tableId = m_db->addObject(tableObj, control);
    // A table made without its control object takes a free handle, which may be a record's.
    if (const std::uint32_t t = indexOf(tableId.getHandle()); t != kNoIndex) m_taken[t] = true;
    m_db->setSlot(kind.slot, tableId.getHandle());
    auto* table = static_cast<OdDbSymbolTable*>(tableObj.get());

    // Records listed by the control object first, then records that name it as owner.
    std::vector<std::uint64_t> records;
    if (c) records = c->more().entries;
    if (control != 0) records.insert(records.end(), ownedBy[k].begin(), ownedBy[k].end());
    for (std::uint64_t h : records) {
      DwgObjectLinks* d = find(h);
      // Asked before the block is named: naming counts the blocks.
      if (!d || !d->object || d->object->kind() != kind.recordKind || taken(*d) || m_db->hasHandle(h)) continue;
      auto rec = OdSmartPtr<OdDbSymbolTableRecord>(static_cast<OdDbSymbolTableRecord*>(d->object.get()));
      if (kind.recordKind == OdDbKind::kBlockTableRecord) nameBlock(static_cast<OdDbBlockTableRecord&>(*rec), h);
      addRecord(*d);
      if (rec->name.isEmpty() || table->has(rec->name)) {
        // Shape file styles have no name; a taken name is a damaged file. Both stay listed and
        // reachable by id without claiming the name.
        if (!rec->name.isEmpty())
          m_warnings.warn("DWG: table record name " + rec->name.toUtf8() + " is taken (handle " + dwgHandleText(h) +
                          ")");
        table->append(rec);
        continue;
      }
      table->add(rec);
    }
    if (kind.recordKind == OdDbKind::kLayerTableRecord) {
      const OdDbObjectId zero = table->getAt(OdString("0"));
      if (!zero.isNull()) m_db->setSlot(OdDbDatabase::kLayerZeroSlot, zero.getHandle());
    }
    if (kind.recordKind == OdDbKind::kLinetypeTableRecord) {
      auto slotOf = [&](std::uint64_t h, const char* name, OdDbDatabase::Slot slot) {
        if (!m_db->object(h)) h = table->getAt(OdString(name)).getHandle();
        if (h) m_db->setSlot(slot, h);
      };
      slotOf(vars.ltypeByLayer, "ByLayer", OdDbDatabase::kLinetypeByLayerSlot);
      slotOf(vars.ltypeByBlock, "ByBlock", OdDbDatabase::kLinetypeByBlockSlot);
      slotOf(vars.ltypeContinuous, "Continuous", OdDbDatabase::kLinetypeContinuousSlot);
    }
  }
}

/*
 * Fills a database with the objects a drawing needs before use: the symbol tables, the named
 * objects dictionary, the standard records, the multiline style and plot style dictionaries, and
 * the model and paper space layouts. Each step first looks for what it would make and keeps
 * anything already there, so it can run on a freshly read file. The helpers open a table or
 * dictionary for write and add only a missing entry. createDefaults ends by calling ensureLayouts,
 * and ensureLayouts calls createDefaults back when the block table or named objects dictionary
 * will not open.
 */
#include <string>
#include <vector>

#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbDictionary.h"
#include "kit/db/OdDbLayout.h"
#include "kit/db/OdDbMline.h"
#include "kit/db/OdDbProxyEntity.h"
#include "kit/db/OdDbSymbolTable.h"

namespace {

// Returns the handle of the table at current when it opens as Table; otherwise makes a new table,
// adds it to the database and stores its handle in the slot.
template <class Table>
OdDbHandle ensureTable(OdDbDatabase& db, OdDbObjectId current, OdDbDatabase::Slot slot) {
  if (current.openAs<Table>()) return current.getHandle();
  auto t = Table::createObject();
  OdDbHandle h = db.addObject(t).getHandle();
  // Later steps read the table back through getXxxTableId, so the slot must point at the new table
  // before any record is added.
  db.setSlot(slot, h);
  return h;
}

// Returns the id of the record the table already holds under that name, or adds a new record
// carrying only the name and returns its id.
template <class Record>
OdDbObjectId ensureRecord(const OdDbObjectId& tableId, const char* name) {
  auto table = tableId.safeOpenAs<OdDbSymbolTable>(OdDb::kForWrite);
  OdDbObjectId id = table->getAt(OdString(name));
  if (!id.isNull()) return id;
  auto r = Record::createObject();
  r->name = OdString(name);
  return table->add(r);
}

// Returns the entry under name when it opens as a dictionary; otherwise makes a soft-owning
// dictionary, owned by the parent, and stores it under name, replacing any entry of that name that
// is not a dictionary.
OdDbObjectId ensureDictionary(const OdDbObjectId& parentId, const char* name) {
  auto parent = parentId.safeOpenAs<OdDbDictionary>(OdDb::kForWrite);
  OdDbObjectId id = parent->getAt(OdString(name));
  if (id.openAs<OdDbDictionary>()) return id;
  auto d = OdDbDictionary::createObject();
  d->setHardOwnership(false);
  OdDbObjectId nid = parentId.database()->addObject(d);
  d->setOwnerId(parentId);
  parent->setAt(OdString(name), nid);
  return nid;
}

}  // namespace

void OdDbDatabase::createDefaults() {
  ensureTable<OdDbBlockTable>(*this, getBlockTableId(), kBlockTableSlot);
  ensureTable<OdDbLayerTable>(*this, getLayerTableId(), kLayerTableSlot);
  ensureTable<OdDbLinetypeTable>(*this, getLinetypeTableId(), kLinetypeTableSlot);
  ensureTable<OdDbTextStyleTable>(*this, getTextStyleTableId(), kTextStyleTableSlot);
  ensureTable<OdDbViewportTable>(*this, getViewportTableId(), kViewportTableSlot);
  ensureTable<OdDbViewTable>(*this, getViewTableId(), kViewTableSlot);
  ensureTable<OdDbDimStyleTable>(*this, getDimStyleTableId(), kDimStyleTableSlot);
  ensureTable<OdDbUCSTable>(*this, getUCSTableId(), kUCSTableSlot);
  ensureTable<OdDbRegAppTable>(*this, getRegAppTableId(), kRegAppTableSlot);
  // The named objects dictionary is made hard-owning, unlike the ones ensureDictionary adds
  // beneath it.
  if (!getNamedObjectsDictionaryId().openAs<OdDbDictionary>()) {
    auto d = OdDbDictionary::createObject();
    d->setHardOwnership(true);
    setSlot(kNamedObjectsSlot, addObject(d).getHandle());
  }

  // The slots let later steps find these records through getLinetypeContinuousId and
  // getLinetypeByLayerId.
  setSlot(kLinetypeByBlockSlot, ensureRecord<OdDbLinetypeTableRecord>(getLinetypeTableId(), "ByBlock").getHandle());
  setSlot(kLinetypeByLayerSlot, ensureRecord<OdDbLinetypeTableRecord>(getLinetypeTableId(), "ByLayer").getHandle());
  setSlot(kLinetypeContinuousSlot,
          ensureRecord<OdDbLinetypeTableRecord>(getLinetypeTableId(), "Continuous").getHandle());
  // Only an empty description is filled, so one read from a file stays.
  if (auto c = getLinetypeContinuousId().openAs<OdDbLinetypeTableRecord>(); c && c->description.isEmpty())
    c->description = OdString("Solid line");
  OdDbObjectId zero = ensureRecord<OdDbLayerTableRecord>(getLayerTableId(), "0");
  setSlot(kLayerZeroSlot, zero.getHandle());
  // Layer 0 takes Continuous only when it has no linetype of its own.
  if (auto l = zero.openAs<OdDbLayerTableRecord>(); l && l->linetypeId.isNull())
    l->linetypeId = getLinetypeContinuousId();
  if (auto s =
          ensureRecord<OdDbTextStyleTableRecord>(getTextStyleTableId(), "Standard").openAs<OdDbTextStyleTableRecord>();
      s && s->fileName.isEmpty())
    s->fileName = OdString("txt");
  // These records get only their name; a record already present is left as it is.
  ensureRecord<OdDbDimStyleTableRecord>(getDimStyleTableId(), "Standard");
  ensureRecord<OdDbRegAppTableRecord>(getRegAppTableId(), "ACAD");
  ensureRecord<OdDbViewportTableRecord>(getViewportTableId(), "*ACTIVE");

  OdDbObjectId mlDict = ensureDictionary(getNamedObjectsDictionaryId(), "ACAD_MLINESTYLE");
  // The STANDARD style is added only to an empty dictionary, so any style already there suppresses
  // it.
  if (auto d = mlDict.openAs<OdDbDictionary>(OdDb::kForWrite); d && d->numEntries() == 0) {
    auto style = OdDbMlineStyle::createObject();
    style->name = OdString("STANDARD");
    OdDbMlineStyle::Element a, b;
    // Two elements lie half a unit on either side of the centre line, both with the same colour
    // and the ByLayer linetype record.
    a.offset = 0.5;
    b.offset = -0.5;
    a.color = b.color = OdCmColor::fromIndex(256);
    a.linetypeId = b.linetypeId = getLinetypeByLayerId();
    style->elements = {a, b};
    // The key "Standard" and the name "STANDARD" differ only in case, which dictionary lookups
    // ignore.
    d->setAt(OdString("Standard"), addObject(style));
  }
  OdDbObjectId psDictId = namedEntry("ACAD_PLOTSTYLENAME");
  // Without a plot style name dictionary, a dictionary with a default is made, entered in the
  // named objects dictionary, and given a placeholder "Normal" entry as its default.
  if (!psDictId.openAs<OdDbDictionary>()) {
    auto psDict = OdDbDictionaryWithDefault::createObject();
    psDictId = addObject(psDict);
    psDict->setOwnerId(getNamedObjectsDictionaryId());
    getNamedObjectsDictionaryId()
        .safeOpenAs<OdDbDictionary>(OdDb::kForWrite)
        ->setAt(OdString("ACAD_PLOTSTYLENAME"), psDictId);
    OdDbObjectId normal = addObject(OdDbPlaceHolder::createObject());
    psDict->setAt(OdString("Normal"), normal);
    psDict->setDefaultId(normal);
  }
  // Layouts come last because they need the block table and the named objects dictionary made
  // above.
  ensureLayouts();
}

// Makes sure both space blocks exist and sit in their slots, and links layouts to their blocks. It
// makes a "Model" and a "Layout1" layout when missing and, for a file with no layouts, one layout
// for each further paper space block.
void OdDbDatabase::ensureLayouts() {
  // The inner pass does all the work; this outer call then repeats the steps, finds each block
  // already linked to a layout, and adds nothing.
  if (!getBlockTableId().openAs<OdDbBlockTable>() || !getNamedObjectsDictionaryId().openAs<OdDbDictionary>())
    createDefaults();  // makes the tables and comes back here
  auto blocks = getBlockTableId().safeOpenAs<OdDbBlockTable>(OdDb::kForWrite);
  OdDbObjectId ms = blocks->getAt(OdString("*Model_Space"));
  if (ms.isNull()) ms = ensureRecord<OdDbBlockTableRecord>(getBlockTableId(), "*Model_Space");
  OdDbObjectId ps = blocks->getAt(OdString("*Paper_Space"));
  if (ps.isNull()) ps = ensureRecord<OdDbBlockTableRecord>(getBlockTableId(), "*Paper_Space");
  setSlot(kModelSpaceSlot, ms.getHandle());
  setSlot(kPaperSpaceSlot, ps.getHandle());

  // This is checked before ensureDictionary can create an empty ACAD_LAYOUT. It is true only when
  // that dictionary already held at least one layout.
  const bool hadLayouts = [&] {
    auto old = namedEntry("ACAD_LAYOUT").openAs<OdDbDictionary>();
    if (!old) return false;
    for (const auto& e : old->entries())
      if (e.second.openAs<OdDbLayout>()) return true;
    return false;
  }();
  OdDbObjectId dictId = ensureDictionary(getNamedObjectsDictionaryId(), "ACAD_LAYOUT");
  auto dict = dictId.safeOpenAs<OdDbDictionary>(OdDb::kForWrite);

  // Link every layout with its block both ways (files may carry only one side).
  for (const auto& e : dict->entries()) {
    auto layout = e.second.openAs<OdDbLayout>();
    if (!layout) continue;
    auto block = layout->getBlockTableRecordId().openAs<OdDbBlockTableRecord>();
    // Only an empty link is filled; a block already pointing at a layout keeps it.
    if (block && block->layoutId.isNull()) block->layoutId = e.second;
  }

  // Does nothing when the block already links to a layout. Otherwise it adopts a layout of that
  // name that has no block, or makes a new layout and links it both ways.
  auto makeLayout = [&](const OdDbObjectId& blockId, const char* name, bool model, int tab) {
    auto block = blockId.safeOpenAs<OdDbBlockTableRecord>(OdDb::kForWrite);
    if (block->layoutId.openAs<OdDbLayout>()) return;
    OdDbObjectId existing = dict->getAt(OdString(name));
    // A layout of that name that is tied to another block is not taken; a new layout gets a free
    // key instead.
    if (auto l = existing.openAs<OdDbLayout>(); l && l->getBlockTableRecordId().isNull()) {
      l->setBlockTableRecordId(blockId.getHandle());
      block->layoutId = existing;
      return;
    }
    auto layout = OdDbLayout::createObject();
    layout->setLayoutName(OdString(name));
    layout->setTabOrder(tab);
    layout->setModelType(model);
    // Model space plots its extents scaled to fit within the model limits; paper space plots the
    // layout at 1:1 within the paper limits.
    layout->setPlotType(model ? OdDbPlotSettings::kExtents : OdDbPlotSettings::kLayout);
    layout->setUseStandardScale(true);
    layout->setStdScaleType(model ? OdDbPlotSettings::kScaleToFit : OdDbPlotSettings::k1_1);
    layout->setLimits(model ? m_header.limMin : m_header.pLimMin, model ? m_header.limMax : m_header.pLimMax);
    OdDbObjectId lid = addObject(layout);
    layout->setOwnerId(dictId);
    layout->setBlockTableRecordId(blockId.getHandle());
    block->layoutId = lid;
    OdString key(name);
    // Tries name, then name followed by 2 to 99. For "Layout1" already taken, the next tries are
    // "Layout12", "Layout13" and so on.
    for (int n = 2; dict->has(key) && n < 100; ++n) key = OdString::format("%s%d", name, n);
    // As a last resort the key is made unique with the layout's handle in hex, for example
    // "Layout1_2A" for handle 0x2A.
    if (dict->has(key)) key = OdString::format("%s_%llX", name, static_cast<unsigned long long>(lid.getHandle()));
    dict->setAt(key, lid);
  };
  makeLayout(ms, "Model", true, 0);
  makeLayout(ps, "Layout1", false, 1);
  // A file that already had layouts keeps them as they are; no extra layouts are made for its
  // other paper space blocks.
  if (hadLayouts) return;
  // Without a layout dictionary each further paper space block is a layout of its own, in the
  // order of the block table, as the tabs were.
  int tab = 2;
  std::vector<OdDbObjectId> more;
  for (const OdDbObjectId& id : blocks->recordIds()) {
    auto block = id.openAs<OdDbBlockTableRecord>();
    // Takes paper space blocks other than *Paper_Space that have no layout yet.
    if (block && id != ps && block->isPaperSpace() && block->layoutId.isNull()) more.push_back(id);
  }
  for (const OdDbObjectId& id : more) {
    // Tabs count on from 2, so the first extra block becomes "Layout2" with tab 2 and the next
    // becomes "Layout3".
    const std::string name = "Layout" + std::to_string(tab);
    makeLayout(id, name.c_str(), false, tab);
    ++tab;
  }
}

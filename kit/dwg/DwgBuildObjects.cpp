// Objects outside blocks and tables, dictionary entries and owners.
#include "kit/db/OdDbDictionary.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/db/OdDbViewport.h"
#include "kit/dwg/DwgDatabaseBuilder.h"
#include "kit/dwg/DwgWarnings.h"
#include "kit/dwg/DwgXData.h"

// Adds every decoded object that is still outside the database, owned by the handle its record
// names, together with any sub-entities.
void DwgDatabaseBuilder::addLooseObjects() {
  for (DwgObjectLinks& d : m_decoded) {
    if (!d.object || taken(d) || !addRecord(d)) continue;
    d.object->setOwnerId(m_ctx.id(d.owner));
    attachSubEntities(d);
  }
}

// Fills each dictionary from its decoded entries, then sets the named objects slot.
void DwgDatabaseBuilder::buildDictionaries() {
  std::vector<OdString> names;
  std::vector<OdDbObjectId> ids;
  for (DwgObjectLinks& record : m_decoded) {
    DwgObjectLinks* d = &record;
    if (!d->object || !d->extras) continue;
    const OdDbKind kind = d->object->kind();
    if (kind != OdDbKind::kDictionary && kind != OdDbKind::kDictionaryWithDefault) continue;
    auto* dict = static_cast<OdDbDictionary*>(d->object.get());
    const std::vector<std::uint64_t>& entries = d->extras->entries;
    const std::vector<OdString>& entryNames = d->extras->entryNames;
    // Names and handles pair by position, and any surplus on either side is dropped.
    const std::size_t n = std::min(entries.size(), entryNames.size());
    // Entries whose object is there, all set at once: one by one, each would scan those before it.
    names.clear();
    ids.clear();
    for (std::size_t i = 0; i < n; ++i)
      if (m_db->object(entries[i])) {
        names.push_back(entryNames[i]);
        ids.push_back(m_ctx.id(entries[i]));
      }
    dict->setAt(names, ids);
  }
  std::uint64_t root = m_file.vars().namedObjectsDict;
  // When the header's handle names no dictionary, the first unowned dictionary in record order
  // becomes the root.
  if (!dynamic_cast<OdDbDictionary*>(m_db->object(root))) {
    root = 0;
    // The root dictionary is the one nobody owns.
    for (const DwgObjectLinks& d : m_decoded)
      if (d.owner == 0 && dynamic_cast<OdDbDictionary*>(m_db->object(d.handle))) {
        root = d.handle;
        break;
      }
  }
  if (root) m_db->setSlot(OdDbDatabase::kNamedObjectsSlot, root);
}

// Decodes each record's extended data blocks and attaches them to the object holding its handle.
void DwgDatabaseBuilder::attachXData() {
  for (const DwgObjectLinks& d : m_decoded) {
    if (!d.extras || d.extras->eed.empty()) continue;
    OdDbObject* o = m_db->object(d.handle);
    if (!o) continue;
    for (const DwgEedBlock& block : d.extras->eed) {
      auto* app = dynamic_cast<OdDbRegAppTableRecord*>(m_db->object(block.appHandle));
      // A block whose application handle names no registered application is dropped.
      if (!app) continue;
      OdDbXData x;
      x.appName = app->name;
      x.items = dwgDecodeXDataItems(block.bytes, m_ctx);
      const bool acad = x.appName.iCompare(OdString("ACAD")) == 0;
      // Before R2000 a viewport keeps its view in its ACAD data, which is applied to the viewport
      // here.
      if (m_file.version() < DwgVersion::kR2000)
        if (auto* vp = dynamic_cast<OdDbViewport*>(o); vp && acad) dwgApplyViewportXData(*vp, x.items);
      // TrueType text styles name their face and its flags in the ACAD data.
      if (auto* style = dynamic_cast<OdDbTextStyleTableRecord*>(o); style && acad)
        for (const OdDbXDataItem& it : x.items) {
          // Only the first 1000 item fills an empty typeface, while each 1071 item overwrites the
          // flags, so the last one wins.
          if (it.code == 1000 && style->typeface.isEmpty())
            style->typeface = it.text;
          else if (it.code == 1071)
            style->ttfFlags = static_cast<int>(it.integer);
        }
      o->mutableXData().push_back(std::move(x));
    }
  }
}

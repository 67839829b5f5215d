// Objects outside blocks and tables, dictionary entries and owners.
#include "kit/db/OdDbDictionary.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/db/OdDbViewport.h"
#include "kit/dwg/DwgXData.h"
#include "kit/dwg/DwgDatabaseBuilder.h"
#include "kit/dwg/DwgWarnings.h"

void DwgDatabaseBuilder::addLooseObjects() {
  for (std::uint64_t h : m_file.objectMap().order) {
    DwgDecoded* d = find(h);
    if (!d || !d->object || added(h)) continue;
    m_db->addObject(d->object, h);
    d->object->setOwnerId(m_ctx.id(d->common.owner));
    attachSubEntities(*d);
  }
}

void DwgDatabaseBuilder::buildDictionaries() {
  for (std::uint64_t h : m_file.objectMap().order) {
    DwgDecoded* d = find(h);
    if (!d || !d->object) continue;
    auto* dict = dynamic_cast<OdDbDictionary*>(d->object.get());
    if (!dict) continue;
    const std::size_t n = std::min(d->entries.size(), d->entryNames.size());
    for (std::size_t i = 0; i < n; ++i)
      if (m_db->object(d->entries[i])) dict->setAt(d->entryNames[i], m_ctx.id(d->entries[i]));
  }
  std::uint64_t root = m_file.vars().namedObjectsDict;
  if (!dynamic_cast<OdDbDictionary*>(m_db->object(root))) {
    root = 0;
    // The root dictionary is the one nobody owns.
    for (std::uint64_t h : m_file.objectMap().order)
      if (DwgDecoded* d = find(h); d && d->common.owner == 0 && dynamic_cast<OdDbDictionary*>(m_db->object(h))) {
        root = h;
        break;
      }
  }
  if (root) m_db->setSlot(OdDbDatabase::kNamedObjectsSlot, root);
}

void DwgDatabaseBuilder::attachXData() {
  for (auto& [h, d] : m_decoded) {
    if (d.common.eed.empty()) continue;
    OdDbObject* o = m_db->object(h);
    if (!o) continue;
    for (const DwgEedBlock& block : d.common.eed) {
      auto* app = dynamic_cast<OdDbRegAppTableRecord*>(m_db->object(block.appHandle));
      if (!app) continue;
      OdDbXData x;
      x.appName = app->name;
      x.items = dwgDecodeXDataItems(block.bytes, m_ctx);
      if (m_file.version() < DwgVersion::kR2000)
        if (auto* vp = dynamic_cast<OdDbViewport*>(o); vp && x.appName.iCompare(OdString("ACAD")) == 0)
          dwgApplyViewportXData(*vp, x.items);
      o->xdata.push_back(std::move(x));
    }
  }
}

/*
 * Keeps every object of a drawing in a handle table that holds one reference per object, and gives
 * each object its handle and owning database when it is added. Writes made inside a transaction
 * are recorded through noteWrite as one clone per object, and the handles added are listed too.
 * endTransaction folds these records into the enclosing transaction, and abortTransaction puts
 * them back. Table, dictionary and special-record handles are stored by setSlot, and the layout
 * and dictionary lookups open objects through them. The destructor releases every object and
 * detaches any that someone else still holds.
 */
#include "kit/db/OdDbDatabase.h"

#include <algorithm>
#include <unordered_set>

#include "kit/db/OdDbDictionary.h"
#include "kit/db/OdDbLayout.h"
#include "kit/db/OdDbProxyEntity.h"
#include "kit/db/OdDbSymbolTable.h"

OdDbDatabase::OdDbDatabase() = default;

OdDbDatabase::~OdDbDatabase() {
  // Snapshots are clones held only by the transaction; detaching them first keeps them from
  // pointing at a database that is going away.
  for (auto& t : m_transactions)
    for (auto& [h, o] : t.snapshots) o->m_pDb = nullptr;
  // One walk over the objects, which a big drawing holds by the hundred thousand: one that only
  // the database holds is freed at once (no one else can reach it); one held elsewhere outlives
  // the database and must not reach it any more.
  m_objects.forEach([](OdDbObject* o) {
    // A count other than 1 means another holder exists, so its back pointer is cleared before the
    // database drops its own reference.
    if (o->numRefs() != 1) o->m_pDb = nullptr;
    o->release();
  });
}

OdSmartPtr<OdDbDatabase> OdDbDatabase::createWithDefaults(OdDbHostAppServices* host) {
  auto db = OdSmartPtr<OdDbDatabase>::createObject();
  db->setAppServices(host);
  db->createDefaults();
  return db;
}

// With handle 0, the first free handle from m_nextHandle is used: if 5 and 6 are taken and
// m_nextHandle is 5, the object gets 6 and m_nextHandle becomes 7.
OdDbObjectId OdDbDatabase::addObject(const OdDbObjectPtr& object, OdDbHandle handle) {
  if (!object) throw OdError(eNullObjectPointer);
  if (object->m_pDb) throw OdError(eAlreadyInDb);
  if (handle == 0) {
    while (m_objects.contains(m_nextHandle)) ++m_nextHandle;
    handle = m_nextHandle++;
  }
  if (!tryAddObject(object, handle)) throw OdError(eHandleExists);
  return id(handle);
}

bool OdDbDatabase::tryAddObject(const OdDbObjectPtr& object, OdDbHandle handle) {
  if (!object) throw OdError(eNullObjectPointer);
  if (object->m_pDb) throw OdError(eAlreadyInDb);
  if (handle == 0) throw OdError(eNullHandle);
  // One probe both checks and adds: readers add a whole drawing this way.
  if (m_objects.insert(handle, object.get())) return false;
  // Keeps later automatic handles above every explicit one: adding handle 80 while m_nextHandle is
  // 10 moves it to 81.
  if (handle >= m_nextHandle) m_nextHandle = handle + 1;
  object->m_pDb = this;
  object->m_handle = handle;
  // This reference is given back by the destructor or by an abort that erases the object.
  object->addRef();
  // Recorded in the innermost transaction only; endTransaction hands the list outward.
  if (!m_transactions.empty()) m_transactions.back().added.push_back(handle);
  return true;
}

OdDbObjectId OdDbDatabase::addEntity(const OdDbObjectId& blockId, const OdSmartPtr<OdDbEntity>& entity,
                                     OdDbHandle handle) {
  if (!entity) throw OdError(eNullEntityPointer);
  // Opening the block for write lets an active transaction snapshot its entity list before the
  // push below.
  auto block = blockId.safeOpenAs<OdDbBlockTableRecord>(OdDb::kForWrite);
  // An entity already in a database keeps its id and handle argument is ignored; it is not removed
  // from any previous block's list.
  OdDbObjectId eid = entity->m_pDb ? entity->objectId() : addObject(entity, handle);
  entity->m_owner = blockId.getHandle();
  block->entities.push_back(eid);
  return eid;
}

OdDbObject* OdDbDatabase::object(OdDbHandle h) const {
  OdDbObject* o = m_objects.find(h);
  return o && !o->isErased() ? o : nullptr;
}

OdDbObject* OdDbDatabase::objectOrErased(OdDbHandle h) const { return m_objects.find(h); }

// Sorting puts the ids in handle order, because the table's walk order is not relied on.
std::vector<OdDbObjectId> OdDbDatabase::allObjectIds() const {
  std::vector<OdDbObjectId> ids;
  ids.reserve(m_objects.size());
  m_objects.forEach([&](const OdDbObject* o) { ids.push_back(id(o->m_handle)); });
  std::sort(ids.begin(), ids.end());
  return ids;
}

void OdDbDatabase::setAppServices(OdDbHostAppServices* host) {
  m_host = host;
  // References form no cycle (a drawing that refers back up the chain is never linked).
  for (auto& entry : m_xrefs)
    if (entry.second) entry.second->setAppServices(host);
}

const OdDbDatabase* OdDbDatabase::externalReference(OdDbHandle block) const {
  for (const auto& [handle, xref] : m_xrefs)
    if (handle == block) return xref.get();
  return nullptr;
}

void OdDbDatabase::setExternalReference(OdDbHandle block, const OdSmartPtr<OdDbDatabase>& xref) {
  for (auto& entry : m_xrefs)
    if (entry.first == block) {
      entry.second = xref;
      return;
    }
  m_xrefs.emplace_back(block, xref);
}

void OdDbDatabase::addReadWarning(const OdString& text) {
  // A damaged file can produce one warning per object; keep the list bounded.
  ++m_warningCount;
  // The count stays exact while the texts stop at 1000.
  if (m_warnings.size() < 1000) m_warnings.push_back(text);
}

void OdDbDatabase::setSlot(Slot slot, OdDbHandle h) {
  // The pointers must stay in the order of the Slot enum, because the slot value indexes this
  // array directly.
  OdDbHandle* slots[] = {&m_blockTable,    &m_layerTable,   &m_linetypeTable, &m_textStyleTable,
                         &m_viewportTable, &m_viewTable,    &m_dimStyleTable, &m_ucsTable,
                         &m_regAppTable,   &m_namedObjects, &m_modelSpace,    &m_paperSpace,
                         &m_layerZero,     &m_ltByLayer,    &m_ltByBlock,     &m_ltContinuous};
  *slots[slot] = h;
}

OdDbObjectId OdDbDatabase::namedEntry(const char* name) const {
  auto dict = getNamedObjectsDictionaryId().openAs<OdDbDictionary>();
  return dict ? dict->getAt(OdString(name)) : OdDbObjectId();
}

OdDbObjectId OdDbDatabase::getLayoutDictionaryId() const { return namedEntry("ACAD_LAYOUT"); }
OdDbObjectId OdDbDatabase::getMLStyleDictionaryId() const { return namedEntry("ACAD_MLINESTYLE"); }
OdDbObjectId OdDbDatabase::getPlotStyleNameDictionaryId() const { return namedEntry("ACAD_PLOTSTYLENAME"); }
OdDbObjectId OdDbDatabase::getGroupDictionaryId() const { return namedEntry("ACAD_GROUP"); }

OdDbObjectId OdDbDatabase::getActiveLayoutBTRId() const {
  // This is only the block id; currentLayoutId follows its layoutId link and gives null when the
  // block cannot be opened.
  return m_header.tileMode ? getModelSpaceId() : getPaperSpaceId();
}

OdDbObjectId OdDbDatabase::currentLayoutId() const {
  auto block = getActiveLayoutBTRId().openAs<OdDbBlockTableRecord>();
  return block ? block->layoutId : OdDbObjectId();
}

std::vector<OdDbObjectId> OdDbDatabase::layoutIdsInTabOrder() const {
  std::vector<std::pair<int, OdDbObjectId>> order;
  auto dict = getLayoutDictionaryId().openAs<OdDbDictionary>();
  std::unordered_set<OdDbHandle> seen;
  if (dict) {
    for (const auto& e : dict->entries()) {
      auto layout = e.second.openAs<OdDbLayout>();
      if (!layout || !seen.insert(e.second.getHandle()).second) continue;
      // Model-type layouts get -1 so they sort ahead of every tab. A layout listed twice under
      // different names appears once.
      order.emplace_back(layout->modelType() ? -1 : layout->getTabOrder(), e.second);
    }
  }
  // A stable sort keeps dictionary order among layouts with equal tab orders.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<OdDbObjectId> ids;
  for (const auto& o : order) ids.push_back(o.second);
  return ids;
}

OdDbObjectId OdDbDatabase::findLayoutNamed(const OdString& name) const {
  for (const OdDbObjectId& id : layoutIdsInTabOrder()) {
    auto layout = id.openAs<OdDbLayout>();
    // The name match ignores case, and the first match in tab order wins.
    if (layout && layout->getLayoutName().iCompare(name) == 0) return id;
  }
  return OdDbObjectId();
}

OdString OdDbDatabase::plotStyleNameOf(const OdDbObjectId& placeholder) const {
  auto dict = getPlotStyleNameDictionaryId().openAs<OdDbDictionary>();
  return dict ? dict->nameOf(placeholder) : OdString();
}

void OdDbDatabase::startTransaction() {
  Transaction t;
  // The header is copied whole at the start, so an abort restores every header variable, whether
  // or not it was changed.
  t.header = m_header;
  m_transactions.push_back(std::move(t));
}

void OdDbDatabase::noteWrite(OdDbObject* object) {
  if (m_transactions.empty() || !object || object->m_pDb != this) return;
  Transaction& t = m_transactions.back();
  // Only the first write per object in a transaction is cloned; later writes keep that original
  // state.
  if (t.snapshots.count(object->m_handle)) return;
  t.snapshots.emplace(object->m_handle, object->clone());
}

void OdDbDatabase::endTransaction() {
  if (m_transactions.empty()) throw OdError(eNotApplicable);
  Transaction t = std::move(m_transactions.back());
  m_transactions.pop_back();
  // When the outermost transaction ends, its snapshots and added list are simply discarded.
  if (m_transactions.empty()) return;
  // Nested: the outer transaction keeps its own (older) snapshots.
  Transaction& outer = m_transactions.back();
  // emplace leaves an existing key alone, so the outer snapshot, taken earlier, wins over the
  // inner one.
  for (auto& [h, snap] : t.snapshots) outer.snapshots.emplace(h, std::move(snap));
  // Handles added in the inner transaction move outward, so an outer abort erases them too.
  outer.added.insert(outer.added.end(), t.added.begin(), t.added.end());
}

void OdDbDatabase::abortTransaction() {
  if (m_transactions.empty()) throw OdError(eNotApplicable);
  Transaction t = std::move(m_transactions.back());
  m_transactions.pop_back();
  m_header = t.header;
  for (auto& [h, snap] : t.snapshots) {
    // Snapshots are copied back before the added objects are erased; a handle no longer in the
    // table is skipped.
    if (OdDbObject* o = m_objects.find(h)) o->copyFrom(*snap);
  }
  for (OdDbHandle h : t.added) {
    OdDbObject* o = m_objects.erase(h);
    if (!o) continue;
    o->m_pDb = nullptr;
    // This gives back the reference tryAddObject took.
    o->release();
  }
  // Renamed or added table records: the name indexes follow the restored lists.
  for (OdDbHandle h : {m_blockTable, m_layerTable, m_linetypeTable, m_textStyleTable, m_viewportTable, m_viewTable,
                       m_dimStyleTable, m_ucsTable, m_regAppTable})
    if (auto* table = dynamic_cast<OdDbSymbolTable*>(object(h))) table->rebuildIndex();
}

/*
 * Implements object id lookups through the database, the copying of objects and the Rare block
 * that holds the extension dictionary, extended data, plot style name and material. rare() creates
 * the block on first use, and dropRareIfEmpty frees it once all four fields are zero or empty, so
 * most objects carry only a null pointer. Opening for write and every assertWriteEnabled call
 * report the object to the database through noteWrite.
 */
#include "kit/db/OdDbObject.h"

#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbEntityNames.h"
#include "kit/db/OdDbSymbolTable.h"

const OdDbObjectId OdDbObjectId::kNull;

// Uses object(), whereas isErased and safeOpenObject use objectOrErased, which also reaches erased
// objects.
bool OdDbObjectId::isValid() const { return !isNull() && m_db->object(m_handle) != nullptr; }

bool OdDbObjectId::isErased() const {
  if (isNull()) return false;
  OdDbObject* o = m_db->objectOrErased(m_handle);
  return o && o->isErased();
}

OdDbObjectPtr OdDbObjectId::openObject(OdDb::OpenMode mode, bool openErased) const {
  if (isNull()) return OdDbObjectPtr();
  OdDbObject* o = openErased ? m_db->objectOrErased(m_handle) : m_db->object(m_handle);
  if (!o) return OdDbObjectPtr();
  if (mode == OdDb::kForWrite) m_db->noteWrite(o);
  return OdDbObjectPtr(o);
}

// Where openObject returns a null pointer, this throws: eNullObjectId for a null id, eKeyNotFound
// for an unknown handle, and eWasErased for an erased object unless openErased is set.
OdDbObjectPtr OdDbObjectId::safeOpenObject(OdDb::OpenMode mode, bool openErased) const {
  if (isNull()) throw OdError(eNullObjectId);
  OdDbObject* o = m_db->objectOrErased(m_handle);
  if (!o) throw OdError(eKeyNotFound);
  if (o->isErased() && !openErased) throw OdError(eWasErased);
  if (mode == OdDb::kForWrite) m_db->noteWrite(o);
  return OdDbObjectPtr(o);
}

// Rare is deep-copied, so a transaction snapshot's extended data does not share storage with the
// live object's.
OdDbObject::OdDbObject(const OdDbObject& o)
    : OdRxObject(),
      m_erased(o.m_erased),
      m_pDb(o.m_pDb),
      m_handle(o.m_handle),
      m_owner(o.m_owner),
      m_rare(o.m_rare ? std::make_unique<Rare>(*o.m_rare) : nullptr) {}

OdDbObject& OdDbObject::operator=(const OdDbObject& o) {
  if (this != &o) {
    m_pDb = o.m_pDb;
    m_handle = o.m_handle;
    m_owner = o.m_owner;
    m_erased = o.m_erased;
    m_rare = o.m_rare ? std::make_unique<Rare>(*o.m_rare) : nullptr;
  }
  return *this;
}

OdString OdDbObject::dxfName() const { return OdString(odDbDxfNameOfKind(kind())); }

void OdDbObject::erase(bool erasing) {
  assertWriteEnabled();
  m_erased = erasing;
}

void OdDbObject::assertWriteEnabled() {
  // An object that belongs to no database has nothing to record.
  if (m_pDb) m_pDb->noteWrite(this);
}

OdDbObject::Rare& OdDbObject::rare() {
  if (!m_rare) m_rare = std::make_unique<Rare>();
  return *m_rare;
}

void OdDbObject::dropRareIfEmpty() {
  if (m_rare && m_rare->extDict == 0 && m_rare->xdata.empty() && m_rare->plotStyleName == 0 && m_rare->material == 0)
    m_rare.reset();
}

void OdDbObject::setExtensionDictionary(OdDbHandle h) {
  // Clearing the dictionary on an object without Rare creates no block.
  if (h == 0 && !m_rare) return;
  // Not dropped here even when it empties: a list handed out by mutableXData stays valid.
  rare().extDict = h;
}

const std::vector<OdDbXData>& OdDbObject::xdata() const {
  static const std::vector<OdDbXData> kNone;
  return m_rare ? m_rare->xdata : kNone;
}

std::vector<OdDbXData>& OdDbObject::mutableXData() { return rare().xdata; }

void OdDbObject::setXData(std::vector<OdDbXData> xdata) {
  if (xdata.empty() && !m_rare) return;
  rare().xdata = std::move(xdata);
  dropRareIfEmpty();
}

std::vector<OdDbXData> OdDbObject::takeXData() {
  std::vector<OdDbXData> out;
  if (!m_rare) return out;
  out = std::move(m_rare->xdata);
  // The moved-from vector is cleared explicitly, because a moved-from vector is only left in a
  // valid state, not guaranteed to be empty.
  m_rare->xdata.clear();
  dropRareIfEmpty();
  return out;
}

const OdDbXData* OdDbObject::xdataFor(const OdString& appName) const {
  for (const auto& x : xdata())
    if (x.appName.iCompare(appName) == 0) return &x;
  return nullptr;
}

static OdString recordName(const OdDbObjectId& id) {
  OdDbObjectPtr o = id.openObject();
  auto* r = dynamic_cast<OdDbSymbolTableRecord*>(o.get());
  return r ? r->name : OdString();
}

OdString OdDbEntity::layer() const { return recordName(layerId()); }
OdString OdDbEntity::linetype() const { return recordName(linetypeId()); }

OdDbHandle OdDbEntity::plotStyleNameHandle() const {
  const Rare* r = rareOrNull();
  return r ? r->plotStyleName : 0;
}

void OdDbEntity::setPlotStyleNameHandle(OdDbHandle h) {
  if (h == 0 && !rareOrNull()) return;
  rare().plotStyleName = h;
}

OdDbHandle OdDbEntity::materialHandle() const {
  const Rare* r = rareOrNull();
  return r ? r->material : 0;
}

void OdDbEntity::setMaterialHandle(OdDbHandle h) {
  if (h == 0 && !rareOrNull()) return;
  rare().material = h;
}

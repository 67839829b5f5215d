/*
 * Symbol tables keep their records in m_records in the order they were listed, with m_index
 * mapping each claimed name's case-folded key to a position in that vector. add both lists a
 * record and claims its name, append only lists it, and rebuildIndex recomputes the map from the
 * records' current names. getAt is the one lookup path, and it hides erased records. Small helpers
 * of dimension style and block records sit alongside.
 */
#include "kit/db/OdDbSymbolTable.h"

#include "kit/db/OdDbDatabase.h"

// Only ASCII a-z is folded: "Layer1" and "LAYER1" share the key "LAYER1", while non-ASCII letters
// keep their case, so "ä" and "Ä" remain distinct keys.
std::u16string OdDbSymbolTable::lookupKey(const OdString& name) {
  std::u16string k = name.str();
  for (auto& c : k)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return k;
}

OdDbObjectId OdDbSymbolTable::getAt(const OdString& name) const {
  auto it = m_index.find(lookupKey(name));
  if (it == m_index.end()) return OdDbObjectId();
  const OdDbObjectId& id = m_records[it->second];
  // An index entry may still point at an erased record; reporting null here lets add hand that
  // name to a new record.
  if (id.isErased() || !id.isValid()) return OdDbObjectId();
  return id;
}

OdDbObjectId OdDbSymbolTable::add(const OdSmartPtr<OdDbSymbolTableRecord>& record) {
  if (!record) throw OdError(eNullObjectPointer);
  if (!getAt(record->name).isNull()) throw OdError(eDuplicateKey);
  OdDbDatabase* db = database();
  if (!db) throw OdError(eNotInitializedYet);
  // A record already in a database keeps its id; only a new one is added to the database.
  OdDbObjectId id = record->database() ? record->objectId() : db->addObject(record);
  assertWriteEnabled();
  record->setOwnerId(objectId());
  // The position is taken before push_back, so it equals the new record's index; assigning with []
  // replaces an entry left by an erased record of the same key.
  m_index[lookupKey(record->name)] = m_records.size();
  m_records.push_back(id);
  return id;
}

OdDbObjectId OdDbSymbolTable::append(const OdSmartPtr<OdDbSymbolTableRecord>& record) {
  if (!record) throw OdError(eNullObjectPointer);
  OdDbDatabase* db = database();
  if (!db) throw OdError(eNotInitializedYet);
  OdDbObjectId id = record->database() ? record->objectId() : db->addObject(record);
  assertWriteEnabled();
  record->setOwnerId(objectId());
  m_records.push_back(id);
  return id;
}

void OdDbSymbolTable::rebuildIndex() {
  m_index.clear();
  for (std::size_t i = 0; i < m_records.size(); ++i) {
    OdDbObject* o = m_records[i].database() ? m_records[i].database()->object(m_records[i].getHandle()) : nullptr;
    auto* r = dynamic_cast<OdDbSymbolTableRecord*>(o);
    // emplace never replaces, so the lowest position wins; records without a database, of another
    // type or with an empty name get no entry.
    if (r && !r->name.isEmpty()) m_index.emplace(lookupKey(r->name), i);  // first of equal names wins
  }
}

double OdDbDimStyleTableRecord::real(int code, double def) const {
  auto it = reals.find(code);
  return it == reals.end() ? def : it->second;
}

int OdDbDimStyleTableRecord::integer(int code, int def) const {
  auto it = ints.find(code);
  return it == ints.end() ? def : it->second;
}

bool OdDbBlockTableRecord::isModelSpace() const { return name.iCompare(OdString("*Model_Space")) == 0; }

bool OdDbBlockTableRecord::isPaperSpace() const {
  // Only the first 12 characters are compared, so "*Paper_Space0" and "*PAPER_SPACE12" both count.
  return name.getLength() >= 12 && name.left(12).iCompare(OdString("*Paper_Space")) == 0;
}

OdDbObjectId OdDbBlockTableRecord::appendOdDbEntity(const OdSmartPtr<OdDbEntity>& entity) {
  OdDbDatabase* db = database();
  if (!db) throw OdError(eNotInitializedYet);
  return db->addEntity(objectId(), entity);
}

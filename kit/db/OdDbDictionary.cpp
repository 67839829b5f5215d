#include "kit/db/OdDbDictionary.h"

OdDbObjectId OdDbDictionary::getAt(const OdString& name) const {
  for (const auto& e : m_entries)
    if (e.first.iCompare(name) == 0) return e.second;
  return OdDbObjectId();
}

void OdDbDictionary::setAt(const OdString& name, const OdDbObjectId& id) {
  assertWriteEnabled();
  for (auto& e : m_entries)
    if (e.first.iCompare(name) == 0) {
      e.second = id;
      return;
    }
  m_entries.emplace_back(name, id);
  if (OdDbObjectPtr o = id.openObject(); o && o->ownerId().isNull()) o->setOwnerId(objectId());
}

bool OdDbDictionary::remove(const OdString& name) {
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
    if (it->first.iCompare(name) == 0) {
      assertWriteEnabled();
      m_entries.erase(it);
      return true;
    }
  return false;
}

OdString OdDbDictionary::nameOf(const OdDbObjectId& id) const {
  for (const auto& e : m_entries)
    if (e.second == id) return e.first;
  return OdString();
}

/*
 * Reads and edits m_entries, a vector of name/id pairs kept in insertion order, matching names
 * with iCompare. Single-name calls scan the vector; the batch setAt first hashes the upper-case
 * names so each name costs constant expected time. Writers check assertWriteEnabled.
 */
#include "kit/db/OdDbDictionary.h"

#include <algorithm>
#include <string>
#include <unordered_map>

// The first match wins; a null id means no match.
OdDbObjectId OdDbDictionary::getAt(const OdString& name) const {
  for (const auto& e : m_entries)
    if (e.first.iCompare(name) == 0) return e.second;
  return OdDbObjectId();
}

void OdDbDictionary::setAt(const OdString& name, const OdDbObjectId& id) {
  assertWriteEnabled();
  for (auto& e : m_entries)
    if (e.first.iCompare(name) == 0) {
      // A replaced entry keeps its place, and no owner is changed.
      e.second = id;
      return;
    }
  m_entries.emplace_back(name, id);
  // Only a newly appended object without an owner is given this dictionary as owner.
  if (OdDbObjectPtr o = id.openObject(); o && o->ownerId().isNull()) o->setOwnerId(objectId());
}

void OdDbDictionary::setAt(const std::vector<OdString>& names, const std::vector<OdDbObjectId>& ids) {
  assertWriteEnabled();
  // Names or ids beyond the shorter vector are ignored.
  const std::size_t n = std::min(names.size(), ids.size());
  // Each name's entry by its upper-case form; a name there twice is found at its first entry, as
  // setAt finds it.
  std::unordered_map<std::u16string, std::size_t> at;
  at.reserve(m_entries.size() + n);
  // emplace keeps the first index, so a duplicate name maps to its first entry.
  for (std::size_t i = 0; i < m_entries.size(); ++i) at.emplace(m_entries[i].first.upper().str(), i);
  for (std::size_t i = 0; i < n; ++i) {
    // A new name maps to the index it is about to take. For names {"a","A"}, the first is appended
    // and the second replaces its id.
    const auto [it, added] = at.emplace(names[i].upper().str(), m_entries.size());
    if (!added) {
      m_entries[it->second].second = ids[i];
      continue;
    }
    m_entries.emplace_back(names[i], ids[i]);
    if (OdDbObjectPtr o = ids[i].openObject(); o && o->ownerId().isNull()) o->setOwnerId(objectId());
  }
}

bool OdDbDictionary::remove(const OdString& name) {
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
    if (it->first.iCompare(name) == 0) {
      // The write check runs only when a match is found; a miss changes nothing.
      assertWriteEnabled();
      m_entries.erase(it);
      return true;
    }
  return false;
}

OdString OdDbDictionary::nameOf(const OdDbObjectId& id) const {
  // Returns the first entry whose id matches.
  for (const auto& e : m_entries)
    if (e.second == id) return e.first;
  return OdString();
}

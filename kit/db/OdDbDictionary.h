#pragma once

#include <utility>
#include <vector>

#include "kit/db/OdDbObject.h"

// DICTIONARY: named references to objects, in insertion order (names compared without ASCII case).
class OdDbDictionary : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbDictionary, kDictionary)
public:
  bool isHardOwner() const { return m_hardOwnership; }
  void setHardOwnership(bool hard) { m_hardOwnership = hard; }
  int mergeStyle() const { return m_mergeStyle; }
  void setMergeStyle(int style) { m_mergeStyle = style; }

  OdDbObjectId getAt(const OdString& name) const;
  bool has(const OdString& name) const { return !getAt(name).isNull(); }
  // Adds or replaces the entry; sets the object's owner when it has none.
  void setAt(const OdString& name, const OdDbObjectId& id);
  // setAt for each name and id in turn, in time that grows with their number alone (a drawing's
  // dictionary may hold tens of thousands of entries).
  void setAt(const std::vector<OdString>& names, const std::vector<OdDbObjectId>& ids);
  // Appends without looking for the name (readers: file order, duplicates kept, first wins).
  void appendEntry(const OdString& name, const OdDbObjectId& id) { m_entries.emplace_back(name, id); }
  bool remove(const OdString& name);
  // Name of the entry referencing the id; empty when none.
  OdString nameOf(const OdDbObjectId& id) const;
  const std::vector<std::pair<OdString, OdDbObjectId>>& entries() const { return m_entries; }
  std::size_t numEntries() const { return m_entries.size(); }

private:
  std::vector<std::pair<OdString, OdDbObjectId>> m_entries;
  bool m_hardOwnership = false;
  int m_mergeStyle = 1;
};

// ACDBDICTIONARYWDFLT: a dictionary with a default entry (the plot style name dictionary).
class OdDbDictionaryWithDefault : public OdDbDictionary {
  ODDB_DECLARE_MEMBERS(OdDbDictionaryWithDefault, kDictionaryWithDefault)
public:
  const OdDbObjectId& defaultId() const { return m_defaultId; }
  void setDefaultId(const OdDbObjectId& id) { m_defaultId = id; }

private:
  OdDbObjectId m_defaultId;
};

using OdDbDictionaryPtr = OdSmartPtr<OdDbDictionary>;

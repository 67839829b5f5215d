#pragma once

#include <map>
#include <vector>

#include "kit/base/OdVariant.h"

// Named objects, as a device's property dictionary. Names are case-sensitive. Not locked: a
// dictionary belongs to the one object (and thread) that owns it.
class OdRxDictionary : public OdRxObject {
public:
  static OdSmartPtr<OdRxDictionary> createObject() { return OdSmartPtr<OdRxDictionary>::createObject(); }

  // Stores the object under the name and returns what was there before (null when nothing).
  OdRxObjectPtr putAt(const OdString& name, const OdRxObjectPtr& object);
  // The object under the name; null when there is none.
  OdRxObjectPtr getAt(const OdString& name) const;
  bool has(const OdString& name) const { return m_items.count(name) != 0; }
  bool remove(const OdString& name) { return m_items.erase(name) != 0; }
  std::size_t numEntries() const { return m_items.size(); }
  std::vector<OdString> names() const;

  // Values: stored as OdRxVariantValue. value() is void when the name is absent or holds an
  // object that is not a variant value.
  void putValue(const OdString& name, OdVariant value);
  OdVariant value(const OdString& name) const;

private:
  std::map<OdString, OdRxObjectPtr> m_items;
};

using OdRxDictionaryPtr = OdSmartPtr<OdRxDictionary>;

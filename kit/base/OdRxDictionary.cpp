/*
 * Stores named objects in an ordered map. Plain values are wrapped as variant-value objects, so
 * they share the same table as other objects.
 */
#include "kit/base/OdRxDictionary.h"

OdRxObjectPtr OdRxDictionary::putAt(const OdString& name, const OdRxObjectPtr& object) {
  // operator[] inserts a null slot for a new name, which is why the previous object returned is
  // then null. Storing a null object keeps the name present.
  OdRxObjectPtr& slot = m_items[name];
  OdRxObjectPtr previous = slot;
  slot = object;
  return previous;
}

OdRxObjectPtr OdRxDictionary::getAt(const OdString& name) const {
  auto it = m_items.find(name);
  return it == m_items.end() ? OdRxObjectPtr() : it->second;
}

std::vector<OdString> OdRxDictionary::names() const {
  std::vector<OdString> out;
  out.reserve(m_items.size());
  for (const auto& item : m_items) out.push_back(item.first);
  return out;
}

void OdRxDictionary::putValue(const OdString& name, OdVariant value) {
  putAt(name, OdRxVariantValue::createObject(std::move(value)));
}

OdVariant OdRxDictionary::value(const OdString& name) const {
  OdRxObjectPtr object = getAt(name);
  // A null object or one that is not a variant value fails the cast and gives a void variant.
  if (const auto* v = dynamic_cast<const OdRxVariantValue*>(object.get())) return v->value();
  return OdVariant();
}

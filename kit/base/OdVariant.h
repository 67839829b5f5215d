#pragma once

#include <cstdint>
#include <variant>

#include "kit/base/RxObject.h"

// A typed value of a device or object property ("WindowHWND", "RasterImage", ...). Reading it as
// another type than it holds raises OdError_NotThatKindOfClass; numbers are not converted.
class OdVariant {
public:
  enum Type { kVoid, kBool, kInt32, kInt64, kDouble, kString, kPointer, kObject };

  OdVariant() = default;
  OdVariant(bool v) : m_v(v) {}
  OdVariant(std::int32_t v) : m_v(v) {}
  OdVariant(std::int64_t v) : m_v(v) {}
  OdVariant(double v) : m_v(v) {}
  OdVariant(const OdString& v) : m_v(v) {}
  OdVariant(const char* utf8) : m_v(OdString(utf8)) {}
  // A native handle (a window, a widget): never owned.
  OdVariant(void* v) : m_v(v) {}
  OdVariant(const OdRxObjectPtr& v) : m_v(v) {}

  Type type() const { return static_cast<Type>(m_v.index()); }
  bool isVoid() const { return type() == kVoid; }

  bool getBool() const { return get<bool>(); }
  std::int32_t getInt32() const { return get<std::int32_t>(); }
  std::int64_t getInt64() const { return get<std::int64_t>(); }
  double getDouble() const { return get<double>(); }
  const OdString& getString() const { return get<OdString>(); }
  void* getPointer() const { return get<void*>(); }
  const OdRxObjectPtr& getObject() const { return get<OdRxObjectPtr>(); }

private:
  template <class T>
  const T& get() const {
    if (const T* p = std::get_if<T>(&m_v)) return *p;
    throw OdError_NotThatKindOfClass();
  }

  std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, OdString, void*, OdRxObjectPtr> m_v;
};

// A variant as a reference-counted object, the form in which property dictionaries hold values.
class OdRxVariantValue : public OdRxObject {
public:
  explicit OdRxVariantValue(OdVariant value) : m_value(std::move(value)) {}
  static OdSmartPtr<OdRxVariantValue> createObject(OdVariant value) {
    return OdSmartPtr<OdRxVariantValue>::createObject(std::move(value));
  }
  const OdVariant& value() const { return m_value; }
  void setValue(OdVariant value) { m_value = std::move(value); }

private:
  OdVariant m_value;
};

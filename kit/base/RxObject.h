#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "kit/base/OdError.h"

// Base of the kit's reference-counted objects. A new object starts with one reference held by
// whoever made it; OdSmartPtr takes it over with kOdRxObjAttach.
class OdRxObject {
public:
  OdRxObject() = default;
  OdRxObject(const OdRxObject&) = delete;
  OdRxObject& operator=(const OdRxObject&) = delete;
  virtual ~OdRxObject() = default;

  void addRef() const { m_refs.fetch_add(1, std::memory_order_relaxed); }
  void release() const {
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  long numRefs() const { return m_refs.load(std::memory_order_relaxed); }

private:
  // Four bytes: a derived class's first small member fills the rest of the word.
  mutable std::atomic<std::int32_t> m_refs{1};
};

enum OdRxObjMod { kOdRxObjAttach };

template <class T>
class OdSmartPtr {
public:
  OdSmartPtr() = default;
  OdSmartPtr(std::nullptr_t) {}
  // Adds a reference.
  OdSmartPtr(T* p) : m_p(p) {
    if (m_p) m_p->addRef();
  }
  // Takes over the caller's reference.
  OdSmartPtr(T* p, OdRxObjMod) : m_p(p) {}
  OdSmartPtr(const OdSmartPtr& o) : m_p(o.m_p) {
    if (m_p) m_p->addRef();
  }
  OdSmartPtr(OdSmartPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  OdSmartPtr(const OdSmartPtr<U>& o) : m_p(o.get()) {
    if (m_p) m_p->addRef();
  }
  ~OdSmartPtr() {
    if (m_p) m_p->release();
  }

  OdSmartPtr& operator=(OdSmartPtr o) noexcept {
    std::swap(m_p, o.m_p);
    return *this;
  }

  // Checked cast: null stays null; an object of another class raises OdError_NotThatKindOfClass.
  template <class U>
  static OdSmartPtr cast(const OdSmartPtr<U>& o) {
    if (!o) return OdSmartPtr();
    T* p = dynamic_cast<T*>(o.get());
    if (!p) throw OdError_NotThatKindOfClass();
    return OdSmartPtr(p);
  }

  // Makes a new T holding one reference, owned by the returned pointer.
  template <class... A>
  static OdSmartPtr createObject(A&&... a) {
    return OdSmartPtr(new T(std::forward<A>(a)...), kOdRxObjAttach);
  }

  T* get() const { return m_p; }
  T* operator->() const { return m_p; }
  T& operator*() const { return *m_p; }
  explicit operator bool() const { return m_p != nullptr; }
  bool isNull() const { return m_p == nullptr; }
  void release() {
    if (m_p) {
      m_p->release();
      m_p = nullptr;
    }
  }
  // Hands the reference to the caller.
  T* detach() { return std::exchange(m_p, nullptr); }

  friend bool operator==(const OdSmartPtr& a, const OdSmartPtr& b) { return a.m_p == b.m_p; }

private:
  T* m_p = nullptr;
};

using OdRxObjectPtr = OdSmartPtr<OdRxObject>;

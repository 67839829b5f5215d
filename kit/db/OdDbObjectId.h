#pragma once

#include <functional>

#include "kit/base/RxObject.h"
#include "kit/db/OdDb.h"

class OdDbDatabase;
class OdDbObject;
using OdDbObjectPtr = OdSmartPtr<OdDbObject>;

// A reference to an object of a database: its handle and its database. Ids are plain values; an
// id stays valid as long as its database lives (objects are never freed while the database lives,
// erased ones only stop opening). Opening never yields a dangling pointer: a missing or erased
// object opens as null (openObject) or raises (safeOpenObject).
class OdDbObjectId {
public:
  OdDbObjectId() = default;
  OdDbObjectId(OdDbDatabase* db, OdDbHandle h) : m_db(db), m_handle(h) {}

  static const OdDbObjectId kNull;

  bool isNull() const { return m_handle == 0 || m_db == nullptr; }
  // Not null and an object with this handle exists and is not erased.
  bool isValid() const;
  bool isErased() const;
  OdDbHandle getHandle() const { return m_handle; }
  OdDbDatabase* database() const { return m_db; }

  // Null when the id is null, the object is missing or erased (unless openErased).
  // Opening for write inside a transaction records the object so that an abort restores it.
  OdDbObjectPtr openObject(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;
  // Raises OdError: eNullObjectId for a null id, eKeyNotFound for a missing object, eWasErased.
  OdDbObjectPtr safeOpenObject(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;

  // Typed opens: openAs gives null for a missing object or one of another class; safeOpenAs raises
  // as safeOpenObject does and OdError_NotThatKindOfClass for another class.
  template <class T>
  OdSmartPtr<T> openAs(OdDb::OpenMode mode = OdDb::kForRead) const {
    OdDbObjectPtr p = openObject(mode);
    return OdSmartPtr<T>(dynamic_cast<T*>(p.get()));
  }
  template <class T>
  OdSmartPtr<T> safeOpenAs(OdDb::OpenMode mode = OdDb::kForRead) const {
    return OdSmartPtr<T>::cast(safeOpenObject(mode));
  }

  bool operator==(const OdDbObjectId& o) const { return m_handle == o.m_handle && (m_handle == 0 || m_db == o.m_db); }
  bool operator!=(const OdDbObjectId& o) const { return !(*this == o); }
  bool operator<(const OdDbObjectId& o) const { return m_handle < o.m_handle; }

private:
  OdDbDatabase* m_db = nullptr;
  OdDbHandle m_handle = 0;
};

template <>
struct std::hash<OdDbObjectId> {
  std::size_t operator()(const OdDbObjectId& id) const noexcept { return std::hash<OdDbHandle>()(id.getHandle()); }
};

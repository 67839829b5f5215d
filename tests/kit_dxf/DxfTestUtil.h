#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbSymbolTable.h"

// Reads a fixture of tests/kit_dxf/data.
OdDbDatabasePtr readFixture(const std::string& name);
OdDbDatabasePtr readDxfText(const std::string& text);

// The entities of a block (model space by default) of one kind, in drawing order.
std::vector<OdDbObjectPtr> entitiesOfKind(OdDbDatabase& db, OdDbKind kind, OdDbObjectId block = OdDbObjectId());

template <class T>
OdSmartPtr<T> firstOf(OdDbDatabase& db, OdDbObjectId block = OdDbObjectId()) {
  auto all = entitiesOfKind(db, T::kKind, block);
  return all.empty() ? OdSmartPtr<T>() : OdSmartPtr<T>::cast(all.front());
}

OdString recordName(const OdDbObjectId& id);

// Lets test failures show kit strings as text.
inline void PrintTo(const OdString& s, std::ostream* os) { *os << '"' << s.toUtf8() << '"'; }

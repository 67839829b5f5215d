/*
 * Keeps a process-wide table of class factories keyed by name and guarded by one mutex.
 * Registration, removal and lookup each hold the lock briefly. Creation copies the factory out
 * before calling it.
 */
#include "kit/base/OdRxClassRegistry.h"

#include <map>
#include <mutex>

namespace {

struct ClassTable {
  std::mutex lock;
  std::map<OdString, OdRxClassFactory> factories;
};

ClassTable& classTable() {
  // A function-local static is built on first use, so modules may register from their own static
  // initializers without depending on initialization order.
  static ClassTable t;
  return t;
}

}  // namespace

void odrxRegisterClass(const OdString& className, OdRxClassFactory factory) {
  auto& t = classTable();
  std::lock_guard<std::mutex> g(t.lock);
  t.factories[className] = std::move(factory);
}

bool odrxUnregisterClass(const OdString& className) {
  auto& t = classTable();
  std::lock_guard<std::mutex> g(t.lock);
  return t.factories.erase(className) != 0;
}

bool odrxIsClassRegistered(const OdString& className) {
  auto& t = classTable();
  std::lock_guard<std::mutex> g(t.lock);
  return t.factories.count(className) != 0;
}

OdRxObjectPtr odrxCreateObject(const OdString& className) {
  OdRxClassFactory factory;
  {
    auto& t = classTable();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.factories.find(className);
    // A name registered with an empty factory counts as registered but creates nothing.
    if (it == t.factories.end() || !it->second) return OdRxObjectPtr();
    factory = it->second;
  }
  // Called outside the lock: a factory may itself look up classes.
  return factory();
}

#include "kit/base/RxModule.h"

#include <map>
#include <set>
#include <vector>

namespace {

struct ModuleTable {
  // Recursive and held while a module initialises: initApp may load other modules, and a second
  // thread asking for the same module must not get it before it is initialised.
  std::recursive_mutex lock;
  std::map<OdString, OdRxModuleFactory> factories;
  std::map<OdString, OdRxModulePtr> loaded;
  std::vector<OdString> order;      // load order, for unloading in reverse
  std::set<OdString> initialising;  // a module that loads itself from its initApp gets nothing
};

ModuleTable& moduleTable() {
  static ModuleTable t;
  return t;
}

}  // namespace

void odrxRegisterStaticModule(const OdString& name, OdRxModuleFactory factory) {
  auto& t = moduleTable();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  t.factories[name] = factory;
}

OdRxModulePtr OdRxDynamicLinker::loadModule(const OdString& name, bool silent) {
  auto& t = moduleTable();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  auto it = t.loaded.find(name);
  if (it != t.loaded.end()) return it->second;
  auto f = t.factories.find(name);
  OdRxModulePtr module;
  if (f != t.factories.end() && f->second && !t.initialising.count(name))
    module = OdRxModulePtr(f->second(), kOdRxObjAttach);
  if (!module) {
    if (silent) return OdRxModulePtr();
    throw OdError(eCantOpenFile, name);
  }
  module->m_name = name;
  t.initialising.insert(name);
  try {
    module->initApp();
  } catch (...) {
    t.initialising.erase(name);
    throw;
  }
  t.initialising.erase(name);
  // Kept only once initialised: a module whose initApp raised is not loaded.
  t.loaded[name] = module;
  t.order.push_back(name);
  return module;
}

bool OdRxDynamicLinker::unloadModule(const OdString& name) {
  auto& t = moduleTable();
  OdRxModulePtr module;
  {
    std::lock_guard<std::recursive_mutex> g(t.lock);
    auto it = t.loaded.find(name);
    if (it == t.loaded.end()) return false;
    module = it->second;
    t.loaded.erase(it);
    std::erase(t.order, name);
  }
  module->uninitApp();
  return true;
}

bool OdRxDynamicLinker::isLoaded(const OdString& name) {
  auto& t = moduleTable();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  return t.loaded.count(name) != 0;
}

void OdRxDynamicLinker::unloadAll() {
  for (;;) {
    OdString last;
    {
      auto& t = moduleTable();
      std::lock_guard<std::recursive_mutex> g(t.lock);
      if (t.order.empty()) return;
      last = t.order.back();
    }
    unloadModule(last);
  }
}

OdRxDynamicLinker* odrxDynamicLinker() {
  static OdRxDynamicLinker linker;
  return &linker;
}

#include "kit/base/RxModule.h"

#include <map>
#include <vector>

namespace {

struct ModuleTable {
  std::mutex lock;
  std::map<OdString, OdRxModuleFactory> factories;
  std::map<OdString, OdRxModulePtr> loaded;
  std::vector<OdString> order;  // load order, for unloading in reverse
};

ModuleTable& table() {
  static ModuleTable t;
  return t;
}

}  // namespace

void odrxRegisterStaticModule(const OdString& name, OdRxModuleFactory factory) {
  auto& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  t.factories[name] = factory;
}

OdRxModulePtr OdRxDynamicLinker::loadModule(const OdString& name, bool silent) {
  auto& t = table();
  OdRxModulePtr module;
  {
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.loaded.find(name);
    if (it != t.loaded.end()) return it->second;
    auto f = t.factories.find(name);
    if (f == t.factories.end() || !f->second) {
      if (silent) return OdRxModulePtr();
      throw OdError(eCantOpenFile, name);
    }
    module = OdRxModulePtr(f->second(), kOdRxObjAttach);
    if (!module) {
      if (silent) return OdRxModulePtr();
      throw OdError(eCantOpenFile, name);
    }
    module->m_name = name;
    t.loaded[name] = module;
    t.order.push_back(name);
  }
  module->initApp();
  return module;
}

bool OdRxDynamicLinker::unloadModule(const OdString& name) {
  auto& t = table();
  OdRxModulePtr module;
  {
    std::lock_guard<std::mutex> g(t.lock);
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
  auto& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  return t.loaded.count(name) != 0;
}

void OdRxDynamicLinker::unloadAll() {
  for (;;) {
    OdString last;
    {
      auto& t = table();
      std::lock_guard<std::mutex> g(t.lock);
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

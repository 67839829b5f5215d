#pragma once

#include <mutex>

#include "kit/base/RxObject.h"

// A kit module: a named unit of services that is initialised once when first loaded.
class OdRxModule : public OdRxObject {
public:
  virtual void initApp() {}
  virtual void uninitApp() {}
  const OdString& moduleName() const { return m_name; }

private:
  friend class OdRxDynamicLinker;
  OdString m_name;
};

using OdRxModulePtr = OdSmartPtr<OdRxModule>;
// Makes a new module holding one reference.
using OdRxModuleFactory = OdRxModule* (*)();

// The modules linked into the program, found by name ("WinGDI.gs", "PlotStyleServices", ...).
// Registration must happen before the module is first loaded (start-up does it).
void odrxRegisterStaticModule(const OdString& name, OdRxModuleFactory factory);

class OdRxDynamicLinker {
public:
  // Loads (once) and returns the module. Unknown names give null when silent, else raise
  // OdError(eCantOpenFile) naming the module.
  OdRxModulePtr loadModule(const OdString& name, bool silent = true);
  // Loads an application module: the same table, kept loaded until unloaded.
  OdRxModulePtr loadApp(const OdString& name, bool silent = true) { return loadModule(name, silent); }
  // Calls uninitApp and forgets the module; false when it was not loaded.
  bool unloadModule(const OdString& name);
  bool isLoaded(const OdString& name);
  // Unloads every module (kit shutdown).
  void unloadAll();
};

OdRxDynamicLinker* odrxDynamicLinker();

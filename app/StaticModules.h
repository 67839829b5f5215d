#pragma once

#include "kit/base/RxModule.h"

// One entry of the modules linked into the program: a name and the function that makes it.
struct StaticModuleEntry {
  const char16_t* name;
  OdRxModuleFactory factory;
};

// The table, ended by an entry whose both fields are null.
const StaticModuleEntry* StaticModuleTable();
// Registers every entry with the kit, so that it loads them by name without module files.
void RegisterStaticModules();

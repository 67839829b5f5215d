/*
 * A table of the modules linked into the program, ended by a null entry, which the registration
 * walks.
 */
#include "app/StaticModules.h"

#include "kit/gs/GsModule.h"
#include "kit/plot/PlotSettingsValidatorModule.h"
#include "plotstyle/PsModule.h"

const StaticModuleEntry* StaticModuleTable() {
  static const StaticModuleEntry table[] = {
      {u"WinGDI.gs", &CreateWinGDIModule},
      {u"WinOpenGL.gs", &CreateWinOpenGLModule},
      {u"PlotSettingsValidator", &CreatePlotSettingsValidatorModule},
      {u"PlotStyleServices", &CreatePlotStyleServicesModule},
      {nullptr, nullptr},
  };
  return table;
}

void RegisterStaticModules() {
  // The walk stops at the first null name, so an entry placed after the terminator is never
  // registered.
  for (const StaticModuleEntry* entry = StaticModuleTable(); entry->name; ++entry)
    odrxRegisterStaticModule(OdString(entry->name), entry->factory);
}

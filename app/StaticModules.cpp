#include "app/StaticModules.h"

#include "kit/gs/GsModule.h"
#ifdef TESSARY_HAVE_KIT_PLOT
#include "kit/plot/PlotSettingsValidatorModule.h"
#endif
#include "plotstyle/PsModule.h"

const StaticModuleEntry* StaticModuleTable() {
  static const StaticModuleEntry table[] = {
      {u"WinGDI.gs", &CreateWinGDIModule},
      {u"WinOpenGL.gs", &CreateWinOpenGLModule},
#ifdef TESSARY_HAVE_KIT_PLOT
      {u"PlotSettingsValidator", &CreatePlotSettingsValidatorModule},
#endif
      {u"PlotStyleServices", &CreatePlotStyleServicesModule},
      {nullptr, nullptr},
  };
  return table;
}

void RegisterStaticModules() {
  for (const StaticModuleEntry* entry = StaticModuleTable(); entry->name; ++entry)
    odrxRegisterStaticModule(OdString(entry->name), entry->factory);
}

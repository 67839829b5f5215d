#include "app/StaticModules.h"

#ifdef TESSARY_HAVE_KIT_GS
#include "kit/gs/GsModule.h"
#endif
#ifdef TESSARY_HAVE_KIT_PLOT
#include "kit/plot/PlotSettingsValidatorModule.h"
#endif
#ifdef TESSARY_HAVE_PLOTSTYLE
#include "plotstyle/PsModule.h"
#endif

const StaticModuleEntry* StaticModuleTable() {
  static const StaticModuleEntry table[] = {
#ifdef TESSARY_HAVE_KIT_GS
      {u"WinGDI.gs", &CreateWinGDIModule},
      {u"WinOpenGL.gs", &CreateWinOpenGLModule},
#endif
#ifdef TESSARY_HAVE_KIT_PLOT
      {u"PlotSettingsValidator", &CreatePlotSettingsValidatorModule},
#endif
#ifdef TESSARY_HAVE_PLOTSTYLE
      {u"PlotStyleServices", &CreatePlotStyleServicesModule},
#endif
      {nullptr, nullptr},
  };
  return table;
}

void RegisterStaticModules() {
  for (const StaticModuleEntry* entry = StaticModuleTable(); entry->name; ++entry)
    odrxRegisterStaticModule(OdString(entry->name), entry->factory);
}

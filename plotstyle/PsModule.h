#pragma once

#include "kit/base/RxModule.h"

// Creation function of the plot style services module, for the static module table:
//   odrxRegisterStaticModule(u"PlotStyleServices", CreatePlotStyleServicesModule);
// Returns a new module holding one reference.
OdRxModule* CreatePlotStyleServicesModule();

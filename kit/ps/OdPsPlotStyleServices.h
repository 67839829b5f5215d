#pragma once

#include "kit/base/OdStreamBuf.h"
#include "kit/base/RxModule.h"
#include "kit/ps/OdPsPlotStyleTable.h"

// The kit's plot style services: reads and writes plot style table files (.ctb/.stb).
// Reached by loading the module "PlotStyleServices" by name.
class OdPsPlotStyleServices : public OdRxModule {
public:
  // Null when the stream holds no readable table.
  virtual OdPsPlotStyleTablePtr loadTableFromStream(OdStreamBuf* stream) = 0;
  // Writes the table at the stream's position; raises OdError when it cannot be written.
  virtual void saveTableToStream(OdStreamBuf* stream, const OdPsPlotStyleTablePtr& table) = 0;

  // The entry the drawing context uses to load the table named in the plot settings.
  OdPsPlotStyleTablePtr loadPlotStyleTable(OdStreamBuf* stream) { return loadTableFromStream(stream); }
};

using OdPsPlotStyleServicesPtr = OdSmartPtr<OdPsPlotStyleServices>;

inline constexpr const char16_t* kPlotStyleServicesModuleName = u"PlotStyleServices";

// Loads the module "PlotStyleServices" by name; null when it is not registered.
// A registered module of another class raises OdError_NotThatKindOfClass.
// Header-only, like the interfaces above, so the kit uses them without linking their implementation.
inline OdPsPlotStyleServicesPtr odpsLoadPlotStyleServices() {
  return OdPsPlotStyleServicesPtr::cast(odrxDynamicLinker()->loadModule(kPlotStyleServicesModuleName, true));
}

// What a drawing context does to load its plot style table: null when the module is missing or
// the stream holds no table.
inline OdPsPlotStyleTablePtr odpsLoadPlotStyleTable(OdStreamBuf* stream) {
  OdPsPlotStyleServicesPtr services = odpsLoadPlotStyleServices();
  return services ? services->loadPlotStyleTable(stream) : OdPsPlotStyleTablePtr();
}

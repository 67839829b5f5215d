#pragma once

#include "kit/ps/OdPsPlotStyleServices.h"

// The program's plot style services module ("PlotStyleServices").
class OdPsPlotStyleServicesImpl : public OdPsPlotStyleServices {
public:
  // Makes this module the current one (tables made from now on hold a reference to it).
  void initApp() override;
  // Clears the current module when it is this one.
  void uninitApp() override;

  OdPsPlotStyleTablePtr loadTableFromStream(OdStreamBuf* stream) override;
  void saveTableToStream(OdStreamBuf* stream, const OdPsPlotStyleTablePtr& table) override;

  // The initialised module, or null before initialisation and after uninitialisation.
  static OdSmartPtr<OdPsPlotStyleServicesImpl> current();
};

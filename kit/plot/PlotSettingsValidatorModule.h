#pragma once

#include "kit/base/RxModule.h"
#include "kit/plot/OdDbPlotSettingsValidator.h"

// The module "PlotSettingsValidator": holds the kit's one validator.
class PlotSettingsValidatorModule : public OdRxModule {
public:
  PlotSettingsValidatorModule();
  OdDbPlotSettingsValidatorPtr validator() const { return m_validator; }

private:
  OdDbPlotSettingsValidatorPtr m_validator;
};

// Factory for the static module table.
OdRxModule* CreatePlotSettingsValidatorModule();
// Registers the module by name (tools and tests that do not run start-up).
void odRegisterPlotSettingsValidatorModule();
// The validator of the loaded module "PlotSettingsValidator"; null when it is not registered.
OdDbPlotSettingsValidatorPtr odPlotSettingsValidator();

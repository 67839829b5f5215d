/*
 * Builds the module that owns the kit's one validator, registers its factory under the name
 * "PlotSettingsValidator", and hands the validator out by loading that module and asking it for
 * its pointer.
 */
#include "kit/plot/PlotSettingsValidatorModule.h"

#include "kit/plot/PlotSettingsValidatorImpl.h"

PlotSettingsValidatorModule::PlotSettingsValidatorModule()
    : m_validator(OdSmartPtr<PlotSettingsValidatorImpl>::createObject()) {}

OdRxModule* CreatePlotSettingsValidatorModule() { return new PlotSettingsValidatorModule(); }

void odRegisterPlotSettingsValidatorModule() {
  odrxRegisterStaticModule(u"PlotSettingsValidator", &CreatePlotSettingsValidatorModule);
}

OdDbPlotSettingsValidatorPtr odPlotSettingsValidator() {
  OdRxModulePtr module = odrxDynamicLinker()->loadModule(u"PlotSettingsValidator", true);
  auto* holder = dynamic_cast<PlotSettingsValidatorModule*>(module.get());
  // A module of another class registered under this name fails the cast, so the caller gets null
  // rather than a validator.
  return holder ? holder->validator() : OdDbPlotSettingsValidatorPtr();
}

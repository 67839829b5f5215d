#pragma once

#include <optional>

#include "kit/plot/OdDbPlotSettingsValidator.h"
#include "kit/plot/PlotDeviceCatalog.h"

// The kit's validator over the plot device catalogue and the plot style folder. The lists are
// read on first use and again by refreshLists.
class PlotSettingsValidatorImpl : public OdDbPlotSettingsValidator {
public:
  OdResult setPlotCfgName(OdDbPlotSettings* settings, const OdString& device,
                          const OdString& canonicalMedia = OdString()) override;
  OdResult setCanonicalMediaName(OdDbPlotSettings* settings, const OdString& canonicalMedia) override;
  OdResult setPlotOrigin(OdDbPlotSettings* settings, double x, double y) override;
  OdResult setPlotRotation(OdDbPlotSettings* settings, int rotation) override;
  OdResult setPlotCentered(OdDbPlotSettings* settings, bool centered) override;
  OdResult setPlotType(OdDbPlotSettings* settings, int plotType) override;
  OdResult setPlotWindowArea(OdDbPlotSettings* settings, double xmin, double ymin, double xmax, double ymax) override;
  OdResult setPlotViewName(OdDbPlotSettings* settings, const OdString& viewName) override;
  OdResult setUseStandardScale(OdDbPlotSettings* settings, bool useStandard) override;
  OdResult setCustomPrintScale(OdDbPlotSettings* settings, double numerator, double denominator) override;
  OdResult setCurrentStyleSheet(OdDbPlotSettings* settings, const OdString& styleSheet) override;
  OdResult setStdScaleType(OdDbPlotSettings* settings, int scaleType) override;

  std::vector<OdString> plotDeviceList() override;
  std::vector<OdString> canonicalMediaNameList(const OdDbPlotSettings* settings) override;
  OdString getLocaleMediaName(const OdDbPlotSettings* settings, int index) override;
  OdString getLocaleMediaName(const OdDbPlotSettings* settings, const OdString& canonicalMedia) override;
  std::vector<OdString> plotStyleSheetList() override;
  void refreshLists(const OdDbPlotSettings* settings) override;

private:
  const std::vector<PlotDevice>& devices();
  const PlotDevice* findDevice(const OdString& name);
  // A paper of the device, or for "None" any paper a canonical name describes.
  static std::optional<PlotMedia> findMedia(const PlotDevice& device, const OdString& canonical);
  // The device's papers, with the layout's own paper added when "None" knows it only by its name.
  std::vector<PlotMedia> mediaList(const OdDbPlotSettings* settings);
  static void applyMedia(OdDbPlotSettings* settings, const PlotMedia& media);

  std::optional<std::vector<PlotDevice>> m_devices;
  std::optional<std::vector<OdString>> m_styleSheets;
};

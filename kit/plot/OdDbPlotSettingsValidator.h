#pragma once

#include <vector>

#include "kit/base/OdResult.h"
#include "kit/base/OdString.h"
#include "kit/base/RxObject.h"
#include "kit/db/OdDbPlotSettings.h"

// Decides which plot settings a layout may take: the devices there are, the media of each device,
// the plot style tables of the plot style folder, and the ranges of the other values. Setters
// return eOk and write the layout, or a refusal code and leave it as it was.
class OdDbPlotSettingsValidator : public OdRxObject {
public:
  // Device and media together; an empty media keeps the layout's media when the device has it,
  // else takes the device's first. Unknown device or media: eInvalidInput.
  virtual OdResult setPlotCfgName(OdDbPlotSettings* settings, const OdString& device,
                                  const OdString& canonicalMedia = OdString()) = 0;
  // A media of the layout's device; also sets the paper size, printable margins and units.
  virtual OdResult setCanonicalMediaName(OdDbPlotSettings* settings, const OdString& canonicalMedia) = 0;
  virtual OdResult setPlotOrigin(OdDbPlotSettings* settings, double x, double y) = 0;
  virtual OdResult setPlotRotation(OdDbPlotSettings* settings, int rotation) = 0;
  virtual OdResult setPlotCentered(OdDbPlotSettings* settings, bool centered) = 0;
  virtual OdResult setPlotType(OdDbPlotSettings* settings, int plotType) = 0;
  virtual OdResult setPlotWindowArea(OdDbPlotSettings* settings, double xmin, double ymin, double xmax,
                                     double ymax) = 0;
  virtual OdResult setPlotViewName(OdDbPlotSettings* settings, const OdString& viewName) = 0;
  virtual OdResult setUseStandardScale(OdDbPlotSettings* settings, bool useStandard) = 0;
  // Both positive; clears the use of a standard scale.
  virtual OdResult setCustomPrintScale(OdDbPlotSettings* settings, double numerator, double denominator) = 0;
  // Empty, or a name of plotStyleSheetList (compared without case).
  virtual OdResult setCurrentStyleSheet(OdDbPlotSettings* settings, const OdString& styleSheet) = 0;
  // 0 (scaled to fit) to 32; sets the use of a standard scale and the scale factor.
  virtual OdResult setStdScaleType(OdDbPlotSettings* settings, int scaleType) = 0;

  virtual std::vector<OdString> plotDeviceList() = 0;
  // Canonical names of the media of the layout's device.
  virtual std::vector<OdString> canonicalMediaNameList(const OdDbPlotSettings* settings) = 0;
  // The shown name of an entry of canonicalMediaNameList; OdError_InvalidIndex beyond it.
  virtual OdString getLocaleMediaName(const OdDbPlotSettings* settings, int index) = 0;
  // The shown name of a canonical name (the name itself when the device does not know it).
  virtual OdString getLocaleMediaName(const OdDbPlotSettings* settings, const OdString& canonicalMedia) = 0;
  // The .ctb and .stb files of the folder named by DDPLOTSTYLEPATHS, sorted.
  virtual std::vector<OdString> plotStyleSheetList() = 0;
  // Reads the device and style sheet lists again.
  virtual void refreshLists(const OdDbPlotSettings* settings) = 0;
};

using OdDbPlotSettingsValidatorPtr = OdSmartPtr<OdDbPlotSettingsValidator>;

#pragma once

#include <functional>
#include <vector>

#include "kit/base/OdString.h"

class QPageSize;

// One paper a device offers: its canonical (stored) name, its shown name, its size and the
// printable margins, in millimetres, and whether its sizes are defined in inches.
struct PlotMedia {
  OdString canonicalName;
  OdString localeName;
  double width = 0, height = 0;
  double marginLeft = 0, marginBottom = 0, marginRight = 0, marginTop = 0;
  bool inches = false;
};

struct PlotDevice {
  OdString name;
  std::vector<PlotMedia> media;
};

// The devices plotting may use: "None" first (every standard paper size plus "none_user_media",
// no margins), Qt's PDF printer, then the system's printers with their papers and printable margins.
std::vector<PlotDevice> odPlotSystemDevices();

// The device list the validators read; tests give their own.
using PlotDeviceSource = std::function<std::vector<PlotDevice>()>;
void odSetPlotDeviceSource(PlotDeviceSource source);
std::vector<PlotDevice> odPlotDevices();

// The Qt page size of a paper (its upright form; a standard id when it is one); invalid when the
// paper has no size.
QPageSize odPlotMediaPageSize(const PlotMedia& media);
bool odPlotMediaIsLandscape(const PlotMedia& media);

// The media every device accepts without a size of its own.
inline constexpr const char16_t* kNoneDeviceName = u"None";
inline constexpr const char16_t* kNoneUserMedia = u"none_user_media";
// Qt's printer that writes PDF files, under the name Qt's print dialog gives it.
inline constexpr const char16_t* kPdfDeviceName = u"Print to File (PDF)";

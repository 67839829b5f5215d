// Paper names as layouts in drawings store them ("ISO_A4_(210.00_x_297.00_MM)"): a name that
// parses gives a finite paper of sane size, whatever the bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "kit/plot/PlotMediaNames.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const OdString name = OdString::fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  PlotMedia media;
  if (odPlotMediaFromName(name, media)) {
    if (!(media.width > 0) || !(media.height > 0) || !std::isfinite(media.width) || !std::isfinite(media.height))
      std::abort();
    if (media.width >= 100000 || media.height >= 100000 || media.localeName.isEmpty()) std::abort();
  }
  (void)odIsNoneDeviceName(name);
  // The sheet a name stands for, looked up in a list that holds it too.
  PlotSheet sheet;
  if (odPlotSheetOf(name, sheet) && (sheet.series.empty() || sheet.size.empty())) std::abort();
  (void)odSameSheetIn(name, {name, OdString("ISO_A4_(210.00_x_297.00_MM)"), OdString("A4")});
  return 0;
}

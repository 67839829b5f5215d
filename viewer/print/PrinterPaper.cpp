#include "viewer/print/PrinterPaper.h"

#include <algorithm>
#include <cmath>

#include <QPrinter>
#include <QPrinterInfo>

#include "kit/db/OdDbLayout.h"
#include "kit/plot/PlotDeviceCatalog.h"
#include "kit/plot/PlotMediaNames.h"

namespace {

// The layout's paper in millimetres as the setup stores it (width across the sheet).
bool layoutPaper(const OdDbLayout& layout, PlotMedia& media) {
  const OdString name = layout.getCanonicalMediaName();
  if (name.isEmpty() || name == OdString(kNoneUserMedia)) return false;
  if (odPlotMediaFromName(name, media)) return true;
  // A name without its size (a printer's own key): the stored size says which paper it is.
  double w = 0, h = 0;
  layout.getPlotPaperSize(w, h);
  if (!(w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h))) return false;
  media = PlotMedia();
  media.canonicalName = name;
  media.width = w;
  media.height = h;
  return true;
}

// Same paper within half a millimetre, whichever way round either is given.
bool samePaper(const QPageSize& a, const QPageSize& b) {
  const QSizeF x = a.size(QPageSize::Millimeter), y = b.size(QPageSize::Millimeter);
  const double ax = std::min(x.width(), x.height()), ay = std::max(x.width(), x.height());
  const double bx = std::min(y.width(), y.height()), by = std::max(y.width(), y.height());
  return std::fabs(ax - bx) <= 0.5 && std::fabs(ay - by) <= 0.5;
}

}  // namespace

bool SetPrinterPaperFromLayout(QPrinter& printer, const OdDbLayout& layout, const std::vector<QPageSize>* offered) {
  PlotMedia media;
  if (!layoutPaper(layout, media)) return false;
  QPageSize size = odPlotMediaPageSize(media);
  if (!size.isValid()) return false;
  std::vector<QPageSize> papers;
  if (!offered && printer.outputFormat() == QPrinter::NativeFormat) {
    const QList<QPageSize> list = QPrinterInfo(printer).supportedPageSizes();
    papers.assign(list.begin(), list.end());
    offered = &papers;
  }
  if (offered) {
    // The printer's own entry for the paper, so that its driver gets the key it knows.
    auto it = std::find_if(offered->begin(), offered->end(), [&](const QPageSize& p) { return samePaper(p, size); });
    if (it == offered->end()) return false;
    size = *it;
  }
  if (!printer.setPageSize(size)) return false;
  printer.setPageOrientation(media.width > media.height ? QPageLayout::Landscape : QPageLayout::Portrait);
  return true;
}

/*
 * Builds the list of plot devices and their papers that the plot settings validators check names
 * against. A replaceable source function is kept in a function-local static behind a mutex. When
 * no source is set, each call builds the list again from the device "None", Qt's PDF printer and
 * the system's installed printers. Every paper is a PlotMedia in millimetres, made from a Qt page
 * size by mediaOf, and only real printers get printable margins. The two odPlotMedia helpers map a
 * paper back to a Qt page size and tell its orientation.
 */
#include "kit/plot/PlotDeviceCatalog.h"

#include "kit/plot/PlotMediaNames.h"

#include <algorithm>
#include <mutex>

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// The source and its lock are function-local statics, so both exist on first use whatever the
// order of static initialisation.
std::mutex& sourceLock() {
  static std::mutex lock;
  return lock;
}

PlotDeviceSource& source() {
  static PlotDeviceSource s;
  return s;
}

OdString toOd(const QString& s) { return OdString(s.toStdU16String()); }

PlotMedia mediaOf(const QPageSize& size) {
  PlotMedia m;
  // Canonical names are stored in drawings: no spaces, as the paper's key.
  m.canonicalName = toOd(size.key().replace(QLatin1Char(' '), QLatin1Char('_')));
  // The shown name keeps Qt's wording and spaces; only the canonical name is changed.
  m.localeName = toOd(size.name());
  const QSizeF mm = size.size(QPageSize::Millimeter);
  m.width = mm.width();
  m.height = mm.height();
  m.inches = size.definitionUnits() == QPageSize::Inch;
  return m;
}

PlotDevice noneDevice() {
  PlotDevice d;
  d.name = OdString(kNoneDeviceName);
  PlotMedia user;
  user.canonicalName = user.localeName = OdString(kNoneUserMedia);
  // 215.9 x 279.4 mm is 8.5 x 11 inches, which is why this paper is marked as defined in inches.
  user.width = 215.9;
  user.height = 279.4;
  user.inches = true;
  d.media.push_back(user);
  // The papers drawings name, then the rest of Qt's sizes under Qt's keys.
  for (const PlotMedia& m : odStandardPlotMedia()) d.media.push_back(m);
  // Takes every Qt page size id except Custom and skips any that Qt reports invalid, so a paper
  // such as A4 is listed both under its drawing name and under Qt's key.
  for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
    if (id == int(QPageSize::Custom)) continue;
    QPageSize size(static_cast<QPageSize::PageSizeId>(id));
    if (size.isValid()) d.media.push_back(mediaOf(size));
  }
  return d;
}

// Qt's printer that writes PDF files, offered as Qt's own print dialog offers it: a device every
// computer has. Any paper, printed to its edges.
PlotDevice pdfDevice() {
  // Unlike None, this device has no user media, and its margins all stay zero.
  PlotDevice d;
  d.name = OdString(kPdfDeviceName);
  for (const PlotMedia& m : odStandardPlotMedia()) d.media.push_back(m);
  for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
    if (id == int(QPageSize::Custom)) continue;
    QPageSize size(static_cast<QPageSize::PageSizeId>(id));
    if (size.isValid()) d.media.push_back(mediaOf(size));
  }
  return d;
}

PlotDevice printerDevice(const QPrinterInfo& info) {
  PlotDevice d;
  d.name = toOd(info.printerName());
  // A high-resolution QPrinter on this printer is used only to ask the driver, paper by paper, for
  // its minimum margins.
  QPrinter printer(info, QPrinter::HighResolution);
  for (const QPageSize& size : info.supportedPageSizes()) {
    if (!size.isValid()) continue;
    PlotMedia m = mediaOf(size);
    printer.setPageSize(size);
    const QMarginsF margins = printer.pageLayout().minimumMargins();
    // Margins come in the page layout's units. Millimetres, inches and points are converted, so an
    // inch margin of 0.25 gives 6.35 mm; any other unit leaves the margins at zero.
    const double toMm = printer.pageLayout().units() == QPageLayout::Millimeter ? 1.0
                        : printer.pageLayout().units() == QPageLayout::Inch     ? 25.4
                        : printer.pageLayout().units() == QPageLayout::Point    ? 25.4 / 72.0
                                                                                : 0.0;
    if (toMm > 0) {
      m.marginLeft = margins.left() * toMm;
      m.marginTop = margins.top() * toMm;
      m.marginRight = margins.right() * toMm;
      m.marginBottom = margins.bottom() * toMm;
    }
    d.media.push_back(m);
  }
  return d;
}

}  // namespace

QPageSize odPlotMediaPageSize(const PlotMedia& media) {
  // The negated comparisons also refuse NaN sizes and return an invalid QPageSize.
  if (!(media.width > 0) || !(media.height > 0)) return QPageSize();
  // Qt's own size when the paper is one (A4, Letter, ...), in its upright form.
  const QSizeF mm(std::min(media.width, media.height), std::max(media.width, media.height));
  // FuzzyMatch lets Qt hand back its standard id for a size close to one; a turned 297 x 210 mm
  // paper was made upright above, so it is matched as 210 x 297.
  return QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
}

bool odPlotMediaIsLandscape(const PlotMedia& media) { return media.width > media.height; }

std::vector<PlotDevice> odPlotSystemDevices() {
  // None and PDF always come first; printers follow in Qt's order, and null entries are skipped.
  std::vector<PlotDevice> devices{noneDevice(), pdfDevice()};
  for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
    if (!info.isNull()) devices.push_back(printerDevice(info));
  return devices;
}

void odSetPlotDeviceSource(PlotDeviceSource s) {
  std::lock_guard<std::mutex> guard(sourceLock());
  source() = std::move(s);
}

std::vector<PlotDevice> odPlotDevices() {
  PlotDeviceSource s;
  {
    std::lock_guard<std::mutex> guard(sourceLock());
    // The function is copied under the lock and called outside it. A slow source therefore holds
    // no lock, a source may itself call odSetPlotDeviceSource without deadlock, and a concurrent
    // replacement does not affect this call.
    s = source();
  }
  // An empty source means no override, so the system's devices are read again on every call.
  return s ? s() : odPlotSystemDevices();
}

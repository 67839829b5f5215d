/*
 * Runs the plot command. It parses the options, starts a QApplication for Qt's printing and
 * painting, reads the drawing, sets the chosen layout's plot area and scale, and picks the page.
 * The layout is then painted through PrintDrawing onto a white image sized to the printer's full
 * paper at the asked resolution, saved as PNG and, with --pdf, printed again to a PDF file with
 * the same job. The image is then searched for its ink box and sheet colour, and one JSON line
 * reports them with layout, paper, style table and time; a failure anywhere leaves the defaults
 * and exits 1.
 */
#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include "bench/BenchArgs.h"
#include "bench/BenchClock.h"
#include "bench/BenchCommands.h"
#include "bench/BenchFileStream.h"
#include "kit/base/OdError.h"
#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbLayout.h"
#include "kit/gs/GsModule.h"
#include "kit/plot/PlotDeviceCatalog.h"
#include "kit/plot/PlotMediaNames.h"
#include "kit/services/OdDbHostAppServices.h"
#include "plotstyle/PsModule.h"
#include "viewer/print/DrawingPrint.h"
#include "viewer/print/PrinterPaper.h"

namespace {

// Empty strings mean an option not given; dpi defaults to 150.
struct PlotArgs {
  std::string file, out, layout, paper, area, pdf, plotStyles;
  int dpi = 150;
  bool bitmap = false, fit = false;
};

bool parsePlotArgs(const std::vector<std::string>& args, PlotArgs& p) {
  BenchOptions options;
  options.values = {
      {"--out", benchText(p.out)},
      {"--layout", benchText(p.layout)},
      {"--pdf", benchText(p.pdf)},
      {"--plot-styles", benchText(p.plotStyles)},
      {"--paper", benchText(p.paper)},
      {"--area",
       [&](const std::string& v) {
         // The value is stored before the check, but a rejected area fails the whole parse.
         p.area = v;
         return v == "display" || v == "extents" || v == "limits" || v == "window";
       }},
      {"--dpi",
       [&](const std::string& v) {
         auto r = std::from_chars(v.data(), v.data() + v.size(), p.dpi);
         // Resolutions outside 10 to 1200 dpi are rejected.
         return r.ec == std::errc() && p.dpi >= 10 && p.dpi <= 1200;
       }},
  };
  options.flags = {{"--bitmap", &p.bitmap}, {"--fit", &p.fit}};
  // --out is required: without it the parse fails and the usage text is printed.
  return parseBenchArgs(args, options, p.file) && !p.out.empty();
}

// A paper by canonical name ("ISO_A4_(210.00_x_297.00_MM)") or by Qt's key ("A4", "Letter").
bool paperNamed(const std::string& name, PlotMedia& media) {
  // Canonical names are tried first; only on a miss are Qt's page sizes searched by key, letters
  // in either case, so "a4" finds A4.
  if (odPlotMediaFromName(OdString(name), media)) return true;
  for (int id = 0; id < int(QPageSize::LastPageSize); ++id) {
    QPageSize size(static_cast<QPageSize::PageSizeId>(id));
    if (!size.isValid() || size.key().compare(QString::fromStdString(name), Qt::CaseInsensitive) != 0) continue;
    const QSizeF mm = size.size(QPageSize::Millimeter);
    // A paper found by Qt key keeps the name as given, with Qt's size in millimetres.
    media.canonicalName = OdString(name);
    media.width = mm.width();
    media.height = mm.height();
    return true;
  }
  return false;
}

// The colour most pixels of the middle third of the page have: the sheet where nothing is drawn.
QRgb sheetColour(const QImage& page) {
  std::map<QRgb, int> counts;
  // Samples every second pixel each way over the central third, e.g. on a 300×300 page rows and
  // columns 100, 102 up to 198.
  for (int y = page.height() / 3; y < 2 * page.height() / 3; y += 2)
    for (int x = page.width() / 3; x < 2 * page.width() / 3; x += 2) ++counts[page.pixel(x, y) & 0xFFFFFFu];
  // An empty sample (a null page, or one a single pixel wide or high) gives 0, black.
  if (counts.empty()) return 0;
  return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

// The box of everything that is not white paper.
QRect inkBox(const QImage& page) {
  // Starts inverted so any non-white pixel shrinks x0, y0 and grows x1, y1; x1 still -1 afterwards
  // means a blank page and a null rect.
  int x0 = page.width(), y0 = page.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < page.height(); ++y) {
    // Reading scan lines as QRgb matches the Format_RGB32 page benchPlot makes.
    const QRgb* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
    for (int x = 0; x < page.width(); ++x)
      if ((row[x] & 0xFFFFFFu) != 0xFFFFFFu) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  }
  return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

// The file of a folder named as the layout names its table (letters in either case).
std::string styleSheetIn(const std::string& folder, const std::string& name) {
  // The error-code form of the iterator: a missing or unreadable folder gives no entries and an
  // empty result instead of an exception.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string file = entry.path().filename().string();
    // Whole names are compared letter by letter after tolower, e.g. "Mono.ctb" matches "mono.CTB".
    if (file.size() == name.size() &&
        std::equal(file.begin(), file.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
      return entry.path().string();
  }
  return std::string();
}

}  // namespace

// Prints a layout through the program's own print routine (vector path, or with --bitmap the
// tiled bitmap path) onto an image of the page, writes it as PNG (and with --pdf the same page
// through the PDF printer) and prints one JSON line.
int benchPlot(const std::vector<std::string>& args) {
  PlotArgs pa;
  if (!parsePlotArgs(args, pa)) {
    std::fprintf(stderr,
                 "usage: tessary-bench plot FILE --out PNG [--layout NAME] [--dpi N] [--bitmap] [--paper NAME] "
                 "[--area display|extents|limits|window] [--fit] [--pdf PDF] [--plot-styles DIR]\n");
    return 2;
  }
  // QApplication keeps references to argc and argv, so they are locals that live to the end of the
  // command.
  int argc = 1;
  char name[] = "tessary-bench";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  gsRegisterModules();
  OdDbHostAppServices host;
  // The plot style module is registered before any drawing is read.
  odrxRegisterStaticModule(u"PlotStyleServices", &CreatePlotStyleServicesModule);
  std::string error, layoutName, paperName, plotStyleTable;
  double plotMs = -1;
  QSize pagePx;
  QRect ink;
  QRgb sheet = 0;
  const bool ok = benchTry(error, [&] {
    auto stream = BenchFileStream::open(pa.file);
    OdDbDatabasePtr db = host.readFile(stream.get());

    // Without --layout the current layout is used; an unknown name gives a null id and fails with
    // eKeyNotFound.
    OdDbObjectId layoutId = pa.layout.empty() ? db->currentLayoutId() : db->findLayoutNamed(OdString(pa.layout));
    if (layoutId.isNull()) throw OdError(eKeyNotFound, OdString(pa.layout));
    // Opened for write because the plot type and scale may be changed below.
    OdDbLayoutPtr layout = layoutId.safeOpenAs<OdDbLayout>(OdDb::kForWrite);
    layoutName = layout->getLayoutName().toUtf8();
    if (!pa.area.empty())
      layout->setPlotType(pa.area == "display"   ? OdDbPlotSettings::kDisplay
                          : pa.area == "extents" ? OdDbPlotSettings::kExtents
                          : pa.area == "limits"  ? OdDbPlotSettings::kLimits
                                                 : OdDbPlotSettings::kWindow);
    if (pa.fit) {
      // --fit switches the layout to a standard scale of type scale-to-fit.
      layout->setUseStandardScale(true);
      layout->setStdScaleType(OdDbPlotSettings::kScaleToFit);
    }

    // The page: the paper asked for, else the layout's as the print command puts it into the
    // printer, else A4.
    QPrinter printer(QPrinter::HighResolution);
    // PDF output needs no installed printer; the same printer object later writes the --pdf file.
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The resolution sets the page image's pixel size: A4 at 150 dpi is about 1240×1754 pixels.
    printer.setResolution(pa.dpi);
    auto setPage = [&printer](const PlotMedia& media) {
      printer.setPageSize(
          QPageSize(QSizeF(media.width, media.height), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch));
      // Orientation follows the wider side; square paper counts as portrait.
      printer.setPageOrientation(media.width > media.height ? QPageLayout::Landscape : QPageLayout::Portrait);
    };
    PlotMedia media;
    if (!pa.paper.empty()) {
      if (!paperNamed(pa.paper, media)) throw OdError(eInvalidInput, OdString("unknown paper " + pa.paper));
      setPage(media);
      paperName = media.canonicalName.toUtf8();
    } else if (SetPrinterPaperFromLayout(printer, *layout)) {
      paperName = layout->getCanonicalMediaName().toUtf8();
    } else {
      // The last fallback finds A4 through Qt's key.
      paperNamed("A4", media);
      setPage(media);
      paperName = media.canonicalName.toUtf8();
    }
    // The printer keeps its own margins, as the print command leaves them.

    QImage page(printer.paperRect(QPrinter::DevicePixel).size().toSize(), QImage::Format_RGB32);
    // A page too large to allocate gives a null image, reported as out of memory.
    if (page.isNull()) throw OdError(eOutOfMemory);
    page.fill(Qt::white);
    pagePx = page.size();
    OdGiContextForDbDatabase context;
    context.setDatabase(db.get());
    context.setPlotGeneration(true);
    OdGsDevicePtr device;
    DrawingPrintJob job;
    job.db = db.get();
    job.context = &context;
    job.printerDevice = &device;
    job.printer = &printer;
    // The layout's plot style table, from the folder given, as the drawing view loads it.
    job.preparePlotStyles = [&](const OdDbLayout* given, bool force) {
      // force drops the loaded table so it is loaded anew.
      if (force) context.setPlotStyleTable(OdRxObjectPtr());
      // Without a --plot-styles folder nothing is loaded; a table already loaded is kept unless
      // forced.
      if (pa.plotStyles.empty() || (context.plotStyleTable() && !force)) return;
      OdDbLayoutPtr held;
      // When no layout is passed, the job's layout is opened for read and held until this call
      // returns.
      if (!given) held = layoutId.safeOpenAs<OdDbLayout>(), given = held.get();
      // A layout that does not plot with styles, or names no style sheet, loads nothing.
      if (!given->plotPlotStyles() || given->getCurrentStyleSheet().isEmpty()) return;
      const std::string path = styleSheetIn(pa.plotStyles, given->getCurrentStyleSheet().toUtf8());
      if (path.empty()) return;
      auto table = BenchFileStream::open(path);
      context.loadPlotStyleTable(table.get());
      plotStyleTable = path;
    };
    job.layoutId = layoutId;
    // 1 selects the tiled bitmap path, 0 the vector path.
    job.bitmapPath = pa.bitmap ? 1 : 0;
    // The write-opened layout is released so it is no longer held open while printing.
    layout.release();
    // plot_ms covers only the painting onto the image, not reading or page setup.
    const auto t0 = BenchClock::now();
    {
      // The painter's scope ends before the PNG is saved, so painting has finished when the image
      // is written.
      QPainter painter(&page);
      const QRectF paint = printer.pageRect(QPrinter::DevicePixel);
      // The origin moves to the printable area's corner, so the drawing keeps the printer's
      // margins on the full-paper image.
      painter.translate(paint.topLeft());
      if (!PrintDrawing(painter, job)) throw OdError(eNotInitializedYet);
    }
    plotMs = std::chrono::duration<double, std::milli>(BenchClock::now() - t0).count();
    // A PNG that cannot be written counts as a failure.
    if (!page.save(QString::fromStdString(pa.out), "PNG")) throw OdError(eFileWriteError);
    if (!pa.pdf.empty()) {
      // The same page through the PDF printer, as the print command sends it.
      printer.setOutputFileName(QString::fromStdString(pa.pdf));
      QPainter painter;
      if (!painter.begin(&printer)) throw OdError(eFileWriteError);
      // The device the first print left in device is released, so the second print starts without
      // it.
      device.release();
      const bool printed = PrintDrawing(painter, job);
      painter.end();
      if (!printed) throw OdError(eNotInitializedYet);
    }
    // Ink box and sheet colour are measured on the PNG page image, not on the PDF.
    ink = inkBox(page);
    sheet = sheetColour(page);
  });
  // plot_ms prints rounded to whole milliseconds, e.g. 123.5 as 124; plot_styles and ink_bbox
  // print null when no table was loaded or the page is blank.
  std::printf(
      "{%s,\"layout\":%s,\"paper\":%s,\"plot_styles\":%s,\"page_px\":[%d,%d],\"plot_ms\":%s,"
      "\"peak_rss_kb\":%ld,\"ink_bbox\":%s,\"sheet_rgb\":[%d,%d,%d]}\n",
      benchJsonStatus(pa.file, ok, error).c_str(), benchJsonString(layoutName).c_str(), benchJsonString(paperName).c_str(),
      plotStyleTable.empty() ? "null" : benchJsonString(plotStyleTable).c_str(), pagePx.width(), pagePx.height(),
      plotMs < 0 ? "null" : std::to_string(int(plotMs + 0.5)).c_str(), benchPeakRssKb(),
      ink.isNull() ? "null"
                   : ("[" + std::to_string(ink.left()) + "," + std::to_string(ink.top()) + "," +
                      std::to_string(ink.right()) + "," + std::to_string(ink.bottom()) + "]")
                         .c_str(),
      qRed(sheet), qGreen(sheet), qBlue(sheet));
  std::fflush(stdout);
  // The exit code is 0 only when every step inside the measured body succeeded.
  return ok ? 0 : 1;
}

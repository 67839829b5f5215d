/*
 * Measures how long the program's print preview of a drawing, or a print straight to a PDF file,
 * takes and how much memory it holds. The arguments fill PreviewArgs; benchPreview then makes the
 * application objects, sends profile writes to a temporary file, opens the drawing in a viewer
 * view, may rewrite the active layout's paper and plot settings, sets up the application's printer
 * and runs the print loop. In preview mode a 5 ms timer watches the modal preview window and
 * closes it.
 */
#include <charconv>
#include <cstdlib>
#include <memory>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "bench/BenchArgs.h"
#include "bench/BenchClock.h"
#include "bench/BenchCommands.h"
#include "fw/PrintLoop.h"
#include "fw/Profile.h"
#include "fw/WinApp.h"
#include "kit/base/OdError.h"
#include "kit/db/OdDbLayout.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/gs/GsModule.h"
#include "kit/plot/PlotMediaNames.h"
#include "viewer/drawing/ADwgViewerView.h"

namespace {

struct PreviewArgs {
  std::string file, pdf, paper, profile;
  int dpi = 1200;
  int zoom = 100;
  int hold = 0;  // seconds the preview stays open once its page is on screen (for a look)
  bool vector = false, fit = false;
};

bool parsePreviewArgs(const std::vector<std::string>& args, PreviewArgs& p) {
  // Builds a validator that parses into the field captured by reference; the field is written
  // before the range check, so "--dpi 5000" leaves dpi at 5000 while the parse fails.
  auto number = [](int& into, int lo, int hi) {
    return [&into, lo, hi](const std::string& v) {
      auto r = std::from_chars(v.data(), v.data() + v.size(), into);
      return r.ec == std::errc() && into >= lo && into <= hi;
    };
  };
  BenchOptions options;
  options.values = {{"--pdf", benchText(p.pdf)},
                    {"--paper", benchText(p.paper)},
                    {"--dpi", number(p.dpi, 10, 2400)},
                    {"--zoom", number(p.zoom, 5, 800)},
                    {"--hold", number(p.hold, 0, 600)}};
  options.flags = {{"--vector", &p.vector}, {"--fit", &p.fit}};
  return parseBenchArgs(args, options, p.file);
}

// Returns the number after "field:" on the first matching line, e.g. 123456 for "VmRSS:   123456
// kB", or -1 when no line matches or the file cannot be read.
long statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.compare(0, key.size(), key) == 0) return std::atol(line.c_str() + key.size());
  return -1;
}

}  // namespace

// Previews (or with --pdf prints to a PDF file) the active layout of a drawing through the
// program's own drawing view and print loop, with the application's printer at --dpi, and prints
// one JSON line: the time until the page is on screen (or written) and the memory at the peak and
// once the preview is closed.
int benchPreview(const std::vector<std::string>& args) {
  PreviewArgs pa;
  if (!parsePreviewArgs(args, pa)) {
    std::fprintf(stderr,
                 "usage: tessary-bench preview FILE [--dpi N] [--zoom PERCENT] [--paper NAME] [--fit] [--vector] "
                 "[--pdf PDF] [--hold SECONDS]\n");
    return 2;
  }
  int argc = 1;
  char name[] = "tessary-bench";
  char* argv[] = {name, nullptr};
  QApplication qapp(argc, argv);
  gsRegisterModules();
  CWinApp app(QStringLiteral("tessary-bench"));
  // Profile writes such as the bitmap-device option go to bench.ini in a temporary directory that
  // is removed with settings when the function returns.
  QTemporaryDir settings;
  CProfile::SetFileForTesting(settings.filePath(QStringLiteral("bench.ini")));
  std::string error;
  double ms = -1;
  long openedKb = -1, afterKb = -1;
  const bool ok = benchTry(error, [&] {
    auto view = std::make_unique<CADwgViewerView>();
    view->resize(1000, 700);
    if (!view->OpenDrawing(QString::fromStdString(pa.file))) throw OdError(eCantOpenFile, OdString(pa.file));
    // The layout is opened for write only when --paper or --fit asks for a change.
    if (!pa.paper.empty() || pa.fit) {
      auto block = view->m_pDb->getActiveLayoutBTRId().openAs<OdDbBlockTableRecord>();
      auto layout = block ? block->getLayoutId().openAs<OdDbLayout>(OdDb::kForWrite) : OdDbLayoutPtr();
      if (!layout) throw OdError(eKeyNotFound, OdString("layout"));
      if (!pa.paper.empty()) {
        PlotMedia media;
        if (!odPlotMediaFromName(OdString(pa.paper), media))
          throw OdError(eInvalidInput, OdString("unknown paper " + pa.paper));
        layout->setCanonicalMediaName(media.canonicalName);
        layout->setPlotPaperSize(media.width, media.height);
      }
      if (pa.fit) {
        layout->setPlotType(OdDbPlotSettings::kExtents);
        layout->setUseStandardScale(true);
        layout->setStdScaleType(OdDbPlotSettings::kScaleToFit);
      }
    }
    CProfile::WriteInt(QStringLiteral("options"), QStringLiteral("Print/Preview via bitmap device"), pa.vector ? 0 : 1);
    QPrinter* printer = app.GetPrinter();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setResolution(pa.dpi);
    // With no --pdf the printer still writes PDF, but to /dev/null, so a preview creates no file.
    printer->setOutputFileName(QString::fromStdString(pa.pdf.empty() ? "/dev/null" : pa.pdf));
    openedKb = statusKb("VmRSS");
    const auto t0 = BenchClock::now();
    if (!pa.pdf.empty()) {
      if (!RunPrintLoop(view.get(), true, false)) throw OdError(eFileWriteError);
      ms = std::chrono::duration<double, std::milli>(BenchClock::now() - t0).count();
    } else {
      // The preview is closed once its page is on screen: a window that says when its page is
      // whole, or else the first moment the event loop is free again.
      QTimer poll;
      poll.setInterval(5);
      QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* preview = QApplication::activeModalWidget();
        if (!preview) return;
        // A window without the pageComplete property is closed on the first tick it is the active
        // modal widget; one that has it is waited for until it turns true.
        const QVariant complete = preview->property("pageComplete");
        if (complete.isValid() && !complete.toBool()) return;
        if (complete.isValid() && pa.zoom > 0) {
          const QVariant zoom = preview->property("zoomPercent");
          // A preview showing another zoom is set to --zoom and left for at least one more tick,
          // so the time includes drawing at that zoom.
          if (zoom.isValid() && zoom.toInt() != pa.zoom) {
            preview->setProperty("zoomPercent", pa.zoom);
            return;
          }
        }
        // ms is set once, on the first tick that passes the checks; later ticks only wait out
        // --hold, e.g. ms 250 and hold 2 close the window from 2250 ms after t0.
        if (ms < 0) ms = std::chrono::duration<double, std::milli>(BenchClock::now() - t0).count();
        if (std::chrono::duration<double>(BenchClock::now() - t0).count() * 1000 < ms + pa.hold * 1000.0) return;
        preview->close();
      });
      poll.start();
      RunPrintLoop(view.get(), true, true);
    }
    QApplication::processEvents();
    afterKb = statusKb("VmRSS");
  });
  // zoom is printed as null for a PDF run, where it has no effect.
  std::printf("{%s,\"dpi\":%d,\"zoom\":%s,\"ms\":%s,\"peak_rss_kb\":%ld,\"opened_rss_kb\":%ld,\"after_rss_kb\":%ld}\n",
              benchJsonStatus(pa.file, ok, error).c_str(), pa.dpi,
              pa.pdf.empty() ? std::to_string(pa.zoom).c_str() : "null", benchJsonMs(ms).c_str(), benchPeakRssKb(),
              openedKb, afterKb);
  std::fflush(stdout);
  return ok ? 0 : 1;
}

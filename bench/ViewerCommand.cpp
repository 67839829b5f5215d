/*
 * Times how long the whole application takes to show a drawing's first picture after it is opened
 * from its folder. Settings go to a temporary profile, the application is started and its main
 * frame sent to the file's folder; the preview pane may be given the file and, with "wait", waited
 * for; then the drawing is opened in the viewer and the event loop runs until the view's device
 * has a frame.
 */
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/MainFrame.h"
#include "app/MainFramePreview.h"
#include "app/TessaryApp.h"
#include "bench/BenchArgs.h"
#include "bench/BenchClock.h"
#include "bench/BenchCommands.h"
#include "browser/preview/PreviewBar.h"
#include "fw/Profile.h"
#include "viewer/FileKinds.h"
#include "viewer/drawing/ADwgViewerView.h"

namespace {

struct ViewerArgs {
  std::string file;
  std::string preview = "none";
  int width = 1600, height = 1000;
};

// The --preview value is stored before it is checked, so an unknown value fails the parse; --size
// reads two integers as in "1600x1000", and both must then be positive.
bool parseViewerArgs(const std::vector<std::string>& args, ViewerArgs& v) {
  BenchOptions options;
  options.values = {
      {"--preview",
       [&](const std::string& value) {
         v.preview = value;
         return value == "none" || value == "click" || value == "wait";
       }},
      {"--size", [&](const std::string& value) { return std::sscanf(value.c_str(), "%dx%d", &v.width, &v.height) == 2; }},
  };
  return parseBenchArgs(args, options, v.file) && v.width > 0 && v.height > 0;
}

// Handles events for up to 20 ms a round until done returns true; there is no time limit.
void waitFor(const std::function<bool()>& done) {
  while (!done()) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

// The program's own window, as a user meets it: the file window on the drawing's folder (details
// view, so that no thumbnail is made), with the preview pane given the file as a click gives it
// ("click": the double-click follows at once; "wait": once the pane shows it; "none": no pane),
// then the double-click's opening in the drawing view until its first picture is painted.
// Prints {"file","ok","error","preview","picture_ms","peak_rss_kb"}.
int benchViewer(const std::vector<std::string>& args) {
  ViewerArgs va;
  if (!parseViewerArgs(args, va)) {
    std::fprintf(stderr, "usage: tessary-bench viewer FILE [--preview none|click|wait] [--size WxH]\n");
    return 2;
  }
  // A platform already set in the environment is kept; it must be chosen before QApplication is
  // made.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int argc = 1;
  char name[] = "tessary-bench";
  char* argv[] = {name, nullptr};
  QApplication qtApp(argc, argv);
  QTemporaryDir settings;
  // The options are written to the temporary profile before the application object is made; the
  // preview pane is turned on only for "click" and "wait".
  CProfile::SetFileForTesting(settings.filePath(QStringLiteral("Tessary.conf")));
  CProfile::WriteInt(QStringLiteral("PrgOption"), QStringLiteral("VIEWTYPE"), 3);
  CProfile::WriteInt(QStringLiteral("PrgOption"), QStringLiteral("DXF"), 1);
  CProfile::WriteInt(QStringLiteral("PrgOption"), QStringLiteral("PREVIEW"), va.preview == "none" ? 0 : 1);
  const QFileInfo info(QString::fromStdString(va.file));
  const QString path = info.absoluteFilePath(), folder = info.absolutePath();
  std::string error;
  double pictureMs = -1;
  const bool ok = benchTry(error, [&] {
    CTessaryApp app;
    if (!app.InitInstance()) throw std::runtime_error("the program did not start");
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    if (!frame) throw std::runtime_error("no main window");
    frame->resize(va.width, va.height);
    frame->NavigateToFolder(folder);
    QApplication::processEvents();
    if (va.preview != "none") {
      UpdateFramePreview(*frame, path);
      if (va.preview == "wait") {
        CPreviewBar* bar = FramePreviewBar(*frame);
        // A missing pane counts as done, so the wait cannot hang on it.
        waitFor([bar] { return !bar || !bar->IsReadingDrawing(); });
      }
    }
    // Timing starts after any preview wait, so picture_ms covers only the double-click's opening
    // and first paint.
    const auto t0 = BenchClock::now();
    // Only a .dwg suffix, in any case, opens as DWG; every other file is opened as DXF.
    const bool dwg = info.suffix().compare(QStringLiteral("dwg"), Qt::CaseInsensitive) == 0;
    frame->OpenInViewer(folder, path, dwg ? FILE_KIND_DWG : FILE_KIND_DXF);
    auto* view = dynamic_cast<CADwgViewerView*>(frame->GetActiveView());
    if (!view || !view->m_pDb) throw std::runtime_error("the drawing did not open");
    view->repaint();
    waitFor([view] { return view->m_pDevice && !view->m_pDevice->frame().isNull(); });
    pictureMs = msSince(t0);
    delete frame;
    app.ExitInstance();
  });
  std::printf("{%s,\"preview\":%s,\"picture_ms\":%s,\"peak_rss_kb\":%ld}\n",
              benchJsonStatus(va.file, ok, error).c_str(), benchJsonString(va.preview).c_str(),
              benchJsonMs(pictureMs).c_str(), benchPeakRssKb());
  return ok ? 0 : 1;
}

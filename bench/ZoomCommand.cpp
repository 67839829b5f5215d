#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "bench/BenchArgs.h"
#include "bench/BenchClock.h"
#include "bench/BenchCommands.h"
#include "bench/BenchFileStream.h"
#include "kit/base/OdAciPalette.h"
#include "kit/base/RxModule.h"
#include "kit/db/OdDbDatabase.h"
#include "kit/gs/GsModule.h"
#include "kit/gs/GsViewPE.h"
#include "kit/gs/OdGsLayoutHelper.h"
#include "kit/services/OdDbHostAppServices.h"

namespace {

// The worker's word that a finer list is ready, as a window would get it.
struct ZoomReady {
  std::mutex mutex;
  std::condition_variable cv;
  bool ready = false;
  void wait() {
    std::unique_lock lock(mutex);
    cv.wait(lock, [&] { return ready; });
  }
};

struct ZoomFigures {
  double frameMs = -1;  // the first frame after the zoom
  double readyMs = -1;  // from the zoom until the finer list is ready (screen only)
  double nextMs = -1;   // the frame that draws it (screen only)
  double busyMs = -1;   // median of the frames shown while the worker makes it (screen only)
  int busyFrames = 0;
  bool standIns = false;    // those frames were stand-ins (the whole frame was too slow to follow)
  double busyWholeMs = -1;  // median of frames drawn whole meanwhile, as when the wheel rests
};

// A screen view of the active layout at its extents, then zoomed in by `factor`: what the frames
// cost, with the finer lists made on the frame (as printing does) or on a worker (as a window).
ZoomFigures zoomIn(OdDbDatabase* db, int w, int h, unsigned threads, double factor, bool worker) {
  OdGiContextForDbDatabase ctx;
  ctx.setDatabase(db);
  ctx.enableGsModel(true);
  auto module = OdSmartPtr<OdGsModule>(dynamic_cast<OdGsModule*>(odrxDynamicLinker()->loadModule(u"WinGDI.gs").get()));
  if (!module) throw OdError(eNotInitializedYet);
  OdGsDevicePtr device = module->createDevice();
  device->setRenderThreads(threads);
  device->setBackgroundColor(ODRGB(0, 0, 0));
  device->setLogicalPalette(odcmAcadDarkPalette(), 256);
  OdGsLayoutHelperPtr helper = OdDbGsManager::setupActiveLayoutViews(device.get(), &ctx);
  if (!helper || helper->numViews() == 0) throw OdError(eInvalidDrawing);
  ZoomReady ready;
  if (worker)
    helper->setFinerListsReady([&ready] {
      std::lock_guard lock(ready.mutex);
      ready.ready = true;
      ready.cv.notify_all();
    });
  helper->onSize(OdGsDCRect(0, w, h, 0));
  OdGsView* view = helper->viewAt(0);
  odAbstractViewPE(view)->zoomExtents(view);
  helper->update();
  ZoomFigures f;
  auto t0 = BenchClock::now();
  view->zoom(factor);
  helper->update();
  f.frameMs = msSince(t0);
  if (worker && ctx.drawingCache()->isMakingFinerList()) {
    auto median = [](std::vector<double>& v) {
      std::sort(v.begin(), v.end());
      return v.empty() ? -1.0 : v[v.size() / 2];
    };
    // A user goes on turning the wheel by a hair while the list is made, and the window follows
    // with stand-ins when whole frames are too slow for that, as the viewer does.
    f.standIns = helper->lastWholeFrameMs() > kGsInteractiveFrameMs;
    helper->setStandInFrames(f.standIns);
    std::vector<double> busy;
    for (int i = 0; i < 40 && ctx.drawingCache()->isMakingFinerList(); ++i) {
      auto t = BenchClock::now();
      view->zoom(i % 2 ? 1 / 1.001 : 1.001);
      helper->update();
      if (ctx.drawingCache()->isMakingFinerList()) busy.push_back(msSince(t));
    }
    f.busyFrames = int(busy.size());
    f.busyMs = median(busy);
    // The wheel rests: frames are drawn whole from the coarser list while the worker goes on.
    helper->setStandInFrames(false);
    std::vector<double> whole;
    for (int i = 0; i < 5 && ctx.drawingCache()->isMakingFinerList(); ++i) {
      auto t = BenchClock::now();
      view->zoom(i % 2 ? 1 / 1.001 : 1.001);
      helper->update();
      if (ctx.drawingCache()->isMakingFinerList()) whole.push_back(msSince(t));
    }
    f.busyWholeMs = median(whole);
    ready.wait();
    f.readyMs = msSince(t0);
    auto t1 = BenchClock::now();
    helper->update();
    f.nextMs = msSince(t1);
  }
  return f;
}

}  // namespace

// Zooms a screen view of the active layout from its extents past the detail of its display lists
// (by --factor, 8 unless given: the curves need finer chords) and times the first frame, once with
// the finer lists made on the frame (as printing makes them) and once with a window's worker.
// Prints {"file","ok","error","open_ms","waited_frame_ms","frame_ms","busy_frame_ms","busy_frames",
// "stand_ins","busy_whole_frame_ms","finer_ready_ms","finer_frame_ms","peak_rss_kb"}: busy_frame_ms is the
// median of up to 40 frames a turning wheel asks for while the worker makes the finer list
// (busy_frames of them; stand-ins when the whole frame was slower than a window follows), then
// busy_whole_frame_ms the median of up to 5 frames drawn whole while it still works.
int benchZoom(const std::vector<std::string>& args) {
  std::string file;
  int width = 1920, height = 1080, threads = 0;
  double factor = 8;
  BenchOptions options;
  options.values = {
      {"--size",
       [&](const std::string& v) {
         auto x = v.find('x');
         if (x == std::string::npos) return false;
         auto a = std::from_chars(v.data(), v.data() + x, width);
         auto b = std::from_chars(v.data() + x + 1, v.data() + v.size(), height);
         return a.ec == std::errc() && b.ec == std::errc() && width > 0 && height > 0 && width <= 16384 &&
                height <= 16384;
       }},
      {"--threads",
       [&](const std::string& v) {
         auto c = std::from_chars(v.data(), v.data() + v.size(), threads);
         return c.ec == std::errc() && threads >= 0 && threads <= 256;
       }},
      {"--factor",
       [&](const std::string& v) {
         auto c = std::from_chars(v.data(), v.data() + v.size(), factor);
         return c.ec == std::errc() && factor > 1 && factor < 1e6;
       }},
  };
  if (!parseBenchArgs(args, options, file)) {
    std::fprintf(stderr, "usage: tessary-bench zoom FILE [--size WxH] [--factor F] [--threads N]\n");
    return 2;
  }
  gsRegisterModules();
  OdDbHostAppServices host;
  std::string error;
  double openMs = -1;
  ZoomFigures waited, screen;
  const bool ok = benchTry(error, [&] {
    auto t0 = BenchClock::now();
    auto stream = BenchFileStream::open(file);
    OdDbDatabasePtr db = host.readFile(stream.get());
    openMs = msSince(t0);
    waited = zoomIn(db.get(), width, height, unsigned(threads), factor, false);
    screen = zoomIn(db.get(), width, height, unsigned(threads), factor, true);
  });
  std::printf(
      "{%s,\"open_ms\":%s,\"waited_frame_ms\":%s,\"frame_ms\":%s,\"busy_frame_ms\":%s,\"busy_frames\":%d,"
      "\"stand_ins\":%s,\"busy_whole_frame_ms\":%s,\"finer_ready_ms\":%s,\"finer_frame_ms\":%s,\"peak_rss_kb\":%ld}\n",
      benchJsonStatus(file, ok, error).c_str(), benchJsonMs(openMs).c_str(), benchJsonMs(waited.frameMs).c_str(),
      benchJsonMs(screen.frameMs).c_str(), benchJsonMs(screen.busyMs).c_str(), screen.busyFrames,
      screen.standIns ? "true" : "false", benchJsonMs(screen.busyWholeMs).c_str(), benchJsonMs(screen.readyMs).c_str(),
      benchJsonMs(screen.nextMs).c_str(), benchPeakRssKb());
  std::fflush(stdout);
  return ok ? 0 : 1;
}

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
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

struct PanFigures {
  double firstMs = -1;     // the frame at the starting view
  double panMs = -1;       // median frame after a move by whole pixels
  double panCpuMs = -1;    // its CPU time, all threads
  double wholeMs = -1;     // median frame after the same move and half a pixel more (drawn whole)
  double wholeCpuMs = -1;  // its CPU time, all threads
  double drawnShare = -1;  // pixels a whole-pixel move drew afresh, as a share of the frame
};

struct PanArgs {
  std::string file;
  int width = 1920, height = 1080, threads = 0, frames = 40;
  int dx = 24, dy = -13;
  double zoom = 1;
};

double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A screen view of the active layout at its extents (zoomed by --zoom) moved as a drag moves it:
// --frames steps of (dx, dy) device pixels, five one way and five back, each step a frame.
PanFigures panFrames(OdDbDatabase* db, const PanArgs& a) {
  OdGiContextForDbDatabase ctx;
  ctx.setDatabase(db);
  ctx.enableGsModel(true);
  auto module = OdSmartPtr<OdGsModule>(dynamic_cast<OdGsModule*>(odrxDynamicLinker()->loadModule(u"WinGDI.gs").get()));
  if (!module) throw OdError(eNotInitializedYet);
  OdGsDevicePtr device = module->createDevice();
  device->setRenderThreads(unsigned(a.threads));
  device->setBackgroundColor(ODRGB(0, 0, 0));
  device->setLogicalPalette(odcmAcadDarkPalette(), 256);
  OdGsLayoutHelperPtr helper = OdDbGsManager::setupActiveLayoutViews(device.get(), &ctx);
  if (!helper || helper->numViews() == 0) throw OdError(eInvalidDrawing);
  // Finer lists a --zoom asks for are made on the first frame (no worker): the moves time moves only.
  helper->onSize(OdGsDCRect(0, a.width, a.height, 0));
  OdGsView* view = helper->viewAt(0);
  odAbstractViewPE(view)->zoomExtents(view);
  if (a.zoom != 1) view->zoom(a.zoom);
  PanFigures f;
  auto t0 = BenchClock::now();
  helper->update();
  f.firstMs = msSince(t0);
  auto move = [&](double dx, double dy) {
    const OdGeMatrix3d toEye = (view->screenMatrix() * view->projectionMatrix()).inverse();
    view->dolly(toEye.transform(OdGeVector3d(-dx, -dy, 0)));
  };
  auto frames = [&](double extra, double& ms, double& cpuMs) {
    std::vector<double> wall, cpu;
    long long drawn = 0;
    for (int i = 0; i < a.frames; ++i) {
      const double sign = (i / 5) % 2 ? -1 : 1;
      // Half a pixel more each way and back: no move lands on whole pixels.
      const double half = extra * (i % 2 ? -1 : 1);
      auto t = BenchClock::now();
      const double c = benchProcessCpuMs();
      move(sign * a.dx + half, sign * a.dy + half);
      helper->update();
      wall.push_back(msSince(t));
      cpu.push_back(benchProcessCpuMs() - c);
      drawn += device->lastDrawnPixels();
    }
    ms = median(wall);
    cpuMs = median(cpu);
    return double(drawn) / (double(a.frames) * a.width * a.height);
  };
  f.drawnShare = frames(0, f.panMs, f.panCpuMs);
  frames(0.5, f.wholeMs, f.wholeCpuMs);
  return f;
}

bool parsePanArgs(const std::vector<std::string>& args, PanArgs& a) {
  auto pair = [](const std::string& v, char sep, int& x, int& y) {
    auto at = v.find(sep);
    if (at == std::string::npos) return false;
    auto p = std::from_chars(v.data(), v.data() + at, x);
    auto q = std::from_chars(v.data() + at + 1, v.data() + v.size(), y);
    return p.ec == std::errc() && q.ec == std::errc() && p.ptr == v.data() + at && q.ptr == v.data() + v.size();
  };
  auto integer = [](const std::string& v, int& out, int lo, int hi) {
    auto c = std::from_chars(v.data(), v.data() + v.size(), out);
    return c.ec == std::errc() && c.ptr == v.data() + v.size() && out >= lo && out <= hi;
  };
  BenchOptions options;
  options.values = {
      {"--size",
       [&](const std::string& v) {
         return pair(v, 'x', a.width, a.height) && a.width > 0 && a.height > 0 && a.width <= 16384 && a.height <= 16384;
       }},
      {"--step",
       [&](const std::string& v) {
         return pair(v, ',', a.dx, a.dy) && std::abs(a.dx) <= 16384 && std::abs(a.dy) <= 16384;
       }},
      {"--zoom",
       [&](const std::string& v) {
         auto c = std::from_chars(v.data(), v.data() + v.size(), a.zoom);
         return c.ec == std::errc() && c.ptr == v.data() + v.size() && a.zoom > 0 && a.zoom < 1e6;
       }},
      {"--frames", [&](const std::string& v) { return integer(v, a.frames, 1, 1000); }},
      {"--threads", [&](const std::string& v) { return integer(v, a.threads, 0, 256); }},
  };
  return parseBenchArgs(args, options, a.file);
}

}  // namespace

// Moves a screen view of the active layout as a drag does and times the frames: moves by whole
// pixels (the kept pixels move, only the uncovered strips are drawn) against the same moves half a
// pixel off (every frame drawn whole). Prints {"file","ok","error","open_ms","first_frame_ms",
// "pan_frame_ms","pan_cpu_ms","whole_frame_ms","whole_cpu_ms","drawn_share","peak_rss_kb"}: the
// frame figures are medians over --frames frames, drawn_share the pixels drawn afresh per pan frame.
int benchPan(const std::vector<std::string>& args) {
  PanArgs pa;
  if (!parsePanArgs(args, pa)) {
    std::fprintf(stderr,
                 "usage: tessary-bench pan FILE [--size WxH] [--step DX,DY] [--zoom F] [--frames N] [--threads N]\n");
    return 2;
  }
  gsRegisterModules();
  OdDbHostAppServices host;
  std::string error;
  double openMs = -1;
  PanFigures f;
  const bool ok = benchTry(error, [&] {
    auto t0 = BenchClock::now();
    auto stream = BenchFileStream::open(pa.file);
    OdDbDatabasePtr db = host.readFile(stream.get());
    openMs = msSince(t0);
    f = panFrames(db.get(), pa);
  });
  char share[32] = "null";
  if (f.drawnShare >= 0) std::snprintf(share, sizeof share, "%.4f", f.drawnShare);
  std::printf(
      "{%s,\"open_ms\":%s,\"first_frame_ms\":%s,\"pan_frame_ms\":%s,\"pan_cpu_ms\":%s,\"whole_frame_ms\":%s,"
      "\"whole_cpu_ms\":%s,\"drawn_share\":%s,\"peak_rss_kb\":%ld}\n",
      benchJsonStatus(pa.file, ok, error).c_str(), benchJsonMs(openMs).c_str(), benchJsonMs(f.firstMs).c_str(),
      benchJsonMs(f.panMs).c_str(), benchJsonMs(f.panCpuMs).c_str(), benchJsonMs(f.wholeMs).c_str(),
      benchJsonMs(f.wholeCpuMs).c_str(), share, benchPeakRssKb());
  std::fflush(stdout);
  return ok ? 0 : 1;
}

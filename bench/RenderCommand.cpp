#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <QImage>
#include <QString>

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

bool parseImageSize(const std::string& s, int& w, int& h) {
  auto x = s.find('x');
  if (x == std::string::npos) return false;
  auto a = std::from_chars(s.data(), s.data() + x, w);
  auto b = std::from_chars(s.data() + x + 1, s.data() + s.size(), h);
  return a.ec == std::errc() && b.ec == std::errc() && w > 0 && h > 0 && w <= 16384 && h <= 16384;
}

struct RenderArgs {
  std::string file, out, layout;
  int width = 1024, height = 768;
  int threads = 0;  // 0: all cores
  int repeat = 1;   // zoom-and-pan cycles; redraw_ms is their median
  bool plot = false;
  double zoom = 1;     // after zooming to the extents
  bool hasAt = false;  // the view's centre, in world x,y
  double atX = 0, atY = 0;
};

bool parseNumber(const std::string& s, double& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}

bool parseRenderArgs(const std::vector<std::string>& args, RenderArgs& r) {
  BenchOptions options;
  options.values = {
      {"--size", [&](const std::string& v) { return parseImageSize(v, r.width, r.height); }},
      {"--out", benchText(r.out)},
      {"--layout", benchText(r.layout)},
      {"--zoom", [&](const std::string& v) { return parseNumber(v, r.zoom) && r.zoom > 0; }},
      {"--at",
       [&](const std::string& v) {
         auto comma = v.find(',');
         r.hasAt = comma != v.npos && parseNumber(v.substr(0, comma), r.atX) && parseNumber(v.substr(comma + 1), r.atY);
         return r.hasAt;
       }},
      {"--threads",
       [&](const std::string& v) {
         auto c = std::from_chars(v.data(), v.data() + v.size(), r.threads);
         return c.ec == std::errc() && r.threads >= 0 && r.threads <= 256;
       }},
      {"--repeat",
       [&](const std::string& v) {
         auto c = std::from_chars(v.data(), v.data() + v.size(), r.repeat);
         return c.ec == std::errc() && r.repeat >= 1 && r.repeat <= 1000;
       }},
  };
  options.flags = {{"--plot", &r.plot}};
  return parseBenchArgs(args, options, r.file) && !r.out.empty();
}

}  // namespace

// Renders the active (or the named) layout zoomed to its extents through the screen device (its
// bands drawn on --threads threads, all cores when 0 or not given), on
// the view's black background or, with --plot, as printing renders (white, light palette), and
// writes the PNG. Prints {"file","ok","error","open_ms","render_ms","redraw_ms","redraw_cpu_ms","zoomed_ms",
// "panned_ms","extents_ms","peak_rss_kb"}; redraw_ms is a zoom-and-pan redraw from the kept display lists (the
// median of --repeat cycles), redraw_cpu_ms the CPU time of all threads for one (median too); zoomed_ms, panned_ms
// and extents_ms are the cycle's three frames apart (zoomed in by 2, panned by a quarter, back at the extents).
int benchRender(const std::vector<std::string>& args) {
  RenderArgs ra;
  if (!parseRenderArgs(args, ra)) {
    std::fprintf(stderr,
                 "usage: tessary-bench render FILE --size WxH --out PNG [--layout NAME] [--plot] [--zoom F] [--at X,Y] "
                 "[--threads N] [--repeat N]\n");
    return 2;
  }
  gsRegisterModules();
  OdDbHostAppServices host;
  std::string error;
  double openMs = -1, renderMs = -1, redrawMs = -1, redrawCpuMs = -1, zoomedMs = -1, pannedMs = -1, backMs = -1;
  const bool ok = benchTry(error, [&] {
    auto t0 = BenchClock::now();
    auto stream = BenchFileStream::open(ra.file);
    OdDbDatabasePtr db = host.readFile(stream.get());
    openMs = msSince(t0);

    t0 = BenchClock::now();
    OdGiContextForDbDatabase ctx;
    ctx.setDatabase(db.get());
    ctx.enableGsModel(true);
    ctx.setPlotGeneration(ra.plot);
    auto module =
        OdSmartPtr<OdGsModule>(dynamic_cast<OdGsModule*>(odrxDynamicLinker()->loadModule(u"WinGDI.gs").get()));
    if (!module) throw OdError(eNotInitializedYet);
    OdGsDevicePtr device = module->createDevice();
    device->setRenderThreads(unsigned(ra.threads));
    device->setBackgroundColor(ra.plot ? ODRGB(255, 255, 255) : ODRGB(0, 0, 0));
    device->setLogicalPalette(ra.plot ? odcmAcadLightPalette() : odcmAcadDarkPalette(), 256);
    OdGsLayoutHelperPtr helper;
    if (ra.layout.empty()) {
      helper = OdDbGsManager::setupActiveLayoutViews(device.get(), &ctx);
    } else {
      OdDbObjectId id = db->findLayoutNamed(OdString(ra.layout));
      if (id.isNull()) throw OdError(eKeyNotFound);
      helper = OdDbGsManager::setupLayoutViews(id, device.get(), &ctx);
    }
    if (!helper || helper->numViews() == 0) throw OdError(eInvalidDrawing);
    helper->onSize(OdGsDCRect(0, ra.width, ra.height, 0));
    OdGsView* view = helper->viewAt(0);
    odAbstractViewPE(view)->zoomExtents(view);
    if (ra.hasAt) {
      const OdGePoint3d at(ra.atX, ra.atY, 0);
      view->setView(at + view->eyeDirection(), at, view->upVector(), view->fieldWidth(), view->fieldHeight());
    }
    if (ra.zoom != 1) view->zoom(ra.zoom);
    helper->update();
    renderMs = msSince(t0);

    QImage frame = helper->frame();
    if (frame.isNull() || !frame.save(QString::fromStdString(ra.out), "PNG")) throw OdError(eFileWriteError);

    // Zoom in, pan, zoom back: three redraws from the display lists, per cycle; on a busy machine
    // the median of several cycles says more than one.
    std::vector<double> cycles, cpu, zoomed, panned, back;
    for (int i = 0; i < ra.repeat; ++i) {
      t0 = BenchClock::now();
      const double cpu0 = benchProcessCpuMs();
      view->zoom(2);
      helper->update();
      zoomed.push_back(msSince(t0));
      auto t1 = BenchClock::now();
      view->dolly(view->fieldWidth() / 4, 0, 0);
      helper->update();
      panned.push_back(msSince(t1));
      t1 = BenchClock::now();
      view->dolly(-view->fieldWidth() / 4, 0, 0);
      view->zoom(0.5);
      helper->update();
      back.push_back(msSince(t1));
      cycles.push_back(msSince(t0) / 3);
      cpu.push_back((benchProcessCpuMs() - cpu0) / 3);
    }
    auto median = [](std::vector<double>& v) {
      std::sort(v.begin(), v.end());
      return v[v.size() / 2];
    };
    redrawMs = median(cycles);
    redrawCpuMs = median(cpu);
    zoomedMs = median(zoomed);
    pannedMs = median(panned);
    backMs = median(back);
  });
  std::printf("{%s,\"open_ms\":%s,\"render_ms\":%s,\"redraw_ms\":%s,\"redraw_cpu_ms\":%s,\"zoomed_ms\":%s,"
              "\"panned_ms\":%s,\"extents_ms\":%s,\"peak_rss_kb\":%ld}\n",
              benchJsonStatus(ra.file, ok, error).c_str(), benchJsonMs(openMs).c_str(), benchJsonMs(renderMs).c_str(),
              benchJsonMs(redrawMs).c_str(), benchJsonMs(redrawCpuMs).c_str(), benchJsonMs(zoomedMs).c_str(),
              benchJsonMs(pannedMs).c_str(), benchJsonMs(backMs).c_str(), benchPeakRssKb());
  std::fflush(stdout);
  return ok ? 0 : 1;
}

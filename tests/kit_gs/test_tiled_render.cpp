// A frame drawn in bands on several threads, and a pan that moves the old pixels and draws only
// what it uncovers, show the picture of one full single-threaded render.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <QPainter>

#include <gtest/gtest.h>

#include "GsTestUtil.h"
#include "kit/dxf/DxfReader.h"
#include "kit/gs/OdGsLayoutHelper.h"
#include "tests/common/TestFiles.h"
#include "tests/common/TestPaths.h"

namespace {

// Pixels that differ by more than a shade in any channel.
long differingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  long n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > 8 || std::abs(qGreen(p) - qGreen(q)) > 8 || std::abs(qBlue(p) - qBlue(q)) > 8)
        ++n;
    }
  return n;
}

long inkPixels(const QImage& img) {
  long n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += isBackground(img.pixel(x, y)) ? 0 : 1;
  return n;
}

struct Screen {
  OdGiContextForDbDatabase ctx;
  OdGsDevicePtr device = OdSmartPtr<OdGsBitmapDevice>::createObject();
  OdGsLayoutHelperPtr helper;

  Screen(OdDbDatabase* db, unsigned threads, int w, int h) {
    ctx.setDatabase(db);
    device->setRenderThreads(threads);
    helper = OdDbGsManager::setupActiveLayoutViews(device.get(), &ctx);
    helper->onSize(OdGsDCRect(0, w, h, 0));
    gsZoomExtents(helper->viewAt(0));
  }
  OdGsView* view() const { return helper->viewAt(0); }
  QImage frame() {
    helper->update();
    return helper->frame().copy();
  }
  // Moves the picture by whole device pixels, as a drag of the mouse does.
  void pan(int dx, int dy) {
    const OdGeMatrix3d toEye = (view()->screenMatrix() * view()->projectionMatrix()).inverse();
    view()->dolly(toEye.transform(OdGeVector3d(-dx, -dy, 0)));
  }
};

// The drawings the comparison runs on: a sample with text, hatches, dimensions and inserts, and a
// small fixture when the samples are absent.
std::vector<std::filesystem::path> drawings() {
  std::vector<std::filesystem::path> out{testDataDir() / "lines_frozen_and_off_layers.dxf"};
  for (const char* name : {"acadsharp/samples/sample_AC1015_ascii.dxf",
                           "mlightcad-cad-viewer/packages/cad-viewer-example/e2e/fixtures/sheet_0.dxf"}) {
    const auto p = samplesDir() / name;
    if (std::filesystem::exists(p)) out.push_back(p);
  }
  return out;
}

TEST(GsTiledRender, BandsOnManyThreadsAndPansShowTheFullRendersPicture) {
  for (const auto& path : drawings()) {
    SCOPED_TRACE(path.string());
    OdDbDatabasePtr db = odReadDxfData(readAll(path));
    const int w = 640, h = 400;
    Screen tiled(db.get(), 8, w, h);
    struct Step {
      const char* what;
      double zoom;
      int dx, dy;
    };
    const Step steps[] = {{"extents", 1, 0, 0},        {"zoomed in", 3, 0, 0},    {"panned right and up", 1, 37, -21},
                          {"panned left", 1, -120, 0}, {"panned down", 1, 0, 90}, {"zoomed out", 0.5, 0, 0}};
    for (const Step& s : steps) {
      SCOPED_TRACE(s.what);
      if (s.zoom != 1) tiled.view()->zoom(s.zoom);
      if (s.dx || s.dy) tiled.pan(s.dx, s.dy);
      const QImage a = tiled.frame();
      // The reference is drawn whole, on one thread: a fresh device on the same camera.
      Screen fresh(db.get(), 1, w, h);
      const OdGsView& v = *tiled.view();
      fresh.view()->setView(v.position(), v.target(), v.upVector(), v.fieldWidth(), v.fieldHeight());
      const QImage b = fresh.frame();
      ASSERT_FALSE(a.isNull());
      // Rasterizing a line cut at a band's edge may move an end pixel; nothing more.
      EXPECT_LE(differingPixels(a, b), std::max(20L, inkPixels(b) / 200)) << "ink " << inkPixels(b);
      const long long drawn = tiled.device->lastDrawnPixels();
      if (s.dx || s.dy)
        EXPECT_EQ(drawn, (long long)std::abs(s.dx) * h + (long long)std::abs(s.dy) * (w - std::abs(s.dx)))
            << "a pan draws only the uncovered band";
      else
        EXPECT_EQ(drawn, (long long)w * h);
    }
  }
}

TEST(GsTiledRender, PrimitivesFoundThroughTheIndexShowTheWalkedListsPicture) {
  for (const auto& path : drawings()) {
    SCOPED_TRACE(path.string());
    OdDbDatabasePtr db = odReadDxfData(readAll(path));
    const int w = 640, h = 400;
    Screen screen(db.get(), 1, w, h);
    struct Step {
      const char* what;
      double zoom;
      int dx, dy;
    };
    const Step steps[] = {{"extents", 1, 0, 0},           {"zoomed in", 3, 0, 0},      {"panned", 1, 150, -90},
                          {"zoomed in further", 5, 0, 0}, {"panned away", 1, -700, 0}, {"zoomed out", 0.1, 0, 0}};
    for (const Step& s : steps) {
      SCOPED_TRACE(s.what);
      if (s.zoom != 1) screen.view()->zoom(s.zoom);
      if (s.dx || s.dy) screen.pan(s.dx, s.dy);
      const QImage framed = screen.frame();  // the finer lists a zoom asks for are made here
      const QImage walked = drawnDirectly(*screen.view(), w, h, true);
      EXPECT_EQ(differingExactly(drawnDirectly(*screen.view(), w, h, false), walked), 0);
      if (!s.dx && !s.dy) {
        EXPECT_EQ(differingExactly(framed, walked), 0) << "the device's own frame";
      }
    }
  }
}

}  // namespace

namespace {

// Pixels of `a` with no pixel of the same colour within one pixel in `b`: where two rasterizers
// put a line's pixels one apart, neither counts.
long unmatchedPixels(const QImage& a, const QImage& b) {
  long n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y) & 0xFFFFFF;
      if (isBackground(p)) continue;
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx)
          found = b.valid(x + dx, y + dy) && (b.pixel(x + dx, y + dy) & 0xFFFFFF) == p;
      n += found ? 0 : 1;
    }
  return n;
}

// The output drawn through a painter onto an image of this format, in tiles of tw x th pixels
// (each tile its own image seeing the whole output through a shifted painter, as printing does).
QImage paintedInTiles(OdGsDevice& device, int w, int h, int tw, int th, QImage::Format format) {
  QImage out(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; y += th)
    for (int x = 0; x < w; x += tw) {
      QImage tile(std::min(tw, w - x), std::min(th, h - y), format);
      tile.fill(Qt::black);
      {
        QPainter p(&tile);
        p.translate(-x, -y);
        device.renderTo(p);
      }
      QPainter p(&out);
      p.drawImage(x, y, tile);
    }
  return out;
}

TEST(GsTiledRender, LinesWrittenIntoThePixelsShowThePaintersPictureAndJoinAcrossTiles) {
  for (const auto& path : drawings()) {
    SCOPED_TRACE(path.string());
    OdDbDatabasePtr db = odReadDxfData(readAll(path));
    const int w = 640, h = 400;
    Screen screen(db.get(), 4, w, h);
    for (double zoom : {1.0, 3.0, 40.0}) {
      SCOPED_TRACE(zoom);
      screen.view()->zoom(zoom);
      const QImage fast = screen.frame();
      OdGsDevice& device = *screen.helper->underlyingDevice();
      // The painter's own rasterizer: a 24-bit image is not written directly.
      const QImage painted = paintedInTiles(device, w, h, w, h, QImage::Format_RGB888);
      const long ink = inkPixels(painted);
      EXPECT_LE(unmatchedPixels(fast, painted), std::max(20L, ink / 200)) << "ink " << ink;
      EXPECT_LE(unmatchedPixels(painted, fast), std::max(20L, ink / 200)) << "ink " << ink;
      // Tiles of a printed page join pixel for pixel where lines are written directly.
      const QImage whole = paintedInTiles(device, w, h, w, h, QImage::Format_RGB32);
      const QImage tiled = paintedInTiles(device, w, h, 97, 61, QImage::Format_RGB32);
      if (path.filename() == "lines_frozen_and_off_layers.dxf")
        EXPECT_EQ(differingPixels(whole, tiled), 0);
      else
        EXPECT_LE(differingPixels(whole, tiled), std::max(20L, ink / 200));
    }
  }
}

}  // namespace

// Thin chains that lie wholly inside the pixels being drawn skip clipping their segments: the
// pixels they set must be those the clipped drawing sets, whatever part of the output is drawn.
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "GsTestUtil.h"

namespace {

// Chains of tiny and of long steps, circles from a few pixels to a hundred wide, short segments
// in every direction, and chains along pixel edges and centres, in several colours.
GsDisplayListPtr chainsList() {
  auto list = std::make_shared<GsDisplayList>();
  std::mt19937 rnd(23);
  std::uniform_real_distribution<double> at(0, 1000), step(-9, 9), tiny(-0.4, 0.4), radius(0.5, 60);
  for (int i = 0; i < 1500; ++i) {
    const GsDisplayList::Attributes a = attrs(1 + i % 7);
    const double x = at(rnd), y = at(rnd);
    std::vector<OdGePoint3d> chain{{x, y, 0}};
    switch (i % 4) {
      case 0:
        for (int k = 0; k < 12; ++k) chain.push_back(chain.back() + OdGeVector3d(step(rnd), step(rnd), 0));
        break;
      case 1:
        for (int k = 0; k < 60; ++k) chain.push_back(chain.back() + OdGeVector3d(tiny(rnd), tiny(rnd), 0));
        break;
      case 2: {
        const double r = radius(rnd);
        for (int k = 1; k <= 72; ++k)
          chain.emplace_back(x + r * std::cos(k * M_PI / 36), y + r * std::sin(k * M_PI / 36), 0);
        chain.front() = chain.back();
        break;
      }
      default: chain.push_back(chain.back() + OdGeVector3d(step(rnd), step(rnd), 0));
    }
    list->addPolyline(chain.data(), chain.size(), a);
  }
  // On whole and half units: pixel edges and centres at one unit per pixel.
  for (int k = 0; k < 20; ++k) {
    const OdGePoint3d grid[3] = {{100.0 + k * 10, 300, 0}, {100.0 + k * 10, 340, 0}, {140.5 + k * 10, 340.5, 0}};
    list->addPolyline(grid, 3, attrs(2 + k % 5));
  }
  return list;
}

// The view drawn in tiles of tw x th pixels into one frame: a chain crossing a tile's edge is
// clipped there, one inside a tile is not.
QImage drawnInTiles(const OdGsView& view, int w, int h, int tw, int th) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::black);
  QPainter p(&img);
  const QRectF whole(0, 0, w, h);
  for (int y = 0; y < h; y += th)
    for (int x = 0; x < w; x += tw) {
      GsPixelTarget pixels;
      pixels.bits = reinterpret_cast<std::uint32_t*>(img.bits());
      pixels.stride = img.bytesPerLine() / 4;
      pixels.x0 = x;
      pixels.y0 = y;
      pixels.x1 = std::min(w, x + tw);
      pixels.y1 = std::min(h, y + th);
      const QRectF tile(pixels.x0, pixels.y0, pixels.x1 - pixels.x0, pixels.y1 - pixels.y0);
      gsRenderView(p, view, odcmAcadDarkPalette(), QPointF(0, 0), tile, nullptr, nullptr, &pixels, whole);
    }
  return img;
}

TEST(GsThinChains, AChainInsideTheFrameSetsThePixelsOfItsClippedDrawingThroughZoomPanAndTwist) {
  const GsDisplayListPtr list = chainsList();
  const int w = 300, h = 220;
  OdGsDevicePtr dev = makeBitmapDevice(w, h, list);
  OdGsView& view = *dev->viewAt(0);
  const OdGePoint3d target = view.target();
  struct Step {
    const char* what;
    double unitsPerPixel, atX, atY, twist;  // twist: the up vector's angle from +y
  };
  const Step steps[] = {{"whole drawing", 4, 500, 500, 0},        {"one unit per pixel", 1, 250, 330, 0},
                        {"zoomed in", 0.25, 160, 320, 0},         {"panned by a part of a pixel", 1, 250.37, 329.81, 0},
                        {"twisted", 1.3, 480, 520, 0.7},          {"zoomed far out", 12, 500, 500, 0},
                        {"far out and twisted", 9, 470, 530, 2.2}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const OdGePoint3d at(s.atX, s.atY, target.z);
    view.setView(at + OdGeVector3d(0, 0, 1), at, OdGeVector3d(-std::sin(s.twist), std::cos(s.twist), 0),
                 w * s.unitsPerPixel, h * s.unitsPerPixel);
    const QImage walked = drawnDirectly(view, w, h, true);
    ASSERT_GT(inkIn(walked, walked.rect()), w * h / 50) << "the chains show";
    // Small tiles cut most chains; big ones hold many whole.
    for (const QSize tile : {QSize(17, 13), QSize(64, 48), QSize(w, 7)}) {
      SCOPED_TRACE(tile.width());
      EXPECT_EQ(differingExactly(drawnInTiles(view, w, h, tile.width(), tile.height()), walked), 0);
    }
    EXPECT_EQ(differingExactly(drawnDirectly(view, w, h, false), walked), 0) << "found through the index";
    for (unsigned threads : {1u, 3u}) {
      dev->setRenderThreads(threads);
      dev->invalidate();
      dev->update();
      EXPECT_EQ(differingExactly(dev->frame(), walked), 0) << threads << " threads";
    }
  }
}

}  // namespace

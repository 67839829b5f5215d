// Primitives far below a pixel are drawn cheaply, but never lost: a crowd of them in one pixel
// still inks that pixel, and a chain of tiny steps still draws an unbroken line.
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "GsTestUtil.h"

namespace {

constexpr int kW = 200, kH = 100;

// The world seen one unit per pixel: pixel (i, j) shows x in [i, i + 1) and y in (kH - j - 1, kH - j].
void showOneUnitPerPixel(OdGsView& view) {
  const OdGePoint3d centre(kW / 2.0, kH / 2.0, 0);
  view.setView(centre + OdGeVector3d(0, 0, 1), centre, OdGeVector3d(0, 1, 0), kW, kH);
}

unsigned rgbOf(int aci) {
  const ODCOLORREF c = odcmAcadDarkPalette()[aci];
  return qRgb(ODGETRED(c), ODGETGREEN(c), ODGETBLUE(c)) & 0xFFFFFFu;
}

TEST(GsSubPixelPrimitives, CrowdsAndChainsOfTinyPrimitivesKeepTheirPixels) {
  std::mt19937 rnd(11);
  std::uniform_real_distribution<double> inPixel(0.15, 0.85);
  auto list = std::make_shared<GsDisplayList>();
  // A thousand segments, each far below a pixel, all inside pixel (40, 39).
  for (int i = 0; i < 1000; ++i) {
    const double x = 40 + inPixel(rnd), y = 60 + inPixel(rnd);
    const OdGePoint3d seg[2] = {{x, y, 0}, {x + 0.01, y - 0.01, 0}};
    list->addPolyline(seg, 2, attrs(1));
  }
  // One chain of a thousand steps wandering inside pixel (120, 79).
  std::vector<OdGePoint3d> wander;
  for (int i = 0; i < 1000; ++i) wander.emplace_back(120 + inPixel(rnd), 20 + inPixel(rnd), 0);
  list->addPolyline(wander.data(), wander.size(), attrs(2));
  // A thousand filled squares a twentieth of a pixel wide inside pixel (160, 9).
  for (int i = 0; i < 1000; ++i) {
    const double x = 160 + inPixel(rnd), y = 90 + inPixel(rnd), s = 0.05;
    const OdGePoint3d sq[4] = {{x, y, 0}, {x + s, y, 0}, {x + s, y + s, 0}, {x, y + s, 0}};
    list->addPolygon(sq, 4, attrs(3));
  }
  // A straight chain of three thousand steps of a fiftieth of a pixel, along row 19 from column
  // 20 to 79, and a circle of radius 12 made of four thousand steps.
  std::vector<OdGePoint3d> straight, circle;
  for (int i = 0; i <= 3000; ++i) straight.emplace_back(20.5 + i * 0.0196, 80.5, 0);
  list->addPolyline(straight.data(), straight.size(), attrs(4));
  for (int i = 0; i <= 4000; ++i) {
    const double a = 2 * M_PI * i / 4000;
    circle.emplace_back(100.5 + 12 * std::cos(a), 50.5 + 12 * std::sin(a), 0);
  }
  list->addPolyline(circle.data(), circle.size(), attrs(5));

  OdGsDevicePtr dev = makeBitmapDevice(kW, kH, list, false);
  OdGsView& view = *dev->viewAt(0);
  showOneUnitPerPixel(view);
  struct Picture {
    const char* what;
    QImage image;
  };
  std::vector<Picture> pictures{{"every primitive walked in order", drawnDirectly(view, kW, kH, true)},
                                {"found through the index", drawnDirectly(view, kW, kH, false)}};
  for (unsigned threads : {1u, 2u}) {
    dev->setRenderThreads(threads);
    dev->invalidate();
    dev->update();
    pictures.push_back({threads == 1 ? "the device on one thread" : "the device in bands", dev->frame().copy()});
  }
  for (const Picture& p : pictures) {
    SCOPED_TRACE(p.what);
    const QImage& img = p.image;
    EXPECT_EQ(img.pixel(40, 39) & 0xFFFFFFu, rgbOf(1)) << "a crowd of tiny segments";
    EXPECT_EQ(inkIn(img, QRect(30, 29, 21, 21)), 1) << "and nothing around it";
    EXPECT_EQ(img.pixel(120, 79) & 0xFFFFFFu, rgbOf(2)) << "a chain wandering in one pixel";
    EXPECT_EQ(inkIn(img, QRect(110, 69, 21, 21)), 1);
    EXPECT_EQ(img.pixel(160, 9) & 0xFFFFFFu, rgbOf(3)) << "a crowd of tiny squares";
    EXPECT_EQ(inkIn(img, QRect(150, 0, 21, 20)), 1);
    EXPECT_EQ(countColour(img, QRect(20, 19, 60, 1), rgbOf(4)), 60) << "a chain of tiny steps is an unbroken line";
    EXPECT_EQ(inkIn(img, QRect(20, 17, 60, 5)), 60) << "one pixel high";
    // The circle: every pixel its curve runs through within a fifth of a pixel of a centre line.
    int onCircle = 0, missed = 0;
    for (int i = 0; i < 720; ++i) {
      const double a = 2 * M_PI * i / 720, x = 100.5 + 12 * std::cos(a), y = 50.5 + 12 * std::sin(a);
      const double px = x, py = kH - y;  // device coordinates
      if (std::fabs(px - std::floor(px) - 0.5) > 0.3 || std::fabs(py - std::floor(py) - 0.5) > 0.3) continue;
      ++onCircle;
      if ((img.pixel(int(std::floor(px)), int(std::floor(py))) & 0xFFFFFFu) != rgbOf(5)) ++missed;
    }
    EXPECT_GT(onCircle, 50);
    EXPECT_EQ(missed, 0) << "a curve of tiny steps keeps every pixel it runs through";
  }
  for (std::size_t i = 1; i < pictures.size(); ++i) {
    SCOPED_TRACE(pictures[i].what);
    EXPECT_EQ(differingExactly(pictures[i].image, pictures[0].image), 0);
  }
}

}  // namespace

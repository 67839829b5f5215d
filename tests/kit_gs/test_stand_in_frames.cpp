// While a window's wheel turns over a drawing too slow to follow, a frame may stand in: the last
// frame drawn whole, scaled and moved to where the views now put things. It must put them there,
// never be kept as a true frame, and give way to a whole drawing for any other change.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "GsTestUtil.h"

namespace {

// Six filled squares of colours 1..6 on a 300 x 200 field, with a thin frame around them.
GsDisplayListPtr standInSquares() {
  auto l = std::make_shared<GsDisplayList>();
  for (int k = 0; k < 6; ++k) {
    const double x = 20 + (k % 3) * 100, y = 20 + (k / 3) * 100;
    const OdGePoint3d sq[] = {{x, y, 0}, {x + 30, y, 0}, {x + 30, y + 30, 0}, {x, y + 30, 0}};
    l->addPolygon(sq, 4, attrs(1 + k, k % 2));
  }
  const OdGePoint3d border[] = {{0, 0, 0}, {300, 0, 0}, {300, 200, 0}, {0, 200, 0}, {0, 0, 0}};
  l->addPolyline(border, 5, attrs(7));
  return l;
}

// The dark palette's colours 1..6.
constexpr unsigned kSquareColours[] = {0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF, 0xFF00FF};

bool nearColour(QRgb p, unsigned rgb) {
  return std::abs(qRed(p) - int(rgb >> 16)) < 60 && std::abs(qGreen(p) - int((rgb >> 8) & 0xFF)) < 60 &&
         std::abs(qBlue(p) - int(rgb & 0xFF)) < 60;
}

// Where a square shows: the centre and number of the pixels of (about) its colour.
struct ColourBlob {
  double x = 0, y = 0;
  long n = 0;
};
ColourBlob colourBlobOf(const QImage& img, unsigned rgb) {
  ColourBlob b;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (nearColour(img.pixel(x, y), rgb)) {
        b.x += x;
        b.y += y;
        ++b.n;
      }
  if (b.n) b.x /= double(b.n), b.y /= double(b.n);
  return b;
}

constexpr int kStandInW = 320, kStandInH = 200;

OdGsDevicePtr standInScreen(const GsDisplayListPtr& list) {
  OdGsDevicePtr d = makeBitmapDevice(kStandInW, kStandInH, list);
  d->setRenderThreads(1);
  return d;
}

// A fresh device's whole frame at the view of `v`.
QImage standInWholeRedraw(const GsDisplayListPtr& list, const OdGsView& v) {
  OdGsDevicePtr d = standInScreen(list);
  d->viewAt(0)->setView(v.position(), v.target(), v.upVector(), v.fieldWidth(), v.fieldHeight());
  d->update();
  return d->frame().copy();
}

// Zooms by `factor` keeping the world point under device pixel `at` there, as a wheel does.
void zoomAboutPixel(OdGsView& v, double factor, QPointF at) {
  const OdGeMatrix3d toEye = (v.screenMatrix() * v.projectionMatrix()).inverse();
  const OdGePoint3d c = v.worldToDeviceMatrix().transform(v.target());
  v.dolly(toEye.transform(OdGeVector3d(at.x() - c.x, at.y() - c.y, 0)));
  v.zoom(factor);
  v.dolly(toEye.transform(OdGeVector3d(c.x - at.x(), c.y - at.y(), 0)) / factor);
}

void panBy(OdGsView& v, double dx, double dy) {
  const OdGeMatrix3d toEye = (v.screenMatrix() * v.projectionMatrix()).inverse();
  v.dolly(toEye.transform(OdGeVector3d(-dx, -dy, 0)));
}

TEST(GsStandInFrames, AZoomShowsTheLastWholeFrameScaledWhereAWholeRedrawPutsThings) {
  GsDisplayListPtr list = standInSquares();
  OdGsDevicePtr dev = standInScreen(list);
  OdGsView& v = *dev->viewAt(0);
  dev->update();
  EXPECT_FALSE(dev->isStandInFrame());
  dev->setStandInFrames(true);
  enum Kind { kStandIn, kPanned, kWhole };
  struct Step {
    const char* what;
    double zoom;
    QPointF about;
    double dx, dy;
    Kind kind;
  };
  const Step steps[] = {
      {"zoomed in about the middle", 1.5, {160, 100}, 0, 0, kStandIn},
      {"zoomed in about a corner", 1.25, {40, 30}, 0, 0, kStandIn},
      {"zoomed out past the first frame", 0.4, {250, 150}, 0, 0, kStandIn},
      {"moved by half a pixel", 1, {}, 0.5, -7, kStandIn},
      {"zoomed back in", 2, {100, 120}, 0, 0, kStandIn},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.zoom != 1) zoomAboutPixel(v, s.zoom, s.about);
    if (s.dx || s.dy) panBy(v, s.dx, s.dy);
    dev->update();
    const QImage shown = dev->frame().copy();
    const QImage whole = standInWholeRedraw(list, v);
    EXPECT_TRUE(dev->isStandInFrame());
    EXPECT_EQ(dev->lastDrawnPixels(), 0) << "a stand-in draws nothing";
    int seen = 0;
    for (unsigned rgb : kSquareColours) {
      const ColourBlob want = colourBlobOf(whole, rgb), got = colourBlobOf(shown, rgb);
      SCOPED_TRACE(rgb);
      if (want.n < 20) {
        EXPECT_LT(got.n, 20 + want.n) << "a square out of sight stays out of sight";
        continue;
      }
      ++seen;
      EXPECT_NEAR(got.x, want.x, 1.5);
      EXPECT_NEAR(got.y, want.y, 1.5);
      EXPECT_NEAR(double(got.n) / double(want.n), 1.0, 0.3) << "at the whole redraw's size";
    }
    EXPECT_GE(seen, 2);
  }
  // The wheel rests: the true frame, as a fresh device draws it.
  dev->setStandInFrames(false);
  dev->update();
  EXPECT_FALSE(dev->isStandInFrame());
  EXPECT_EQ(dev->lastDrawnPixels(), (long long)kStandInW * kStandInH);
  EXPECT_EQ(differingExactly(dev->frame(), standInWholeRedraw(list, v)), 0);
}

// A pan by whole pixels keeps a true frame's pixels even while stand-ins may show, and a
// stand-in's pixels are never kept: the frame after one is drawn whole.
TEST(GsStandInFrames, OnlyTrueFramesArePannedAndTheFrameAfterAStandInIsWhole) {
  GsDisplayListPtr list = standInSquares();
  OdGsDevicePtr dev = standInScreen(list);
  OdGsView& v = *dev->viewAt(0);
  dev->update();
  dev->setStandInFrames(true);
  panBy(v, 12, -5);
  dev->update();
  EXPECT_FALSE(dev->isStandInFrame());
  EXPECT_EQ(dev->lastDrawnPixels(), 12LL * kStandInH + 5LL * (kStandInW - 12)) << "the strips the pan uncovered";
  EXPECT_EQ(differingExactly(dev->frame(), standInWholeRedraw(list, v)), 0);

  zoomAboutPixel(v, 1.7, {90, 60});
  dev->update();
  ASSERT_TRUE(dev->isStandInFrame());
  dev->setStandInFrames(false);
  panBy(v, 3, 4);  // would move the stand-in's pixels if they were kept
  dev->update();
  EXPECT_FALSE(dev->isStandInFrame());
  EXPECT_EQ(dev->lastDrawnPixels(), (long long)kStandInW * kStandInH);
  EXPECT_EQ(differingExactly(dev->frame(), standInWholeRedraw(list, v)), 0);
}

TEST(GsStandInFrames, AnythingButAZoomOrAMoveIsDrawnWhole) {
  GsDisplayListPtr list = standInSquares();
  struct Case {
    const char* what;
    void (*change)(OdGsDevice&);
  };
  const Case cases[] = {
      {"a twist",
       [](OdGsDevice& d) {
         OdGsView& v = *d.viewAt(0);
         v.setView(v.position(), v.target(), OdGeVector3d(0.2, 1, 0).normal(), v.fieldWidth(), v.fieldHeight());
       }},
      {"a frozen layer", [](OdGsDevice& d) { d.viewAt(0)->freezeLayer(1); }},
      {"another background", [](OdGsDevice& d) { d.setBackgroundColor(ODRGB(30, 30, 90)); }},
      {"another size", [](OdGsDevice& d) { d.onSize(OdGsDCRect(0, kStandInW - 20, kStandInH, 0)); }},
      {"a perspective",
       [](OdGsDevice& d) {
         OdGsView& v = *d.viewAt(0);
         v.setView(v.position(), v.target(), v.upVector(), v.fieldWidth(), v.fieldHeight(), OdGsView::kPerspective);
       }},
      {"a zoom with another number of lists",
       [](OdGsDevice& d) {
         d.viewAt(0)->zoom(1.5);
         d.viewAt(0)->setContents({standInSquares(), standInSquares()});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdGsDevicePtr dev = standInScreen(list);
    dev->update();
    dev->setStandInFrames(true);
    c.change(*dev);
    dev->update();
    EXPECT_FALSE(dev->isStandInFrame());
    const QImage shown = dev->frame().copy();
    EXPECT_EQ(dev->lastDrawnPixels(), (long long)shown.width() * shown.height());
    dev->setStandInFrames(false);
    dev->invalidate();
    dev->update();
    EXPECT_EQ(differingExactly(shown, dev->frame()), 0);
  }
}

}  // namespace

#include <cmath>

#include <gtest/gtest.h>

#include "GsTestUtil.h"

namespace {

OdGePoint3d eyeOf(const OdGsView& v, double x, double y) {
  return (v.screenMatrix() * v.projectionMatrix()).inverse().transform(OdGePoint3d(x, y, 0));
}

TEST(GsView, WorldToDeviceMapsTheFieldOntoTheViewport) {
  OdGsDevicePtr dev = makeBitmapDevice(400, 200, std::make_shared<GsDisplayList>(), false);
  OdGsView* v = dev->viewAt(0);
  v->setView(OdGePoint3d(10, 20, 5), OdGePoint3d(10, 20, 0), OdGeVector3d(0, 1, 0), 40, 20);
  OdGeMatrix3d m = v->worldToDeviceMatrix();
  OdGePoint3d c = m.transform(OdGePoint3d(10, 20, 0));
  EXPECT_NEAR(c.x, 200, 1e-9);
  EXPECT_NEAR(c.y, 100, 1e-9);
  OdGePoint3d tr = m.transform(OdGePoint3d(30, 30, 0));
  EXPECT_NEAR(tr.x, 400, 1e-9);
  EXPECT_NEAR(tr.y, 0, 1e-9) << "y runs up: the top of the field is pixel row 0";
  // The camera position lands on the centre too (the wheel zoom relies on it).
  OdGePoint3d pos = m.transform(v->position());
  EXPECT_NEAR(pos.x, 200, 1e-9);
}

TEST(GsView, FieldWidensToTheViewportAspect) {
  OdGsDevicePtr dev = makeBitmapDevice(400, 200, std::make_shared<GsDisplayList>(), false);
  OdGsView* v = dev->viewAt(0);
  v->setView(OdGePoint3d(0, 0, 1), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 10, 10);
  OdGePoint3d tr = v->worldToDeviceMatrix().transform(OdGePoint3d(5, 5, 0));
  EXPECT_NEAR(tr.y, 0, 1e-9) << "height fits";
  EXPECT_NEAR(tr.x, 300, 1e-9) << "width widens";
}

TEST(GsView, EyeConversionDollyAndZoomWindow) {
  OdGsDevicePtr dev = makeBitmapDevice(200, 100, std::make_shared<GsDisplayList>(), false);
  OdGsView* v = dev->viewAt(0);
  v->setView(OdGePoint3d(0, 0, 1), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 20, 10);
  OdGePoint3d p1 = eyeOf(*v, 100, 50), p2 = eyeOf(*v, 150, 25);
  EXPECT_NEAR(p1.x, 0, 1e-9);
  EXPECT_NEAR(p2.x, 5, 1e-9);
  EXPECT_NEAR(p2.y, 2.5, 1e-9) << "pixel rows upwards are eye y upwards";
  v->dolly(p2.asVector());
  EXPECT_NEAR(v->target().x, 5, 1e-9);
  EXPECT_NEAR(v->position().y, 2.5, 1e-9);
  v->zoom(1 / 0.9);
  v->zoom(0.9);
  EXPECT_NEAR(v->fieldWidth(), 20, 1e-9);
}

TEST(GsView, RotatedUpVectorTurnsTheDrawing) {
  OdGsDevicePtr dev = makeBitmapDevice(100, 100, std::make_shared<GsDisplayList>(), false);
  OdGsView* v = dev->viewAt(0);
  v->setView(OdGePoint3d(0, 0, 1), OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0), 10, 10);
  OdGePoint3d p = v->worldToDeviceMatrix().transform(OdGePoint3d(5, 0, 0));
  EXPECT_NEAR(p.x, 50, 1e-9);
  EXPECT_NEAR(p.y, 0, 1e-9) << "world x is up on the screen";
}

TEST(GsView, DeviceViewportMayExtendBeyondTheDevice) {
  OdGsDevicePtr dev = makeBitmapDevice(100, 100, std::make_shared<GsDisplayList>(), false);
  OdGsView* v = dev->viewAt(0);
  v->setViewport(OdGsDCRect(-100, 200, 300, -100));
  OdGsDCRect r;
  v->getViewport(r);
  EXPECT_EQ(r, OdGsDCRect(-100, 200, 300, -100));
  OdGePoint2d ll, ur;
  v->getViewport(ll, ur);
  EXPECT_NEAR(ll.x, -1, 1e-12);
  EXPECT_NEAR(ll.y, -2, 1e-12);
}

TEST(GsView, ZoomExtentsOfNothingKeepsTheViewAndOfAPointGivesAUnitField) {
  auto l = std::make_shared<GsDisplayList>();
  OdGsDevicePtr dev = makeBitmapDevice(100, 100, l, false);
  OdGsView* v = dev->viewAt(0);
  EXPECT_FALSE(odAbstractViewPE(v)->zoomExtents(v));
  EXPECT_NEAR(v->fieldWidth(), 1, 1e-12);
  l->addPoint(OdGePoint3d(1e6, 2e6, 0), attrs(1));
  EXPECT_TRUE(odAbstractViewPE(v)->zoomExtents(v));
  EXPECT_NEAR(v->target().x, 1e6, 1e-6);
  EXPECT_GT(v->fieldWidth(), 0.5);
  EXPECT_LT(v->fieldWidth(), 2);
}

TEST(GsView, NonFiniteInputIsRejected) {
  auto l = std::make_shared<GsDisplayList>();
  OdGePoint3d bad[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(NAN, 1, 0)};
  l->addPolyline(bad, 2, attrs(1));
  EXPECT_TRUE(l->isEmpty());
  OdGsDevicePtr dev = makeBitmapDevice(100, 100, l, false);
  OdGsView* v = dev->viewAt(0);
  v->zoom(0);
  v->zoom(-3);
  v->zoom(INFINITY);
  EXPECT_NEAR(v->fieldWidth(), 1, 1e-12);
}

}  // namespace

namespace {

// Far from the origin, zoomed as far in as the view allows (a field of 1e-3 asked for), a drawing
// draws pixel for pixel as the same drawing moved to the origin: the device measures points from
// the view centre before scaling, so the large coordinates cancel exactly.
TEST(GsView, FarFromTheOriginADeepZoomDrawsAsAtTheOrigin) {
  struct Case {
    double far;
    double twist;  // the up vector's angle: a turned view mixes x and y in every pixel
  };
  for (const Case c : {Case{1e14, 0}, Case{1e14, 0.5}, Case{-3e15, 0}, Case{7e12, 1.2}}) {
    const int w = 3001, h = 1601;
    const OdGeVector3d up(-std::sin(c.twist), std::cos(c.twist), 0);
    const OdGePoint3d farCentre(c.far + 64, c.far - 32, 0);
    OdGsDevicePtr farDev = makeBitmapDevice(w, h, std::make_shared<GsDisplayList>(), false);
    OdGsView* farView = farDev->viewAt(0);
    farView->setView(farCentre + OdGeVector3d(0, 0, 1), farCentre, up, 1e-3, 1e-3);
    // Offsets in a unit of about a hundredth of the narrowest field there: a power of two, so
    // every point is exact both far out and at the origin.
    const double u = std::exp2(std::floor(std::log2(farView->fieldHeight() / 100)));
    ASSERT_GT(std::min(w / farView->fieldWidth(), h / farView->fieldHeight()) * u, 5) << "each unit spans pixels";
    // A fan of lines through and around the centre, at odd slopes.
    auto fan = [&](const OdGePoint3d& centre) {
      auto list = std::make_shared<GsDisplayList>();
      for (int i = 0; i < 12; ++i) {
        const double a = 0.37 + i * 0.29;
        const OdGePoint3d ends[2] = {
            {centre.x + (i * 3.25 - 17) * u, centre.y + (11 - i * 1.75) * u, 0},
            {centre.x + std::round(64 * std::cos(a)) * u, centre.y + std::round(64 * std::sin(a)) * u, 0}};
        list->addPolyline(ends, 2, attrs(1 + i % 6));
      }
      return list;
    };
    farView->setContents({fan(farCentre)});
    farDev->update();
    const OdGePoint3d nearCentre(0.5, -0.25, 0);
    OdGsDevicePtr nearDev = makeBitmapDevice(w, h, fan(nearCentre), false);
    OdGsView* nearView = nearDev->viewAt(0);
    nearView->setView(nearCentre + OdGeVector3d(0, 0, 1), nearCentre, up, farView->fieldWidth(),
                      farView->fieldHeight());
    ASSERT_EQ(nearView->fieldWidth(), farView->fieldWidth());
    nearDev->update();
    const QImage& a = farDev->frame();
    const QImage& b = nearDev->frame();
    ASSERT_EQ(a.size(), b.size());
    int differ = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) differ += a.pixel(x, y) != b.pixel(x, y);
    EXPECT_EQ(differ, 0) << c.far << " twist " << c.twist;
    EXPECT_GT(inkIn(a, a.rect()), 1000);
  }
}

}  // namespace

// Curves seen close up: their chords stay within about a pixel of the true curve, because the
// views get lists cut finer when a zoom would show the chords.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "GsTestUtil.h"
#include "kit/dxf/DxfReader.h"
#include "kit/gs/OdGsLayoutHelper.h"

namespace {

struct CurveCase {
  const char* name;
  const char* entity;  // DXF group pairs of the curve
  double a, b;         // the curve is (a cos t, b sin t)
  double tx, ty;       // a point of the curve where the view looks
};

const CurveCase kCurves[] = {
    {"circle", "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n30\n0\n40\n100\n", 100, 100, 0, 100},
    {"ellipse",
     "0\nELLIPSE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n100\n21\n0\n31\n0\n210\n0\n220\n0\n230\n1\n40\n0.5\n41\n0\n42\n"
     "6.283185307179586\n",
     100, 50, 0, 50},
    {"bulged polyline segment", "0\nLWPOLYLINE\n8\n0\n90\n2\n70\n0\n10\n-100\n20\n0\n42\n1\n10\n100\n20\n0\n", 100, 100,
     0, -100},
};

TEST(GsCurveDetail, ChordsStayWithinAPixelWhenZoomedIn) {
  for (const CurveCase& c : kCurves) {
    SCOPED_TRACE(c.name);
    // Two far lines make the drawing large, so its plain lists are cut for a much wider view.
    const std::string dxf = std::string("0\nSECTION\n2\nENTITIES\n") + c.entity +
                            "0\nLINE\n8\n0\n10\n500\n20\n500\n11\n1000\n21\n1000\n"
                            "0\nLINE\n8\n0\n10\n-500\n20\n-500\n11\n-1000\n21\n-1000\n0\nENDSEC\n0\nEOF\n";
    OdDbDatabasePtr db = odReadDxfData(dxf);
    OdGiContextForDbDatabase ctx;
    ctx.setDatabase(db.get());
    OdGsDevicePtr device = OdSmartPtr<OdGsBitmapDevice>::createObject();
    OdGsLayoutHelperPtr helper = OdDbGsManager::setupActiveLayoutViews(device.get(), &ctx);
    ASSERT_TRUE(helper && helper->numViews() > 0);
    const int size = 400;
    helper->onSize(OdGsDCRect(0, size, size, 0));
    OdGsView* view = helper->viewAt(0);
    // 20 drawing units across 400 pixels, centred on the curve.
    view->setView(OdGePoint3d(c.tx, c.ty, 1), OdGePoint3d(c.tx, c.ty, 0), OdGeVector3d(0, 1, 0), 20, 20);
    helper->update();
    const QImage img = helper->frame();
    ASSERT_FALSE(img.isNull());
    // The true curve on the device, finely sampled.
    const OdGeMatrix3d m = view->worldToDeviceMatrix();
    std::vector<QPointF> truth;
    for (int i = 0; i < 200000; ++i) {
      const double t = 6.283185307179586 * i / 200000;
      const OdGePoint3d d = m.transform(OdGePoint3d(c.a * std::cos(t), c.b * std::sin(t), 0));
      if (d.x > -4 && d.x < size + 4 && d.y > -4 && d.y < size + 4) truth.emplace_back(d.x, d.y);
    }
    ASSERT_GT(truth.size(), 100u);
    int ink = 0;
    double worst = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        if (isBackground(img.pixel(x, y))) continue;
        ++ink;
        double best = 1e9;
        for (const QPointF& p : truth) best = std::min(best, std::hypot(p.x() - (x + 0.5), p.y() - (y + 0.5)));
        worst = std::max(worst, best);
      }
    EXPECT_GT(ink, size / 2) << "the curve crosses the view";
    EXPECT_LE(worst, 1.5) << "an ink pixel lies this far from the curve";
  }
}

}  // namespace

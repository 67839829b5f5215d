// A view that shows part of a drawing draws the primitives its lists' spatial indexes find near the
// frame: the picture must be the one that walking every primitive in order gives.
#include <random>

#include <gtest/gtest.h>

#include "GsTestUtil.h"

namespace {

// Overlapping filled squares and chains in many colours (draw order shows where they cross),
// a few long lines and wide pens, a ray, dots and a frozen layer.
GsDisplayListPtr crowdedList() {
  auto list = std::make_shared<GsDisplayList>();
  std::mt19937 rnd(7);
  std::uniform_real_distribution<double> at(0, 1000), step(-15, 15), side(2, 25);
  for (int i = 0; i < 6000; ++i) {
    GsDisplayList::Attributes a = attrs(1 + i % 7, i % 11 == 0 ? 3 : -1);
    a.lineweight = std::int16_t(i % 13 == 0 ? 70 : 0);
    const double x = at(rnd), y = at(rnd);
    switch (i % 5) {
      case 0: {
        const double s = side(rnd);
        const OdGePoint3d sq[4] = {{x, y, 0}, {x + s, y, 0}, {x + s, y + s, 0}, {x, y + s, 0}};
        list->addPolygon(sq, 4, a);
        break;
      }
      case 1:
      case 2: {
        OdGePoint3d chain[5];
        chain[0] = OdGePoint3d(x, y, 0);
        for (int k = 1; k < 5; ++k) chain[k] = chain[k - 1] + OdGeVector3d(step(rnd), step(rnd), 0);
        list->addPolyline(chain, 5, a);
        break;
      }
      case 3: list->addPoint(OdGePoint3d(x, y, 0), a); break;
      default:
        if (i % 200 == 4) {
          const OdGePoint3d line[2] = {{x, 0, 0}, {1000 - x, 1000, 0}};  // spans the whole grid
          list->addPolyline(line, 2, a);
        } else {
          const OdGePoint3d seg[2] = {{x, y, 0}, {x + step(rnd), y + step(rnd), 0}};
          list->addPolyline(seg, 2, a);
        }
    }
  }
  list->addRay(OdGePoint3d(500, 500, 0), OdGeVector3d(1, 0.3, 0), true, attrs(2));
  return list;
}

TEST(GsSpatialIndex, AnIndexedDrawShowsEveryPrimitiveInOrderAfterZoomPanAndTwist) {
  const GsDisplayListPtr list = crowdedList();
  const int w = 320, h = 200;
  OdGsDevicePtr dev = makeBitmapDevice(w, h, list);
  OdGsView& view = *dev->viewAt(0);
  view.setLineweightToDeviceScale(0.05);  // 70 -> 3.5 px pens, drawn by the painter
  view.freezeLayer(3);
  const OdGePoint3d target = view.target();
  const double fw = view.fieldWidth(), fh = view.fieldHeight();
  struct Step {
    const char* what;
    double zoom, atX, atY, twist;  // twist: the up vector's angle from +y
  };
  const Step steps[] = {{"extents", 1, 500, 500, 0},           {"zoomed in", 4, 500, 500, 0},
                        {"panned to a corner", 6, 40, 960, 0}, {"zoomed in far", 40, 731, 222, 0},
                        {"twisted", 5, 300, 620, 0.6},         {"past the edge", 8, 1100, -50, 0},
                        // Crowds of primitives far below a pixel, most of them dots.
                        {"zoomed far out", 0.08, 500, 500, 0}, {"far out and twisted", 0.15, 420, 610, 1.1}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const OdGePoint3d at(s.atX, s.atY, target.z);
    view.setView(at + OdGeVector3d(0, 0, 1), at, OdGeVector3d(-std::sin(s.twist), std::cos(s.twist), 0), fw / s.zoom,
                 fh / s.zoom);
    ASSERT_TRUE(gsDrawsThroughIndex(view));
    const QImage walked = drawnDirectly(view, w, h, true), indexed = drawnDirectly(view, w, h, false);
    EXPECT_EQ(differingExactly(indexed, walked), 0);
    // The device (one band, then eight threads of bands) draws the same picture.
    dev->setRenderThreads(1);
    dev->invalidate();
    dev->update();
    EXPECT_EQ(differingExactly(dev->frame(), walked), 0);
  }
  // The zoomed-in views above really were answered from the index, and with a part of the list.
  std::vector<std::uint32_t> near;
  ASSERT_TRUE(list->spatialIndex().query(700, 200, 760, 240, near));
  EXPECT_LT(near.size(), list->primitives().size() / 20);
  EXPECT_TRUE(std::is_sorted(near.begin(), near.end()));
}

TEST(GsSpatialIndex, AQueryFindsEveryBoxReachingItOnceAndInOrder) {
  const GsDisplayListPtr list = crowdedList();
  const GsSpatialIndex& index = list->spatialIndex();
  const auto& boxes = list->boxes();
  const auto& prims = list->primitives();
  struct Window {
    double x0, y0, x1, y1;
  };
  // Small and larger windows, one on a cell edge, one outside, and one thinner than a cell.
  for (const Window& r : {Window{0, 0, 10, 10}, Window{480, 480, 520, 530}, Window{100, 300, 340, 420},
                          Window{-90, -90, -10, -10}, Window{250, 0, 250.5, 1000}, Window{999, 999, 2000, 2000}}) {
    SCOPED_TRACE(testing::Message() << r.x0 << "," << r.y0 << " " << r.x1 << "," << r.y1);
    std::vector<std::uint32_t> got;
    ASSERT_TRUE(index.query(r.x0, r.y0, r.x1, r.y1, got));
    std::vector<std::uint32_t> want;
    for (std::uint32_t i = 0; i < prims.size(); ++i) {
      const GsPrimitiveBox& b = boxes[i];
      const bool ray = prims[i].kind == GsPrimitive::kRay || prims[i].kind == GsPrimitive::kXLine;
      if (ray || (b.cx + b.hx >= r.x0 && b.cx - b.hx <= r.x1 && b.cy + b.hy >= r.y0 && b.cy - b.hy <= r.y1))
        want.push_back(i);
    }
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
    EXPECT_EQ(std::adjacent_find(got.begin(), got.end()), got.end()) << "a primitive came twice";
    EXPECT_TRUE(std::includes(got.begin(), got.end(), want.begin(), want.end())) << "a primitive was dropped";
  }
  std::vector<std::uint32_t> all;
  EXPECT_FALSE(index.query(-1, -1, 1001, 1001, all)) << "the whole list is read in order, not merged";
}

}  // namespace

#include <vector>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "kit/gs/OdGiRasterImage.h"
#include "viewer/print/PrintTileRenderer.h"

namespace {

QRgb encode(long x, long y) {
  return qRgb(int(x & 255), int(y & 255), int((((x >> 8) & 15) << 4) | ((y >> 8) & 15)));
}

// A bitmap device whose rendering shows, in every pixel, where that pixel lies in the whole output
// (the view's viewport is the whole output placed on the device).
class PositionDevice : public OdGsDevice {
public:
  PositionDevice() {
    addView(createView());
    properties()->putAt(u"RasterImage", OdRxObjectPtr());
  }
  void update(const OdGsDCRect*) override {
    OdGsDCRect size, vp;
    getSize(size);
    viewAt(0)->getViewport(vp);
    const long w = std::labs(size.m_max.x - size.m_min.x), h = std::labs(size.m_max.y - size.m_min.y);
    const long vx = std::min(vp.m_min.x, vp.m_max.x), vy = std::min(vp.m_min.y, vp.m_max.y);
    QImage image(int(w), int(h), QImage::Format_RGB32);
    for (int j = 0; j < image.height(); ++j)
      for (int i = 0; i < image.width(); ++i) image.setPixel(i, j, encode(i - vx, j - vy));
    properties()->putAt(u"RasterImage", OdRxObjectPtr(OdGiRasterImagePtr::createObject(image)));
    ++updates;
  }
  int updates = 0;
};

TEST(PrintTiles, PlanCountsOverlapsAndOrder) {
  // 2500 x 800 on paper: the kit's rectangle has its top (maximum y) above its bottom.
  PrintTilePlan wide = PlanPrintTiles(100, 200, 2600, 1000, 1000, 1000);
  EXPECT_EQ(wide.nx, 3);
  EXPECT_EQ(wide.ny, 1);
  EXPECT_EQ(wide.ox, 8);
  EXPECT_EQ(wide.oy, 0);
  ASSERT_EQ(wide.tiles.size(), 3u);
  EXPECT_GT(wide.tiles.back().destX + 1000, 2600);  // the last block reaches past the right edge
  EXPECT_EQ(wide.tiles.front().destX, 100);

  PrintTilePlan one = PlanPrintTiles(0, 0, 1000, 1000, 1000, 1000);
  EXPECT_EQ(one.tiles.size(), 1u);
  EXPECT_EQ(one.ox, 0);
  EXPECT_EQ(one.oy, 0);

  // Usual rectangle: columns from the left edge, rows from the bottom edge.
  PrintTilePlan usual = PlanPrintTiles(0, 0, 250, 170, 100, 100);
  EXPECT_EQ(usual.tiles[0].destX, 0);
  EXPECT_EQ(usual.tiles[0].destY, 70);
  // Inverted (a rotated print): columns from the right edge, rows from the top edge.
  PrintTilePlan inverted = PlanPrintTiles(250, 170, 0, 0, 100, 100);
  EXPECT_EQ(inverted.tiles[0].destX, 150);
  EXPECT_EQ(inverted.tiles[0].destY, 0);
  EXPECT_EQ(inverted.ox, -8);
  EXPECT_EQ(inverted.oy, 8);
}

TEST(PrintTiles, BlocksCoverTheRectangleExactlyOnce) {
  struct Rect {
    long left, top, right, bottom;
  };
  for (const Rect& r : {Rect{0, 0, 230, 170}, Rect{230, 170, 0, 0}, Rect{10, 5, 310, 205}, Rect{0, 0, 100, 100},
                        Rect{0, 0, 99, 301}}) {
    const PrintTilePlan plan = PlanPrintTiles(r.left, r.top, r.right, r.bottom, 100, 100);
    const long nl = std::min(r.left, r.right), nt = std::min(r.top, r.bottom);
    const long w = std::labs(r.right - r.left), h = std::labs(r.top - r.bottom);
    std::vector<int> hits(std::size_t(w * h), 0);
    for (const PrintTile& t : plan.tiles)
      for (long y = t.destY; y < t.destY + 100; ++y)
        for (long x = t.destX; x < t.destX + 100; ++x)
          if (x >= nl && x < nl + w && y >= nt && y < nt + h) ++hits[std::size_t((y - nt) * w + (x - nl))];
    for (std::size_t i = 0; i < hits.size(); ++i)
      ASSERT_EQ(hits[i], 1) << "pixel " << i % std::size_t(w) << "," << i / std::size_t(w) << " of " << w << "x" << h;
  }
}

TEST(PrintTiles, EveryPixelOnThePageComesFromItsPlaceInTheOutput) {
  struct Rect {
    long left, top, right, bottom;
  };
  for (const Rect& r : {Rect{7, 3, 257, 213}, Rect{257, 213, 7, 3}, Rect{0, 0, 90, 90}}) {
    OdSmartPtr<PositionDevice> device = OdSmartPtr<PositionDevice>::createObject();
    QImage page(300, 260, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
      QPainter painter(&page);
      PrintDeviceInTiles(painter, r.left, r.top, r.right, r.bottom, device.get(), 100, 100);
    }
    const long nl = std::min(r.left, r.right), nt = std::min(r.top, r.bottom);
    const long w = std::labs(r.right - r.left), h = std::labs(r.top - r.bottom);
    EXPECT_EQ(device->updates, int(((w + 99) / 100) * ((h + 99) / 100)));
    for (long y = 0; y < h; ++y)
      for (long x = 0; x < w; ++x)
        ASSERT_EQ(page.pixel(int(nl + x), int(nt + y)), encode(x, y)) << "at " << x << "," << y << " of " << w << "x" << h;
  }
}

TEST(PrintTiles, DeviceWithoutImageLeavesTheTileBlankAndOtherObjectsRaise) {
  OdGsDevicePtr device = OdGsDevicePtr::createObject();
  device->addView(device->createView());
  QImage page(50, 50, QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    QPainter painter(&page);
    PrintDeviceInTiles(painter, 0, 0, 50, 50, device.get(), 100, 100);
  }
  EXPECT_EQ(page.pixel(25, 25), qRgb(255, 255, 255));
  device->properties()->putAt(u"RasterImage", OdRxObjectPtr(device.get()));
  CPrintTileRenderer renderer(device.get(), OdGsDCRect(0, 50, 50, 0));
  EXPECT_THROW(renderer.RenderTile(OdGsDCRect(0, 50, 50, 0)), OdError_NotThatKindOfClass);
  device->properties()->remove(u"RasterImage");  // no reference cycle
}

}  // namespace

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>

#include "kit/dxf/DxfReader.h"
#include "kit/gs/GsDisplayList.h"
#include "kit/gs/GsViewPE.h"
#include "kit/gs/OdGiRasterImage.h"
#include "kit/gs/OdGsLayoutHelper.h"
#include "tests/common/TestPaths.h"
#include "viewer/print/PrintTileRenderer.h"

namespace {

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
  for (const Rect& r :
       {Rect{0, 0, 230, 170}, Rect{230, 170, 0, 0}, Rect{10, 5, 310, 205}, Rect{0, 0, 100, 100}, Rect{0, 0, 99, 301}}) {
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

// Long diagonals, a circle, a ray, lineweights of one and of several pixels and a filled triangle
// through a real device: a page in tiles is, pixel for pixel, the page rendered in one image,
// upright and inverted (the device rectangle of a turned plot), and nothing lands beyond the
// rectangle. Qt's thin-line rasteriser steps a line where it leaves the image it draws into, so
// tiles that cut lines at their own edges shifted about one line pixel in a hundred.
TEST(PrintTiles, TheTiledPageIsTheWholeOutputRenderedAtOnce) {
  auto list = std::make_shared<GsDisplayList>();
  GsDisplayList::Attributes a;
  a.color = GsColor::fromIndex(7);
  for (int i = 0; i <= 12; ++i) {
    const OdGePoint3d line[2] = {OdGePoint3d(0.3, i * 17.1, 0), OdGePoint3d(250.7, 213 - i * 11.3, 0)};
    list->addPolyline(line, 2, a);
  }
  std::vector<OdGePoint3d> arc;
  for (int i = 0; i <= 400; ++i) arc.emplace_back(125 + 110 * std::cos(i * 0.0157), 106 + 90 * std::sin(i * 0.0157), 0);
  list->addPolyline(arc.data(), arc.size(), a);
  list->addRay(OdGePoint3d(3.7, 200.2, 0), OdGeVector3d(1, -0.61, 0), true, a);
  GsDisplayList::Attributes heavy = a, onePixel = a;
  heavy.lineweight = 50;    // 0.50 mm: a few pixels wide
  onePixel.lineweight = 9;  // under a pixel: drawn one pixel wide
  const OdGePoint3d wide[3] = {OdGePoint3d(10.2, 5.5, 0), OdGePoint3d(140.4, 190.1, 0), OdGePoint3d(245.3, 20.8, 0)};
  list->addPolyline(wide, 3, heavy);
  const OdGePoint3d thin[2] = {OdGePoint3d(5.1, 100.3, 0), OdGePoint3d(248.9, 140.6, 0)};
  list->addPolyline(thin, 2, onePixel);
  const OdGePoint3d fill[3] = {OdGePoint3d(60.3, 60.1, 0), OdGePoint3d(190.7, 75.4, 0), OdGePoint3d(100.2, 170.9, 0)};
  list->addPolygon(fill, 3, a);

  struct Rect {
    long left, top, right, bottom;
  };
  for (const Rect& r : {Rect{7, 3, 257, 213}, Rect{257, 213, 7, 3}}) {
    SCOPED_TRACE(testing::Message() << "rectangle " << r.left << "," << r.top);
    OdGsDevicePtr device = OdSmartPtr<OdGsBitmapDevice>::createObject();
    device->setBackgroundColor(ODRGB(255, 255, 255));
    device->setLogicalPalette(odcmAcadLightPalette(), 256);
    OdGsViewPtr view = device->createView();
    device->addView(view);
    view->setContents({list});
    view->setView(OdGePoint3d(125, 106, 1), OdGePoint3d(125, 106, 0), OdGeVector3d(0, 1, 0), 250, 213);
    view->setLineweightToDeviceScale(0.08);

    const long w = std::labs(r.right - r.left), h = std::labs(r.top - r.bottom);
    device->onSize(PlanPrintTiles(r.left, r.top, r.right, r.bottom, 64, 48).full);
    device->update();
    const QImage screen = device->frame().convertToFormat(QImage::Format_RGB32);
    const QImage whole = device->renderWindow(QRect(0, 0, int(w), int(h)));
    ASSERT_EQ(whole.size(), QSize(int(w), int(h)));

    QImage page(300, 260, QImage::Format_RGB32);
    page.fill(Qt::blue);
    {
      QPainter painter(&page);
      PrintDeviceInTiles(painter, r.left, r.top, r.right, r.bottom, device.get(), 64, 48);
    }
    const long nl = std::min(r.left, r.right), nt = std::min(r.top, r.bottom);
    const QImage tiled = page.copy(int(nl), int(nt), int(w), int(h));
    int differ = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (tiled.pixel(x, y) != whole.pixel(x, y) && differ++ < 5) ADD_FAILURE() << "pixel " << x << "," << y;
    EXPECT_EQ(differ, 0) << "pixels that differ from the page rendered at once";

    // The page is the picture the screen device draws, up to where Qt rounds a line's step.
    auto inkNear = [](const QImage& img, int x, int y) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (img.rect().contains(x + dx, y + dy) && img.pixel(x + dx, y + dy) != qRgb(255, 255, 255)) return true;
      return false;
    };
    int ink = 0, moved = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool inWhole = whole.pixel(x, y) != qRgb(255, 255, 255),
                   inScreen = screen.pixel(x, y) != qRgb(255, 255, 255);
        ink += inScreen;
        if (inWhole == inScreen) continue;
        ++moved;
        ASSERT_TRUE(inWhole ? inkNear(screen, x, y) : inkNear(whole, x, y)) << "a kink at " << x << "," << y;
      }
    EXPECT_LT(moved, ink / 50);
    for (const QPoint beyond : {QPoint(int(nl + w), int(nt)), QPoint(int(nl), int(nt - 1)),
                                QPoint(int(nl - 1), int(nt + h - 1)), QPoint(int(nl + w - 1), int(nt + h))})
      EXPECT_EQ(page.pixel(beyond), qRgb(0, 0, 255)) << "nothing beyond the rectangle";
  }
}

// Real drawings (text, hatches, dimensions, inserts, a paper layout's viewports) in small tiles:
// the page is the page rendered in one piece by the same tile renderer, pixel for pixel.
TEST(PrintTiles, ARealDrawingInTilesIsTheDrawingRenderedInOnePiece) {
  SKIP_WITHOUT_SAMPLES();
  for (const char* name : {"acadsharp/samples/sample_AC1015_ascii.dxf",
                           "mlightcad-cad-viewer/packages/cad-viewer-example/e2e/fixtures/sheet_0.dxf"}) {
    const auto path = samplesDir() / name;
    if (!std::filesystem::exists(path)) continue;
    SCOPED_TRACE(name);
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    OdDbDatabasePtr db = odReadDxfData(bytes.str());
    ASSERT_TRUE(db);
    OdGiContextForDbDatabase context;
    context.setDatabase(db.get());
    context.setPlotGeneration(true);
    OdGsDevicePtr device = OdSmartPtr<OdGsBitmapDevice>::createObject();
    device->setLogicalPalette(odcmAcadLightPalette(), 256);
    device->setBackgroundColor(ODRGB(255, 255, 255));
    OdGsLayoutHelperPtr helper = OdDbGsManager::setupActiveLayoutViews(device.get(), &context);
    ASSERT_TRUE(helper);
    const int w = 900, h = 640;
    const OdGsDCRect full = PlanPrintTiles(0, h, w, 0, 97, 61).full;
    helper->onSize(full);
    gsZoomExtents(helper->viewAt(0));

    CPrintTileRenderer once(helper.get(), full);
    OdGiRasterImagePtr whole = once.RenderTile(full);
    ASSERT_TRUE(whole);
    once.ReleaseDevice();
    QImage page(w, h, QImage::Format_RGB32);
    {
      QPainter painter(&page);
      PrintDeviceInTiles(painter, 0, h, w, 0, helper.get(), 97, 61);
    }
    const QImage reference = whole->image().convertToFormat(QImage::Format_RGB32);
    long ink = 0, differ = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        ink += reference.pixel(x, y) != qRgb(255, 255, 255);
        if (page.pixel(x, y) != reference.pixel(x, y) && differ++ < 5) ADD_FAILURE() << "pixel " << x << "," << y;
      }
    EXPECT_GT(ink, w * h / 100) << "the drawing shows";
    EXPECT_EQ(differ, 0);
  }
}

}  // namespace

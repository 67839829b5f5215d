/*
 * Exercises the bitmap and screen devices end to end. Each test builds a display list, gets a
 * device from makeBitmapDevice or a module, may change a view, calls update and then inspects the
 * frame or raster image, mostly by counting non-background pixels in rectangles with inkIn. World
 * y grows upward while image rows grow downward, so world points near the top of the drawing land
 * in low row numbers. Where makeBitmapDevice gets false as its last argument, the test places the
 * view itself through setView, zoomExtents or setViewport. Any change must be followed by update
 * before the frame is read, because renderCount shows that update reuses the last frame when
 * nothing changed.
 */
#include <cstring>
#include <vector>

#include <QPainter>

#include <gtest/gtest.h>

#include "GsTestUtil.h"
#include "kit/base/RxModule.h"
#include "kit/gs/GsRenderer.h"
#include "kit/gs/OdGiRasterImage.h"

namespace {

// A diagonal from (0,0) to (100,50) plus a marker square near (100,50).
GsDisplayListPtr diagonal() {
  auto l = std::make_shared<GsDisplayList>();
  OdGePoint3d pts[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(100, 50, 0)};
  // attrs(1) gives colour index 1, which the dark palette draws red, as the first test checks.
  l->addPolyline(pts, 2, attrs(1));
  return l;
}

// Zoom extents fits the 100 x 50 unit diagonal into the 200 x 100 frame at about 2 pixels per
// unit, so (0,0) falls near pixel (0,99) and (100,50) near (199,0); the probe boxes are 12 pixels
// wide at those corners.
TEST(GsDevice, LineLandsWhereItsCoordinatesSayAfterZoomExtents) {
  OdGsDevicePtr dev = makeBitmapDevice(200, 100, diagonal());
  dev->update();
  const QImage& f = dev->frame();
  ASSERT_EQ(f.size(), QSize(200, 100));
  // World (0,0) is bottom-left, (100,50) top-right; the middle (50,25) is the frame centre.
  EXPECT_GT(inkIn(f, QRect(0, 90, 12, 10)), 0) << "start at bottom-left";
  EXPECT_GT(inkIn(f, QRect(188, 0, 12, 10)), 0) << "end at top-right";
  EXPECT_GT(inkIn(f, QRect(97, 47, 6, 6)), 0) << "middle at the centre";
  EXPECT_EQ(inkIn(f, QRect(0, 0, 40, 20)), 0) << "top-left stays empty";
  // Scans a 20 x 20 patch round the frame centre for the first non-background pixel; masking with
  // 0xFFFFFF drops alpha before the comparison with pure red.
  QRgb ink = 0;
  for (int x = 90; x < 110 && !ink; ++x)
    for (int y = 40; y < 60 && !ink; ++y)
      if (!isBackground(f.pixel(x, y))) ink = f.pixel(x, y);
  EXPECT_EQ(ink & 0xFFFFFF, 0xFF0000u) << "colour 1 is red";
}

// The view is drawn through a caller's QPainter clipped to the left half; any ink in the right
// half would mean the renderer widened or replaced that clip.
TEST(GsDevice, ACallersClipStillHoldsWhenAViewIsDrawnIntoIt) {
  OdGsDevicePtr dev = makeBitmapDevice(200, 100, diagonal());
  dev->update();
  QImage img(200, 100, QImage::Format_RGB32);
  img.fill(Qt::black);
  {
    QPainter painter(&img);
    painter.setClipRect(QRect(0, 0, 100, 100));  // only the left half may get ink
    gsRenderView(painter, *dev->viewAt(0), odcmAcadDarkPalette(), QPointF(0, 0), QRectF(0, 0, 200, 100));
  }
  EXPECT_GT(inkIn(img, QRect(0, 50, 100, 50)), 0) << "the line's left half is drawn";
  EXPECT_EQ(inkIn(img, QRect(100, 0, 100, 100)), 0) << "nothing beyond the caller's clip";
}

TEST(GsDevice, InvertedRectangleMirrorsBothAxes) {
  // An L: along the bottom, then up the right side.
  auto list = std::make_shared<GsDisplayList>();
  OdGePoint3d pts[3] = {OdGePoint3d(0, 0, 0), OdGePoint3d(100, 0, 0), OdGePoint3d(100, 50, 0)};
  list->addPolyline(pts, 3, attrs(1));
  OdGsDevicePtr normal = makeBitmapDevice(200, 100, list);
  normal->update();
  OdGsDevicePtr mirrored = makeBitmapDevice(200, 100, list, false);
  // Swapping minimum and maximum on both axes flips x and y, so the L's bottom edge lands on the
  // top rows and its right side on the left columns.
  mirrored->onSize(OdGsDCRect(200, 0, 0, 100));  // minimum (200, 0), maximum (0, 100)
  // Extents are fitted again after the resize, so the flipped rectangle is the one the drawing is
  // fitted into.
  odAbstractViewPE(mirrored->viewAt(0))->zoomExtents(mirrored->viewAt(0));
  mirrored->update();
  const QImage& a = normal->frame();
  const QImage& b = mirrored->frame();
  ASSERT_EQ(a.size(), b.size());
  EXPECT_GT(inkIn(a, QRect(0, 95, 200, 5)), 0) << "bottom edge";
  // The top rows stay empty except for the last 10 columns, where the L's right side rises to the
  // top.
  EXPECT_EQ(inkIn(a, QRect(0, 0, 190, 5)), 0);
  EXPECT_GT(inkIn(b, QRect(0, 0, 200, 5)), 0) << "mirrored: top edge";
  EXPECT_GT(inkIn(b, QRect(0, 0, 5, 100)), 0) << "mirrored: left edge";
  // The mirrored bottom rows are clear apart from the first 10 columns, where the flipped vertical
  // side now runs.
  EXPECT_EQ(inkIn(b, QRect(10, 95, 190, 5)), 0);
}

// The second attrs argument is the layer freezeLayer and thawLayer act on; line b at world y 10
// maps to the upper rows, so freezing layer 2 empties them while line a stays below, and thawing
// followed by update brings b back.
TEST(GsDevice, FrozenLayerIsAbsentOnlyInTheViewThatFreezesIt) {
  auto l = std::make_shared<GsDisplayList>();
  OdGePoint3d a[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)};
  OdGePoint3d b[2] = {OdGePoint3d(0, 10, 0), OdGePoint3d(10, 10, 0)};
  l->addPolyline(a, 2, attrs(3, 1));
  l->addPolyline(b, 2, attrs(3, 2));
  OdGsDevicePtr dev = makeBitmapDevice(100, 100, l);
  dev->viewAt(0)->freezeLayer(2);
  dev->update();
  EXPECT_GT(inkIn(dev->frame(), QRect(0, 60, 100, 40)), 0);
  EXPECT_EQ(inkIn(dev->frame(), QRect(0, 0, 100, 40)), 0);
  dev->viewAt(0)->thawLayer(2);
  dev->update();
  EXPECT_GT(inkIn(dev->frame(), QRect(0, 0, 100, 40)), 0);
}

TEST(GsDevice, BordersOnlyOnViewsThatShowThem) {
  auto empty = std::make_shared<GsDisplayList>();
  OdGsDevicePtr dev = makeBitmapDevice(100, 100, empty, false);
  OdGsViewPtr second = dev->createView();
  dev->addView(second);
  // The second view covers 0.5 to 1 on both axes of the device, the upper-right quarter; on the
  // 100 x 100 frame its top edge is row 0 and its left edge column 50, where the white border
  // pixels (palette index 7) are checked.
  second->setViewport(OdGePoint2d(0.5, 0.5), OdGePoint2d(1.0, 1.0));
  second->setViewportBorderVisibility(true);
  second->setViewportBorderProperties(odcmAcadDarkPalette()[7], 1);
  dev->update();
  const QImage& f = dev->frame();
  EXPECT_EQ(f.pixel(75, 0) & 0xFFFFFF, 0xFFFFFFu) << "top edge of the upper-right quarter";
  EXPECT_EQ(f.pixel(50, 25) & 0xFFFFFF, 0xFFFFFFu) << "its left edge";
  EXPECT_EQ(inkIn(f, QRect(0, 55, 45, 45)), 0) << "the first view has no border";
}

// At a billionfold zoom the diagonal's ends map far outside the frame, yet the segment still
// crosses the centre; ink there shows the line was cut to the frame and not lost, and the empty
// top-left shows its slope is kept.
TEST(GsDevice, ExtremeZoomStillDrawsTheLineWithoutOverflow) {
  OdGsDevicePtr dev = makeBitmapDevice(200, 100, diagonal());
  dev->viewAt(0)->zoom(1e9);
  dev->update();
  // The diagonal passes through the centre at any magnification.
  EXPECT_GT(inkIn(dev->frame(), QRect(90, 40, 20, 20)), 0);
  EXPECT_EQ(inkIn(dev->frame(), QRect(0, 0, 60, 30)), 0);
}

TEST(GsDevice, RaysReachTheFrameEdges) {
  auto l = std::make_shared<GsDisplayList>();
  // The short two-point polyline gives the extents a finite box from (-1,-1) to (1,1); the checks
  // then look for ink within 3 pixels of both side edges across the middle rows.
  l->addRay(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0), true, attrs(2));
  OdGePoint3d box[2] = {OdGePoint3d(-1, -1, 0), OdGePoint3d(1, 1, 0)};
  l->addPolyline(box, 2, attrs(2));
  OdGsDevicePtr dev = makeBitmapDevice(100, 100, l);
  dev->update();
  EXPECT_GT(inkIn(dev->frame(), QRect(0, 45, 3, 10)), 0);
  EXPECT_GT(inkIn(dev->frame(), QRect(97, 45, 3, 10)), 0);
}

TEST(GsDevice, BitmapDeviceLeavesBottomUpScanLines) {
  auto l = std::make_shared<GsDisplayList>();
  OdGePoint3d sq[4] = {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(10, 5, 0), OdGePoint3d(0, 5, 0)};
  l->addPolygon(sq, 4, attrs(5));
  // The polygon covers world y 0 to 5; with a 10-unit field centred on y 5 that is the lower half
  // of the rows.
  OdGsDevicePtr dev = makeBitmapDevice(10, 10, l, false);
  // Field 10 x 10 centred on (5,5): the blue rectangle fills the lower half.
  dev->viewAt(0)->setView(OdGePoint3d(5, 5, 1), OdGePoint3d(5, 5, 0), OdGeVector3d(0, 1, 0), 10, 10);
  dev->update();
  auto img = OdGiRasterImagePtr::cast(dev->properties()->getAt(u"RasterImage"));
  ASSERT_TRUE(img);
  ASSERT_EQ(img->pixelWidth(), 10u);
  std::vector<std::uint8_t> buf(img->scanLineSize() * 10);
  img->scanLines(buf.data(), 0, 10);
  EXPECT_EQ(buf[5 * 3 + 0], 255) << "scan line 0 (bottom) is blue";
  EXPECT_EQ(buf[5 * 3 + 2], 0);
  std::size_t top = img->scanLineSize() * 9;
  EXPECT_EQ(buf[top + 15], 0) << "scan line 9 (top) is background";
}

// Two updates with nothing changed render once; a zoom marks the view changed, so the next update
// renders again and renderCount reaches 2.
TEST(GsDevice, RenderingIsCachedUntilSomethingChanges) {
  OdGsDevicePtr dev = makeBitmapDevice(50, 50, diagonal());
  dev->update();
  dev->update();
  EXPECT_EQ(dev->renderCount(), 1);
  dev->viewAt(0)->zoom(2);
  dev->update();
  EXPECT_EQ(dev->renderCount(), 2);
}

TEST(GsDevice, HugeOrEmptyRectanglesRenderNothing) {
  OdGsDevicePtr dev = makeBitmapDevice(50, 50, diagonal());
  // Zero area, 100000 pixels square and zero width: after update each leaves a null frame and an
  // empty RasterImage property that still exists.
  for (const OdGsDCRect& r : {OdGsDCRect(0, 0, 0, 0), OdGsDCRect(0, 100000, 100000, 0), OdGsDCRect(0, 5, 0, 0)}) {
    dev->onSize(r);
    dev->update();
    EXPECT_TRUE(dev->frame().isNull());
    EXPECT_TRUE(dev->properties()->has(u"RasterImage")) << "still a bitmap device";
    EXPECT_FALSE(dev->properties()->getAt(u"RasterImage")) << "but no image";
  }
}

// After gsRegisterModules the GDI module gives screen devices without a RasterImage property,
// while the OpenGL module gives bitmap devices from both createDevice and createBitmapDevice.
TEST(GsModule, ModulesMakeScreenAndBitmapDevices) {
  gsRegisterModules();
  auto gdi = OdGsModulePtr::cast(odrxDynamicLinker()->loadModule(u"WinGDI.gs"));
  auto gl = OdGsModulePtr::cast(odrxDynamicLinker()->loadModule(u"WinOpenGL.gs"));
  ASSERT_TRUE(gdi && gl);
  EXPECT_TRUE(dynamic_cast<OdGsScreenDevice*>(gdi->createDevice().get()));
  EXPECT_TRUE(dynamic_cast<OdGsBitmapDevice*>(gl->createBitmapDevice().get()));
  EXPECT_TRUE(dynamic_cast<OdGsBitmapDevice*>(gl->createDevice().get()));
  EXPECT_TRUE(gl->createBitmapDevice()->properties()->has(u"RasterImage"));
  EXPECT_FALSE(gdi->createDevice()->properties()->has(u"RasterImage"));
}

}  // namespace

namespace {

// A first render through frame() is the reference; a window target holding a QPainter is then put
// under WindowHDC, and the next update must paint straight into it without a new bitmap render, so
// the page, gray before, matches the reference pixel for pixel.
TEST(GsDevice, WindowHdcDrawsTheViewsStraightIntoThePainter) {
  auto list = std::make_shared<GsDisplayList>();
  OdGePoint3d pts[3] = {OdGePoint3d(0, 0, 0), OdGePoint3d(100, 0, 0), OdGePoint3d(100, 50, 0)};
  list->addPolyline(pts, 3, attrs(1));
  OdGsDevicePtr screen = OdSmartPtr<OdGsScreenDevice>::createObject();
  screen->onSize(OdGsDCRect(0, 200, 100, 0));
  OdGsViewPtr v = screen->createView();
  screen->addView(v);
  v->setContents({list});
  gsZoomExtents(v.get());
  screen->render();
  QImage viaFrame = screen->frame();

  QImage page(200, 100, QImage::Format_RGB32);
  page.fill(Qt::gray);
  QPainter painter(&page);
  auto target = OdGsWindowTargetPtr::createObject();
  target->setPainter(&painter);
  screen->properties()->putAt(u"WindowHDC", OdRxObjectPtr(target.get()));
  const long renders = screen->renderCount();
  screen->update();
  // The painter is ended before the comparison, so all its drawing has reached the page.
  painter.end();
  EXPECT_EQ(screen->renderCount(), renders) << "no bitmap in between";
  EXPECT_EQ(page, viaFrame);
}

// Rendering a picture in tiles through device rectangles and viewports beyond the device gives
// the same pixels as rendering it whole (what tiled bitmap printing relies on).
TEST(GsDevice, TilesAssembleToTheWholePicture) {
  auto list = std::make_shared<GsDisplayList>();
  OdGePoint3d pts[4] = {OdGePoint3d(0, 0, 0), OdGePoint3d(100, 60, 0), OdGePoint3d(30, 90, 0), OdGePoint3d(0, 0, 0)};
  list->addPolyline(pts, 4, attrs(2));
  OdGsDevicePtr whole = makeBitmapDevice(120, 90, list);
  whole->update();
  OdGsView* wv = whole->viewAt(0);

  OdGsDevicePtr tiled = makeBitmapDevice(120, 90, list, false);
  OdGsView* tv = tiled->viewAt(0);
  // The tiled device copies the whole device's camera, so both project the list alike.
  tv->setView(wv->position(), wv->target(), wv->upVector(), wv->fieldWidth(), wv->fieldHeight());
  QImage assembled(120, 90, QImage::Format_RGB32);
  QPainter p(&assembled);
  const int tile = 50;
  for (int x = 0; x < 120; x += tile)
    for (int y = 0; y < 90; y += tile) {
      // The tile's device rectangle starts at 0; the whole picture's viewport is moved against it.
      tiled->onSize(OdGsDCRect(0, tile, tile, 0));
      // The tile at (x, y) gets the 120 x 90 picture shifted by (-x, -y); at x 50, y 50 this is
      // OdGsDCRect(-50, 70, 40, -50), so its 50 x 50 device shows picture pixels 50 to 99 in both
      // directions.
      tv->setViewport(OdGsDCRect(-x, 120 - x, 90 - y, -y));
      tiled->update();
      // Tiles at x 100 or y 50 overrun the 120 x 90 image, and the painter clips what lies beyond
      // it.
      p.drawImage(x, y, tiled->frame());
    }
  p.end();
  EXPECT_EQ(assembled, whole->frame());
}

}  // namespace

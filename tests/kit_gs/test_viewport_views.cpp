#include <gtest/gtest.h>

#include "GsTestUtil.h"
#include "kit/db/OdDbCurves.h"
#include "kit/db/OdDbLayout.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/db/OdDbViewport.h"
#include "kit/gs/OdGsLayoutHelper.h"

namespace {

struct ViewportRig {
  OdDbDatabasePtr db = OdDbDatabase::createWithDefaults();
  OdGiContextForDbDatabase ctx;
  OdGsDevicePtr device = OdSmartPtr<OdGsBitmapDevice>::createObject();
  OdGsLayoutHelperPtr helper;

  QImage render(int w, int h, bool zoomSheet) {
    ctx.setDatabase(db.get());
    ctx.enableGsModel(true);
    device->setLogicalPalette(odcmAcadDarkPalette(), 256);
    helper = OdDbGsManager::setupActiveLayoutViews(device.get(), &ctx);
    EXPECT_TRUE(helper);
    if (!helper) return QImage();
    helper->onSize(OdGsDCRect(0, w, h, 0));
    if (zoomSheet) gsZoomExtents(helper->viewAt(0));
    helper->update();
    return helper->frame().convertToFormat(QImage::Format_ARGB32);
  }
};

// A sheet of 100 x 100 mm with one viewport filling 10..90 in both directions; model space is
// covered with dense horizontal lines, so whatever the viewport shows is ink.
struct ClipViewportRig : ViewportRig {
  OdDbViewport* vp = nullptr;
  void build() {
    db->setTILEMODE(false);
    for (int i = 0; i <= 100; ++i)
      addLine(*db, db->getModelSpaceId(), OdGePoint3d(0, i * 0.1, 0), OdGePoint3d(10, i * 0.1, 0));
    auto layout = db->findLayoutNamed(OdString("Layout1")).safeOpenAs<OdDbLayout>(OdDb::kForWrite);
    layout->setPlotPaperUnits(OdDbPlotSettings::kMillimeters);
    layout->setPlotPaperSize(100, 100);
    layout->setPlotPaperMargins(0, 0, 0, 0);
    const OdDbObjectId ps = db->getPaperSpaceId();
    auto overall = OdDbViewport::createObject();
    overall->number = 1;
    overall->centerPoint = OdGePoint3d(50, 50, 0);
    overall->width = overall->height = 100;
    overall->viewCenter = OdGePoint2d(50, 50);
    overall->viewHeight = 100;
    overall->setLayerId(db->getLayerZeroId());
    db->addEntity(ps, overall);
    auto v = OdDbViewport::createObject();
    v->number = 2;
    v->centerPoint = OdGePoint3d(50, 50, 0);
    v->width = v->height = 80;
    v->viewCenter = OdGePoint2d(5, 5);
    v->viewHeight = 10;
    v->setLayerId(db->getLayerZeroId());
    db->addEntity(ps, v);
    vp = v.get();
  }
  // A triangle in paper space that clips the viewport.
  void clipByTriangle() {
    auto tri = OdDbPolyline::createObject();
    for (auto p : {OdGePoint2d(10, 10), OdGePoint2d(90, 10), OdGePoint2d(50, 90)})
      tri->vertices.push_back({p, 0, -1, -1});
    tri->closed = true;
    tri->setLayerId(db->getLayerZeroId());
    vp->clipBoundaryId = db->addEntity(db->getPaperSpaceId(), tri);
    vp->statusFlags |= OdDbViewport::kNonRectClip;
  }
  void clipBy(OdSmartPtr<OdDbEntity> e) {
    e->setLayerId(db->getLayerZeroId());
    vp->clipBoundaryId = db->addEntity(db->getPaperSpaceId(), e);
    vp->statusFlags |= OdDbViewport::kNonRectClip;
  }
};

// Sheet 100 mm on 100 pixels, y down: paper (x, y) is near pixel (x, 100 - y).
TEST(GsViewportClip, ContentsStayInsideTheClipOutline) {
  ClipViewportRig r;
  r.build();
  r.clipByTriangle();
  QImage img = r.render(100, 100, false);
  // Inside the triangle the model's lines show; the rectangle's upper corners stay empty.
  EXPECT_GT(inkIn(img, QRect(45, 40, 10, 10)), 50);
  EXPECT_EQ(inkIn(img, QRect(13, 13, 14, 20)), 0) << "upper left corner of the rectangle";
  EXPECT_EQ(inkIn(img, QRect(73, 13, 14, 20)), 0) << "upper right corner of the rectangle";
  // No rectangle border: the left edge of the rectangle at mid height is empty.
  EXPECT_EQ(inkIn(img, QRect(9, 45, 3, 10)), 0);
}

TEST(GsViewportClip, RectangleStaysWhenTheOutlineIsUnusable) {
  struct Case {
    const char* name;
    bool flag;
    int kind;  // 0 no boundary entity, 1 degenerate polyline, 2 line (not closed)
  };
  for (const Case& c :
       {Case{"flag without entity", true, 0}, Case{"two-vertex polyline", true, 1}, Case{"line", true, 2}}) {
    ClipViewportRig r;
    r.build();
    if (c.kind == 1) {
      auto p = OdDbPolyline::createObject();
      p->vertices.push_back({OdGePoint2d(10, 10), 0, -1, -1});
      p->vertices.push_back({OdGePoint2d(90, 90), 0, -1, -1});
      r.clipBy(p);
    } else if (c.kind == 2) {
      auto l = OdDbLine::createObject();
      l->endPoint = OdGePoint3d(90, 90, 0);
      r.clipBy(l);
    } else {
      r.vp->statusFlags |= OdDbViewport::kNonRectClip;
    }
    QImage img = r.render(100, 100, false);
    EXPECT_GT(inkIn(img, QRect(15, 15, 10, 10)), 20) << c.name << ": the whole rectangle shows";
  }
}

TEST(GsViewportClip, CircleClipAndItsBorder) {
  ClipViewportRig r;
  r.build();
  auto c = OdDbCircle::createObject();
  c->center = OdGePoint3d(50, 50, 0);
  c->radius = 30;
  r.clipBy(c);
  r.render(100, 100, false);
  ASSERT_EQ(r.helper->numViews(), 2);
  OdGsView* view = r.helper->viewAt(1);
  ASSERT_GE(view->viewportClip().size(), 16u);
  // The outline is the circle on the device: every point about 30 pixels from the centre.
  for (const OdGePoint2d& p : view->viewportClip()) EXPECT_NEAR(std::hypot(p.x - 50, p.y - 50), 30, 1.5);
  QImage img = r.helper->frame().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(inkIn(img, QRect(12, 12, 10, 10)), 0) << "outside the circle";
  EXPECT_GT(inkIn(img, QRect(45, 45, 10, 10)), 50);
}

// Two squares of the same size, one 5 units in front of the target and one 5 behind, seen in
// perspective from 20 units away.
TEST(GsPerspective, FarSquareLooksSmallerThanNearOne) {
  for (bool perspective : {true, false}) {
    ViewportRig r;
    auto square = [&](double cx, double z) {
      OdGePoint3d c[4] = {{cx - 1, -1, z}, {cx + 1, -1, z}, {cx + 1, 1, z}, {cx - 1, 1, z}};
      for (int i = 0; i < 4; ++i) addLine(*r.db, r.db->getModelSpaceId(), c[i], c[(i + 1) % 4]);
    };
    square(-2, 5);
    square(2, -5);
    auto* table = dynamic_cast<const OdDbViewportTable*>(r.db->object(r.db->getViewportTableId().getHandle()));
    ASSERT_TRUE(table);
    for (const OdDbObjectId& id : table->recordIds()) {
      auto vp = id.safeOpenAs<OdDbViewportTableRecord>(OdDb::kForWrite);
      vp->target = OdGePoint3d();
      vp->centerPoint = OdGePoint2d();
      vp->viewDirection = OdGeVector3d(0, 0, 20);
      vp->height = 10;
      vp->aspectRatio = 1;
      vp->viewMode = perspective ? 1 : 0;
    }
    QImage img = r.render(200, 200, false);
    auto widthOfInk = [&](int x0, int x1) {
      int lo = 1 << 30, hi = -1;
      for (int y = 0; y < img.height(); ++y)
        for (int x = x0; x < x1; ++x)
          if (!isBackground(img.pixel(x, y))) lo = std::min(lo, x), hi = std::max(hi, x);
      return hi >= lo ? hi - lo : -1;
    };
    const int nearW = widthOfInk(0, 100), farW = widthOfInk(100, 200);
    ASSERT_GT(nearW, 0);
    ASSERT_GT(farW, 0);
    if (perspective) {
      // 2 * 20 / 15 against 2 * 20 / 25 units at 20 pixels per unit.
      EXPECT_NEAR(nearW, 53, 3);
      EXPECT_NEAR(farW, 32, 3);
    } else {
      EXPECT_NEAR(nearW, farW, 1);
    }
  }
}

TEST(GsPerspective, WhatLiesBehindTheCameraOrBeyondTheClipsIsNotDrawn) {
  ViewportRig r;
  // A line from in front of the camera to far behind it, and a square behind the back clip.
  addLine(*r.db, r.db->getModelSpaceId(), OdGePoint3d(-1, 0, 0), OdGePoint3d(-1, 0, 1000));
  for (double x : {2.0, 4.0}) addLine(*r.db, r.db->getModelSpaceId(), OdGePoint3d(x, -1, -8), OdGePoint3d(x, 1, -8));
  auto* table = dynamic_cast<const OdDbViewportTable*>(r.db->object(r.db->getViewportTableId().getHandle()));
  ASSERT_TRUE(table);
  for (const OdDbObjectId& id : table->recordIds()) {
    auto vp = id.safeOpenAs<OdDbViewportTableRecord>(OdDb::kForWrite);
    vp->viewDirection = OdGeVector3d(0, 0, 20);
    vp->height = 10;
    vp->viewMode = 1 | 4;
    vp->backClip = -6;
  }
  QImage img = r.render(200, 200, false);
  // The part in front of the camera shows (left of the centre), nothing runs off to infinity,
  // and the lines behind the back plane are gone.
  EXPECT_GT(inkIn(img, QRect(0, 95, 100, 10)), 0);
  EXPECT_EQ(inkIn(img, QRect(120, 0, 80, 200)), 0);
}

}  // namespace

namespace {

// Zoom extents takes the finite geometry; construction lines and rays far away do not shrink it
// to a dot, and a list of nothing but rays still has its base points.
TEST(GsExtents, InfiniteLinesDoNotCount) {
  GsDisplayList l;
  const OdGePoint3d line[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 10, 0)};
  l.addRay(OdGePoint3d(1e6, 1e6, 0), OdGeVector3d(1, 0, 0), true, attrs(2));
  l.addPolyline(line, 2, attrs(7));
  l.addRay(OdGePoint3d(-1e6, 5, 0), OdGeVector3d(0, 1, 0), false, attrs(2));
  ASSERT_TRUE(l.extents().isValidExtents());
  EXPECT_EQ(l.extents().minPoint(), OdGePoint3d(0, 0, 0));
  EXPECT_EQ(l.extents().maxPoint(), OdGePoint3d(10, 10, 0));

  GsDisplayList rays;
  rays.addRay(OdGePoint3d(3, 4, 0), OdGeVector3d(1, 1, 0), true, attrs(2));
  GsDisplayList merged;
  merged.append(rays);
  ASSERT_TRUE(merged.extents().isValidExtents());
  EXPECT_EQ(merged.extents().minPoint(), OdGePoint3d(3, 4, 0));
}

}  // namespace

namespace {

// A filled area with a hole keeps its hole when seen in perspective.
TEST(GsPerspective, FilledAreaKeepsItsHole) {
  auto list = std::make_shared<GsDisplayList>();
  auto square = [](double h) { return std::vector<OdGePoint3d>{{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}}; };
  list->addRings({square(4), square(2)}, attrs(1));
  OdGsDevicePtr dev = makeBitmapDevice(100, 100, list, false);
  dev->viewAt(0)->setView(OdGePoint3d(0, 0, 20), OdGePoint3d(), OdGeVector3d(0, 1, 0), 10, 10, OdGsView::kPerspective);
  dev->update();
  QImage img = dev->frame().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(inkIn(img, QRect(45, 45, 10, 10)), 0) << "the hole";
  EXPECT_GT(inkIn(img, QRect(13, 45, 10, 10)), 80) << "the ring between the squares";
}

}  // namespace

#include <gtest/gtest.h>

#include "GsTestUtil.h"
#include "kit/db/OdDbBlockReference.h"
#include "kit/db/OdDbCurves.h"
#include "kit/db/OdDbLayout.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/db/OdDbViewport.h"
#include "kit/gs/OdGsLayoutHelper.h"

namespace {

OdDbObjectId addLayer(OdDbDatabase& db, const char* name, int aci, bool off = false, bool frozen = false) {
  auto rec = OdDbLayerTableRecord::createObject();
  rec->name = OdString(name);
  rec->color = OdCmColor::fromIndex(aci);
  rec->isOff = off;
  if (frozen) rec->flags |= 1;
  return db.getLayerTableId().safeOpenAs<OdDbLayerTable>(OdDb::kForWrite)->add(rec);
}

struct Rig {
  OdDbDatabasePtr db = OdDbDatabase::createWithDefaults();
  OdGiContextForDbDatabase ctx;
  OdGsDevicePtr device = OdSmartPtr<OdGsBitmapDevice>::createObject();
  OdGsLayoutHelperPtr helper;

  void setUp(int w, int h) {
    ctx.setDatabase(db.get());
    ctx.enableGsModel(true);
    device->setLogicalPalette(odcmAcadDarkPalette(), 256);
    helper = OdDbGsManager::setupActiveLayoutViews(device.get(), &ctx);
    ASSERT_TRUE(helper);
    helper->onSize(OdGsDCRect(0, w, h, 0));
    gsZoomExtents(helper->viewAt(0));
    helper->update();
  }
  const QImage& frame() { return helper->frame(); }
};

TEST(GsLayouts, ModelLineLandsWhereItsCoordinatesSay) {
  Rig r;
  OdDbObjectId red = addLayer(*r.db, "RED", 1);
  addLine(*r.db, r.db->getModelSpaceId(), OdGePoint3d(0, 0, 0), OdGePoint3d(100, 0, 0), red);
  addLine(*r.db, r.db->getModelSpaceId(), OdGePoint3d(0, 0, 0), OdGePoint3d(0, 100, 0));
  r.setUp(100, 100);
  ASSERT_TRUE(dynamic_cast<OdGsModelLayoutHelper*>(r.helper.get()));
  EXPECT_EQ(r.helper->numViews(), 1);
  // x axis along the bottom in layer RED's colour, y axis up the left side in white (colour 7 on dark).
  EXPECT_GT(inkIn(r.frame(), QRect(20, 95, 60, 5)), 0);
  EXPECT_EQ(inkIn(r.frame(), QRect(20, 0, 60, 90)), 0);
  EXPECT_GT(countColour(r.frame(), QRect(45, 95, 10, 5), 0xFF0000u), 0) << "layer RED's colour";
  EXPECT_GT(inkIn(r.frame(), QRect(0, 20, 5, 60)), 0);
}

TEST(GsLayouts, LayersOffOrFrozenAreHidden) {
  Rig r;
  OdDbObjectId off = addLayer(*r.db, "OFF", 3, true);
  OdDbObjectId frozen = addLayer(*r.db, "FROZEN", 3, false, true);
  addLine(*r.db, r.db->getModelSpaceId(), OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  addLine(*r.db, r.db->getModelSpaceId(), OdGePoint3d(0, 10, 0), OdGePoint3d(10, 10, 0), off);
  addLine(*r.db, r.db->getModelSpaceId(), OdGePoint3d(0, 5, 0), OdGePoint3d(10, 5, 0), frozen);
  r.setUp(100, 100);
  // Only the bottom line counts for the picture: it sits alone in the middle row band.
  EXPECT_GT(inkIn(r.frame(), QRect(0, 0, 100, 100)), 0);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      if (!isBackground(r.frame().pixel(x, y))) {
        EXPECT_NEAR(y, 50, 2) << "only one line drawn";
      }
}

TEST(GsLayouts, BlockColoursByBlockAndByLayerAndLayerZeroInheritance) {
  Rig r;
  OdDbObjectId blue = addLayer(*r.db, "BLUE", 5);
  auto btr = OdDbBlockTableRecord::createObject();
  btr->name = OdString("B");
  OdDbObjectId bid = r.db->getBlockTableId().safeOpenAs<OdDbBlockTable>(OdDb::kForWrite)->add(btr);
  auto inner = OdDbLine::createObject();
  inner->startPoint = OdGePoint3d(0, 0, 0);
  inner->endPoint = OdGePoint3d(10, 0, 0);
  inner->setLayerId(r.db->getLayerZeroId());
  inner->color = OdCmColor(OdCmColor::kByBlock);
  r.db->addEntity(bid, inner);
  auto ref = OdDbBlockReference::createObject();
  ref->blockTableRecord = bid;
  ref->setLayerId(blue);
  ref->color = OdCmColor::fromIndex(1);
  ref->position = OdGePoint3d(5, 5, 0);
  r.db->addEntity(r.db->getModelSpaceId(), ref);
  // A block inserting itself must not hang.
  auto self = OdDbBlockReference::createObject();
  self->blockTableRecord = bid;
  self->setLayerId(r.db->getLayerZeroId());
  r.db->addEntity(bid, self);
  r.setUp(100, 20);
  EXPECT_GT(countColour(r.frame(), QRect(0, 0, 100, 20), 0xFF0000u), 0) << "by-block colour comes from the insert";
}

// A paper layout with a sheet and three viewports onto model space; layer "HIDE" is frozen in
// the third one.
struct PaperRig : Rig {
  OdDbObjectId hide;
  void build() {
    r().db->setTILEMODE(false);
    hide = addLayer(*db, "HIDE", 2);
    addLine(*db, db->getModelSpaceId(), OdGePoint3d(0, 0, 0), OdGePoint3d(10, 10, 0), hide);
    OdDbObjectId ps = db->getPaperSpaceId();
    auto layout = db->findLayoutNamed(OdString("Layout1")).safeOpenAs<OdDbLayout>(OdDb::kForWrite);
    layout->setPlotPaperUnits(OdDbPlotSettings::kMillimeters);
    layout->setPlotPaperSize(300, 100);
    layout->setPlotPaperMargins(0, 0, 0, 0);
    auto overall = OdDbViewport::createObject();
    overall->number = 1;
    overall->centerPoint = OdGePoint3d(150, 50, 0);
    overall->width = 300;
    overall->height = 100;
    overall->viewCenter = OdGePoint2d(150, 50);
    overall->viewHeight = 100;
    overall->setLayerId(db->getLayerZeroId());
    db->addEntity(ps, overall);
    for (int i = 0; i < 3; ++i) {
      auto vp = OdDbViewport::createObject();
      vp->number = 2 + i;
      vp->centerPoint = OdGePoint3d(50 + 100 * i, 50, 0);
      vp->width = 80;
      vp->height = 80;
      vp->viewCenter = OdGePoint2d(5, 5);
      vp->viewTarget = OdGePoint3d(0, 0, 0);
      vp->viewHeight = 12;
      vp->setLayerId(db->getLayerZeroId());
      if (i == 2) vp->frozenLayers.push_back(hide);
      db->addEntity(ps, vp);
    }
  }
  PaperRig& r() { return *this; }
};

TEST(GsLayouts, PaperLayoutHasTheSheetViewAndOneViewPerViewport) {
  PaperRig r;
  r.build();
  r.setUp(300, 100);
  auto* paper = dynamic_cast<OdGsPaperLayoutHelper*>(r.helper.get());
  ASSERT_TRUE(paper);
  ASSERT_EQ(r.helper->numViews(), 4);
  OdGsDCRect vp;
  r.helper->viewAt(1)->getViewport(vp);
  EXPECT_NEAR(std::min(vp.min.x, vp.max.x), 10 * 300 / 306.0 + 3, 6) << "first frame starts near x = 10 mm";
  // The diagonal shows in the first two viewports and not in the third (frozen there).
  EXPECT_GT(inkIn(r.frame(), QRect(30, 30, 40, 40)), 0);
  EXPECT_GT(inkIn(r.frame(), QRect(130, 30, 40, 40)), 0);
  EXPECT_EQ(inkIn(r.frame(), QRect(230, 30, 40, 40)), 0) << "layer frozen in the third viewport";
}

TEST(GsLayouts, ViewportsFollowTheSheetViewWhenItZooms) {
  PaperRig r;
  r.build();
  r.setUp(300, 100);
  OdGsDCRect before, after;
  r.helper->viewAt(1)->getViewport(before);
  r.helper->viewAt(0)->zoom(2);
  r.helper->update();
  r.helper->viewAt(1)->getViewport(after);
  EXPECT_GT(std::labs(after.max.x - after.min.x), std::labs(before.max.x - before.min.x) * 3 / 2);
}

// The sheet of a turned layout is the paper turned as the printed page has it: the printable
// area starts at the origin, and each quarter turn takes the paper's bottom margin to the left,
// its right margin to the bottom. Before, a quarter turn swapped only left and bottom, and a half
// turn kept the upright margins.
TEST(GsLayouts, TheSheetTurnsWithThePaperAndItsMargins) {
  struct Case {
    int rotation;
    double minX, minY, maxX, maxY;
  };
  // Paper 300 x 100 mm; margins left 1, bottom 2, right 3, top 4.
  for (const Case& c :
       {Case{0, -1, -2, 299, 98}, Case{1, -2, -3, 98, 297}, Case{2, -3, -4, 297, 96}, Case{3, -4, -1, 96, 299}}) {
    SCOPED_TRACE(c.rotation);
    PaperRig r;
    r.build();
    {
      auto layout = r.db->findLayoutNamed(OdString("Layout1")).safeOpenAs<OdDbLayout>(OdDb::kForWrite);
      layout->setPlotPaperMargins(1, 2, 3, 4);
      layout->setPlotRotation(OdDbPlotSettings::PlotRotation(c.rotation));
    }
    r.setUp(300, 300);
    const OdGeExtents3d& sheet = r.helper->viewAt(0)->sheet();
    EXPECT_NEAR(sheet.minPoint().x, c.minX, 1e-9);
    EXPECT_NEAR(sheet.minPoint().y, c.minY, 1e-9);
    EXPECT_NEAR(sheet.maxPoint().x, c.maxX, 1e-9);
    EXPECT_NEAR(sheet.maxPoint().y, c.maxY, 1e-9);
  }
}

TEST(GsLayouts, EmptyDrawingZoomsSanely) {
  Rig r;
  r.setUp(50, 50);
  OdGsView* v = r.helper->viewAt(0);
  EXPECT_TRUE(std::isfinite(v->fieldWidth()) && v->fieldWidth() > 0);
  EXPECT_EQ(inkIn(r.frame(), QRect(0, 0, 50, 50)), 0);
}

}  // namespace

namespace {

// Views set up on a dark screen device and then given a plotting background: the sheet goes white
// and colour 7 draws black on it; back on dark, the sheet is the lighter screen shade again.
TEST(GsLayouts, TheSheetFollowsTheBackgroundSetAfterTheViews) {
  PaperRig r;
  r.build();
  addLine(*r.db, r.db->getPaperSpaceId(), OdGePoint3d(100, 90, 0), OdGePoint3d(200, 90, 0));
  r.setUp(300, 100);
  const QPoint blank(100, 50);  // between two frames, no ink
  EXPECT_EQ(r.frame().pixel(blank) & 0xFFFFFFu, 0x202020u) << "the dark screen's sheet";

  r.helper->setLogicalPalette(odcmAcadLightPalette(), 256);
  r.helper->setBackgroundColor(ODRGB(255, 255, 255));
  r.helper->update();
  EXPECT_EQ(r.frame().pixel(blank) & 0xFFFFFFu, 0xFFFFFFu);
  EXPECT_GT(countColour(r.frame(), QRect(120, 5, 60, 10), 0x000000u), 0) << "colour 7 prints black";

  r.helper->setBackgroundColor(ODRGB(0, 0, 0));
  r.helper->update();
  EXPECT_EQ(r.frame().pixel(blank) & 0xFFFFFFu, 0x202020u);
}

}  // namespace

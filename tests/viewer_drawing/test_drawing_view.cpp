/*
 * Tests CADwgViewerView against drawings built in code by a host-services object installed once
 * for the suite. OpenDrawing reads a file through that host and returns nonzero on success. It
 * builds a model or paper layout helper as the device, and on failure it keeps or drops the
 * previous drawing depending on the error. Most checks grab the widget and count pixels of an
 * exact colour, so results depend on the device palette and on zoom to extents.
 */
#include <fstream>
#include <sstream>

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "kit/db/OdDbCurves.h"
#include "kit/db/OdDbLayout.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/db/OdDbViewport.h"
#include "kit/gs/GsModule.h"
#include "kit/gs/OdGsLayoutHelper.h"
#include "viewer/drawing/ADwgViewerView.h"
#include "viewer/services/HostAppServices.h"

namespace {

// Puts a line on layer zero with an indexed colour; the pixel checks read index 1 as red, 2 as
// yellow and 3 as green.
void addLine(OdDbDatabase& db, const OdDbObjectId& block, OdGePoint3d a, OdGePoint3d b, int aci) {
  auto l = OdDbLine::createObject();
  l->startPoint = a;
  l->endPoint = b;
  l->setLayerId(db.getLayerZeroId());
  l->color = OdCmColor::fromIndex(aci);
  db.addEntity(block, l);
}

// Drawings made in code, named by the file's text: "model" (a red horizontal line over a green
// vertical one), "paper3" (a paper layout with three viewports), "refuse" (the user refuses a
// warning), "circle" (a circle of radius 100 about the origin in a drawing 2000 units wide);
// anything else is unreadable.
class FixtureHost : public CHostAppServices {
public:
  // Reads the whole stream and picks a fixture by prefix, since rfind at position 0 only matches
  // at the start. "refuse" is checked before a database is made and throws UserBreak, the refusal
  // case. Any other text throws eInvalidDrawing.
  OdDbDatabasePtr readFile(OdStreamBuf* stream, bool, bool, const OdString&) override {
    std::string text;
    while (stream && !stream->isEof()) text += char(stream->getByte());
    if (text.rfind("refuse", 0) == 0) throw UserBreak();
    OdDbDatabasePtr db = OdDbDatabase::createWithDefaults();
    if (text.rfind("model", 0) == 0) {
      addLine(*db, db->getModelSpaceId(), OdGePoint3d(0, 0, 0), OdGePoint3d(100, 0, 0), 1);
      addLine(*db, db->getModelSpaceId(), OdGePoint3d(0, 0, 0), OdGePoint3d(0, 50, 0), 3);
      return db;
    }
    if (text.rfind("circle", 0) == 0) {
      auto c = OdDbCircle::createObject();
      c->radius = 100;
      c->setLayerId(db->getLayerZeroId());
      c->color = OdCmColor::fromIndex(7);
      db->addEntity(db->getModelSpaceId(), c);
      // These two short lines at opposite corners stretch the extents to 2000 units, so at extents
      // the 200-unit circle is small on screen.
      addLine(*db, db->getModelSpaceId(), OdGePoint3d(-1000, -1000, 0), OdGePoint3d(-900, -900, 0), 1);
      addLine(*db, db->getModelSpaceId(), OdGePoint3d(1000, 1000, 0), OdGePoint3d(900, 900, 0), 1);
      return db;
    }
    if (text.rfind("paper3", 0) == 0) {
      // Turning TILEMODE off makes the paper layout current, which is why OpenDrawing builds a
      // paper layout helper for this drawing.
      db->setTILEMODE(false);
      addLine(*db, db->getModelSpaceId(), OdGePoint3d(0, 0, 0), OdGePoint3d(10, 10, 0), 2);
      // Four viewports are made. Number 1 is a 300 x 100 sheet viewport centred at (150, 50).
      // Numbers 2 to 4 are 80 x 80 windows centred at x = 50, 150 and 250, each showing 12 units
      // around (5, 5), so the 10-unit diagonal appears in each.
      for (int i = 0; i < 4; ++i) {
        auto vp = OdDbViewport::createObject();
        vp->number = i + 1;
        vp->centerPoint = i == 0 ? OdGePoint3d(150, 50, 0) : OdGePoint3d(50 + 100 * (i - 1), 50, 0);
        vp->width = i == 0 ? 300 : 80;
        vp->height = i == 0 ? 100 : 80;
        vp->viewCenter = i == 0 ? OdGePoint2d(150, 50) : OdGePoint2d(5, 5);
        vp->viewHeight = i == 0 ? 100 : 12;
        vp->setLayerId(db->getLayerZeroId());
        db->addEntity(db->getPaperSpaceId(), vp);
      }
      return db;
    }
    throw OdError(eInvalidDrawing);
  }
};

class DrawingView : public ::testing::Test {
protected:
  // The host is static because the view keeps only a pointer to it, and it must outlive every test
  // in the suite.
  static void SetUpTestSuite() {
    gsRegisterModules();
    static FixtureHost host;
    CADwgViewerView::SetHostServices(&host);
  }

  OdString file(const char* name, const char* text) {
    std::string path = dir.path().toStdString() + "/" + name;
    std::ofstream(path) << text;
    return OdString::fromUtf8(path);
  }

  QImage grab(CADwgViewerView& v) { return v.grab().toImage(); }

  // Both rectangle edges are included, and the alpha byte is masked off before comparing.
  static int count(const QImage& img, const QRect& r, unsigned rgb) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if ((img.pixel(x, y) & 0xFFFFFF) == rgb) ++n;
    return n;
  }

  QTemporaryDir dir;
};

TEST_F(DrawingView, OpensAndShowsTheDrawingAtItsExtents) {
  CADwgViewerView view;
  view.resize(200, 100);
  ASSERT_NE(view.OpenDrawing(file("a.dxf", "model")), 0);
  ASSERT_TRUE(view.m_pDevice);
  EXPECT_TRUE(dynamic_cast<OdGsModelLayoutHelper*>(view.m_pDevice.get()));
  EXPECT_EQ(view.getDatabase(), view.m_pDb.get());
  QImage img = grab(view);
  // 100 x 50 fills 200 x 100 (within the small margin): red along the bottom, green up the left.
  EXPECT_GT(count(img, QRect(40, 94, 120, 6), 0xFF0000), 50);
  EXPECT_GT(count(img, QRect(0, 20, 6, 60), 0x00FF00), 30);
  // No red may appear above the bottom strip, so the line is not drawn higher up.
  EXPECT_EQ(count(img, QRect(40, 0, 120, 80), 0xFF0000), 0);
  // One model viewport: no border settings at all.
  EXPECT_FALSE(view.m_pDevice->viewAt(0)->isViewportBorderVisible());
}

// The earlier zoom(5) would move the red line out of the checked strip; the failed open must show
// the kept drawing at its extents again.
TEST_F(DrawingView, UnreadableFileAfterAGoodOneShowsTheGoodOneAgain) {
  CADwgViewerView view;
  view.resize(200, 100);
  ASSERT_NE(view.OpenDrawing(file("a.dxf", "model")), 0);
  OdDbDatabase* first = view.m_pDb.get();
  view.m_pDevice->viewAt(0)->zoom(5);
  EXPECT_EQ(view.OpenDrawing(file("b.dxf", "garbage")), 0);
  EXPECT_EQ(view.m_pDb.get(), first);
  ASSERT_TRUE(view.m_pDevice);
  EXPECT_GT(count(grab(view), QRect(40, 94, 120, 6), 0xFF0000), 50) << "shown again at its extents";
}

// A failed first open leaves no database but a device with no views. The grab must then be all
// background: 120 x 80 = 9600 black pixels.
TEST_F(DrawingView, UnreadableFileIntoAFreshViewLeavesABareDevice) {
  CADwgViewerView view;
  view.resize(120, 80);
  EXPECT_EQ(view.OpenDrawing(file("b.dxf", "garbage")), 0);
  EXPECT_FALSE(view.m_pDb);
  ASSERT_TRUE(view.m_pDevice);
  EXPECT_EQ(view.m_pDevice->numViews(), 0);
  view.OnZoomAll();  // does nothing
  QImage img = grab(view);
  EXPECT_EQ(count(img, img.rect(), 0x000000), 120 * 80) << "only the background";
}

// A refusal drops the device and printer device even though a good drawing was open. OnZoomAll and
// a grab must cope with both being null.
TEST_F(DrawingView, RefusedWarningLeavesNoDevice) {
  CADwgViewerView view;
  view.resize(120, 80);
  ASSERT_NE(view.OpenDrawing(file("a.dxf", "model")), 0);
  EXPECT_EQ(view.OpenDrawing(file("c.dxf", "refuse")), 0);
  EXPECT_FALSE(view.m_pDevice);
  EXPECT_FALSE(view.m_pPrinterDevice);
  view.OnZoomAll();
  grab(view);
}

// View 0 is the sheet viewport and has no border. Views 1 to 3 get a one-pixel border in palette
// entry 7.
TEST_F(DrawingView, PaperLayoutWithThreeViewportsHasBordersOnViewsOneToThree) {
  CADwgViewerView view;
  view.resize(300, 100);
  ASSERT_NE(view.OpenDrawing(file("p.dxf", "paper3")), 0);
  ASSERT_TRUE(dynamic_cast<OdGsPaperLayoutHelper*>(view.m_pDevice.get()));
  ASSERT_EQ(view.m_pDevice->numViews(), 4);
  EXPECT_FALSE(view.m_pDevice->viewAt(0)->isViewportBorderVisible());
  const ODCOLORREF white = CADwgViewerView::HostServices()->GetDevicePalette()[7];
  for (int i = 1; i < 4; ++i) {
    OdGsView* v = view.m_pDevice->viewAt(i);
    EXPECT_TRUE(v->isViewportBorderVisible()) << i;
    ODCOLORREF c;
    int w;
    v->getViewportBorderProperties(c, w);
    EXPECT_EQ(c, white);
    EXPECT_EQ(w, 1);
  }
  QImage img = grab(view);
  EXPECT_GT(count(img, img.rect(), 0xFFFFFF), 200) << "three white frames";
  EXPECT_GT(count(img, img.rect(), 0xFFFF00), 20) << "the yellow diagonal through the viewports";
}

// A zero width or height leaves the device size as it was, while the valid 80 x 40 size reaches it
// as OdGsDCRect(0, 80, 40, 0).
TEST_F(DrawingView, ZeroSizesDoNotReachTheDevice) {
  CADwgViewerView view;
  view.resize(100, 60);
  ASSERT_NE(view.OpenDrawing(file("a.dxf", "model")), 0);
  OdGsDCRect before, after;
  view.m_pDevice->getSize(before);
  view.OnSize(0, 0, 60);
  view.OnSize(0, 100, 0);
  view.m_pDevice->getSize(after);
  EXPECT_EQ(before, after);
  view.resize(80, 40);
  view.OnSize(0, 80, 40);
  view.m_pDevice->getSize(after);
  EXPECT_EQ(after, OdGsDCRect(0, 80, 40, 0));
}

// The second grab of an unchanged view must reuse the cached frame, so the render count stays the
// same.
TEST_F(DrawingView, RedrawsFromTheDisplayListWithoutRenderingTwice) {
  CADwgViewerView view;
  view.resize(100, 60);
  ASSERT_NE(view.OpenDrawing(file("a.dxf", "model")), 0);
  grab(view);
  long renders = view.m_pDevice->renderCount();
  grab(view);
  EXPECT_EQ(view.m_pDevice->renderCount(), renders) << "an unchanged view presents its cached frame";
}

// The view is shown and exposed so that painting runs; plain is the display list built for the
// view at extents.
TEST_F(DrawingView, AZoomPastTheListsDetailRepaintsByItselfOnceTheFinerListIsMade) {
  CADwgViewerView view;
  view.resize(200, 200);
  ASSERT_NE(view.OpenDrawing(file("circle.dxf", "circle")), 0);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  QCoreApplication::processEvents();
  OdGsView* v = view.m_pDevice->viewAt(0);
  const GsDisplayListPtr plain = v->contents().at(0);
  // Close on the circle's top: its plain chords would show.
  v->setView(OdGePoint3d(0, 100, 1), OdGePoint3d(0, 100, 0), OdGeVector3d(0, 1, 0), 10, 10);
  view.repaint();
  const long renders = view.m_pDevice->renderCount();
  // The worker's list arrives with a repaint nobody asked for.
  EXPECT_TRUE(QTest::qWaitFor([&] { return v->contents().at(0) != plain; }, 60000));
  QTest::qWait(20);
  EXPECT_EQ(view.m_pDevice->renderCount(), renders + 1) << "one repaint for the finer list";
  // Closing the window while a worker runs is clean (ASan, TSan).
  v->setView(OdGePoint3d(0, 100, 1), OdGePoint3d(0, 100, 0), OdGeVector3d(0, 1, 0), 0.05, 0.05);
  view.repaint();
}

}  // namespace

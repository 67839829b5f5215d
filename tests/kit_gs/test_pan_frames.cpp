// A pan by whole pixels keeps the pixels still on screen and draws only the strips it uncovers:
// the frame must be the one a whole redraw at the same view gives.
#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "GsTestUtil.h"
#include "kit/dxf/DxfReader.h"
#include "kit/gs/OdGsLayoutHelper.h"

namespace {

std::string num(double v) { return std::to_string(v); }

// A grid of cells, each with a dashed line, an arc, a circle, text, a solid and a pattern hatch,
// a wide polyline and a line with a lineweight shown: every kind of thing a seam may cut.
std::string panFixture() {
  std::string s = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$LWDISPLAY\n290\n1\n0\nENDSEC\n";
  s += "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLTYPE\n0\nLTYPE\n2\nCONTINUOUS\n70\n0\n72\n65\n73\n0\n40\n0\n"
       "0\nLTYPE\n2\nDASHED\n70\n0\n3\ndashed\n72\n65\n73\n2\n40\n3\n49\n2\n49\n-1\n0\nENDTAB\n"
       "0\nTABLE\n2\nLAYER\n0\nLAYER\n2\n0\n70\n0\n62\n7\n6\nCONTINUOUS\n0\nENDTAB\n0\nENDSEC\n";
  s += "0\nSECTION\n2\nENTITIES\n";
  for (int k = 0; k < 36; ++k) {
    const double x = (k % 6) * 40, y = (k / 6) * 40;
    const std::string colour = "62\n" + std::to_string(1 + k % 6) + "\n";
    auto at = [&](double dx, double dy) { return "10\n" + num(x + dx) + "\n20\n" + num(y + dy) + "\n30\n0\n"; };
    s += "0\nLINE\n8\n0\n6\nDASHED\n" + colour + at(0, 0) + "11\n" + num(x + 33) + "\n21\n" + num(y + 7) + "\n31\n0\n";
    s += "0\nARC\n8\n0\n" + colour + at(10, 20) + "40\n7\n50\n15\n51\n260\n";
    s += "0\nCIRCLE\n8\n0\n" + colour + at(28, 28) + "40\n4.5\n";
    s += "0\nTEXT\n8\n0\n" + colour + at(1, 33) + "40\n3.2\n1\nPan " + std::to_string(k) + "\n";
    const bool solid = k % 2 == 0;
    s += "0\nHATCH\n8\n0\n" + colour + "10\n0\n20\n0\n30\n0\n210\n0\n220\n0\n230\n1\n2\n" +
         (solid ? "SOLID\n70\n1\n" : "USER\n70\n0\n") + "71\n0\n91\n1\n92\n2\n72\n0\n73\n1\n93\n4\n" + "10\n" +
         num(x + 20) + "\n20\n" + num(y + 2) + "\n10\n" + num(x + 34) + "\n20\n" + num(y + 2) + "\n10\n" + num(x + 34) +
         "\n20\n" + num(y + 15) + "\n10\n" + num(x + 20) + "\n20\n" + num(y + 15) + "\n97\n0\n75\n0\n76\n" +
         (solid ? "1\n" : "0\n52\n0\n41\n1\n77\n0\n78\n1\n53\n30\n43\n0\n44\n0\n45\n0\n46\n1.3\n79\n0\n") + "98\n0\n";
    s += "0\nLWPOLYLINE\n8\n0\n" + colour + "90\n3\n70\n0\n43\n1.7\n10\n" + num(x + 2) + "\n20\n" + num(y + 12) +
         "\n42\n0.4\n10\n" + num(x + 14) + "\n20\n" + num(y + 9) + "\n10\n" + num(x + 17) + "\n20\n" + num(y + 30) +
         "\n";
    s += "0\nLINE\n8\n0\n370\n70\n" + colour + at(36, 1) + "11\n" + num(x + 37) + "\n21\n" + num(y + 36) + "\n31\n0\n";
  }
  return s + "0\nENDSEC\n0\nEOF\n";
}

long differing(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  long n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
  return n;
}

// Pixels of `a` whose colour `b` has neither there nor on a neighbouring pixel.
long unmatched(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  long n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y) & 0xFFFFFF;
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx)
          found = b.valid(x + dx, y + dy) && (b.pixel(x + dx, y + dy) & 0xFFFFFF) == p;
      n += !found;
    }
  return n;
}

struct PanScreen {
  OdGiContextForDbDatabase ctx;
  OdGsDevicePtr device = OdSmartPtr<OdGsBitmapDevice>::createObject();
  OdGsLayoutHelperPtr helper;

  bool borders = false;

  // With `borders`, the viewports of a layout show their frames, as the window shows them.
  PanScreen(OdDbDatabase* db, unsigned threads, int w, int h, bool viewportBorders = false) : borders(viewportBorders) {
    ctx.setDatabase(db);
    device->setRenderThreads(threads);
    helper = OdDbGsManager::setupActiveLayoutViews(device.get(), &ctx);
    helper->onSize(OdGsDCRect(0, w, h, 0));
    gsZoomExtents(helper->viewAt(0));
    helper->viewAt(0)->setLineweightToDeviceScale(0.05);
    for (int i = 1; borders && i < helper->numViews(); ++i) {
      helper->viewAt(i)->setViewportBorderVisibility(true);
      helper->viewAt(i)->setViewportBorderProperties(ODRGB(255, 255, 255), 1);
    }
  }
  OdGsView* view() const { return helper->viewAt(0); }
  QImage frame() {
    helper->update();
    return helper->frame().copy();
  }
  // The picture moves by (dx, dy) device pixels, as a drag of the mouse moves it.
  void pan(double dx, double dy) {
    const OdGeMatrix3d toEye = (view()->screenMatrix() * view()->projectionMatrix()).inverse();
    view()->dolly(toEye.transform(OdGeVector3d(-dx, -dy, 0)));
  }
  // A fresh device drawing the whole frame at this screen's view.
  QImage wholeRedraw(OdDbDatabase* db, int w, int h) const {
    PanScreen fresh(db, 1, w, h, borders);
    const OdGsView& v = *view();
    fresh.view()->setView(v.position(), v.target(), v.upVector(), v.fieldWidth(), v.fieldHeight(),
                          v.isPerspective() ? OdGsView::kPerspective : OdGsView::kParallel);
    return fresh.frame();
  }
};

// A pan's frame shows the whole redraw's picture, and drew only the strips it uncovered when the
// old pixels could be kept (else the whole window). Seams show as runs of wrong pixels; a point that
// lies on a pixel's edge within rounding may land on either side in any two renders, which is a
// stray pixel, no more.
void expectTheWholeRedrawsPicture(const QImage& panned, const QImage& whole, long long drawn, double dx, double dy,
                                  bool reused, int w, int h, long strays = 3) {
  EXPECT_LE(differing(panned, whole), strays);
  EXPECT_EQ(unmatched(panned, whole), 0);
  EXPECT_EQ(unmatched(whole, panned), 0);
  if (reused) {
    const long long adx = std::llabs((long long)dx), ady = std::llabs((long long)dy);
    EXPECT_EQ(drawn, adx * h + ady * (w - adx)) << "the strips a pan uncovered";
  } else {
    EXPECT_EQ(drawn, (long long)w * h);
  }
}

TEST(GsPanFrames, PansDrawOnlyTheUncoveredStripsAndShowTheWholeRedrawsPicture) {
  OdDbDatabasePtr db = odReadDxfData(panFixture());
  ASSERT_TRUE(db);
  const int w = 320, h = 200;
  struct Step {
    const char* what;
    double zoom, dx, dy;
    bool reused;  // only the uncovered strips are drawn
  };
  const Step steps[] = {
      {"zoomed in", 4, 0, 0, false},
      {"one pixel right", 1, 1, 0, true},
      {"one pixel up", 1, 0, -1, true},
      {"one pixel diagonally", 1, 1, 1, true},
      {"one pixel back diagonally", 1, -1, -1, true},
      {"diagonally", 1, 37, -21, true},
      {"the other diagonal", 1, -53, 44, true},
      {"along x only", 1, -120, 0, true},
      {"along y only", 1, 0, 90, true},
      {"all but a pixel", 1, w - 1, -(h - 1), true},
      {"a window's width", 1, -w, 0, false},
      {"further than the window", 1, 3 * w + 7, 2 * h, false},
      {"back from afar", 1, -3 * w - 2, -2 * h - 5, false},
      {"by half a pixel", 1, 0.5, 3, false},
      {"back on whole pixels", 1, 2, 0, true},
      {"zoomed out after a pan", 0.8, 0, 0, false},
      {"panned after the zoom", 1, 17, 9, true},
      {"zoomed and panned at once", 1.25, 4, 4, false},
      {"panned again", 1, -3, 2, true},
  };
  for (unsigned threads : {1u, 4u}) {
    PanScreen screen(db.get(), threads, w, h);
    screen.frame();
    for (const Step& s : steps) {
      SCOPED_TRACE(std::string(s.what) + ", threads " + std::to_string(threads));
      if (s.zoom != 1) screen.view()->zoom(s.zoom);
      if (s.dx || s.dy) screen.pan(s.dx, s.dy);
      const QImage panned = screen.frame();
      const QImage whole = screen.wholeRedraw(db.get(), w, h);
      ASSERT_FALSE(panned.isNull());
      if (s.dx < w) {
        ASSERT_GT(inkIn(whole, whole.rect()), 1000) << "the fixture shows";
      }
      expectTheWholeRedrawsPicture(panned, whole, screen.device->lastDrawnPixels(), s.dx, s.dy, s.reused, w, h);
    }
  }
}

}  // namespace

namespace {

// The fixture's model seen on a paper layout "Sheet" of 200 x 120 millimetres through two
// rectangular viewports (one at twice the other's scale), with a red frame on the paper and
// `more` paper-space entities.
std::string panFixtureOnPaper(const std::string& more = "") {
  std::string model = panFixture();
  const std::string entities = model.substr(model.find("0\nSECTION\n2\nENTITIES\n") + 21);
  auto n = [](double v) { return std::to_string(v); };
  auto viewport = [&](const char* handle, int id, double cx, double cy, double w, double h, double vx, double vy,
                      double viewHeight) {
    return std::string("0\nVIEWPORT\n5\n") + handle + "\n330\n1B\n67\n1\n8\n0\n100\nAcDbViewport\n10\n" + n(cx) +
           "\n20\n" + n(cy) + "\n30\n0\n40\n" + n(w) + "\n41\n" + n(h) + "\n68\n1\n69\n" + std::to_string(id) +
           "\n12\n" + n(vx) + "\n22\n" + n(vy) + "\n45\n" + n(viewHeight) + "\n90\n0\n";
  };
  const std::string paper =
      "0\nLWPOLYLINE\n5\n40\n330\n1B\n67\n1\n8\n0\n62\n1\n100\nAcDbEntity\n100\nAcDbPolyline\n90\n4\n70\n1\n"
      "10\n5\n20\n5\n10\n195\n20\n5\n10\n195\n20\n115\n10\n5\n20\n115\n" +
      viewport("41", 2, 60, 60, 100, 100, 120, 120, 240) + viewport("42", 3, 150, 80, 70, 60, 60, 60, 60) + more;
  return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$TILEMODE\n70\n0\n9\n$HANDSEED\n5\nFFFF\n0\nENDSEC\n"
         "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nBLOCK_RECORD\n5\n1\n330\n0\n70\n2\n"
         "0\nBLOCK_RECORD\n5\n1F\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\n*Model_Space\n"
         "0\nBLOCK_RECORD\n5\n1B\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\n*Paper_Space\n"
         "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" +
         paper + entities.substr(0, entities.rfind("0\nENDSEC\n")) +
         "0\nENDSEC\n0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\nC\n330\n0\n3\nACAD_LAYOUT\n350\n1A\n"
         "0\nDICTIONARY\n5\n1A\n330\nC\n3\nModel\n350\n22\n3\nSheet\n350\n1E\n"
         "0\nLAYOUT\n5\n22\n330\n1A\n100\nAcDbPlotSettings\n70\n1024\n100\nAcDbLayout\n1\nModel\n70\n1\n71\n0\n330\n1F"
         "\n"
         "0\nLAYOUT\n5\n1E\n330\n1A\n100\nAcDbPlotSettings\n40\n0\n41\n0\n42\n0\n43\n0\n44\n200\n45\n120\n46\n0\n47\n0"
         "\n"
         "70\n0\n72\n1\n142\n1\n143\n1\n148\n0\n149\n0\n100\nAcDbLayout\n1\nSheet\n70\n1\n71\n1\n330\n1B\n"
         "0\nENDSEC\n0\nEOF\n";
}

TEST(GsPanFrames, APaperLayoutsViewportsMoveWithTheSheet) {
  OdDbDatabasePtr db = odReadDxfData(panFixtureOnPaper());
  ASSERT_TRUE(db);
  const int w = 300, h = 200;
  struct Step {
    const char* what;
    double zoom, dx, dy;
    bool reused;
  };
  const Step steps[] = {
      {"zoomed in", 2.5, 0, 0, false},          {"one pixel right", 1, 1, 0, true},
      {"diagonally", 1, -23, 31, true},         {"a viewport's edge across the window", 1, 140, -60, true},
      {"by half a pixel", 1, 0.5, 0, false},    {"zoomed out", 0.5, 0, 0, false},
      {"panned after the zoom", 1, 9, 4, true},
  };
  PanScreen screen(db.get(), 4, w, h, true);
  ASSERT_GE(screen.helper->numViews(), 3) << "the sheet and two viewports";
  ASSERT_GT(inkIn(screen.frame(), QRect(0, 0, w, h)), 1000);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.zoom != 1) screen.view()->zoom(s.zoom);
    if (s.dx || s.dy) screen.pan(s.dx, s.dy);
    const QImage panned = screen.frame();
    const QImage whole = screen.wholeRedraw(db.get(), w, h);
    ASSERT_FALSE(panned.isNull());
    expectTheWholeRedrawsPicture(panned, whole, screen.device->lastDrawnPixels(), s.dx, s.dy, s.reused, w, h);
  }
}

// A viewport clipped by a pentagon drawn on the paper, and a perspective viewport, besides the two
// rectangular ones.
std::string clippedAndPerspectiveViewports() {
  return "0\nLWPOLYLINE\n5\n43\n330\n1B\n67\n1\n8\n0\n62\n3\n100\nAcDbEntity\n100\nAcDbPolyline\n90\n5\n70\n1\n"
         "10\n118\n20\n10\n10\n182\n20\n12\n10\n184\n20\n40\n10\n150\n20\n47\n10\n120\n20\n35\n"
         "0\nVIEWPORT\n5\n44\n330\n1B\n67\n1\n8\n0\n100\nAcDbViewport\n10\n150\n20\n28\n30\n0\n40\n70\n41\n40\n"
         "68\n1\n69\n4\n12\n100\n22\n90\n45\n80\n90\n65536\n340\n43\n"
         "0\nVIEWPORT\n5\n45\n330\n1B\n67\n1\n8\n0\n100\nAcDbViewport\n10\n40\n20\n95\n30\n0\n40\n60\n41\n40\n"
         "68\n1\n69\n5\n12\n0\n22\n0\n16\n300\n26\n-300\n36\n250\n17\n120\n27\n120\n37\n0\n42\n50\n45\n240\n90\n1\n";
}

// A clipped viewport's pixels, inside its outline and its border along it, move with the sheet as
// a rectangular one's do; so do a perspective viewport's, whose camera a pan of the sheet leaves
// where it is.
TEST(GsPanFrames, ClippedAndPerspectiveViewportsMoveWithTheSheet) {
  OdDbDatabasePtr db = odReadDxfData(panFixtureOnPaper(clippedAndPerspectiveViewports()));
  ASSERT_TRUE(db);
  const int w = 300, h = 200;
  struct Step {
    const char* what;
    double zoom, dx, dy;
    bool reused;
  };
  const Step steps[] = {
      {"zoomed in", 2, 0, 0, false},    {"one pixel left", 1, -1, 0, true},
      {"diagonally", 1, 19, -27, true}, {"the clip outline across the window's edge", 1, -150, 40, true},
      {"back", 1, 131, -13, true},      {"by half a pixel", 1, 0, 0.5, false},
      {"zoomed out", 0.6, 0, 0, false}, {"panned after the zoom", 1, -7, 11, true},
  };
  for (bool borders : {true, false}) {
    SCOPED_TRACE(borders ? "with borders" : "without borders");
    PanScreen screen(db.get(), 4, w, h, borders);
    ASSERT_GE(screen.helper->numViews(), 5) << "the sheet and four viewports";
    ASSERT_FALSE(screen.helper->viewAt(3)->viewportClip().empty()) << "the pentagon clips the third";
    ASSERT_TRUE(screen.helper->viewAt(4)->isPerspective());
    ASSERT_GT(inkIn(screen.frame(), QRect(0, 0, w, h)), 1000);
    for (const Step& s : steps) {
      SCOPED_TRACE(s.what);
      if (s.zoom != 1) screen.view()->zoom(s.zoom);
      if (s.dx || s.dy) screen.pan(s.dx, s.dy);
      const QImage panned = screen.frame();
      const QImage whole = screen.wholeRedraw(db.get(), w, h);
      ASSERT_FALSE(panned.isNull());
      // Four views of the model where the other layout has two: twice the points that may lie on
      // a pixel's edge, and a stray pixel counts twice (where it is and where it is not).
      expectTheWholeRedrawsPicture(panned, whole, screen.device->lastDrawnPixels(), s.dx, s.dy, s.reused, w, h, 6);
    }
  }
}

// In a window's own perspective view a pan moves the camera, and things near it move more than
// things far off: nothing of the last frame is kept.
TEST(GsPanFrames, APerspectiveWindowViewIsDrawnWholeOnAPan) {
  OdDbDatabasePtr db = odReadDxfData(panFixture());
  ASSERT_TRUE(db);
  const int w = 240, h = 160;
  PanScreen screen(db.get(), 4, w, h);
  OdGsView& v = *screen.view();
  v.setView(v.target() + OdGeVector3d(-150, -200, 250), v.target(), OdGeVector3d(0, 0, 1), v.fieldWidth(),
            v.fieldHeight(), OdGsView::kPerspective);
  ASSERT_GT(inkIn(screen.frame(), QRect(0, 0, w, h)), 500);
  for (const QPoint move : {QPoint(1, 0), QPoint(-12, 7)}) {
    screen.pan(move.x(), move.y());
    const QImage panned = screen.frame();
    expectTheWholeRedrawsPicture(panned, screen.wholeRedraw(db.get(), w, h), screen.device->lastDrawnPixels(), move.x(),
                                 move.y(), false, w, h);
  }
}

}  // namespace

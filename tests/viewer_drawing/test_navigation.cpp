/*
 * Tests how the drawing view navigates one fixed drawing: zoom steps, zoom windows, command,
 * middle-button and wheel pans and zooms, key and command routing, the crosshair, pick box and
 * rubber-band overlays, and scaled frames while the wheel turns. The host answers every open with
 * the same rectangle, so results depend only on the camera. Each test opens a file in a 200 x 100
 * view after resetting the drag state, which is static and so shared by every view. The helpers
 * map world points to client pixels and back through the first view's world-to-device matrix, so
 * expectations are in pixels the user sees.
 */
#include <cmath>
#include <fstream>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "kit/db/OdDbCurves.h"
#include "kit/gs/GsModule.h"
#include "viewer/drawing/ADwgViewerView.h"
#include "viewer/services/HostAppServices.h"

namespace {

// Every file is the same drawing: a 100 x 50 rectangle outline from the origin.
class RectangleHost : public CHostAppServices {
public:
  // The stream and name are ignored: each open builds a fresh database holding the four sides.
  OdDbDatabasePtr readFile(OdStreamBuf*, bool, bool, const OdString&) override {
    OdDbDatabasePtr db = OdDbDatabase::createWithDefaults();
    const OdGePoint3d c[] = {{0, 0, 0}, {100, 0, 0}, {100, 50, 0}, {0, 50, 0}};
    for (int i = 0; i < 4; ++i) {
      auto l = OdDbLine::createObject();
      l->startPoint = c[i];
      // The modulo wraps the fourth side back to the first corner, so the outline closes.
      l->endPoint = c[(i + 1) % 4];
      l->setLayerId(db->getLayerZeroId());
      l->color = OdCmColor::fromIndex(1);
      db->addEntity(db->getModelSpaceId(), l);
    }
    return db;
  }
};

class Navigation : public ::testing::Test {
protected:
  // Runs once for the whole suite; the host is a function-local static so the pointer handed to
  // the view stays valid for every test.
  static void SetUpTestSuite() {
    gsRegisterModules();
    static RectangleHost host;
    CADwgViewerView::SetHostServices(&host);
  }

  void SetUp() override {
    // DragState, DragMode and DragMiddleButton belong to the class, not to one view, so an armed
    // command or half-finished drag from an earlier test would otherwise leak into this one.
    CADwgViewerView::DragState = -1;
    CADwgViewerView::DragMode = CADwgViewerView::DRAG_MODE_NONE;
    CADwgViewerView::DragMiddleButton = 0;
    // The file only has to exist under the path; this host never reads its bytes.
    const std::string path = dir.path().toStdString() + "/r.dxf";
    std::ofstream(path) << "r";
    // Pixel numbers in the tests assume this size, e.g. the view's centre at (100, 50).
    view.resize(200, 100);
    ASSERT_NE(view.OpenDrawing(OdString::fromUtf8(path)), 0);
    ASSERT_TRUE(view.m_pDevice);
  }

  OdGsView* first() { return view.m_pDevice->viewAt(0); }
  // Where a world point shows, in client pixels.
  QPointF device(const OdGePoint3d& p) {
    const OdGePoint3d d = first()->worldToDeviceMatrix().transform(p);
    return QPointF(d.x, d.y);
  }
  // The world point under a client pixel.
  OdGePoint3d world(QPoint p) {
    // Inverts the same matrix, taking the pixel at depth 0.
    return first()->worldToDeviceMatrix().inverse().transform(OdGePoint3d(p.x(), p.y(), 0));
  }
  void mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint at) {
    QMouseEvent e(type, QPointF(at), QPointF(view.mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&view, &e);
  }
  void drag(Qt::MouseButton button, QPoint from, QPoint to) {
    mouse(QEvent::MouseButtonPress, button, button, from);
    // A move halfway lets the drag be under way before it reaches the end, e.g. (50, 40) to (80,
    // 70) passes (65, 55).
    mouse(QEvent::MouseMove, Qt::NoButton, button, (from + to) / 2);
    mouse(QEvent::MouseMove, Qt::NoButton, button, to);
    mouse(QEvent::MouseButtonRelease, button, Qt::NoButton, to);
  }
  void wheel(QPoint at, int delta) {
    // Only the vertical angle delta is set; 120 is one notch, which the wheel tests show as one
    // 0.9 step.
    QWheelEvent e(QPointF(at), QPointF(view.mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &e);
  }
  // A snapshot of what the navigation commands change, so a test can compare the camera before and
  // after.
  struct Camera {
    OdGePoint3d target;
    double width, height;
  };
  Camera camera() { return {first()->target(), first()->fieldWidth(), first()->fieldHeight()}; }
  void expectSame(const Camera& a, const Camera& b) {
    // EXPECT_DOUBLE_EQ allows only a few units in the last place, so an operation meant to change
    // nothing must leave the camera practically untouched.
    EXPECT_DOUBLE_EQ(a.width, b.width);
    EXPECT_DOUBLE_EQ(a.height, b.height);
    EXPECT_DOUBLE_EQ(a.target.x, b.target.x);
    EXPECT_DOUBLE_EQ(a.target.y, b.target.y);
  }

  QTemporaryDir dir;
  CADwgViewerView view;
};

// Zoom in multiplies the field by 0.9 and zoom out divides by 0.9, so in then out returns to the
// start and a second out gives the width over 0.9.
TEST_F(Navigation, ZoomInAndOutScaleTheFieldByNineTenths) {
  const Camera before = camera();
  view.OnZoomIn();
  EXPECT_NEAR(first()->fieldWidth(), before.width * 0.9, 1e-9);
  EXPECT_NEAR(first()->fieldHeight(), before.height * 0.9, 1e-9);
  view.OnZoomOut();
  EXPECT_NEAR(first()->fieldWidth(), before.width, 1e-9);
  EXPECT_NEAR(first()->fieldHeight(), before.height, 1e-9);
  view.OnZoomOut();
  EXPECT_NEAR(first()->fieldWidth(), before.width / 0.9, 1e-9);
}

TEST_F(Navigation, ZoomWindowCentresTheWindowAndFitsItsLargerSide) {
  // This window is 80 x 40 pixels, the same 2:1 shape as the 200 x 100 view, so its width and
  // height fit together.
  const QPoint a(40, 20), b(120, 60);
  const OdGePoint3d wa = world(a), wb = world(b);
  const OdGePoint3d middle = world((a + b) / 2);
  view.ZoomWindow(a.x(), a.y(), b.x(), b.y());
  const QPointF centre = device(middle);
  EXPECT_NEAR(centre.x(), 100, 0.5);
  EXPECT_NEAR(centre.y(), 50, 0.5);
  // Field = the window's eye size scaled by the smaller of the two ratios.
  EXPECT_NEAR(first()->fieldWidth(), std::fabs(wb.x - wa.x), 1e-6);
  EXPECT_NEAR(first()->fieldHeight(), std::fabs(wb.y - wa.y), 1e-6);
  const QPointF da = device(wa), db = device(wb);
  EXPECT_NEAR(std::fabs(db.x() - da.x()), 200, 0.5) << "the window's width fills the view";
}

TEST_F(Navigation, ZoomWindowOfAnotherShapeFitsItsLongerSide) {
  struct Case {
    QPoint a, b;
    bool widthFills;
  };
  // The first window is 80 x 20, wider than the view's 2:1, so its width fills the 200 pixels; the
  // second is 20 x 80, taller, so its height fills the 100.
  for (const Case& c : {Case{{20, 40}, {100, 60}, true}, Case{{90, 10}, {110, 90}, false}}) {
    // Each case starts from the extents, so the world corners are measured on the same camera.
    view.OnZoomAll();
    const OdGePoint3d wa = world(c.a), wb = world(c.b);
    view.ZoomWindow(c.a.x(), c.a.y(), c.b.x(), c.b.y());
    const QPointF da = device(wa), db = device(wb);
    if (c.widthFills) {
      EXPECT_NEAR(first()->fieldWidth(), std::fabs(wb.x - wa.x), 1e-6);
      EXPECT_NEAR(std::fabs(db.x() - da.x()), 200, 0.5);
      EXPECT_LT(std::fabs(db.y() - da.y()), 100);
    } else {
      EXPECT_NEAR(first()->fieldHeight(), std::fabs(wb.y - wa.y), 1e-6);
      EXPECT_NEAR(std::fabs(db.y() - da.y()), 100, 0.5);
      EXPECT_LT(std::fabs(db.x() - da.x()), 200);
    }
  }
}

TEST_F(Navigation, DegenerateZoomWindowChangesNothing) {
  const Camera before = camera();
  // A window of zero width or zero height is ignored rather than zoomed to.
  view.ZoomWindow(30, 30, 30, 60);
  view.ZoomWindow(30, 30, 90, 30);
  expectSame(camera(), before);
}

TEST_F(Navigation, WindowCommandArmsOneRubberBandDrag) {
  const Camera before = camera();
  drag(Qt::LeftButton, QPoint(20, 20), QPoint(60, 50));
  expectSame(camera(), before);  // a left drag while idle does nothing
  // Arming puts DragState at 0 with window mode; one drag consumes it, so the third drag no longer
  // zooms.
  view.OnZoomWindow();
  EXPECT_EQ(CADwgViewerView::DragState, 0);
  EXPECT_EQ(CADwgViewerView::DragMode, CADwgViewerView::DRAG_MODE_WINDOW);
  // The band corners come in any order.
  drag(Qt::LeftButton, QPoint(60, 50), QPoint(20, 20));
  EXPECT_LT(first()->fieldWidth(), before.width);
  EXPECT_EQ(CADwgViewerView::DragState, -1);
  EXPECT_EQ(CADwgViewerView::DragMode, CADwgViewerView::DRAG_MODE_NONE);
  const Camera zoomed = camera();
  drag(Qt::LeftButton, QPoint(10, 10), QPoint(90, 70));
  expectSame(camera(), zoomed);
}

TEST_F(Navigation, MoveDragPansByTheMouseDelta) {
  const QPoint from(50, 40), to(80, 70);
  // The world point under the press must end exactly under the release pixel, which checks both
  // the pan's direction and its size.
  const OdGePoint3d grabbed = world(from);
  view.OnZoomMove();
  EXPECT_EQ(CADwgViewerView::DragMode, CADwgViewerView::DRAG_MODE_MOVE);
  drag(Qt::LeftButton, from, to);
  const QPointF now = device(grabbed);
  EXPECT_NEAR(now.x(), to.x(), 1e-6);
  EXPECT_NEAR(now.y(), to.y(), 1e-6);
  EXPECT_EQ(CADwgViewerView::DragMode, CADwgViewerView::DRAG_MODE_NONE);
}

TEST_F(Navigation, MoveAlongOneAxisOnlyDoesNotPanAndEndsTheMove) {
  const Camera before = camera();
  view.OnZoomMove();
  // A pan along x alone, then y alone, moves nothing, yet the first one still ends the move mode.
  drag(Qt::LeftButton, QPoint(50, 40), QPoint(90, 40));
  expectSame(camera(), before);
  EXPECT_EQ(CADwgViewerView::DragMode, CADwgViewerView::DRAG_MODE_NONE);
  view.OnZoomMove();
  drag(Qt::LeftButton, QPoint(50, 40), QPoint(50, 10));
  expectSame(camera(), before);
}

TEST_F(Navigation, MiddleButtonPansWithoutACommand) {
  const QPoint from(30, 30), to(10, 70);
  const OdGePoint3d grabbed = world(from);
  // No command is armed: the middle button pans by itself and leaves the drag state idle after
  // release.
  drag(Qt::MiddleButton, from, to);
  const QPointF now = device(grabbed);
  EXPECT_NEAR(now.x(), to.x(), 1e-6);
  EXPECT_NEAR(now.y(), to.y(), 1e-6);
  EXPECT_EQ(CADwgViewerView::DragMiddleButton, 0);
  EXPECT_EQ(CADwgViewerView::DragState, -1);
}

TEST_F(Navigation, WheelZoomKeepsThePointUnderTheCursor) {
  // Two corners and the centre: the zoom pivots about the cursor, so the world point under it
  // stays on its pixel for both directions.
  for (const QPoint at : {QPoint(5, 5), QPoint(190, 90), QPoint(100, 50)}) {
    const OdGePoint3d under = world(at);
    const double width = first()->fieldWidth();
    wheel(at, 120);
    EXPECT_NEAR(first()->fieldWidth(), width * 0.9, 1e-9);
    QPointF now = device(under);
    EXPECT_NEAR(now.x(), at.x(), 1e-6);
    EXPECT_NEAR(now.y(), at.y(), 1e-6);
    wheel(at, -120);
    EXPECT_NEAR(first()->fieldWidth(), width, 1e-9);
    now = device(under);
    EXPECT_NEAR(now.x(), at.x(), 1e-6);
    EXPECT_NEAR(now.y(), at.y(), 1e-6);
  }
}

// A fine wheel or a touchpad sends many small turns: they zoom by the angle, so eight turns of
// 15 units are one notch, and half a notch back undoes four of them.
TEST_F(Navigation, WheelZoomFollowsTheAngleTurned) {
  const QPoint at(100, 50);
  struct Step {
    int delta, times;
    double factor;  // of the field width, after these turns
  };
  // Each step scales the width left by the one before by 0.9 to the power of total delta over 120,
  // e.g. -120 three times gives 0.9^-3 = 1/0.729.
  for (const Step& s : {Step{120, 1, 0.9}, Step{15, 8, 0.9}, Step{-60, 1, 1 / std::sqrt(0.9)}, Step{1, 120, 0.9},
                        Step{240, 1, 0.81}, Step{-120, 3, 1 / 0.729}}) {
    const double width = first()->fieldWidth();
    for (int i = 0; i < s.times; ++i) wheel(at, s.delta);
    EXPECT_NEAR(first()->fieldWidth() / width, s.factor, 1e-9) << s.delta << " x " << s.times;
  }
}

TEST_F(Navigation, MiddleDoubleClickZoomsToExtents) {
  // The camera right after opening is the extents the double-click must return to.
  const Camera extents = camera();
  view.OnZoomIn();
  view.Pan(13, 7);
  mouse(QEvent::MouseButtonDblClick, Qt::MiddleButton, Qt::MiddleButton, QPoint(10, 10));
  const Camera now = camera();
  EXPECT_NEAR(now.width, extents.width, 1e-9);
  EXPECT_NEAR(now.target.x, extents.target.x, 1e-9);
  EXPECT_NEAR(now.target.y, extents.target.y, 1e-9);
}

TEST_F(Navigation, ZoomCommandsOnAViewWithoutADrawingDoNothing) {
  // This view never opened a drawing: every zoom, pan and wheel turn must be tolerated and must
  // not create a device.
  CADwgViewerView empty;
  empty.resize(50, 50);
  empty.OnZoomIn();
  empty.OnZoomOut();
  empty.ZoomWindow(1, 1, 20, 20);
  empty.Pan(5, 5);
  empty.OnZoomAll();
  QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                false);
  QApplication::sendEvent(&empty, &e);
  EXPECT_FALSE(empty.m_pDevice);
}

TEST_F(Navigation, AViewOutsideTheFrameIgnoresPageKeysAndTyping) {
  OdDbDatabase* db = view.m_pDb.get();
  QTest::keyClick(&view, Qt::Key_PageDown);
  QTest::keyClick(&view, Qt::Key_PageUp);
  view.OnNextFile();
  view.OnPrevFile();
  QTest::keyClicks(&view, QStringLiteral("zoom"));
  QTest::keyClick(&view, Qt::Key_Return);
  QTest::keyClick(&view, Qt::Key_Escape);
  // Flushes any queued handling before the database is compared.
  QApplication::processEvents();
  EXPECT_EQ(view.m_pDb.get(), db);
  // Both command ids are still handled by the view, but reported disabled.
  for (unsigned id : {32811u, 32812u}) {
    CCmdUI ui(id);
    EXPECT_TRUE(view.OnCmdMsg(id, &ui));
    EXPECT_FALSE(ui.m_bEnabled) << id;
  }
}

// The marks: drawn over the cached frame of the device, which is not rendered again for them.
class Overlays : public Navigation {
protected:
  void SetUp() override {
    Navigation::SetUp();
    // The window is shown, activated and focused because the crosshair appears only with focus;
    // the grab renders once so a cached frame exists before any mouse move.
    view.show();
    QApplication::setActiveWindow(&view);
    view.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    ASSERT_TRUE(view.hasFocus());
    view.grab();
  }
  // Counts pixels whose RGB bits are all set, masking off alpha; the rectangle's bounds are
  // inclusive.
  static int whiteIn(const QImage& img, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if ((img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) ++n;
    return n;
  }
};

TEST_F(Overlays, CrosshairAndPickBoxFollowTheMouseOverTheCachedFrame) {
  const long renders = view.m_pDevice->renderCount();
  mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, QPoint(70, 30));
  EXPECT_TRUE(view.m_bCrosshairShown);
  EXPECT_EQ(view.m_ptCrosshair, QPoint(70, 30));
  EXPECT_TRUE(view.m_bPickBoxShown);
  EXPECT_EQ(view.cursor().shape(), Qt::BlankCursor);
  QImage img = view.grab().toImage();
  EXPECT_GE(whiteIn(img, QRect(0, 30, 200, 1)), 190) << "a line across the width";
  EXPECT_GE(whiteIn(img, QRect(70, 0, 1, 100)), 95) << "and one across the height";
  // The box reaches 3 pixels each side of the cursor: at (70, 30) its left side is x = 67 over y =
  // 27 to 33, seven pixels.
  EXPECT_EQ(whiteIn(img, QRect(67, 27, 1, 7)), 7) << "the pick box's left side";
  mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, QPoint(120, 60));
  img = view.grab().toImage();
  // Up to two white pixels are tolerated where the new overlay crosses the old row.
  EXPECT_LE(whiteIn(img, QRect(0, 30, 200, 1)), 2) << "the old line is gone";
  EXPECT_GE(whiteIn(img, QRect(0, 60, 200, 1)), 190);
  // The overlays were redrawn twice without a single new render of the drawing.
  EXPECT_EQ(view.m_pDevice->renderCount(), renders);
}

TEST_F(Overlays, RubberBandShowsWhileDraggingAndNoPickBoxWhileArmed) {
  view.OnZoomWindow();
  mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, QPoint(20, 20));
  EXPECT_FALSE(view.m_bPickBoxShown);
  EXPECT_TRUE(view.m_bCrosshairShown);
  mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(20, 20));
  mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(25, 25));
  mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(150, 80));
  EXPECT_EQ(CADwgViewerView::DragState, 2);
  EXPECT_EQ(CADwgViewerView::DragLast, QPoint(150, 80));
  const QImage img = view.grab().toImage();
  // A dotted outline: about every other pixel of the top side.
  const int dots = whiteIn(img, QRect(40, 20, 100, 1));
  EXPECT_GT(dots, 30);
  EXPECT_LT(dots, 70);
  mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(150, 80));
  EXPECT_EQ(CADwgViewerView::DragState, -1);
}

// With another widget focused a mouse move shows no overlay and keeps the system cursor.
TEST_F(Overlays, NoCrosshairWithoutTheFocus) {
  QWidget other;
  other.setFocusPolicy(Qt::StrongFocus);
  other.show();
  QApplication::setActiveWindow(&other);
  other.setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_FALSE(view.hasFocus());
  mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, QPoint(70, 30));
  EXPECT_FALSE(view.m_bCrosshairShown);
  EXPECT_FALSE(view.m_bPickBoxShown);
  EXPECT_NE(view.cursor().shape(), Qt::BlankCursor);
}

}  // namespace

namespace {

// Whether the frame on screen is a stand-in, after the paint a wheel turn asked for.
bool paintedStandIn(CADwgViewerView& view) {
  // The grab forces the paint the wheel asked for before the device's frame kind is read.
  view.grab();
  return view.m_pDevice->isStandInFrame();
}

}  // namespace

// While the wheel turns over a drawing whose whole frames are too slow to follow, the window shows
// the last whole frame scaled; once the wheel rests it draws the true frame. Frames fast enough
// are always drawn true.
TEST_F(Navigation, AWheelOverASlowDrawingShowsStandInsUntilItRests) {
  const QPoint at(60, 40);
  // A whole frame is drawn first, so a scaled one has something to come from.
  view.grab();
  wheel(at, 120);
  EXPECT_FALSE(paintedStandIn(view)) << "a small drawing's frames follow the wheel";

  // A rest time of 30 ms and a wait of 60 ms make sure the rest timer has fired before the check.
  view.m_dStandInFromMs = -1;  // every frame counts as slow
  view.m_nWheelRestMs = 30;
  wheel(at, 120);
  EXPECT_TRUE(paintedStandIn(view));
  wheel(at, 240);
  EXPECT_TRUE(paintedStandIn(view)) << "still turning";
  const long renders = view.m_pDevice->renderCount();
  QTest::qWait(60);  // the wheel rests
  QApplication::processEvents();
  const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_FALSE(view.m_pDevice->isStandInFrame());
  EXPECT_GT(view.m_pDevice->renderCount(), renders);
  // The true frame, as a device that never showed a stand-in draws it.
  view.m_pDevice->invalidate();
  view.m_pDevice->update();
  EXPECT_EQ(shown, view.m_pDevice->frame().convertToFormat(QImage::Format_RGB32));
}

// The drawing view on a scaled screen: this binary runs once per QT_SCALE_FACTOR (see
// CMakeLists.txt), and every expectation is written in screen (device) pixels of that scale.
#include <cmath>
#include <cstdlib>
#include <fstream>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "kit/db/OdDbCurves.h"
#include "kit/gs/GsModule.h"
#include "kit/gs/OdGsLayoutHelper.h"
#include "viewer/drawing/ADwgViewerView.h"
#include "viewer/services/HostAppServices.h"

namespace {

// Every file is the same drawing: a 100 x 50 red rectangle with a red cross through its middle.
class CrossHost : public CHostAppServices {
public:
  OdDbDatabasePtr readFile(OdStreamBuf*, bool, bool, const OdString&) override {
    OdDbDatabasePtr db = OdDbDatabase::createWithDefaults();
    const OdGePoint3d c[] = {{0, 0, 0}, {100, 0, 0}, {100, 50, 0}, {0, 50, 0}};
    auto add = [&db](const OdGePoint3d& a, const OdGePoint3d& b) {
      auto l = OdDbLine::createObject();
      l->startPoint = a;
      l->endPoint = b;
      l->setLayerId(db->getLayerZeroId());
      l->color = OdCmColor::fromIndex(1);
      db->addEntity(db->getModelSpaceId(), l);
    };
    for (int i = 0; i < 4; ++i) add(c[i], c[(i + 1) % 4]);
    add({0, 25, 0}, {100, 25, 0});
    add({50, 0, 0}, {50, 50, 0});
    return db;
  }
};

double ExpectedScale() {
  const char* scale = std::getenv("QT_SCALE_FACTOR");
  return scale && *scale ? std::atof(scale) : 1.0;
}

bool IsLine(QRgb c) { return qRed(c) > 128 && qGreen(c) < 100 && qBlue(c) < 100; }

class ScreenScale : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    gsRegisterModules();
    static CrossHost host;
    CADwgViewerView::SetHostServices(&host);
  }

  void SetUp() override {
    CADwgViewerView::DragState = -1;
    CADwgViewerView::DragMode = CADwgViewerView::DRAG_MODE_NONE;
    CADwgViewerView::DragMiddleButton = 0;
    const std::string path = dir.path().toStdString() + "/cross.dxf";
    std::ofstream(path) << "x";
    view.resize(200, 100);
    ASSERT_NE(view.OpenDrawing(OdString::fromUtf8(path)), 0);
    ASSERT_TRUE(view.m_pDevice);
    ratio = view.devicePixelRatioF();
    // The run's scale must reach the widget, or every check below would hold at 1 only.
    ASSERT_NEAR(ratio, ExpectedScale(), 1e-9);
  }

  OdGsView* first() { return view.m_pDevice->viewAt(0); }
  // Where a world point shows, in device pixels.
  QPointF device(const OdGePoint3d& p) {
    const OdGePoint3d d = first()->worldToDeviceMatrix().transform(p);
    return QPointF(d.x, d.y);
  }
  // The world point shown at a client (logical) point.
  OdGePoint3d worldAtClient(QPointF p) {
    return first()->worldToDeviceMatrix().inverse().transform(OdGePoint3d(p.x() * ratio, p.y() * ratio, 0));
  }
  // What the window shows, in screen pixels.
  QImage shown() { return view.grab().toImage().convertToFormat(QImage::Format_RGB32); }
  void mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint at) {
    QMouseEvent e(type, QPointF(at), QPointF(view.mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&view, &e);
  }

  QTemporaryDir dir;
  CADwgViewerView view;
  double ratio = 1;
};

// The rows (or columns) of a line crossing the image's middle column (or row).
std::vector<int> LineRuns(const QImage& img, bool horizontalLine, int at) {
  std::vector<int> hits;
  const int n = horizontalLine ? img.height() : img.width();
  for (int i = 0; i < n; ++i) {
    const QRgb c = horizontalLine ? img.pixel(at, i) : img.pixel(i, at);
    if (IsLine(c)) hits.push_back(i);
  }
  return hits;
}

TEST_F(ScreenScale, TheDeviceRendersEveryScreenPixelAndThinLinesStayOnePixelWide) {
  const int w = int(std::ceil(200 * ratio - 1e-6)), h = int(std::ceil(100 * ratio - 1e-6));
  OdGsDCRect rect;
  view.m_pDevice->getSize(rect);
  EXPECT_EQ(std::abs(rect.max.x - rect.min.x), w);
  EXPECT_EQ(std::abs(rect.max.y - rect.min.y), h);

  const QImage img = shown();
  ASSERT_EQ(img.size(), QSize(w, h));
  // The cross's lines, away from the crossing and the rectangle: one screen pixel wide each.
  const QPointF middle = device({50, 25, 0});
  const int column = int(device({25, 25, 0}).x());
  const int row = int(device({50, 12.5, 0}).y());
  const std::vector<int> rows = LineRuns(img, true, column);
  const std::vector<int> columns = LineRuns(img, false, row);
  ASSERT_FALSE(rows.empty());
  ASSERT_FALSE(columns.empty());
  // Each crossing of the middle column or row: the cross's line and the rectangle's two sides.
  EXPECT_EQ(rows.size(), 3u) << "three one-pixel lines cross a column";
  EXPECT_EQ(columns.size(), 3u) << "three one-pixel lines cross a row";
  // The middle line is where the kit puts it in device pixels, not at twice a client pixel.
  bool midRow = false, midColumn = false;
  for (int r : rows) midRow |= std::abs(r - middle.y()) <= 1;
  for (int c : columns) midColumn |= std::abs(c - middle.x()) <= 1;
  EXPECT_TRUE(midRow);
  EXPECT_TRUE(midColumn);
}

TEST_F(ScreenScale, ADragPanMovesThePictureByTheClientDistanceInScreenPixels) {
  const QPointF before = device({50, 25, 0});
  // A row through the cross's vertical line, halfway between the middle and the bottom side.
  const int row = int(device({50, 12.5, 0}).y());
  const std::vector<int> columnsBefore = LineRuns(shown(), false, row);

  view.OnZoomMove();
  const QPoint from(60, 40), to(70, 45);  // 10 and 5 client pixels
  mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from);
  mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, from);  // the drag starts
  mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to);
  mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to);

  // By the whole screen pixels nearest the client distance (7.5 screen pixels at 1.5 move 8): the
  // frame keeps what stays on screen and draws only the strips the move uncovered.
  const QPointF after = device({50, 25, 0});
  const double sx = std::round(10 * ratio), sy = std::round(5 * ratio);
  EXPECT_NEAR(after.x() - before.x(), sx, 1e-6);
  EXPECT_NEAR(after.y() - before.y(), sy, 1e-6);
  shown();
  auto* helper = dynamic_cast<OdGsLayoutHelper*>(view.m_pDevice.get());
  ASSERT_TRUE(helper);
  OdGsDCRect rect;
  view.m_pDevice->getSize(rect);
  const long long w = std::labs(rect.max.x - rect.min.x), h = std::labs(rect.max.y - rect.min.y);
  EXPECT_EQ(helper->underlyingDevice()->lastDrawnPixels(), (long long)(sx * h + sy * (w - sx)));
  // On screen: the vertical line moved right by as many screen pixels.
  const std::vector<int> columnsAfter = LineRuns(shown(), false, row + int(sy));
  ASSERT_FALSE(columnsBefore.empty());
  ASSERT_FALSE(columnsAfter.empty());
  auto nearest = [](const std::vector<int>& v, double x) {
    int best = v.front();
    for (int c : v)
      if (std::abs(c - x) < std::abs(best - x)) best = c;
    return best;
  };
  EXPECT_NEAR(nearest(columnsAfter, after.x()) - nearest(columnsBefore, before.x()), sx, 1.0);
}

TEST_F(ScreenScale, WheelZoomKeepsThePointUnderTheCursorAndZoomWindowFillsTheView) {
  struct Case {
    QPoint at;
    int delta;
  };
  for (const Case& c : {Case{{30, 20}, 120}, Case{{170, 85}, -120}, Case{{101, 49}, 240}}) {
    view.OnZoomAll();
    const OdGePoint3d under = worldAtClient(c.at);
    const double width = first()->fieldWidth();
    QWheelEvent e(QPointF(c.at), QPointF(view.mapToGlobal(c.at)), QPoint(), QPoint(0, c.delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &e);
    EXPECT_NE(first()->fieldWidth(), width);
    const QPointF now = device(under);
    // Within the rounding of the centre to a screen pixel, shrunk by the zoom.
    EXPECT_NEAR(now.x(), c.at.x() * ratio, 0.5) << c.at.x() << "," << c.at.y();
    EXPECT_NEAR(now.y(), c.at.y() * ratio, 0.5) << c.at.x() << "," << c.at.y();
  }

  view.OnZoomAll();
  const QPoint a(40, 20), b(120, 60);
  const OdGePoint3d wa = worldAtClient(a), wb = worldAtClient(b);
  view.ZoomWindow(a.x(), a.y(), b.x(), b.y());
  const QPointF da = device(wa), db = device(wb);
  // The window's middle comes to the view's middle and its width fills the view's screen pixels.
  EXPECT_NEAR((da.x() + db.x()) / 2, 100 * ratio, 0.5);
  EXPECT_NEAR((da.y() + db.y()) / 2, 50 * ratio, 0.5);
  EXPECT_NEAR(std::fabs(db.x() - da.x()), 200 * ratio, 0.5);
}

}  // namespace

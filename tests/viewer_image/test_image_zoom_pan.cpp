/*
 * Exercises the image view's zoom, fit, pan and paint logic by calling its handlers directly
 * through the shared ImageViewTest fixture, whose client area the cases take as 200 x 100. Each
 * test sets m_dZoom and the offsets m_nOffsetX and m_nOffsetY, calls a handler such as OnZoomIn,
 * FitToWindow or the mouse handlers, and checks the new values. Paint renders the view to an
 * image, and Quadrants gives a four-colour picture so its pixels show which part is in view. Other
 * tests cover saturation at extreme zooms, the fit switch kept in the profile, command routing,
 * resizing, and a metafile drawn at zooms beyond int range.
 */
#include <QApplication>
#include <QFile>
#include <QResizeEvent>
#include <climits>

#include "ImageViewFixture.h"
#include "res/CommandIds.h"
#include "tests/imaging/MetafileFixtures.h"
#include "uikit/CommandEvent.h"
#include "viewer/image/ImageViewMath.h"

namespace {

// Four quadrants, so a paint shows which part of the image is in view.
QImage Quadrants(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  QPainter p(&image);
  p.fillRect(0, 0, w / 2, h / 2, Qt::red);
  // w - w / 2 gives the right half any odd column: for w = 5 the left part is 2 columns and the
  // right 3.
  p.fillRect(w / 2, 0, w - w / 2, h / 2, Qt::green);
  p.fillRect(0, h / 2, w / 2, h - h / 2, Qt::blue);
  p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::yellow);
  return image;
}

// One zoom step: image size, zoom and offsets before, the direction, and the zoom and offsets
// expected after.
struct ZoomCase {
  const char* name;
  int iw, ih;
  double zoom;
  int offX, offY;
  bool zoomIn;
  double wantZoom;
  int wantX, wantY;
};

}  // namespace

using ImageZoomTest = ImageViewTest;

// The expected offsets move by half the client size times the old zoom times 0.1, truncated toward
// zero: "offsets carry on" gives -37 - 100*2*0.1 = -57 and -20 - 50*2*0.1 = -30; "out from a
// fraction" gives -3 + 11 = 8 and -3 + 5.5 = 2.5, truncated to 2.
TEST_F(ImageZoomTest, StepsMoveTheOffsetsAndScaleTheZoom) {
  // Client area 200 x 100.
  const ZoomCase cases[] = {
      {"small image stays centred", 100, 50, 1.0, 0, 0, true, 1.1, 0, 0},
      {"large image in", 400, 300, 1.0, 0, 0, true, 1.1, -10, -5},
      {"large image out", 400, 300, 1.0, 0, 0, false, 0.9, 10, 5},
      {"equal width keeps the offset", 200, 300, 1.0, 0, 0, true, 1.1, -10, -5},
      {"offsets carry on", 400, 300, 2.0, -37, -20, true, 2.2, -57, -30},
      {"truncation toward zero", 400, 300, 1.1, 0, 0, true, 1.1 * 1.1, -11, -5},
      {"out from a fraction", 400, 300, 1.1, -3, -3, false, 1.1 - 1.1 * 0.1, 8, 2},
      {"narrow image resets only x", 100, 300, 1.0, 7, -8, true, 1.1, 0, -13},
  };
  for (const ZoomCase& c : cases) {
    SCOPED_TRACE(c.name);
    ShowRaster(c.iw, c.ih);
    m_view.m_dZoom = c.zoom;
    m_view.m_nOffsetX = c.offX;
    m_view.m_nOffsetY = c.offY;
    // An axis where the image is narrower than the view goes back to 0, as in "narrow image resets
    // only x", while an image exactly as wide as the view still moves.
    c.zoomIn ? m_view.OnZoomIn() : m_view.OnZoomOut();
    EXPECT_DOUBLE_EQ(m_view.m_dZoom, c.wantZoom);
    EXPECT_EQ(m_view.m_nOffsetX, c.wantX);
    EXPECT_EQ(m_view.m_nOffsetY, c.wantY);
  }
}

TEST_F(ImageZoomTest, RepeatedStepsCompoundAndActualSizeResets) {
  ShowRaster(400, 300);
  m_view.OnZoomIn();
  m_view.OnZoomIn();
  EXPECT_DOUBLE_EQ(m_view.m_dZoom, 1.1 * 1.1);
  m_view.OnZoomAll();
  EXPECT_EQ(m_view.m_dZoom, 1.0);
  EXPECT_EQ(m_view.m_nOffsetX, 0);
  EXPECT_EQ(m_view.m_nOffsetY, 0);
  // Zooming out subtracts a tenth rather than dividing by 1.1: 1.0 to 0.9, then 0.9 - 0.09.
  m_view.OnZoomOut();
  m_view.OnZoomOut();
  EXPECT_EQ(m_view.m_dZoom, 0.9 - 0.9 * 0.1);
}

TEST_F(ImageZoomTest, ExtremeZoomsPaintWithoutOverflow) {
  m_view.ResetImage();
  ASSERT_TRUE(m_view.m_image.CreateFromHBITMAP(Quadrants(400, 300)));
  // A thousand steps of 1.1 reach about 2.5e41, and the x offset holds at INT_MIN instead of
  // wrapping.
  for (int i = 0; i < 1000; ++i) m_view.OnZoomIn();
  EXPECT_GT(m_view.m_dZoom, 1e40);
  EXPECT_EQ(m_view.m_nOffsetX, INT_MIN);
  QImage shown = Paint();
  // The image still overflows the view on both sides, so panning stays possible on both axes.
  EXPECT_TRUE(m_view.m_bPanX && m_view.m_bPanY);
  // Dragging further left holds at the end of the range instead of wrapping around.
  m_view.OnLButtonDown(QPoint(0, 0));
  m_view.OnMouseMove(QPoint(-100, -100));
  EXPECT_EQ(m_view.m_nOffsetX, INT_MIN);
  EXPECT_EQ(m_view.m_nOffsetY, INT_MIN);
  m_view.OnLButtonUp(QPoint(-100, -100));
  // At offset 0 the image's top-left pixel fills the view.
  m_view.m_nOffsetX = 0;
  m_view.m_nOffsetY = 0;
  shown = Paint();
  // At offset 0 the scaled red top-left quadrant covers the whole view, from (0, 0) to (199, 99).
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::red));
  EXPECT_EQ(shown.pixelColor(199, 99), QColor(Qt::red));

  // Ten thousand steps of 0.9 shrink the image to nothing, so the view centre shows only the
  // background.
  for (int i = 0; i < 10000; ++i) m_view.OnZoomOut();
  EXPECT_LT(m_view.m_dZoom, 1e-300);
  m_view.m_crBkColor = 0;
  shown = Paint();
  EXPECT_EQ(shown.pixelColor(100, 50), QColor(Qt::black));
}

// With fit on, the zoom is min(1, view width / image width, view height / image height): 400x100
// in 200x100 gives 0.5, 100x400 gives 0.25; fit off or a 0x0 view leaves 1.0, and every case
// resets the x offset from 5 to 0.
TEST_F(ImageZoomTest, FitNeverEnlargesAndFitsBothSides) {
  struct FitCase {
    const char* name;
    int iw, ih, fit;
    QSize window;
    double want;
  } const cases[] = {
      {"small image at actual size", 100, 50, 1, {200, 100}, 1.0},
      {"wide image", 400, 100, 1, {200, 100}, 0.5},
      {"tall image", 100, 400, 1, {200, 100}, 0.25},
      {"fit off", 400, 400, 0, {200, 100}, 1.0},
      {"window without area", 400, 400, 1, {0, 0}, 1.0},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_view.resize(c.window);
    ShowRaster(c.iw, c.ih);
    m_view.m_bFitToWindow = c.fit;
    m_view.m_nOffsetX = 5;
    m_view.FitToWindow();
    EXPECT_DOUBLE_EQ(m_view.m_dZoom, c.want);
    EXPECT_EQ(m_view.m_nOffsetX, 0);
  }
  // With no image, fitting leaves the zoom at 1.0.
  m_view.resize(200, 100);
  m_view.ResetImage();
  m_view.FitToWindow();
  EXPECT_EQ(m_view.m_dZoom, 1.0);
}

// The switch comes from PrgOption/ImageAdjust once, in OnInitialUpdate; every OnFitImage flips it
// and writes it back.
TEST_F(ImageZoomTest, FitSwitchIsReadOnceAndSavedOnEveryToggle) {
  CProfile::WriteInt("PrgOption", "ImageAdjust", 0);
  CProfile::WriteInt("PrgOption", "BkColor", 0x0000FF);  // red as 0x00BBGGRR
  m_view.OnInitialUpdate();
  EXPECT_EQ(m_view.m_bFitToWindow, 0);
  // With the image yet to be shown, (5, 5) gives the background colour read from the profile.
  EXPECT_EQ(Paint().pixelColor(5, 5), QColor(255, 0, 0));

  ShowRaster(400, 400);
  m_view.m_dZoom = 3.0;
  // Turning fit on for 400x400 in 200x100 gives min(1, 0.5, 0.25) = 0.25, replacing the zoom of 3.
  m_view.OnFitImage();
  EXPECT_EQ(m_view.m_bFitToWindow, 1);
  EXPECT_EQ(CProfile::GetInt("PrgOption", "ImageAdjust", -1), 1);
  EXPECT_DOUBLE_EQ(m_view.m_dZoom, 0.25);
  EXPECT_EQ(QueryCommandState(&m_view, ID_IMAGE_FIT).m_nCheck, 1);

  m_view.OnFitImage();
  EXPECT_EQ(CProfile::GetInt("PrgOption", "ImageAdjust", -1), 0);
  EXPECT_EQ(m_view.m_dZoom, 1.0);  // switching off shows actual size
  EXPECT_EQ(QueryCommandState(&m_view, ID_IMAGE_FIT).m_nCheck, 0);
}

TEST_F(ImageZoomTest, SmallImageIsCentredOnTheBackground) {
  m_view.m_crBkColor = 0xFF0000;  // blue
  ShowRaster(100, 50, Qt::red);
  const QImage shown = Paint();
  EXPECT_FALSE(m_view.m_bPanX || m_view.m_bPanY);
  // A 100x50 image in 200x100 sits at (50, 25)-(149, 74); each probe lies one pixel either side of
  // that box.
  EXPECT_EQ(shown.pixelColor(49, 25), QColor(Qt::blue));
  EXPECT_EQ(shown.pixelColor(50, 25), QColor(Qt::red));
  EXPECT_EQ(shown.pixelColor(149, 74), QColor(Qt::red));
  EXPECT_EQ(shown.pixelColor(150, 74), QColor(Qt::blue));
  EXPECT_EQ(shown.pixelColor(100, 75), QColor(Qt::blue));
  EXPECT_EQ(m_view.cursor().shape(), Qt::CrossCursor);
  // The window's own paint goes through the memory bitmap to the same picture.
  const QImage painted = m_view.grab().toImage();
  EXPECT_EQ(painted.pixelColor(49, 25), QColor(Qt::blue));
  EXPECT_EQ(painted.pixelColor(50, 25), QColor(Qt::red));
  EXPECT_EQ(painted.pixelColor(150, 74), QColor(Qt::blue));
}

TEST_F(ImageZoomTest, DragStopsAtTheImageEdges) {
  m_view.ResetImage();
  ASSERT_TRUE(m_view.m_image.CreateFromHBITMAP(Quadrants(400, 300)));
  Paint();
  ASSERT_TRUE(m_view.m_bPanX && m_view.m_bPanY);
  // Paint leaves the closed hand; OnSetCursor with no button held sets the open hand.
  EXPECT_EQ(m_view.cursor().shape(), Qt::ClosedHandCursor);
  m_view.OnSetCursor();
  EXPECT_EQ(m_view.cursor().shape(), Qt::OpenHandCursor);

  m_view.OnLButtonDown(QPoint(100, 50));
  m_view.OnSetCursor();
  EXPECT_EQ(m_view.cursor().shape(), Qt::ClosedHandCursor);
  // A drag far past the edge holds each offset at view size minus image size, here -200 on both
  // axes.
  m_view.OnMouseMove(QPoint(-5000, -5000));
  EXPECT_EQ(m_view.m_nOffsetX, 200 - 400);
  EXPECT_EQ(m_view.m_nOffsetY, 100 - 300);
  QImage shown = Paint();
  EXPECT_EQ(shown.pixelColor(199, 99), QColor(Qt::yellow));  // bottom-right corner in view

  // Moving back by 10 and 3 pixels from the last point moves each offset by the same amount from
  // the limit: -190 and -197.
  m_view.OnMouseMove(QPoint(-4990, -4997));
  EXPECT_EQ(m_view.m_nOffsetX, -190);
  EXPECT_EQ(m_view.m_nOffsetY, -197);
  // Dragging the other way holds at 0, with the red top-left corner back in view.
  m_view.OnMouseMove(QPoint(5000, 5000));
  EXPECT_EQ(m_view.m_nOffsetX, 0);
  EXPECT_EQ(m_view.m_nOffsetY, 0);
  shown = Paint();
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::red));

  m_view.OnLButtonUp(QPoint(5000, 5000));
  EXPECT_EQ(m_view.cursor().shape(), Qt::OpenHandCursor);
  // After the button is released the view has no capture, so moves change nothing.
  m_view.OnMouseMove(QPoint(0, 0));  // no capture: nothing moves
  EXPECT_EQ(m_view.m_nOffsetX, 0);
  EXPECT_EQ(m_view.m_nOffsetY, 0);
}

TEST_F(ImageZoomTest, ImageAsWideAsTheWindowPansOnlyVertically) {
  m_view.ResetImage();
  ASSERT_TRUE(m_view.m_image.CreateFromHBITMAP(Quadrants(200, 300)));
  QImage shown = Paint();
  EXPECT_FALSE(m_view.m_bPanX);
  EXPECT_TRUE(m_view.m_bPanY);
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::red));  // drawn from the left edge
  m_view.OnLButtonDown(QPoint(50, 50));
  // The drag of (-50, -50) moves only y, since x cannot pan.
  m_view.OnMouseMove(QPoint(0, 0));
  EXPECT_EQ(m_view.m_nOffsetX, 0);
  EXPECT_EQ(m_view.m_nOffsetY, -50);
}

TEST_F(ImageZoomTest, ResizingRecentresAndKeepsTheZoom) {
  ShowRaster(400, 300);
  m_view.m_dZoom = 1.7;
  m_view.m_nOffsetX = -30;
  m_view.m_nOffsetY = -40;
  // Any resize recentres by zeroing both offsets but leaves the zoom as it was.
  QResizeEvent resize(QSize(300, 150), QSize(200, 100));
  QApplication::sendEvent(&m_view, &resize);
  EXPECT_EQ(m_view.m_nOffsetX, 0);
  EXPECT_EQ(m_view.m_nOffsetY, 0);
  EXPECT_EQ(m_view.m_dZoom, 1.7);
}

TEST_F(ImageZoomTest, CommandsReachTheirHandlers) {
  ShowRaster(400, 300);
  EXPECT_TRUE(SendCommand(&m_view, ID_IMAGE_ZOOM_IN));
  EXPECT_DOUBLE_EQ(m_view.m_dZoom, 1.1);
  EXPECT_TRUE(SendCommand(&m_view, ID_IMAGE_ZOOM_OUT));
  // Routed commands hit the same handlers: out from 1.1 subtracts 0.11.
  EXPECT_DOUBLE_EQ(m_view.m_dZoom, 1.1 - 0.11);
  EXPECT_TRUE(SendCommand(&m_view, ID_IMAGE_ZOOM_ALL));
  EXPECT_EQ(m_view.m_dZoom, 1.0);
  const int before = m_view.m_bFitToWindow;
  EXPECT_TRUE(SendCommand(&m_view, ID_IMAGE_FIT));
  EXPECT_NE(m_view.m_bFitToWindow, before);
}

// A metafile (a red rectangle over the picture's (9.6, 9.6)-(48, 28.8) pixels, text beside it)
// keeps its geometry at zooms whose rectangles no int could hold.
TEST_F(ImageZoomTest, MetafileKeepsItsPlaceAtAnyZoom) {
  WmfBuilder w;
  w.record(0x02FC, Bytes().u16(0).u32(0x0000FF).u16(0));  // red brush
  w.record(0x012D, Bytes().u16(0));
  w.record(0x02FA, Bytes().u16(5).i16(0).i16(0).u32(0));  // null pen
  w.record(0x012D, Bytes().u16(1));
  w.record(0x041B, Bytes().i16(300).i16(500).i16(100).i16(100));
  Bytes font;
  font.i16(-200).i16(0).i16(0).i16(0).i16(400).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0);
  font.raw(QByteArray("DejaVu Sans", 12));
  w.record(0x02FB, font);
  w.record(0x012D, Bytes().u16(2));
  w.record(0x0521, Bytes().i16(2).raw(QByteArray("HI")).i16(600).i16(600));
  const QString path = m_dir.filePath("pic.wmf");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(w.build(0, 0, 1000, 1000, 1000));
  }
  m_view.ResetImage();
  ASSERT_TRUE(m_view.LoadImageFile(path));
  // At zoom 1 the 96-pixel picture is centred, 52 pixels in on x and 2 on y, so picture point (30,
  // 20) lands at (82, 22).
  ASSERT_EQ(m_view.m_picture.GetWidth(), 96);
  m_view.m_crBkColor = 0;

  struct Case {
    double zoom;
    QPoint at;  // the picture point (30, 20) lands here
  } const cases[] = {{1.0, {52 + 30, 2 + 20}}, {4.0, {30 * 4 - 92, 20 * 4 - 92}}, {1e7, {100, 50}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    m_view.m_dZoom = c.zoom;
    m_view.m_nOffsetX = 0;
    m_view.m_nOffsetY = 0;
    // Past a zoom of a million the offsets are chosen so picture point (30, 20) lands at view
    // point (100, 50); Truncate turns the large doubles into the int offsets.
    if (c.zoom > 1e6) {
      m_view.m_nOffsetX = imageview::Truncate(100 - 30 * c.zoom);
      m_view.m_nOffsetY = imageview::Truncate(50 - 20 * c.zoom);
    }
    const QImage shown = Paint();
    if (c.zoom == 4.0) {
      // Larger than the view: drawn from its origin, so the point sits at its zoomed place.
      EXPECT_EQ(shown.pixelColor(30 * 4, 20 * 4), QColor(Qt::red));
    } else {
      EXPECT_EQ(shown.pixelColor(c.at), QColor(Qt::red));
    }
  }
  // Zoom 1e15 with both offsets at INT_MIN must paint to the end; no pixel is checked.
  m_view.m_dZoom = 1e15;
  m_view.m_nOffsetX = INT_MIN;
  m_view.m_nOffsetY = INT_MIN;
  Paint();
}

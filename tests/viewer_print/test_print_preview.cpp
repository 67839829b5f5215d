#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>

#include "fw/PrintLoop.h"
#include "fw/PrintPreviewWnd.h"
#include "fw/WinApp.h"
#include "kit/db/OdDbCurves.h"
#include "kit/db/OdDbLayout.h"
#include "kit/db/OdDbSymbolTable.h"
#include "viewer/drawing/ADwgViewerView.h"
#include "viewer/print/DrawingPrint.h"

#include "PrintTestSupport.h"
#include "tests/common/ShownWhole.h"

namespace {

constexpr double kStep = kLinesSheetStep, kFirst = kLinesSheetFirst;
constexpr double kSheetW = kLinesSheetWidth, kSheetH = kLinesSheetHeight;

class PrintPreviewTest : public DrawingPrintBase {
protected:
  void SetUp() override {
    DrawingPrintBase::SetUp();
    db = LinesSheet();
    context.setDatabase(db.get());
    SetupPdfPrinter(printer, "page.pdf", 1200, QPageSize::A2, QPageLayout::Landscape);
  }

  // The preview window on the print routine, as the print loop builds it.
  std::unique_ptr<CPrintPreviewWnd> preview(bool bitmap) {
    UseBitmapPath(bitmap);
    return std::make_unique<CPrintPreviewWnd>(
        &printer,
        [this](QPainter& painter, unsigned page, const CPrintPreviewWnd::Progress& progress) {
          if (page != 1) return false;
          ++pagesPainted;
          paintedPixels += qint64(painter.device()->width()) * painter.device()->height();
          PaintPreviewPage(painter, progress);
          return true;
        },
        [](unsigned page) { return page == 1; });
  }

  int pagesPainted = 0;
  qint64 paintedPixels = 0;
};

bool dark(QRgb c) { return qGray(c) < 128; }

// Every line of the sheet shows in the preview at 40%, 75% and 100%, on both paths: a thin line
// is drawn in the preview's own pixels, never drawn at the printer's 1200 dpi and shrunk.
TEST_F(PrintPreviewTest, EveryLineOfTheSheetShowsAtEachZoom) {
  for (bool bitmap : {true, false})
    for (int zoom : {40, 75, 100}) {
      SCOPED_TRACE(testing::Message() << (bitmap ? "bitmap " : "vector ") << zoom << "%");
      printerDevice.release();
      auto wnd = preview(bitmap);
      wnd->resize(1000, 800);
      wnd->show();
      wnd->SetZoomPercent(zoom);
      ASSERT_TRUE(WaitPreviewComplete(*wnd));
      const QImage& image = wnd->PaintedImage();
      const QRect at = wnd->PaintedRect();
      ASSERT_FALSE(image.isNull());
      const double k = wnd->PageScale() * 1200 / 25.4;  // page pixels per millimetre
      // Along a row between two horizontal lines (and a column between two vertical ones) inside
      // what is painted, each line shows within a pixel.
      // The gap between two lines nearest the middle of what is painted, in painted pixels.
      auto gapNearMiddle = [&](double pageFrom, double pageTo, auto toPixel, int length) {
        int best = -1;
        for (double v = kFirst + kStep / 2; v < pageTo; v += kStep) {
          const int p = toPixel(v);
          if (v > pageFrom && p >= 0 && p < length &&
              (best < 0 || std::abs(p - length / 2) < std::abs(best - length / 2)))
            best = p;
        }
        return best;
      };
      const int col = gapNearMiddle(
          kFirst, kSheetW - 10, [&](double x) { return int(x * k) - at.left(); }, image.width());
      const int row = gapNearMiddle(
          kFirst, kSheetH - 10, [&](double y) { return int((kSheetH - y) * k) - at.top(); }, image.height());
      ASSERT_GE(col, 0);
      ASSERT_GE(row, 0);
      int vertical = 0, horizontal = 0;
      for (double x = kFirst; x < kSheetW - 5; x += kStep) {
        const int px = int(x * k) - at.left();
        if (px < 1 || px >= image.width() - 1) continue;
        ++vertical;
        EXPECT_TRUE(dark(image.pixel(px - 1, row)) || dark(image.pixel(px, row)) || dark(image.pixel(px + 1, row)))
            << "vertical line at x " << x << " mm";
      }
      for (double y = kFirst; y < kSheetH - 5; y += kStep) {
        const int py = int((kSheetH - y) * k) - at.top();
        if (py < 1 || py >= image.height() - 1) continue;
        ++horizontal;
        EXPECT_TRUE(dark(image.pixel(col, py - 1)) || dark(image.pixel(col, py)) || dark(image.pixel(col, py + 1)))
            << "horizontal line at y " << y << " mm";
      }
      EXPECT_GT(vertical, 10);
      EXPECT_GT(horizontal, 10);
      wnd->close();
    }
}

// A preview paints what the window shows, in screen pixels, whatever the printer's resolution:
// an A2 page at 1200 dpi is 28,000 x 20,000 printer pixels, the window a few hundred thousand.
TEST_F(PrintPreviewTest, PaintsNoMoreThanTheWindowShows) {
  auto wnd = preview(true);
  wnd->resize(800, 600);
  wnd->show();
  wnd->SetZoomPercent(100);
  ASSERT_TRUE(WaitPreviewComplete(*wnd));
  const qint64 shown = qint64(wnd->width() + 2 * 128) * (wnd->height() + 2 * 128);
  EXPECT_GE(pagesPainted, 1);
  EXPECT_LE(paintedPixels, shown * pagesPainted);
  EXPECT_LE(qint64(wnd->PaintedImage().width()) * wnd->PaintedImage().height(), shown);
}

// Zooming while a page is painted starts it again at the new zoom, and the page comes out whole;
// stopping leaves what was painted on screen.
TEST_F(PrintPreviewTest, ZoomingWhilePaintingRestartsAndStopKeepsWhatIsPainted) {
  auto wnd = preview(true);
  wnd->resize(1000, 800);
  wnd->show();
  wnd->SetZoomPercent(40);
  int calls = 0;
  QTimer::singleShot(0, wnd.get(), [&] { ++calls, wnd->SetZoomPercent(75); });
  ASSERT_TRUE(WaitPreviewComplete(*wnd));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(wnd->ZoomPercent(), 75);
  EXPECT_DOUBLE_EQ(wnd->PageScale(), 0.75 * wnd->logicalDpiX() / 1200.0);

  wnd->SetZoomPercent(100);
  QTimer::singleShot(0, wnd.get(), [&] { wnd->OnStop(); });
  QElapsedTimer clock;
  clock.start();
  while (!wnd->PaintedRect().isValid() && clock.elapsed() < 20000) QTest::qWait(5);
  QTest::qWait(50);
  EXPECT_FALSE(wnd->IsPageComplete());
}

// Next and previous page show that page, painted afresh (nothing of the page left stays), and
// stop at the first page and at the last one the document has.
TEST_F(PrintPreviewTest, NextAndPreviousPageShowTheirPageAndStopAtTheEnds) {
  const QRgb colours[] = {qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200)};
  CPrintPreviewWnd wnd(
      &printer,
      [&](QPainter& painter, unsigned page, const CPrintPreviewWnd::Progress&) {
        if (page < 1 || page > 3) return false;
        painter.fillRect(QRectF(0, 0, 1e6, 1e6), QColor(colours[page - 1]));
        return true;
      },
      [](unsigned page) { return page >= 1 && page <= 3; });
  wnd.resize(600, 500);
  wnd.show();
  const auto shown = [&] {
    EXPECT_TRUE(WaitPreviewComplete(wnd));
    const QImage& image = wnd.PaintedImage();
    return image.isNull() ? QRgb(0) : image.pixel(image.width() / 2, image.height() / 2);
  };
  EXPECT_EQ(shown(), colours[0]);
  struct Step {
    void (CPrintPreviewWnd::*command)();
    unsigned page;
  } steps[] = {{&CPrintPreviewWnd::OnNextPage, 2}, {&CPrintPreviewWnd::OnNextPage, 3},
               {&CPrintPreviewWnd::OnNextPage, 3}, {&CPrintPreviewWnd::OnPrevPage, 2},
               {&CPrintPreviewWnd::OnPrevPage, 1}, {&CPrintPreviewWnd::OnPrevPage, 1}};
  for (const Step& step : steps) {
    (wnd.*step.command)();
    EXPECT_EQ(wnd.CurrentPage(), step.page);
    EXPECT_EQ(shown(), colours[step.page - 1]) << "page " << step.page;
    if (step.page == 2) ShootScreenIfAsked(&wnd, QStringLiteral("preview-page-2"));
  }
}

// A long print shows a progress window whose "취소" stops it: fewer tiles than the page has are
// printed, and the half-written PDF file is removed.
TEST_F(PrintPreviewTest, ALongPrintCanBeCancelledAndLeavesNoHalfFile) {
  CWinApp app("test");
  QPrinter& out = *app.GetPrinter();
  SetupPdfPrinter(out, "cancelled.pdf", 300, QPageSize::A4, QPageLayout::Portrait, false);
  CADwgViewerView view;
  view.resize(300, 200);
  view.m_pDb = db;
  view.AttachDatabase();
  view.SetupDevice(true);
  UseBitmapPath(true);
  QTimer cancel;
  bool cancelled = false;
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    if (auto* progress = view.findChild<QProgressDialog*>(); progress && !cancelled) {
      progress->cancel();
      cancelled = true;
    }
  });
  cancel.start(1);
  EXPECT_FALSE(RunPrintLoop(&view, true, false));
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(QFile::exists(dir.filePath("cancelled.pdf")));
}

}  // namespace

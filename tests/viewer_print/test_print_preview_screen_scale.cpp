// The print preview on a scaled screen: this binary runs once per QT_SCALE_FACTOR (see
// CMakeLists.txt), and every expectation is written in screen (device) pixels of that scale.
#include <cmath>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include "fw/PrintPreviewWnd.h"

#include "PrintTestSupport.h"
#include "tests/common/ShownWhole.h"

namespace {

double ExpectedScale() {
  const char* scale = std::getenv("QT_SCALE_FACTOR");
  return scale && *scale ? std::atof(scale) : 1.0;
}

bool Dark(QRgb c) { return qGray(c) < 128; }

// The runs of dark pixels along a row or a column of an image: where each starts and how long it is.
struct DarkRun {
  int at, length;
};
std::vector<DarkRun> DarkRuns(const QImage& img, bool alongRow, int index, int from, int to) {
  std::vector<DarkRun> runs;
  for (int i = from; i < to; ++i) {
    const bool dark = Dark(alongRow ? img.pixel(i, index) : img.pixel(index, i));
    if (!dark) continue;
    if (!runs.empty() && runs.back().at + runs.back().length == i)
      ++runs.back().length;
    else
      runs.push_back({i, 1});
  }
  return runs;
}

class PreviewScreenScale : public DrawingPrintBase {
protected:
  void SetUp() override {
    DrawingPrintBase::SetUp();
    db = LinesSheet();
    // Lines one pixel wide, whatever the zoom: no lineweights.
    OdDbLayoutPtr layout = db->currentLayoutId().openAs<OdDbLayout>(OdDb::kForWrite);
    layout->setPrintLineweights(false);
    layout->setShowPlotStyles(false);
    context.setDatabase(db.get());
    SetupPdfPrinter(printer, "page.pdf", 1200, QPageSize::A2, QPageLayout::Landscape);
  }

  // The page as the window shows it, in screen pixels.
  static QImage Shown(CPrintPreviewWnd& wnd) {
    auto* scroll = wnd.findChild<QScrollArea*>();
    return scroll ? scroll->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
  }
};

// The sheet's thin lines show one screen pixel wide, as far apart on the screen as the zoom puts
// them: the page is painted at the screen's own pixels, not at window pixels and stretched. The
// same for a painter drawing hairlines of its own, and for the drawing on both print paths.
TEST_F(PreviewScreenScale, ThinLinesShowOneScreenPixelWideAtTheirPlace) {
  enum class Painter { Hairlines, Bitmap, Vector };
  for (Painter kind : {Painter::Hairlines, Painter::Bitmap, Painter::Vector}) {
    SCOPED_TRACE(kind == Painter::Hairlines ? "hairlines" : kind == Painter::Bitmap ? "bitmap" : "vector");
    printerDevice.release();
    UseBitmapPath(kind == Painter::Bitmap);
    const double stepPrinter = kLinesSheetStep / 25.4 * 1200;  // printer pixels between two lines
    CPrintPreviewWnd wnd(
        &printer,
        [&](QPainter& painter, unsigned page, const CPrintPreviewWnd::Progress& progress) {
          if (page != 1) return false;
          if (kind == Painter::Hairlines) {
            painter.setPen(QPen(Qt::black, 0));
            const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
            for (double x = 0; x < paper.width(); x += stepPrinter) painter.drawLine(QPointF(x, 0), QPointF(x, 1e6));
            for (double y = 0; y < paper.height(); y += stepPrinter) painter.drawLine(QPointF(0, y), QPointF(1e6, y));
            return true;
          }
          PaintPreviewPage(painter, progress);
          return true;
        },
        [](unsigned page) { return page == 1; });
    wnd.resize(900, 700);
    wnd.show();
    wnd.SetZoomPercent(100);
    ASSERT_TRUE(WaitPreviewComplete(wnd));
    const double ratio = wnd.devicePixelRatioF();
    // The run's scale must reach the window, or every check below would hold at 1 only.
    ASSERT_NEAR(ratio, ExpectedScale(), 1e-9);

    // What is painted covers its part of the page with a screen pixel for each one there.
    const QImage& painted = wnd.PaintedImage();
    const QRect at = wnd.PaintedRect();
    EXPECT_EQ(painted.width(), int(std::ceil(at.width() * ratio - 1e-6)));
    EXPECT_EQ(painted.height(), int(std::ceil(at.height() * ratio - 1e-6)));

    const QImage shown = Shown(wnd);
    ASSERT_FALSE(shown.isNull());
    const double apart = stepPrinter * wnd.PageScale() * ratio;  // screen pixels between two lines
    // The middle of the window lies on the page at this zoom: a row and a column through it, each
    // halfway between two lines, cross the other way's lines.
    for (bool alongRow : {true, false}) {
      SCOPED_TRACE(alongRow ? "vertical lines along a row" : "horizontal lines along a column");
      const int length = alongRow ? shown.width() : shown.height();
      const int across = alongRow ? shown.height() : shown.width();
      // A row (or column) near the middle that runs between two lines: the one with the fewest dark
      // pixels of those within a line's distance.
      int index = across / 2, fewest = -1;
      for (int i = across / 2 - int(apart); i <= across / 2 + int(apart); ++i) {
        int dark = 0;
        for (const DarkRun& run : DarkRuns(shown, alongRow, i, length / 4, length * 3 / 4)) dark += run.length;
        if (fewest < 0 || dark < fewest) fewest = dark, index = i;
      }
      const std::vector<DarkRun> runs = DarkRuns(shown, alongRow, index, length / 4, length * 3 / 4);
      ASSERT_GE(runs.size(), 4u);
      for (const DarkRun& run : runs) EXPECT_EQ(run.length, 1) << "line at screen pixel " << run.at;
      for (size_t i = 1; i < runs.size(); ++i)
        EXPECT_NEAR(runs[i].at - runs[i - 1].at, apart, 1.0) << "lines at " << runs[i - 1].at << " and " << runs[i].at;
    }
    for (QWidget* control : wnd.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (control->isVisible()) ExpectShownWhole(control);
    ShootScreenIfAsked(&wnd, QStringLiteral("preview-scale"));
    wnd.close();
  }
}

}  // namespace

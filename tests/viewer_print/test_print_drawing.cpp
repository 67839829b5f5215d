#include <cmath>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "kit/db/OdDbCurves.h"
#include "kit/db/OdDbFaces.h"
#include "kit/db/OdDbLayout.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/dxf/DxfReader.h"
#include "tests/common/TestPaths.h"
#include "viewer/print/DrawingPrint.h"

#include "PrintTestSupport.h"

namespace {

// Two filled squares: red over (0,0)-(100,100), blue over (150,150)-(200,200).
OdDbDatabasePtr readFixture() {
  std::ifstream in(testDataDir() / "two_squares_r12.dxf", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return odReadDxfData(s.str());
}

// Plots the window (0,0)-(200,200) fitted onto the sheet, without margins.
void setWindowFit(OdDbDatabase& db, int rotation) {
  auto block = db.getModelSpaceId().openAs<OdDbBlockTableRecord>();
  ASSERT_TRUE(block);
  auto layout = block->getLayoutId().openAs<OdDbLayout>(OdDb::kForWrite);
  ASSERT_TRUE(layout);
  layout->setPlotType(OdDbPlotSettings::kWindow);
  layout->setPlotWindowArea(0, 0, 200, 200);
  layout->setUseStandardScale(true);
  layout->setStdScaleType(OdDbPlotSettings::kScaleToFit);
  layout->setPlotCentered(false);
  layout->setPlotPaperUnits(OdDbPlotSettings::kMillimeters);
  layout->setPlotPaperMargins(0, 0, 0, 0);
  layout->setPlotOrigin(0, 0);
  layout->setPlotRotation(static_cast<OdDbPlotSettings::PlotRotation>(rotation));
}

class PrintDrawingTest : public DrawingPrintBase {
protected:
  void SetUp() override {
    DrawingPrintBase::SetUp();
    db = readFixture();
    ASSERT_TRUE(db);
    context.setDatabase(db.get());
  }

  void setupPrinter(int dpi) { SetupPdfPrinter(printer, "page.pdf", dpi, QPageSize::A4); }

  // The page as the print routine paints it, at the printer's resolution.
  QImage printToImage(bool bitmap, bool preview = false) {
    UseBitmapPath(bitmap);
    QImage page(printer.pageRect(QPrinter::DevicePixel).size().toSize(), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    DrawingPrintJob job = makeJob(preview);
    EXPECT_TRUE(PrintDrawing(painter, job));
    return page;
  }

  QRgb at(const QImage& page, double xmm, double ymm) const {
    const double k = printer.resolution() / 25.4;
    return page.pixel(int(xmm * k), int(ymm * k));
  }
};

bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80; }
bool isBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 80 && qGreen(c) < 80; }
bool isWhite(QRgb c) { return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240; }

// A4 is 210 x 297 mm: the 200-unit window is scaled by 1.05 and sits on the bottom edge, so the
// red square covers x 0..105, y 192..297 mm and the blue one x 157.5..210, y 87..139.5 mm.
void expectUnrotatedPage(const std::function<QRgb(double, double)>& at) {
  EXPECT_TRUE(isRed(at(52, 245)));
  EXPECT_TRUE(isRed(at(5, 290)));
  EXPECT_TRUE(isBlue(at(184, 113)));
  EXPECT_TRUE(isWhite(at(52, 113)));
  EXPECT_TRUE(isWhite(at(184, 245)));
  EXPECT_TRUE(isWhite(at(100, 40)));  // above the plot
  EXPECT_TRUE(isWhite(at(110, 245)));
}

TEST_F(PrintDrawingTest, VectorAndBitmapPathsPutInkWhereTheDrawingIs) {
  setWindowFit(*db, 0);
  setupPrinter(50);
  const QImage vector = printToImage(false);
  expectUnrotatedPage([&](double x, double y) { return at(vector, x, y); });
  EXPECT_FALSE(printerDevice->properties()->has(u"RasterImage"));

  // The bitmap path at 200 dpi: a page of 2 x 3 tiles.
  printerDevice.release();
  setupPrinter(200);
  const QImage bitmap = printToImage(true);
  EXPECT_TRUE(printerDevice->properties()->has(u"RasterImage"));
  expectUnrotatedPage([&](double x, double y) { return at(bitmap, x, y); });
}

TEST_F(PrintDrawingTest, BitmapTilesJoinWithoutSeams) {
  setWindowFit(*db, 0);
  {
    auto block = db->getModelSpaceId().openAs<OdDbBlockTableRecord>();
    block->getLayoutId().openAs<OdDbLayout>(OdDb::kForWrite)->setPlotWindowArea(0, 0, 100, 100);
  }
  setupPrinter(200);
  // The red square fills the plot area, x 0..210 and y 87..297 mm: the first tile edges lie at
  // x 1000 and 1000 pixels above the bottom edge.
  const QImage page = printToImage(true);
  const int bottom = int(297 * 200 / 25.4);
  for (int i = -12; i < 12; ++i) {
    ASSERT_TRUE(isRed(page.pixel(1000 + i, bottom - 300))) << i;
    ASSERT_TRUE(isRed(page.pixel(1000 + i, bottom - 1000 + i))) << i;
    ASSERT_TRUE(isRed(page.pixel(300, bottom - 1000 + i))) << i;
  }
}

TEST_F(PrintDrawingTest, PrintingAgainReusesTheDeviceAndTheProfileChoiceSticksToIt) {
  setWindowFit(*db, 0);
  setupPrinter(50);
  printToImage(false);
  OdGsDevice* first = printerDevice.get();
  const QImage again = printToImage(true);  // the existing vector device stays
  EXPECT_EQ(printerDevice.get(), first);
  EXPECT_FALSE(printerDevice->properties()->has(u"RasterImage"));
  expectUnrotatedPage([&](double x, double y) { return at(again, x, y); });
  // Lineweights print at the printer's resolution.
  EXPECT_DOUBLE_EQ(printerDevice->viewAt(0)->lineweightToDeviceScale(), 50 / 25.4 * 0.01);
  EXPECT_FALSE(context.isPlotGeneration());
}

TEST_F(PrintDrawingTest, PrintingUpsideDownTurnsThePlotIntoTheTopOfTheSheet) {
  setWindowFit(*db, 2);
  setupPrinter(50);
  for (bool bitmap : {false, true}) {
    printerDevice.release();
    const QImage page = printToImage(bitmap);
    SCOPED_TRACE(bitmap ? "bitmap" : "vector");
    // Turned half round and anchored at the top-right: red at x 105..210, y 0..105 mm.
    EXPECT_TRUE(isRed(at(page, 157, 52)));
    EXPECT_TRUE(isBlue(at(page, 26, 184)));
    EXPECT_TRUE(isWhite(at(page, 26, 52)));
    EXPECT_TRUE(isWhite(at(page, 100, 260)));  // below the plot
  }
}

TEST_F(PrintDrawingTest, ThePdfPrinterGetsTheSamePage) {
  const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
  if (pdftoppm.isEmpty()) GTEST_SKIP() << "pdftoppm not installed";
  setWindowFit(*db, 0);
  setupPrinter(72);
  for (bool bitmap : {false, true}) {
    UseBitmapPath(bitmap);
    printerDevice.release();
    {
      QPainter painter;
      ASSERT_TRUE(painter.begin(&printer));
      DrawingPrintJob job = makeJob(false);
      ASSERT_TRUE(PrintDrawing(painter, job));
      painter.end();
    }
    QProcess run;
    run.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                         QStringLiteral("-singlefile"), dir.filePath("page.pdf"), dir.filePath("page")});
    ASSERT_TRUE(run.waitForFinished(30000));
    QImage page(dir.filePath("page.png"));
    ASSERT_FALSE(page.isNull());
    const double k = 50 / 25.4;
    SCOPED_TRACE(bitmap ? "bitmap" : "vector");
    expectUnrotatedPage([&](double x, double y) { return page.pixel(int(x * k), int(y * k)); });
  }
}

}  // namespace

namespace {

int inkPixels(const QImage& page) {
  int n = 0;
  for (int y = 0; y < page.height(); y += 2)
    for (int x = 0; x < page.width(); x += 2)
      if (!isWhite(page.pixel(x, y))) ++n;
  return n;
}

TEST_F(PrintDrawingTest, APaperLayoutPrintsItsSheetThroughBothPaths) {
  std::ifstream in(testDataDir() / ".." / ".." / "kit_dxf" / "data" / "layouts_r2000.dxf", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  db = odReadDxfData(s.str());
  ASSERT_TRUE(db);
  db->setTILEMODE(false);
  context.setDatabase(db.get());
  setupPrinter(60);
  const QImage vector = printToImage(false);
  printerDevice.release();
  const QImage bitmap = printToImage(true);
  // Both paths draw the same page: they differ in a few edge pixels at most.
  int differ = 0;
  for (int y = 0; y < vector.height(); y += 2)
    for (int x = 0; x < vector.width(); x += 2)
      if (isWhite(vector.pixel(x, y)) != isWhite(bitmap.pixel(x, y))) ++differ;
  EXPECT_LT(differ, inkPixels(vector) / 5 + 10);
}

bool isBlack(QRgb c) { return qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60; }

// A paper layout on A4 (210 x 297 mm, named as drawings name it, no margins): a red square at
// (10,10)-(30,30) and a blue one at (60,110)-(80,130) in paper space, a colour-7 line between them.
class PaperPrintTest : public PrintDrawingTest {
protected:
  void SetUp() override {
    PrintDrawingTest::SetUp();
    db = OdDbDatabase::createWithDefaults();
    db->setTILEMODE(false);
    context.setDatabase(db.get());
    const OdDbObjectId ps = db->getPaperSpaceId();
    auto square = [&](double x, double y, double size, int aci) {
      auto solid = OdDbSolid::createObject();
      solid->points[0] = OdGePoint3d(x, y, 0);
      solid->points[1] = OdGePoint3d(x + size, y, 0);
      solid->points[2] = OdGePoint3d(x, y + size, 0);
      solid->points[3] = OdGePoint3d(x + size, y + size, 0);
      solid->setLayerId(db->getLayerZeroId());
      solid->color = OdCmColor::fromIndex(aci);
      db->addEntity(ps, solid);
    };
    square(10, 10, 20, 1);
    square(60, 110, 20, 5);
    auto line = OdDbLine::createObject();
    line->startPoint = OdGePoint3d(30, 30, 0);
    line->endPoint = OdGePoint3d(60, 110, 0);
    line->setLayerId(db->getLayerZeroId());
    line->color = OdCmColor::fromIndex(7);
    db->addEntity(ps, line);
    auto layout = db->currentLayoutId().openAs<OdDbLayout>(OdDb::kForWrite);
    ASSERT_TRUE(layout);
    SetSheetAtFullSize(*layout, "ISO_A4_(210.00_x_297.00_MM)", 210, 297);
  }
  // A black pixel within two pixels of a point on the page (millimetres).
  bool blackNear(const QImage& page, double xmm, double ymm) const {
    const double k = printer.resolution() / 25.4;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (isBlack(page.pixel(int(xmm * k) + dx, int(ymm * k) + dy))) return true;
    return false;
  }
  OdDbLayoutPtr layout() { return db->currentLayoutId().openAs<OdDbLayout>(OdDb::kForWrite); }
  QImage printed(bool bitmap, bool preview) {
    printerDevice.release();
    return printToImage(bitmap, preview);
  }
};

// The bounding box of what is not white.
QRect inkBox(const QImage& page) {
  QRect box;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (!isWhite(page.pixel(x, y))) box |= QRect(x, y, 1, 1);
  return box;
}

// The layout at 1:1: the sheet is white wherever nothing is drawn, and colour 7 prints black,
// through both paths, printed and previewed.
TEST_F(PaperPrintTest, TheSheetIsWhiteAndColourSevenBlackOnEveryPath) {
  setupPrinter(50);
  for (bool bitmap : {false, true})
    for (bool preview : {false, true}) {
      SCOPED_TRACE(testing::Message() << (bitmap ? "bitmap" : "vector") << (preview ? " preview" : " print"));
      const QImage page = printed(bitmap, preview);
      EXPECT_TRUE(isWhite(at(page, 105, 150))) << std::hex << at(page, 105, 150);
      EXPECT_TRUE(isWhite(at(page, 150, 250)));
      EXPECT_TRUE(isRed(at(page, 20, 297 - 20)));
      EXPECT_TRUE(isBlue(at(page, 70, 297 - 120)));
      EXPECT_TRUE(blackNear(page, 45, 297 - 70));
    }
}

// "Extents" plots what paper space holds, fitted to the page, not the model's extents.
TEST_F(PaperPrintTest, ExtentsOfAPaperLayoutFillThePage) {
  {
    auto l = layout();
    l->setPlotType(OdDbPlotSettings::kExtents);
    l->setStdScaleType(OdDbPlotSettings::kScaleToFit);
  }
  // Stored extents that say something else are not believed.
  db->header().pExtMin = OdGePoint3d(0, 0, 0);
  db->header().pExtMax = OdGePoint3d(1000, 1000, 0);
  setupPrinter(50);
  for (bool bitmap : {false, true}) {
    SCOPED_TRACE(bitmap ? "bitmap" : "vector");
    const QImage page = printed(bitmap, false);
    const double k = 50 / 25.4;
    // The paper extents are 70 x 120: fitted to the 297 mm height they are 173 mm wide.
    const QRect box = inkBox(page);
    EXPECT_NEAR(box.height(), 297 * k, 3);
    EXPECT_NEAR(box.width(), 70 * 297 / 120.0 * k, 3);
    EXPECT_TRUE(isRed(at(page, 10, 290)));
  }
}

// A big circle on the sheet of a drawing whose model is far larger than the sheet (a site plan
// and its A4 title sheet): its curve is cut as finely as the printed page needs on both paths, as
// the screen cuts it for its zoom, not as finely as the whole model needs (a visible polygon).
TEST_F(PaperPrintTest, ABigCircleOnTheSheetPrintsRoundOnEveryPath) {
  auto circle = OdDbCircle::createObject();
  circle->center = OdGePoint3d(105, 150, 0);
  circle->radius = 80;
  circle->setLayerId(db->getLayerZeroId());
  circle->color = OdCmColor::fromIndex(7);
  db->addEntity(db->getPaperSpaceId(), circle);
  db->header().extMin = OdGePoint3d(0, 0, 0);
  db->header().extMax = OdGePoint3d(200000, 100000, 0);
  const int dpi = 100;
  setupPrinter(dpi);
  const double k = dpi / 25.4;
  for (bool bitmap : {false, true})
    for (bool preview : {false, true}) {
      SCOPED_TRACE(testing::Message() << (bitmap ? "bitmap" : "vector") << (preview ? " preview" : " print"));
      const QImage page = printed(bitmap, preview);
      // Along rays from the centre, the curve's ink nearest the true circle lies on it (a ray
      // may slip between the pixels of a one-pixel diagonal line: their neighbours count).
      const double cx = 105 * k, cy = (297 - 150) * k, r = 80 * k;
      const auto inked = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if (page.valid(x + dx, y + dy) && isBlack(page.pixel(x + dx, y + dy))) return true;
        return false;
      };
      double worst = 0;
      for (int i = 0; i < 360; ++i) {
        const double a = (i + 0.5) * M_PI / 180;
        double nearest = 99;
        for (double d = -16; d <= 16; d += 0.25) {
          const int x = int(std::lround(cx + (r + d) * std::cos(a))), y = int(std::lround(cy - (r + d) * std::sin(a)));
          if (inked(x, y)) nearest = std::min(nearest, std::fabs(d));
        }
        worst = std::max(worst, nearest);
      }
      EXPECT_LE(worst, 2.0) << "the circle strays from its radius by " << worst << " pixels";
    }
}

// Each rotation gives one page, printed or previewed, on either path; a quarter turn stands the
// plot on its side on the portrait page (its top to the left for 90, to the right for 270).
TEST_F(PaperPrintTest, RotationsGiveTheSamePageInPrintAndPreview) {
  setupPrinter(40);
  {
    auto l = layout();
    l->setPlotType(OdDbPlotSettings::kExtents);
    l->setStdScaleType(OdDbPlotSettings::kScaleToFit);
    l->setPlotCentered(true);
  }
  struct Where {
    int rotation;
    double redX, redY, blueX, blueY;  // the squares' centres, fractions of the page
  };
  // Extents 70 x 120 mm centred; red at its lower-left, blue at its upper-right.
  for (const Where& w : {Where{0, 0.1, 0.9, 0.9, 0.1}, Where{1, 0.9, 0.9, 0.1, 0.1}, Where{2, 0.9, 0.1, 0.1, 0.9},
                         Where{3, 0.1, 0.1, 0.9, 0.9}}) {
    layout()->setPlotRotation(static_cast<OdDbPlotSettings::PlotRotation>(w.rotation));
    const QImage reference = printed(false, false);
    const QRect box = inkBox(reference);
    auto inBox = [&](const QImage& page, double fx, double fy) {
      return page.pixel(box.left() + int(fx * box.width()), box.top() + int(fy * box.height()));
    };
    for (bool bitmap : {false, true})
      for (bool preview : {false, true}) {
        SCOPED_TRACE(testing::Message() << "rotation " << w.rotation << (bitmap ? " bitmap" : " vector")
                                        << (preview ? " preview" : " print"));
        const QImage page = printed(bitmap, preview);
        EXPECT_NEAR(inkBox(page).center().x(), reference.width() / 2, 3);
        EXPECT_NEAR(inkBox(page).center().y(), reference.height() / 2, 3);
        EXPECT_TRUE(isRed(inBox(page, w.redX, w.redY)));
        EXPECT_TRUE(isBlue(inBox(page, w.blueX, w.blueY)));
      }
  }
}

// The preview window on a rotated paper layout: its controls lie inside their parents, and the
// page it shows is the printed one. TESSARY_SHOW_SECONDS keeps it on screen for a look.
TEST_F(PaperPrintTest, ThePreviewWindowShowsThePage) {
  setupPrinter(40);
  layout()->setPlotRotation(OdDbPlotSettings::k90degrees);
  UseBitmapPath(true);
  QPrintPreviewDialog dialog(&printer);
  int pages = 0;
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [&](QPrinter* target) {
    QPainter painter(target);
    DrawingPrintJob job = makeJob(true);
    job.printer = target;
    printerDevice.release();
    EXPECT_TRUE(PrintDrawing(painter, job));
    ++pages;
  });
  dialog.resize(900, 700);
  dialog.show();
  QApplication::processEvents();
  EXPECT_GE(pages, 1);
  for (QWidget* w : dialog.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&dialog) || w->isWindow() || !w->parentWidget()) continue;
    EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry())) << w->metaObject()->className();
  }
  const int seconds = qEnvironmentVariableIntValue("TESSARY_SHOW_SECONDS");
  if (seconds > 0) QTest::qWait(seconds * 1000);
}

}  // namespace

namespace {

// A model drawing far from the origin, as real survey drawings are: a red square of 100 units at
// (61666, -7108), with the active view's target on its corner and its centre on the square's.
class FarTargetTest : public PrintDrawingTest {
protected:
  void SetUp() override {
    PrintDrawingTest::SetUp();
    db = OdDbDatabase::createWithDefaults();
    context.setDatabase(db.get());
    auto solid = OdDbSolid::createObject();
    const OdGePoint3d o(61666, -7108, 0);
    solid->points[0] = o;
    solid->points[1] = o + OdGeVector3d(100, 0, 0);
    solid->points[2] = o + OdGeVector3d(0, 100, 0);
    solid->points[3] = o + OdGeVector3d(100, 100, 0);
    solid->setLayerId(db->getLayerZeroId());
    solid->color = OdCmColor::fromIndex(1);
    db->addEntity(db->getModelSpaceId(), solid);
    auto vports = db->getViewportTableId().openAs<OdDbViewportTable>();
    auto active = vports->getActiveViewportId().openAs<OdDbViewportTableRecord>(OdDb::kForWrite);
    ASSERT_TRUE(active);
    active->target = o;
    active->centerPoint = OdGePoint2d(50, 50);
    active->height = 150;
    active->aspectRatio = 1;
  }
};

// The stored plot window is in the view's display coordinates, about its target: the window
// (0,0)-(100,100) is the square, fitted onto the sheet.
TEST_F(FarTargetTest, AWindowIsTakenAboutTheViewsTarget) {
  setWindowFit(*db, 0);
  {
    auto block = db->getModelSpaceId().openAs<OdDbBlockTableRecord>();
    block->getLayoutId().openAs<OdDbLayout>(OdDb::kForWrite)->setPlotWindowArea(0, 0, 100, 100);
  }
  setupPrinter(50);
  for (bool bitmap : {false, true}) {
    SCOPED_TRACE(bitmap ? "bitmap" : "vector");
    printerDevice.release();
    const QImage page = printToImage(bitmap);
    // The square fills the 210 mm width at the bottom of the A4 sheet.
    EXPECT_TRUE(isRed(at(page, 105, 297 - 105)));
    EXPECT_TRUE(isRed(at(page, 5, 292)));
    EXPECT_TRUE(isRed(at(page, 205, 297 - 205)));
    EXPECT_TRUE(isWhite(at(page, 105, 40)));
  }
}

}  // namespace

namespace {

// A frame drawn as the drawing's outermost geometry: four thin black lines around (0,0)-(300,200).
class FramePrintTest : public PrintDrawingTest {
protected:
  void SetUp() override {
    PrintDrawingTest::SetUp();
    db = OdDbDatabase::createWithDefaults();
    context.setDatabase(db.get());
    const OdGePoint3d c[] = {{0, 0, 0}, {300, 0, 0}, {300, 200, 0}, {0, 200, 0}};
    for (int i = 0; i < 4; ++i) {
      auto line = OdDbLine::createObject();
      line->startPoint = c[i];
      line->endPoint = c[(i + 1) % 4];
      line->setLayerId(db->getLayerZeroId());
      line->color = OdCmColor::fromIndex(7);
      db->addEntity(db->getModelSpaceId(), line);
    }
  }
};

// How many pixels of a column (or row) of the page are dark.
int darkInColumn(const QImage& page, int x) {
  int n = 0;
  for (int y = 0; y < page.height(); ++y) n += qGray(page.pixel(x, y)) < 128;
  return n;
}
int darkInRow(const QImage& page, int y) {
  int n = 0;
  for (int x = 0; x < page.width(); ++x) n += qGray(page.pixel(x, y)) < 128;
  return n;
}

// Extents fitted to the sheet: the frame prints whole, each of its four sides a line along the
// whole edge of what is printed, at every rotation and on both paths.
TEST_F(FramePrintTest, ExtentsFittedPrintEveryEdgeOfTheOutermostFrame) {
  setupPrinter(60);
  for (int rotation = 0; rotation < 4; ++rotation)
    for (bool bitmap : {false, true}) {
      SCOPED_TRACE(testing::Message() << "rotation " << rotation << (bitmap ? " bitmap" : " vector"));
      {
        auto block = db->getModelSpaceId().openAs<OdDbBlockTableRecord>();
        auto layout = block->getLayoutId().openAs<OdDbLayout>(OdDb::kForWrite);
        layout->setPlotType(OdDbPlotSettings::kExtents);
        layout->setUseStandardScale(true);
        layout->setStdScaleType(OdDbPlotSettings::kScaleToFit);
        layout->setPlotCentered(false);
        layout->setPlotPaperMargins(0, 0, 0, 0);
        layout->setPlotOrigin(0, 0);
        layout->setPlotRotation(static_cast<OdDbPlotSettings::PlotRotation>(rotation));
      }
      printerDevice.release();
      const QImage page = printToImage(bitmap);
      const QRect box = inkBox(page);
      ASSERT_TRUE(box.isValid());
      EXPECT_GE(darkInColumn(page, box.left()), box.height() * 9 / 10) << "left side";
      EXPECT_GE(darkInColumn(page, box.right()), box.height() * 9 / 10) << "right side";
      EXPECT_GE(darkInRow(page, box.top()), box.width() * 9 / 10) << "top side";
      EXPECT_GE(darkInRow(page, box.bottom()), box.width() * 9 / 10) << "bottom side";
    }
}

}  // namespace

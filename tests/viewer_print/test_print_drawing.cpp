#include <fstream>
#include <sstream>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "fw/Profile.h"
#include "kit/db/OdDbLayout.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/dxf/DxfReader.h"
#include "kit/gs/GsModule.h"
#include "tests/common/TestPaths.h"
#include "viewer/print/DrawingPrint.h"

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

class PrintDrawingTest : public ::testing::Test {
protected:
  void SetUp() override {
    gsRegisterModules();
    ASSERT_TRUE(dir.isValid());
    CProfile::SetFileForTesting(dir.filePath("profile.ini"));
    db = readFixture();
    ASSERT_TRUE(db);
    context.setDatabase(db.get());
  }
  void TearDown() override { CProfile::SetFileForTesting(QString()); }

  void setupPrinter(int dpi) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("page.pdf"));
    printer.setResolution(dpi);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  }

  // The page as the print routine paints it, at the printer's resolution.
  QImage printToImage(bool bitmap, bool preview = false) {
    CProfile::WriteInt(QStringLiteral("options"), QStringLiteral("Print/Preview via bitmap device"), bitmap ? 1 : 0);
    QImage page(printer.pageRect(QPrinter::DevicePixel).size().toSize(), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    DrawingPrintJob job = makeJob(preview);
    EXPECT_TRUE(PrintDrawing(painter, job));
    return page;
  }

  DrawingPrintJob makeJob(bool preview) {
    DrawingPrintJob job;
    job.db = db.get();
    job.context = &context;
    job.printerDevice = &printerDevice;
    job.printer = &printer;
    job.preview = preview;
    return job;
  }

  QRgb at(const QImage& page, double xmm, double ymm) const {
    const double k = printer.resolution() / 25.4;
    return page.pixel(int(xmm * k), int(ymm * k));
  }

  QTemporaryDir dir;
  OdDbDatabasePtr db;
  OdGiContextForDbDatabase context;
  OdGsDevicePtr printerDevice;
  QPrinter printer{QPrinter::HighResolution};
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
    CProfile::WriteInt(QStringLiteral("options"), QStringLiteral("Print/Preview via bitmap device"), bitmap ? 1 : 0);
    printerDevice.release();
    {
      QPainter painter;
      ASSERT_TRUE(painter.begin(&printer));
      DrawingPrintJob job = makeJob(false);
      ASSERT_TRUE(PrintDrawing(painter, job));
      painter.end();
    }
    QProcess run;
    run.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                         dir.filePath("page.pdf"), dir.filePath("page")});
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
  EXPECT_GT(inkPixels(vector), 0);
  printerDevice.release();
  const QImage bitmap = printToImage(true);
  EXPECT_GT(inkPixels(bitmap), 0);
  // Both paths draw the same page: they differ in a few edge pixels at most.
  int differ = 0;
  for (int y = 0; y < vector.height(); y += 2)
    for (int x = 0; x < vector.width(); x += 2)
      if (isWhite(vector.pixel(x, y)) != isWhite(bitmap.pixel(x, y))) ++differ;
  EXPECT_LT(differ, inkPixels(vector) / 5 + 10);
}

}  // namespace

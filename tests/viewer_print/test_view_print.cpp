/*
 * Tests printing through CADwgViewerView: each test opens a DXF from the test data, edits the
 * model layout's plot settings through a layout opened for write, then prints. Most tests call
 * OnPrint directly onto an in-memory page the size of the printer's page; one runs the full print
 * loop into a PDF file and reads the page size back from it. The fixture sets up a 50 dpi A4 PDF
 * printer with the bitmap path off. Pixel checks turn millimetres into page pixels with 50 / 25.4.
 */
#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>

#include "fw/Dialog.h"
#include "fw/NotifierCapture.h"
#include "fw/PrintLoop.h"
#include "fw/Profile.h"
#include "fw/WinApp.h"
#include "kit/db/OdDbLayout.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/plot/PlotSettingsValidatorModule.h"
#include "kit/ps/OdPsPlotStyleServices.h"
#include "plotstyle/OdPsPlotStyleTableImpl.h"
#include "plotstyle/PsModule.h"
#include "res/ResourceIds.h"
#include "tests/common/TestPaths.h"
#include "viewer/drawing/ADwgViewerView.h"
#include "viewer/pagesetup/PageSetupDlg.h"
#include "viewer/services/SystemServices.h"

#include "PrintTestSupport.h"

namespace {

class ViewPrint : public PrintTestBase {
protected:
  void SetUp() override {
    PrintTestBase::SetUp();
    odRegisterPlotSettingsValidatorModule();
    UseBitmapPath(false);
    // At 50 dots per inch the page stays small: A4 paper is about 413 x 585 pixels.
    SetupPdfPrinter(printer, "page.pdf", 50, QPageSize::A4);
    view.resize(200, 200);
  }
  void TearDown() override {
    // Clears the stub that answers dialogs, so a runner set by one test never answers for a later
    // one.
    CDialog::SetModalRunner(nullptr);
    PrintTestBase::TearDown();
  }

  // Finds model space's block record, then the layout it points to; callers hold write-opened
  // layouts inside a block so the pointer is gone before anything prints.
  OdDbLayoutPtr modelLayout(OdDb::OpenMode mode = OdDb::kForRead) {
    auto block = view.m_pDb->getModelSpaceId().openAs<OdDbBlockTableRecord>();
    return block->getLayoutId().openAs<OdDbLayout>(mode);
  }

  // The page starts white, so any pixel the view leaves unpainted reads back as white, which the
  // tests use to check for blank paper. CPrintInfo carries only the printer here.
  QImage print() {
    QImage page(printer.pageRect(QPrinter::DevicePixel).size().toSize(), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    CPrintInfo info;
    info.m_pPD = &printer;
    view.OnPrint(&painter, &info);
    return page;
  }

  CADwgViewerView view;
};

TEST_F(ViewPrint, PrintsTheActiveLayoutAndKeepsItsDeviceUntilTheNextDrawing) {
  const OdString path = OdString::fromUtf8((testDataDir() / "two_squares_r12.dxf").string());
  ASSERT_NE(view.OpenDrawing(path), 0);
  {
    OdDbLayoutPtr layout = modelLayout(OdDb::kForWrite);
    layout->setPlotType(OdDbPlotSettings::kWindow);
    layout->setPlotWindowArea(0, 0, 200, 200);
    layout->setStdScaleType(0);
    layout->setUseStandardScale(true);
    layout->setPlotCentered(false);
    layout->setPlotPaperUnits(OdDbPlotSettings::kMillimeters);
    layout->setPlotPaperMargins(0, 0, 0, 0);
    layout->setPlotOrigin(0, 0);
  }
  const QImage page = print();
  // Millimetres to page pixels: 52 mm is int(102.36) = 102 pixels across, 245 mm is int(482.28) =
  // 482 down.
  const double k = 50 / 25.4;
  const QRgb red = page.pixel(int(52 * k), int(245 * k));
  EXPECT_GT(qRed(red), 200);
  EXPECT_LT(qGreen(red), 80);
  EXPECT_EQ(page.pixel(int(52 * k), int(113 * k)) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_FALSE(view.isPlotGeneration());
  ASSERT_TRUE(view.m_pPrinterDevice);
  // The device made for the first print is kept: a second print uses the same object, and only
  // opening a drawing again drops it.
  OdGsDevice* first = view.m_pPrinterDevice.get();
  print();
  EXPECT_EQ(view.m_pPrinterDevice.get(), first);
  ASSERT_NE(view.OpenDrawing(path), 0);
  EXPECT_FALSE(view.m_pPrinterDevice);
}

// The print command puts the page setup's paper into the printer: an A3 landscape layout printed
// on a printer set to A4 portrait comes out as an A3 landscape page, not turned onto A4.
TEST_F(ViewPrint, ThePrintCommandPrintsOnTheLayoutsPaper) {
  CWinApp app("test");
  QPrinter& out = *app.GetPrinter();
  // The printer starts on A4 portrait, so an A3 landscape page in the file can only have come from
  // the layout's paper.
  SetupPdfPrinter(out, "a3.pdf", 50, QPageSize::A4, QPageLayout::Portrait, false);
  ASSERT_NE(view.OpenDrawing(OdString::fromUtf8((testDataDir() / "two_squares_r12.dxf").string())), 0);
  {
    OdDbLayoutPtr layout = modelLayout(OdDb::kForWrite);
    layout->setCanonicalMediaName(OdString("ISO_A3_(420.00_x_297.00_MM)"));
    layout->setPlotPaperSize(420, 297);
    layout->setPlotType(OdDbPlotSettings::kExtents);
    layout->setStdScaleType(0);
    layout->setUseStandardScale(true);
  }
  ASSERT_TRUE(RunPrintLoop(&view, true, false));
  QFile pdf(dir.filePath("a3.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  // The PDF's MediaBox gives the page in points, 72 to the inch: A3 across is 420 / 25.4 * 72 ≈
  // 1190.6 and down 297 / 25.4 * 72 ≈ 841.9, each allowed 1.5 points.
  const QRegularExpressionMatch box = QRegularExpression(R"(/MediaBox\s*\[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])")
                                          .match(QString::fromLatin1(pdf.readAll()));
  ASSERT_TRUE(box.hasMatch());
  EXPECT_NEAR(box.captured(1).toDouble(), 420 / 25.4 * 72, 1.5) << "A3 across";
  EXPECT_NEAR(box.captured(2).toDouble(), 297 / 25.4 * 72, 1.5) << "A3 down";
}

TEST_F(ViewPrint, DisplayPlotsWhatTheScreenShows) {
  ASSERT_NE(view.OpenDrawing(OdString::fromUtf8((testDataDir() / "two_squares_r12.dxf").string())), 0);
  {
    OdDbLayoutPtr layout = modelLayout(OdDb::kForWrite);
    layout->setPlotType(OdDbPlotSettings::kDisplay);
    layout->setStdScaleType(0);
    layout->setUseStandardScale(true);
    layout->setPlotCentered(true);
    layout->setPlotPaperUnits(OdDbPlotSettings::kMillimeters);
    layout->setPlotPaperMargins(0, 0, 0, 0);
  }
  // The square view shows both squares at its extents; fitted and centred on A4 the drawing's
  // 200 units take about 210 mm, from y 43.5 to 253.5 mm.
  const QImage page = print();
  const double k = 50 / 25.4;
  // Reads the page pixel at x, y millimetres.
  auto at = [&](double x, double y) { return page.pixel(int(x * k), int(y * k)); };
  EXPECT_GT(qRed(at(50, 200)), 200);
  EXPECT_LT(qGreen(at(50, 200)), 80);
  EXPECT_GT(qBlue(at(185, 70)), 200);
  EXPECT_LT(qRed(at(185, 70)), 80);
  // 20 mm and 280 mm lie above and below the 43.5 to 253.5 mm band the drawing fills.
  EXPECT_EQ(at(50, 70) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(at(100, 20) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(at(100, 280) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(ViewPrint, ANewPrintDeviceLoadsTheLayoutsPlotStyleTable) {
  odrxRegisterStaticModule(u"PlotStyleServices", &CreatePlotStyleServicesModule);
  static CSystemServices system;
  odInitialize(&system);
  // Points the style sheet folder at the test folder, where the table is written next, so the
  // layout's bare name "mono.ctb" is found there.
  CProfile::WriteString(QStringLiteral("AutoCAD"), QStringLiteral("PrinterStyleSheetDir"), dir.path());
  {
    auto table = OdPsPlotStyleTableImpl::createObject();
    table->addNewStyle(u"Thin");
    OdStreamBufPtr out = system.openFileStream(OdString::fromUtf8(dir.filePath("mono.ctb").toStdString()),
                                               Oda_GENERIC_WRITE, Oda_ShareDenyNo, Oda_CREATE_ALWAYS);
    ASSERT_TRUE(out);
    odpsLoadPlotStyleServices()->saveTableToStream(out.get(), OdPsPlotStyleTablePtr(table));
  }
  const OdString path = OdString::fromUtf8((testDataDir() / "two_squares_r12.dxf").string());
  ASSERT_NE(view.OpenDrawing(path), 0);
  {
    OdDbLayoutPtr layout = modelLayout(OdDb::kForWrite);
    layout->setCurrentStyleSheet(OdString("mono.ctb"));
    layout->setPlotPlotStyles(true);
  }
  print();
  ASSERT_TRUE(view.plotStyleTable());
  EXPECT_TRUE(view.m_bPlotPlotStyles);
  // The next drawing names a table that is not there: it prints without one.
  ASSERT_NE(view.OpenDrawing(path), 0);
  modelLayout(OdDb::kForWrite)->setCurrentStyleSheet(OdString("gone.ctb"));
  print();
  EXPECT_FALSE(view.plotStyleTable());
}

TEST_F(ViewPrint, WithoutADrawingNothingIsPrintedAndNothingIsSaid) {
  // Collects every message the view sends while the test runs.
  CNotifierCapture messages;
  const QImage page = print();
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_FALSE(view.m_pPrinterDevice);
  view.OnFilePageSetup();  // nothing to set up
}

TEST_F(ViewPrint, PageSetupCommandKeepsChangesOnOkAndUndoesThemOnCancel) {
  ASSERT_NE(view.OpenDrawing(OdString::fromUtf8((testDataDir() / "two_squares_r12.dxf").string())), 0);
  const int before = modelLayout()->plotRotation();
  // Cancel runs first: it is checked against the rotation from before any change, which an earlier
  // OK would already have altered.
  for (int answer : {int(IDCANCEL), int(IDOK)}) {
    // The stub stands in for the user: it ticks control 1261, lets the dialog react to the
    // orientation change, then closes with the answer.
    CDialog::SetModalRunner([answer](CDialog* dialog) {
      static_cast<CPageSetupDlg*>(dialog)->GetDlgItem(1261)->setProperty("checked", true);
      static_cast<CPageSetupDlg*>(dialog)->OnOrientation();
      return answer;
    });
    ASSERT_TRUE(view.OnCmdMsg(57605, nullptr));
    // Neither answer may leave a transaction open on the database.
    EXPECT_EQ(view.m_pDb->numActiveTransactions(), 0);
    if (answer == int(IDCANCEL))
      EXPECT_EQ(modelLayout()->plotRotation(), before);
    else
      EXPECT_EQ(modelLayout()->plotRotation() & 2, 2);
  }
}

}  // namespace

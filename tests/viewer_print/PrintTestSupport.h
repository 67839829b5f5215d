#pragma once

#include <functional>

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include "fw/PrintPreviewWnd.h"
#include "fw/Profile.h"
#include "kit/db/OdDbCurves.h"
#include "kit/db/OdDbLayout.h"
#include "kit/gs/GsModule.h"
#include "viewer/print/DrawingPrint.h"

// The print tests' common ground: the device modules, a folder of their own with the program's
// settings in it, and the tests' usual printer and sheet.
class PrintTestBase : public ::testing::Test {
protected:
  void SetUp() override {
    gsRegisterModules();
    ASSERT_TRUE(dir.isValid());
    CProfile::SetFileForTesting(dir.filePath("profile.ini"));
  }
  void TearDown() override { CProfile::SetFileForTesting(QString()); }

  // Printing and the preview go through bitmap tiles, or through the vector device.
  static void UseBitmapPath(bool bitmap) {
    CProfile::WriteInt(QStringLiteral("options"), QStringLiteral("Print/Preview via bitmap device"), bitmap ? 1 : 0);
  }

  // The printer writes a PDF into the test's folder at the given resolution, on the given paper;
  // with noMargins it prints to the paper's edges.
  void SetupPdfPrinter(QPrinter& printer, const char* file, int dpi, QPageSize::PageSizeId paper,
                       QPageLayout::Orientation orientation = QPageLayout::Portrait, bool noMargins = true) const {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(file));
    printer.setResolution(dpi);
    printer.setPageSize(QPageSize(paper));
    printer.setPageOrientation(orientation);
    if (noMargins) printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  }

  QTemporaryDir dir;
  QPrinter printer{QPrinter::HighResolution};
};

// A drawing printed through the print routine onto the fixture's printer.
class DrawingPrintBase : public PrintTestBase {
protected:
  DrawingPrintJob makeJob(bool preview) {
    DrawingPrintJob job;
    job.db = db.get();
    job.context = &context;
    job.printerDevice = &printerDevice;
    job.printer = &printer;
    job.preview = preview;
    return job;
  }

  // Paints the drawing's page as the print loop's preview does.
  void PaintPreviewPage(QPainter& painter, const std::function<bool(double)>& progress) {
    DrawingPrintJob job = makeJob(true);
    job.progress = progress;
    context.setPlotGeneration(true);
    EXPECT_TRUE(PrintDrawing(painter, job));
    context.setPlotGeneration(false);
  }

  // Waits (a minute at most) until the preview has painted what it shows.
  static bool WaitPreviewComplete(CPrintPreviewWnd& wnd) {
    QElapsedTimer clock;
    clock.start();
    while (!wnd.IsPageComplete() && clock.elapsed() < 60000) QTest::qWait(5);
    return wnd.IsPageComplete();
  }

  OdDbDatabasePtr db;
  OdGiContextForDbDatabase context;
  OdGsDevicePtr printerDevice;
};

// A layout that plots itself at 1:1 on the named sheet (millimetres), without margins, from the
// sheet's corner.
inline void SetSheetAtFullSize(OdDbLayout& layout, const char* media, double width, double height) {
  layout.setCanonicalMediaName(OdString(media));
  layout.setPlotPaperSize(width, height);
  layout.setPlotPaperMargins(0, 0, 0, 0);
  layout.setPlotPaperUnits(OdDbPlotSettings::kMillimeters);
  layout.setPlotOrigin(0, 0);
  layout.setPlotType(OdDbPlotSettings::kLayout);
  layout.setUseStandardScale(true);
  layout.setStdScaleType(16);  // 1:1
  layout.setStdScale(1);
  layout.setPlotCentered(false);
}

// An A2 sheet (594 x 420 mm, landscape) of thin black lines at 1:1: vertical ones every 7 mm from
// x 10 to 584 and horizontal ones every 7 mm from y 10 to 410, each across the whole sheet.
constexpr double kLinesSheetStep = 7, kLinesSheetFirst = 10;
constexpr double kLinesSheetWidth = 594, kLinesSheetHeight = 420;

inline OdDbDatabasePtr LinesSheet() {
  OdDbDatabasePtr db = OdDbDatabase::createWithDefaults();
  db->setTILEMODE(false);
  auto line = [&](double x0, double y0, double x1, double y1) {
    auto l = OdDbLine::createObject();
    l->startPoint = OdGePoint3d(x0, y0, 0);
    l->endPoint = OdGePoint3d(x1, y1, 0);
    l->setLayerId(db->getLayerZeroId());
    l->color = OdCmColor::fromIndex(7);
    db->addEntity(db->getPaperSpaceId(), l);
  };
  for (double x = kLinesSheetFirst; x < kLinesSheetWidth - 5; x += kLinesSheetStep)
    line(x, 2, x, kLinesSheetHeight - 2);
  for (double y = kLinesSheetFirst; y < kLinesSheetHeight - 5; y += kLinesSheetStep)
    line(2, y, kLinesSheetWidth - 2, y);
  SetSheetAtFullSize(*db->currentLayoutId().openAs<OdDbLayout>(OdDb::kForWrite), "ISO_A2_(594.00_x_420.00_MM)",
                     kLinesSheetWidth, kLinesSheetHeight);
  return db;
}

#pragma once

#include <gtest/gtest.h>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>

#include "fw/Profile.h"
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

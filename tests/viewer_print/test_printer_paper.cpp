#include <optional>
#include <vector>

#include <gtest/gtest.h>
#include <QPrinter>

#include "kit/db/OdDbLayout.h"
#include "viewer/print/PrinterPaper.h"

namespace {

// The layout's paper goes into the printer with its orientation; a printer that lacks the paper,
// or a layout that names none, keeps the page it has.
TEST(PrinterPaper, TheLayoutsPaperGoesIntoThePrinterWhenItHasIt) {
  struct Case {
    const char* name;
    double storedW, storedH;                        // the setup's stored paper size
    std::optional<std::vector<QPageSize>> offered;  // none: a PDF file, any paper
    bool set;
    double pageW, pageH;  // the printer's page afterwards, millimetres across and down
  };
  const std::vector<QPageSize> a4AndLetter{QPageSize(QPageSize::A4), QPageSize(QPageSize::Letter)};
  const std::vector<QPageSize> withA3{QPageSize(QPageSize::A4), QPageSize(QPageSize::A3)};
  const Case cases[] = {
      {"ISO_A3_(297.00_x_420.00_MM)", 297, 420, std::nullopt, true, 297, 420},
      {"ISO_A4_(297.00_x_210.00_MM)", 297, 210, std::nullopt, true, 297, 210},
      {"ANSI_B_(17.00_x_11.00_Inches)", 431.8, 279.4, std::nullopt, true, 431.8, 279.4},
      {"A3", 420, 297, std::nullopt, true, 420, 297},  // a printer's key: the stored size tells
      {"ISO_A3_(420.00_x_297.00_MM)", 420, 297, withA3, true, 420, 297},
      {"ISO_A3_(420.00_x_297.00_MM)", 420, 297, a4AndLetter, false, 215.9, 279.4},
      {"none_user_media", 420, 297, std::nullopt, false, 215.9, 279.4},
      {"", 420, 297, std::nullopt, false, 215.9, 279.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
    OdDbLayoutPtr layout = OdDbLayout::createObject();
    layout->setCanonicalMediaName(OdString(c.name));
    layout->setPlotPaperSize(c.storedW, c.storedH);
    EXPECT_EQ(SetPrinterPaperFromLayout(printer, *layout, c.offered ? &*c.offered : nullptr), c.set);
    const QSizeF page = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    EXPECT_NEAR(page.width(), c.pageW, 0.6);
    EXPECT_NEAR(page.height(), c.pageH, 0.6);
  }
}

}  // namespace

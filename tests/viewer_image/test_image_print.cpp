/*
 * Prints the image view to a PDF file and checks the result as pixels. The fixture points the
 * application's printer at out.pdf on A6 paper, and stub print-dialog and preview runners stand in
 * for the real dialogs. RenderedPage turns the PDF into an image with pdftoppm when that tool is
 * installed. Without it the pixel checks are skipped rather than failed. The tests cover a red
 * raster centred on white paper, a turned JPEG printed upright, and the preview path plus a
 * cancelled dialog that writes nothing.
 */
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

#include "ImageViewFixture.h"
#include "fw/PrintLoop.h"
#include "fw/WinApp.h"
#include "res/CommandIds.h"
#include "tests/common/JpegFixtures.h"
#include "uikit/CommandEvent.h"

namespace {

class ImagePrintTest : public ImageViewTest {
protected:
  void SetUp() override {
    ImageViewTest::SetUp();
    m_pdf = m_dir.filePath("out.pdf");
    // PdfFormat with an output file makes printing write out.pdf instead of reaching a device; A6
    // keeps the page small.
    m_app.GetPrinter()->setOutputFormat(QPrinter::PdfFormat);
    m_app.GetPrinter()->setOutputFileName(m_pdf);
    m_app.GetPrinter()->setPageSize(QPageSize(QPageSize::A6));
  }
  void TearDown() override {
    // Default runners are put back so stubs that capture a finished test's locals are never called
    // again.
    SetPrintDialogRunner(PrintDialogRunner());
    SetPrintPreviewRunner(PrintPreviewRunner());
    ImageViewTest::TearDown();
  }

  // The printed page as pixels, through poppler's renderer when the machine has it.
  QImage RenderedPage() {
    const QString tool = QStandardPaths::findExecutable("pdftoppm");
    if (tool.isEmpty()) return QImage();
    const QString prefix = m_dir.filePath("page");
    // With -singlefile, pdftoppm writes prefix.png for the first page at 30 dpi; a missing tool or
    // a non-zero exit gives a null QImage.
    if (QProcess::execute(tool, {"-png", "-r", "30", "-singlefile", m_pdf, prefix}) != 0) return QImage();
    return QImage(prefix + ".png");
  }

  // Built with the fixture, before SetUp, so SetUp can configure the printer it owns.
  CWinApp m_app{"test"};
  QString m_pdf;
};

}  // namespace

TEST_F(ImagePrintTest, PrintingDrawsTheImageCentredOnWhite) {
  int dialogs = 0;
  // The comma expression counts the call and then returns true, as if the user pressed Print.
  SetPrintDialogRunner([&](QPrinter*, QWidget*) { return ++dialogs, true; });
  m_view.m_crBkColor = 0;  // black on screen, never on paper
  ShowRaster(60, 60, Qt::red);
  m_view.m_dZoom = 2.0;
  EXPECT_TRUE(SendCommand(&m_view, ID_FILE_PRINT));
  EXPECT_EQ(dialogs, 1);
  QFile pdf(m_pdf);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  // The "%PDF" header proves a file was written even on machines that cannot render it.
  EXPECT_TRUE(pdf.read(4) == "%PDF");

  const QImage page = RenderedPage();
  if (page.isNull()) GTEST_SKIP() << "no PDF renderer on this machine";
  // Inside the printable area, beside and above the image: white, not the screen's black.
  for (const QPoint& p : {QPoint(page.width() / 5, page.height() / 2), QPoint(page.width() / 2, page.height() / 5)}) {
    const QColor beside = page.pixelColor(p);
    EXPECT_GT(beside.red(), 240);
    EXPECT_GT(beside.green(), 240);
    EXPECT_GT(beside.blue(), 240);
  }
  // The centre lies on the image: strongly red, little green.
  const QColor centre = page.pixelColor(page.width() / 2, page.height() / 2);
  EXPECT_GT(centre.red(), 200);
  EXPECT_LT(centre.green(), 60);
}

// A photo taken with the camera turned prints upright, as the screen shows it.
TEST_F(ImagePrintTest, ATurnedPhotoPrintsUpright) {
  SetPrintDialogRunner([](QPrinter*, QWidget*) { return true; });
  const QString path = m_dir.filePath("photo.jpg");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(jpegfix::TurnedPhotoFile(jpegfix::kTurnedPhotos[7], QSize(60, 80)));
  file.close();
  ASSERT_TRUE(m_view.LoadImageFile(path));
  m_view.m_dZoom = 30.0;  // large enough on the printer's pixels to tell the quarters apart
  EXPECT_TRUE(SendCommand(&m_view, ID_FILE_PRINT));

  const QImage page = RenderedPage();
  if (page.isNull()) GTEST_SKIP() << "no PDF renderer on this machine";
  // Where the photo is: everything that is not paper.
  QRect photo;
  // Every pixel with lightness under 200 grows the rect, so photo ends as the bounding box of all
  // non-paper pixels.
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (QColor(page.pixel(x, y)).lightness() < 200) photo |= QRect(x, y, 1, 1);
  ASSERT_FALSE(photo.isEmpty());
  // Taller than wide means the 60x80 photo kept its standing shape on paper.
  EXPECT_GT(photo.height(), photo.width()) << "printed standing";
  EXPECT_EQ(jpegfix::UprightIn(page, photo), QString());
}

TEST_F(ImagePrintTest, PreviewPaintsAPageAndTheDialogCanCancel) {
  ShowRaster(20, 20);
  int pages = 0;
  // Paints one page through the callback the view passes and counts it.
  SetPrintPreviewRunner([&](QPrinter* printer, QWidget*, const std::function<void(QPrinter*)>& paint) {
    paint(printer);
    ++pages;
  });
  EXPECT_TRUE(SendCommand(&m_view, ID_FILE_PRINT_PREVIEW));
  EXPECT_EQ(pages, 1);

  // A runner returning false is a cancelled dialog; the PDF is removed first so its absence proves
  // nothing was printed.
  SetPrintDialogRunner([](QPrinter*, QWidget*) { return false; });
  QFile::remove(m_pdf);
  m_view.OnFilePrint();
  EXPECT_FALSE(QFile::exists(m_pdf));
}

/*
 * Tests the image view on a folder of files: stepping through names with next, previous and page
 * keys, showing a failed load, and Save As. The fixture folder mixes a PNG, a text file, a BMP
 * with an upper-case extension, a GIF, a DIB and a truncated PNG, listed in the document's names
 * with the first one current. The folder source and the save dialog are replaced by lambdas, and a
 * notifier capture collects the messages the view shows, so no real dialog or folder lookup runs.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>

#include "ImageViewFixture.h"
#include "fw/NotifierCapture.h"
#include "imaging/ImageCodes.h"
#include "res/CommandIds.h"
#include "tests/common/JpegFixtures.h"
#include "uikit/CommandEvent.h"

namespace {

QImage Solid(int w, int h, QColor color) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

// An ASSERT in a void helper returns only from the helper; the test goes on after a failed open.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  // An unreadable file gives empty bytes, so a content check fails instead of erroring.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A folder the way the file list leaves it in the document: images of several kinds, a text file
// between them and a PNG cut short.
class ImageFolderTest : public ImageViewTest {
protected:
  void SetUp() override {
    ImageViewTest::SetUp();
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("pics"));
    m_folder = m_dir.filePath("pics");
    ASSERT_TRUE(Solid(40, 20, Qt::red).save(Path("a.png"), "PNG"));
    WriteBytes(Path("b.txt"), "not an image");
    ASSERT_TRUE(Solid(400, 100, Qt::green).save(Path("c.BMP"), "BMP"));
    // The GIF is written through CxImage with the GIF code rather than by QImage.
    CxImage gif;
    ASSERT_TRUE(gif.CreateFromHBITMAP(Solid(30, 30, Qt::blue)));
    ASSERT_TRUE(gif.Save(Path("d.gif"), imaging::kCodeGif));
    // BMP bytes under a .dib name, which the view loads into its picture rather than its image.
    ASSERT_TRUE(Solid(16, 8, Qt::yellow).save(Path("e.dib"), "BMP"));
    QByteArray png = ReadBytes(Path("a.png"));
    // The first half of a valid PNG, so the name looks right but the data ends early.
    WriteBytes(Path("f.png"), png.left(png.size() / 2));
    m_doc.m_arrNames = {"a.png", "b.txt", "c.BMP", "d.gif", "e.dib", "f.png"};
    m_doc.m_nCurIndex = 0;
    // The lambda captures the fixture; the fixture's TearDown clears the folder source, so it
    // never outlives the test.
    CImagePreView::SetFolderSource([this] { return m_folder; });
  }
  QString Path(const char* name) const { return m_folder + "/" + name; }
  bool Enabled(unsigned id) { return QueryCommandState(&m_view, id).m_bEnabled; }

  QString m_folder;
};

}  // namespace

// Next from a.png skips b.txt to c.BMP at index 2; previous at index 0 stays put and keeps the
// loaded image.
TEST_F(ImageFolderTest, NextAndPreviousStepThroughTheFolderImages) {
  ASSERT_TRUE(m_view.LoadImageFile(Path("a.png")));
  EXPECT_FALSE(Enabled(ID_PREV_FILE));
  // The name right after is no image: next is disabled although later names are.
  EXPECT_FALSE(Enabled(ID_NEXT_FILE));
  m_view.OnPrevFile();
  EXPECT_EQ(m_doc.m_nCurIndex, 0);
  EXPECT_EQ(m_view.m_image.GetWidth(), 40u);

  m_view.OnNextFile();
  EXPECT_EQ(m_doc.m_nCurIndex, 2);
  EXPECT_EQ(m_doc.GetTitle(), Path("c.BMP"));
  EXPECT_EQ(m_view.m_image.GetWidth(), 400u);
  // The fit takes the smaller ratio: min(200 / 400, 100 / 100) = 0.5.
  EXPECT_DOUBLE_EQ(m_view.m_dZoom, 0.5);  // fitted to the 200 x 100 window
  EXPECT_TRUE(Enabled(ID_PREV_FILE));
  EXPECT_TRUE(Enabled(ID_NEXT_FILE));

  QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
  QApplication::sendEvent(&m_view, &pageDown);
  EXPECT_EQ(m_doc.m_nCurIndex, 3);
  EXPECT_EQ(m_view.m_image.GetHeight(), 30u);
  EXPECT_EQ(Paint().pixelColor(100, 50), QColor(Qt::blue));

  // A DIB goes to the picture, and the picture is what the view shows.
  m_view.OnNextFile();
  EXPECT_FALSE(m_view.m_image.IsValid());
  EXPECT_TRUE(m_view.m_picture.IsValid());
  EXPECT_EQ(m_view.m_picture.GetWidth(), 16);
  EXPECT_EQ(Paint().pixelColor(100, 50), QColor(Qt::yellow));

  QKeyEvent pageUp(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
  QApplication::sendEvent(&m_view, &pageUp);
  EXPECT_EQ(m_doc.m_nCurIndex, 3);
  EXPECT_TRUE(m_view.m_image.IsValid());
  EXPECT_FALSE(m_view.m_picture.IsValid());
}

TEST_F(ImageFolderTest, TruncatedImageShowsItCouldNotBeRead) {
  m_doc.m_nCurIndex = 4;
  // With a black background, any other pixel in the paint is the drawn failure text.
  m_view.m_crBkColor = 0;
  m_view.OnNextFile();
  EXPECT_EQ(m_doc.m_nCurIndex, 5);
  EXPECT_EQ(m_doc.GetTitle(), Path("f.png"));
  EXPECT_FALSE(m_view.m_image.IsValid());
  EXPECT_FALSE(m_view.m_picture.IsValid());
  EXPECT_TRUE(m_view.LoadFailed());
  const QImage shown = Paint();
  bool text = false;
  for (int y = 0; y < shown.height() && !text; ++y)
    for (int x = 0; x < shown.width() && !text; ++x) text = shown.pixelColor(x, y) != QColor(Qt::black);
  EXPECT_TRUE(text) << "the empty view says why it is empty";

  // The last name: nothing further, nothing changes.
  EXPECT_FALSE(Enabled(ID_NEXT_FILE));
  m_view.OnNextFile();
  EXPECT_EQ(m_doc.m_nCurIndex, 5);
  // Resetting clears the failure flag along with the image.
  m_view.ResetImage();
  EXPECT_FALSE(m_view.LoadFailed());
}

TEST_F(ImageFolderTest, GarbageUnderEveryImageExtensionLoadsNothing) {
  // The same bytes go under every extension, so each loader meets data it cannot decode.
  const QByteArray garbage = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, '\xff');
  for (const char* name :
       {"x.png", "x.bmp", "x.gif", "x.jpg", "x.tif", "x.tga", "x.pcx", "x.ico", "x.wmf", "x.emf", "x.dib", "x.mng"}) {
    SCOPED_TRACE(name);
    WriteBytes(Path(name), garbage);
    m_view.ResetImage();
    EXPECT_FALSE(m_view.LoadImageFile(Path(name)));
    // Fitting and painting still run with nothing loaded, and the failure stays set.
    m_view.FitToWindow();
    EXPECT_TRUE(m_view.LoadFailed());
    Paint();
  }
}

TEST_F(ImageFolderTest, SaveAsWritesTheTypeOfTheExtensionTyped) {
  QImage source = Solid(40, 30, Qt::white);
  // The top-left 20 x 15 quarter is red and the rest white, so (2, 2) reads red and (37, 27) reads
  // white, whose green is high.
  QPainter(&source).fillRect(0, 0, 20, 15, Qt::red);
  ASSERT_TRUE(m_view.m_image.CreateFromHBITMAP(source));
  struct SaveCase {
    const char* name;
    int code;
  } const cases[] = {{"out.bmp", imaging::kCodeBmp},
                     {"out.gif", imaging::kCodeGif},
                     {"out.jpg", imaging::kCodeJpg},
                     {"OUT.BMP", imaging::kCodeBmp},
                     {"out.png", imaging::kCodePng}};
  // The filter offers three types, yet the typed extension decides: out.png is read back as PNG
  // and OUT.BMP as BMP.
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString target = Path(c.name);
    QString title, filter, defExt, openedIn;
    // The dialog is expected to open in the folder of the document's title, so the title is set
    // before each save.
    m_doc.SetTitle(Path("a.png"));  // the image shown
    CImagePreView::SetSaveDialogRunner([&](QWidget* parent, const QString& t, const QString& f, const QString& d,
                                           const QString& folder) {
      EXPECT_EQ(parent, nullptr);
      title = t, filter = f, defExt = d, openedIn = folder;
      return target;
    });
    CNotifierCapture messages;
    m_view.OnSaveAs();
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(title, QString::fromUtf8("이미지 저장"));
    EXPECT_EQ(openedIn, QFileInfo(Path("a.png")).absolutePath()) << "the shown image's folder";
    EXPECT_EQ(filter, QString::fromUtf8("BMP 파일(*.bmp)|*.bmp|GIF 파일(*.gif)|*.gif|JPG 파일(*.jpg)|*.jpg||"));
    CxImage back;
    ASSERT_TRUE(back.Load(target, c.code));
    EXPECT_EQ(back.GetWidth(), 40u);
    EXPECT_EQ(back.GetHeight(), 30u);
    const QColor corner = back.GetImage().pixelColor(2, 2);
    const QColor far = back.GetImage().pixelColor(37, 27);
    // Loose thresholds leave room for JPEG's lossy colours.
    EXPECT_GT(corner.red(), 200);
    EXPECT_LT(corner.green(), 60);
    EXPECT_GT(far.green(), 200);
  }
}

TEST_F(ImageFolderTest, SaveAsThatCannotWriteKeepsTheOldFileAndSaysSo) {
  ASSERT_TRUE(m_view.m_image.CreateFromHBITMAP(Solid(8, 8, Qt::red)));
  // keep.opt has an extension with no type; missing/dir.bmp names a folder that does not exist;
  // each must give exactly one message.
  for (const char* name : {"keep.opt", "missing/dir.bmp"}) {
    SCOPED_TRACE(name);
    const QString target = Path(name);
    if (QString(name) == "keep.opt") WriteBytes(target, "old contents");
    CImagePreView::SetSaveDialogRunner(
        [&](QWidget*, const QString&, const QString&, const QString&, const QString&) { return target; });
    CNotifierCapture messages;
    m_view.OnSaveAs();
    ASSERT_EQ(messages.Messages().size(), 1u);
    if (QString(name) == "keep.opt") {
      EXPECT_EQ(ReadBytes(target), QByteArray("old contents"));
    }
  }
}

TEST_F(ImageFolderTest, SaveAsCancelledOrWithAPictureWritesNothing) {
  ASSERT_TRUE(m_view.m_image.CreateFromHBITMAP(Solid(8, 8, Qt::red)));
  // An empty path from the dialog counts as cancelled: no message, no file.
  CImagePreView::SetSaveDialogRunner(
      [](QWidget*, const QString&, const QString&, const QString&, const QString&) { return QString(); });
  {
    CNotifierCapture messages;
    m_view.OnSaveAs();
    EXPECT_TRUE(messages.Messages().empty());
  }
  m_view.ResetImage();
  // A DIB loads into the picture, which Save As reports as unsupported instead of writing.
  ASSERT_TRUE(m_view.LoadImageFile(Path("e.dib")));
  const QString target = Path("picture.bmp");
  CImagePreView::SetSaveDialogRunner(
      [&](QWidget*, const QString&, const QString&, const QString&, const QString&) { return target; });
  CNotifierCapture messages;
  EXPECT_TRUE(SendCommand(&m_view, ID_IMAGE_SAVE_AS));
  EXPECT_EQ(messages.LastText(), QString::fromUtf8("죄송합니다. 차후에 지원하겠습니다 !"));
  EXPECT_FALSE(QFile::exists(target));
}

// A camera's photo is shown upright whichever way the camera was held, and fitted by its upright
// size: 100 x 200 upright in the 200 x 100 window is shown at half size, 50 x 100, centred.
TEST_F(ImageFolderTest, ATurnedPhotoIsShownUprightAndFittedAsItStands) {
  for (const jpegfix::TurnedPhoto& photo : jpegfix::kTurnedPhotos) {
    SCOPED_TRACE(photo.orientation);
    const QString path = Path("photo.jpg");
    WriteBytes(path, jpegfix::TurnedPhotoFile(photo, QSize(100, 200)));
    m_view.ResetImage();
    ASSERT_TRUE(m_view.LoadImageFile(path));
    // The photo stands 100 x 200, so the fit is min(200 / 100, 100 / 200) = 0.5 and the shown 50 x
    // 100 sits at x 75 to 125.
    m_view.FitToWindow();
    EXPECT_EQ(m_view.m_image.GetWidth(), 100u);
    EXPECT_EQ(m_view.m_image.GetHeight(), 200u);
    EXPECT_DOUBLE_EQ(m_view.m_dZoom, 0.5);
    EXPECT_EQ(jpegfix::UprightIn(Paint(), QRect(75, 0, 50, 100)), QString());
  }
}

/*
 * Tests the preview bar on its own: which child shows for each kind of file (drawing view, model
 * view or media player), what ShowFile returns for status pane 0, where pictures sit above the
 * caption strip, and how CDrawingPreviewLoader reads drawings on a worker, a newer Load cancelling
 * the older read. FakePlayer is installed through SetPreviewPlayerFactory and logs each call the
 * bar makes on its player instead of playing anything. SetUp registers the graphics modules,
 * creates the bar at 250 x 300 and writes every sample file into a temporary folder.
 * WaitForDrawing pumps events until the bar's read is over.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <thread>

#include "Model3ds.h"
#include "browser/preview/DrawingPreviewLoader.h"
#include "browser/preview/ModelPreview.h"
#include "browser/preview/PreviewBar.h"
#include "browser/preview/PreviewPlayer.h"
#include "imaging/CxImage.h"
#include "kit/base/OdError.h"
#include "kit/dxf/DxfReader.h"
#include "kit/gs/GsModule.h"
#include "kit/gs/GsVectorizer.h"
#include "tests/common/JpegFixtures.h"
#include "tests/common/SpecialFiles.h"
#include "tests/common/TestPaths.h"
#include "tests/common/WriteBytes.h"
#include "tools/hostile/HostileDrawings.h"
#include "uikit/KvFrameWnd.h"
#include "viewer/drawing/ADwgViewerView.h"

namespace {

// Records what the pane asks of its player.
class FakePlayer : public IPreviewPlayer {
public:
  // The log is not owned; the fixture's m_playerLog outlives the bar, and with it every player the
  // bar gets.
  explicit FakePlayer(QStringList* log) : m_log(log) {}
  // The player owns its widget, and the bar lays out whatever widget this returns.
  QWidget* Widget() override { return &m_widget; }
  void Stop() override { *m_log << "Stop"; }
  void SetFileName(const QString& path) override { *m_log << "FileName " + QFileInfo(path).fileName(); }
  void SetCurrentPosition(double seconds) override { *m_log << QString("Position %1").arg(seconds); }
  void Play() override { *m_log << "Play"; }

private:
  QWidget m_widget;
  QStringList* m_log;
};

QImage Solid(int w, int h, QRgb colour) {
  QImage image(w, h, QImage::Format_RGB888);
  image.fill(colour);
  return image;
}

class PreviewBarTest : public ::testing::Test {
protected:
  void SetUp() override {
    gsRegisterModules();  // the drawing view draws through the graphics module, as in the program
    // Each player the bar asks for is a new FakePlayer writing to the same log.
    SetPreviewPlayerFactory([this](QWidget*) { return std::make_unique<FakePlayer>(&m_playerLog); });
    ASSERT_TRUE(m_bar.Create(QString::fromUtf8("미리보기"), nullptr, QSize(250, 300), false, 104, CBRS_ALIGN_LEFT));
    // The placement numbers in the tests below assume a client area of exactly 250 x 300.
    m_bar.ClientArea()->resize(250, 300);
    ASSERT_TRUE(
        Write(Path("line.dxf"),
              "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n9\n21\n9\n31\n0\n0\nENDSEC\n0\nEOF\n"));
    // 40 nested blocks, each inserting the next twice, around one line: more than a view may draw.
    const std::string fanout = hostileNestedBlocks(40, 2, false);
    ASSERT_TRUE(Write(Path("fanout.dxf"), QByteArray(fanout.data(), qsizetype(fanout.size()))));
    // A header alone: too little for either of these to be read as a drawing.
    ASSERT_TRUE(Write(Path("plan.dwf"), "(DWF V06.00)"));
    ASSERT_TRUE(Write(Path("plan.dwg"), "AC1015 no preview"));
    ASSERT_TRUE(Write(Path("model.3ds"), model3ds::Pyramid()));
    // Only a few bytes; the fake player never opens the file.
    ASSERT_TRUE(Write(Path("song.mp3"), "ID3"));
    ASSERT_TRUE(Write(Path("notes.xyz"), "x"));
    ASSERT_TRUE(Solid(20, 10, qRgb(255, 0, 0)).save(Path("red.bmp"), "BMP"));
    ASSERT_TRUE(Solid(16, 8, qRgb(0, 0, 255)).save(Path("blue.dib"), "BMP"));
    ASSERT_TRUE(Solid(500, 100, qRgb(0, 255, 0)).save(Path("wide.png"), "PNG"));
  }
  void TearDown() override { SetPreviewPlayerFactory({}); }

  QString Path(const char* name) const { return m_dir.filePath(name); }
  // Visibility is judged against the client area, so it holds even though the bar itself is never
  // shown.
  bool Visible(QWidget* w) const { return w && w->isVisibleTo(m_bar.ClientArea()); }
  // Null until the bar has made a player.
  QWidget* PlayerWidget() const { return m_bar.m_player ? m_bar.m_player->Widget() : nullptr; }
  QImage Shot() { return m_bar.ClientArea()->grab().toImage(); }
  // Lets the pane's drawing read finish and its result arrive (the read runs on a worker).
  void WaitForDrawing() {
    QElapsedTimer guard;
    guard.start();
    while (m_bar.IsReadingDrawing() && guard.elapsed() < 60000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // A read still going after 60 s fails the test here, rather than leaving the checks to run on
    // a half-finished state.
    ASSERT_FALSE(m_bar.IsReadingDrawing());
  }

  QTemporaryDir m_dir;
  QStringList m_playerLog;
  // Declared after the folder and the log, so the bar is destroyed first and anything its player
  // does while going still finds the log.
  CPreviewBar m_bar;
};

}  // namespace

// The cases run in order on one bar, so each also checks what the previous file left behind. With
// drawings off, DXF and DWF give an empty pane 0. DWG still gives its label, because a stored
// picture is used there instead.
TEST_F(PreviewBarTest, EachKindOfFileShowsInItsOwnChild) {
  enum Child { None, Drawing, Model, Player };
  const struct {
    const char* file;
    bool drawings;
    int mode;
    Child shown;
    const char* pane0;  // nullptr: pane 0 keeps its text
  } cases[] = {
      {"line.dxf", true, PREVIEW_MODE_DRAWING, Drawing, "DXF 파일"},
      {"plan.dwf", true, PREVIEW_MODE_DRAWING, None, "DWF 파일"},  // unreadable: nothing shown
      {"line.dxf", true, PREVIEW_MODE_DRAWING, Drawing, "DXF 파일"},
      {"plan.dwg", true, PREVIEW_MODE_DRAWING, None, "DWG 파일"},
      {"fanout.dxf", true, PREVIEW_MODE_DRAWING, Drawing, "DXF 파일"},
      {"line.dxf", false, PREVIEW_MODE_IMAGE, None, ""},
      {"plan.dwf", false, PREVIEW_MODE_IMAGE, None, ""},
      {"plan.dwg", false, PREVIEW_MODE_IMAGE, None, "DWG 파일"},
      {"model.3ds", true, PREVIEW_MODE_DRAWING, Model, "3DS 파일"},
      {"song.mp3", true, PREVIEW_MODE_MEDIA, Player, nullptr},
      {"red.bmp", true, PREVIEW_MODE_IMAGE, None, "20 x 10 x 24"},
      {"blue.dib", true, PREVIEW_MODE_IMAGE, None, "16 x 8 x 24"},
      {"notes.xyz", true, PREVIEW_MODE_IMAGE, None, ""},
      {"missing.jpg", true, PREVIEW_MODE_IMAGE, None, "0 x 0 x 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // ShowFile returns the text for pane 0, or nothing when pane 0 is to keep its text.
    const std::optional<QString> pane0 = m_bar.ShowFile(Path(c.file), c.drawings);
    WaitForDrawing();
    EXPECT_EQ(m_bar.Mode(), c.mode);
    if (c.pane0) {
      ASSERT_TRUE(pane0.has_value());
      EXPECT_EQ(*pane0, QString::fromUtf8(c.pane0));
    } else {
      EXPECT_FALSE(pane0.has_value());
    }
    EXPECT_EQ(Visible(m_bar.m_pDwgView), c.shown == Drawing);
    EXPECT_EQ(Visible(m_bar.m_glView), c.shown == Model);
    EXPECT_EQ(Visible(PlayerWidget()), c.shown == Player);
    // Only the fan-out drawing, read as a drawing, is too big to show whole.
    EXPECT_EQ(m_bar.ShowsPartialDrawing(), std::string(c.file) == "fanout.dxf" && c.drawings);
  }
  EXPECT_FALSE(m_bar.ShowFile(QString(), true).has_value()) << "no path: nothing changes";
}

TEST_F(PreviewBarTest, MediaFilePlaysFromTheStartAndTheRefreshStopsIt) {
  m_bar.ShowFile(Path("song.mp3"), true);
  // Showing a media file stops the player, sets the file, seeks to 0 and plays, in that order.
  EXPECT_EQ(m_playerLog, QStringList({"Stop", "FileName song.mp3", "Position 0", "Play"}));
  EXPECT_EQ(PlayerWidget()->geometry(), QRect(0, 0, 250, 300 - 22)) << "the player covers the picture area";
  m_playerLog.clear();
  // These two calls make the same calls as the list refresh, which is expected to stop the player
  // exactly once.
  m_bar.StopPlayer();
  m_bar.ClearPicture();
  EXPECT_EQ(m_playerLog, QStringList({"Stop"}));
  EXPECT_EQ(m_bar.Mode(), PREVIEW_MODE_IMAGE);
  EXPECT_FALSE(Visible(PlayerWidget()));
}

TEST_F(PreviewBarTest, SmallImageIsCentredAboveTheStripAndLargeOneShrunk) {
  m_bar.ShowFile(Path("red.bmp"), true);
  QImage shot = Shot();
  // 20 x 10 at ((250 - 20) / 2, (300 - 10 - 22) / 2) = (115, 134).
  EXPECT_EQ(shot.pixel(115, 134) & 0xFFFFFF, 0xFF0000u);
  // The last red pixel is (115 + 19, 134 + 9) = (134, 143); the next two checks are one pixel past
  // the left edge and one past the bottom.
  EXPECT_EQ(shot.pixel(134, 143) & 0xFFFFFF, 0xFF0000u);
  EXPECT_NE(shot.pixel(114, 134) & 0xFFFFFF, 0xFF0000u);
  EXPECT_NE(shot.pixel(115, 144) & 0xFFFFFF, 0xFF0000u);

  EXPECT_EQ(*m_bar.ShowFile(Path("wide.png"), true), "500 x 100 x 24");
  shot = Shot();
  // s = 250 / 500: 250 x 50 at (0, (300 - 50 - 22) / 2) = (0, 114).
  EXPECT_EQ(shot.pixel(0, 114) & 0xFFFFFF, 0x00FF00u);
  // The last green pixel is (0 + 249, 114 + 49) = (249, 163); the rows just above and below are
  // checked as empty.
  EXPECT_EQ(shot.pixel(249, 163) & 0xFFFFFF, 0x00FF00u);
  EXPECT_NE(shot.pixel(125, 113) & 0xFFFFFF, 0x00FF00u);
  EXPECT_NE(shot.pixel(125, 164) & 0xFFFFFF, 0x00FF00u);

  m_bar.ClearPicture();
  EXPECT_FALSE(m_bar.m_pImage->IsValid());
  EXPECT_NE(Shot().pixel(125, 140) & 0xFFFFFF, 0x00FF00u) << "the refresh leaves the pane empty";
}

// A photo taken with the camera turned is previewed upright whichever way the camera was held,
// placed by its upright size (100 x 200 at ((250 - 100) / 2, (300 - 200 - 22) / 2)), and the
// status text gives that size.
TEST_F(PreviewBarTest, ATurnedPhotoIsShownUpright) {
  // Every orientation must come out upright, with the same 100 x 200 size.
  for (const jpegfix::TurnedPhoto& photo : jpegfix::kTurnedPhotos) {
    SCOPED_TRACE(photo.orientation);
    ASSERT_TRUE(Write(Path("photo.jpeg"), jpegfix::TurnedPhotoFile(photo, QSize(100, 200))));
    EXPECT_EQ(*m_bar.ShowFile(Path("photo.jpeg"), true), "100 x 200 x 24");
    EXPECT_EQ(jpegfix::UprightIn(Shot(), QRect(75, 39, 100, 200)), QString());
  }
}

TEST_F(PreviewBarTest, ResizingKeepsTheCaptionStripAtTheBottom) {
  m_bar.SetCaption("plan.dwg");
  m_bar.ShowFile(Path("song.mp3"), true);
  m_bar.ClientArea()->resize(180, 400);
  // 400 - 20 = 380 for the caption; the children stop at 378, 22 pixels above the bottom.
  EXPECT_EQ(m_bar.m_caption->geometry(), QRect(0, 380, 180, 20));
  EXPECT_EQ(m_bar.m_caption->text(), "plan.dwg");
  EXPECT_EQ(m_bar.m_pDwgView->geometry(), QRect(0, 0, 180, 378));
  EXPECT_EQ(m_bar.m_glView->geometry(), QRect(0, 0, 180, 378));
  EXPECT_EQ(PlayerWidget()->geometry(), QRect(0, 0, 180, 378));
}

TEST_F(PreviewBarTest, DrawingIsReadOnAWorkerAndShownWhenReady) {
  QStringList read;
  QObject::connect(&m_bar, &CPreviewBar::drawingRead, [&read](const QString& path, bool ok) {
    read << QFileInfo(path).fileName() + (ok ? " ok" : " unreadable");
  });
  m_bar.ShowFile(Path("line.dxf"), true);
  // ShowFile returns before the read is done, and the view stays hidden until its result arrives.
  EXPECT_FALSE(Visible(m_bar.m_pDwgView)) << "nothing shows until the drawing is read";
  WaitForDrawing();
  ASSERT_TRUE(m_bar.m_pDwgView->m_pDb);
  EXPECT_TRUE(Visible(m_bar.m_pDwgView));
  // 112 is the id the drawing view carries as its name.
  EXPECT_EQ(m_bar.m_pDwgView->objectName(), "112");
  // drawingRead fires once, and only after a successful read.
  EXPECT_EQ(read, QStringList({"line.dxf ok"}));
}

TEST_F(PreviewBarTest, UnreadableDrawingShowsNothingOfThePreviousOneAndSaysSo) {
  m_bar.ShowFile(Path("line.dxf"), true);
  WaitForDrawing();
  ASSERT_TRUE(m_bar.m_pDwgView->m_pDb);
  const QImage empty = Shot();
  m_bar.ShowFile(Path("plan.dwg"), true);
  WaitForDrawing();
  EXPECT_FALSE(Visible(m_bar.m_pDwgView));
  EXPECT_FALSE(m_bar.m_pDwgView->m_pDb) << "the previous drawing is let go";
  EXPECT_EQ(m_bar.Message(), CPreviewBar::UnreadableDrawingText());
  const QImage shot = Shot();
  const QColor background = shot.pixelColor(2, 2);
  int text = 0;
  // Pixels above the strip that differ from the background are the painted message.
  for (int y = 0; y < shot.height() - CPreviewBar::kStripHeight; ++y)
    for (int x = 0; x < shot.width(); ++x) text += shot.pixelColor(x, y) != background;
  EXPECT_GT(text, 30) << "the message is painted in the picture area";
  m_bar.ShowFile(Path("red.bmp"), true);
  EXPECT_TRUE(m_bar.Message().isEmpty()) << "the next file clears it";
}

// A second Load while the first read runs sets the first read's cancel flag. The first read's
// result is never delivered.
TEST(DrawingPreviewLoader, ANewerFileCancelsTheOlderReadAndOnlyItsResultArrives) {
  std::atomic<bool> slowSawCancel{false};
  std::atomic<bool> slowStarted{false};
  QStringList delivered;
  CDrawingPreviewLoader loader(
      [&](const QString& path, const std::atomic<bool>* cancel) -> OdDbDatabasePtr {
        if (path == "slow") {
          slowStarted = true;
          while (!cancel->load()) std::this_thread::yield();
          slowSawCancel = true;
          throw UserBreak();
        }
        return odReadDxfData("0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
      },
      [&delivered](const QString& path, OdDbDatabasePtr db, std::shared_ptr<GsDrawingCache>) {
        delivered << path + (db ? " read" : " none");
      });
  loader.Load("slow");
  while (!slowStarted) std::this_thread::yield();
  loader.Load("fast");
  QElapsedTimer guard;
  guard.start();
  while (loader.IsPending() && guard.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_TRUE(slowSawCancel.load());
  // Only the newer file is delivered; the cancelled read hands over nothing.
  EXPECT_EQ(delivered, QStringList({"fast read"}));
  slowStarted = false;
  // A slow read is left running on purpose, so the loader's destructor must end it.
  loader.Load("slow");
  while (!slowStarted) std::this_thread::yield();
}  // the destructor cancels the read in progress and waits for it

// The worker that reads a drawing also makes its display lists: showing it costs the window only
// the drawing of them, however big the drawing is.
TEST_F(PreviewBarTest, TheFirstPaintOfADrawingOnlyDraws) {
  // Lists made on the test thread are counted, so any made while painting would show up as a
  // difference.
  const std::size_t before = GsVectorizer::listsMadeOnThisThread();
  m_bar.ShowFile(Path("line.dxf"), true);
  WaitForDrawing();
  ASSERT_TRUE(Visible(m_bar.m_pDwgView));
  const QImage shot = m_bar.m_pDwgView->grab().toImage();
  EXPECT_EQ(GsVectorizer::listsMadeOnThisThread(), before) << "no list was made on the window's thread";
  const QColor background = shot.pixelColor(0, 0);
  int drawn = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) drawn += shot.pixelColor(x, y) != background;
  // More than 100 pixels differ from the background, which only the drawn line can account for.
  EXPECT_GT(drawn, 100) << "the line is drawn";
}

// A newer selection stops the lists of the older drawing being made, and they never arrive.
TEST(DrawingPreviewLoader, ANewerFileCancelsTheListsBeingMade) {
  std::atomic<bool> slowStarted{false}, slowSawCancel{false};
  QStringList delivered;
  CDrawingPreviewLoader loader(
      [](const QString& path, const std::atomic<bool>*) -> OdDbDatabasePtr {
        OdDbDatabasePtr db = odReadDxfData("0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
        // The path is stored as the file name so the list-making callback can tell the slow
        // drawing from the fast one.
        db->setFilename(OdString::fromUtf8(path.toStdString()));
        return db;
      },
      [&delivered](const QString& path, OdDbDatabasePtr db, std::shared_ptr<GsDrawingCache> lists) {
        delivered << path + (db ? " read" : " none") + (lists ? " with lists" : "");
      },
      [&](OdDbDatabase* db, const std::atomic<bool>* cancel) -> std::shared_ptr<GsDrawingCache> {
        if (db->getFilename() == OdString("slow")) {
          slowStarted = true;
          while (!cancel->load()) std::this_thread::yield();
          slowSawCancel = true;
        }
        return std::make_shared<GsDrawingCache>(db);
      });
  loader.Load("slow");
  while (!slowStarted) std::this_thread::yield();
  loader.Load("fast");
  QElapsedTimer guard;
  guard.start();
  while (loader.IsPending() && guard.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_TRUE(slowSawCancel.load());
  EXPECT_EQ(delivered, QStringList({"fast read with lists"}));
}

// With drawings off, a DWG shows the picture stored in it; this sample's picture is 368 x 168.
TEST_F(PreviewBarTest, DwgStoredPictureWhenDrawingsAreNotOpened) {
  SKIP_WITHOUT_SAMPLES();
  const QString sample = QString::fromStdString((samplesDir() / "acadsharp/samples/sample_AC1018.dwg").string());
  if (!QFile::exists(sample)) GTEST_SKIP() << "sample missing";
  EXPECT_EQ(*m_bar.ShowFile(sample, false), QString::fromUtf8("DWG 파일"));
  EXPECT_EQ(m_bar.m_pImage->GetWidth(), 368u);
  EXPECT_EQ(m_bar.m_pImage->GetHeight(), 168u);
}

TEST_F(PreviewBarTest, AFifoNamedLikeADrawingHoldsNoPreviewAndNoQuit) {
  // A FIFO and a link to /dev/zero, both named like drawings. One would block a plain open; the
  // other never ends.
  ASSERT_TRUE(MakeFifo(Path("pipe.dwg")));
  ASSERT_TRUE(MakeLink(Path("zero.dwg"), "/dev/zero"));
  const AddressSpaceGuard guard;
  // A read stuck on the FIFO is let go after the bound, so that the fault fails the test instead
  // of hanging it.
  std::atomic<bool> finished{false}, rescued{false};
  // After 10 s without finishing, the watchdog keeps opening the FIFO for writing, which releases
  // a read blocked in opening it. It records that it had to.
  std::thread watchdog([&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!finished && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    while (!finished) {
      rescued = true;
      const int fd = ::open(QFile::encodeName(Path("pipe.dwg")).constData(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  for (const char* name : {"pipe.dwg", "zero.dwg"}) {
    m_bar.ShowFile(Path(name), true);
    WaitForDrawing();
    // Neither special file gives a drawing.
    EXPECT_FALSE(m_bar.m_pDwgView->m_pDb) << name;
  }
  m_bar.ShowFile(Path("line.dxf"), true);
  WaitForDrawing();
  // The special files must leave the bar able to read the next drawing.
  EXPECT_TRUE(m_bar.m_pDwgView->m_pDb) << "the next drawing still shows";
  {
    // The program quits while the pane shows the FIFO.
    CPreviewBar other;
    ASSERT_TRUE(other.Create(QString::fromUtf8("미리보기"), nullptr, QSize(250, 300), false, 104, CBRS_ALIGN_LEFT));
    other.ShowFile(Path("pipe.dwg"), true);
  }
  finished = true;
  watchdog.join();
  // Any rescue means some read waited on the FIFO.
  EXPECT_FALSE(rescued) << "a read waited on the FIFO";
}

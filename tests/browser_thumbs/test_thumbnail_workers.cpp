#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QPixmap>
#include <QTemporaryDir>
#include <cmath>
#include <thread>

#include "ThumbFixtures.h"
#include "browser/list/ShellListModel.h"
#include "browser/thumbs/ThumbnailCache.h"
#include "browser/thumbs/ThumbnailWorker.h"
#include "tests/common/TestPaths.h"

using namespace thumbfix;

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
// Qt's own locks are futexes the sanitizer cannot see, so the event queue they guard (results
// are queued to this thread) looks racy inside the Qt library; the code under test stays checked.
extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libQt6Core.so.6\n"; }
#endif
#endif

namespace {

class ThumbnailWorkersTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_folder.isValid());
    ASSERT_TRUE(m_cacheBase.isValid());
    m_style.cell = QSize(96, 48);
    m_style.face = qRgb(212, 208, 200);
  }

  QString Path(const QString& name) const { return m_folder.filePath(name); }
  void List() {
    m_model.ResetList();
    m_model.FillFromFolder(m_folder.path(), [](const QString&, bool) { return QIcon(); });
  }
  // Runs the workers over the listed folder to the end and delivers their results.
  void RunToEnd(CThumbnailWorkers& workers) {
    workers.StartWithStyle(m_folder.path(), m_style);
    workers.WaitForIdle();
    QCoreApplication::processEvents();
  }
  QStringList WithThumbnails() const {
    QStringList names;
    for (int row = 0; row < m_model.rowCount(); ++row)
      if (m_model.Row(row).hasThumbnail) names << m_model.Row(row).name;
    names.sort();
    return names;
  }

  QTemporaryDir m_folder;
  QTemporaryDir m_cacheBase;
  CShellListModel m_model;
  ThumbnailStyle m_style;
};

}  // namespace

TEST_F(ThumbnailWorkersTest, EveryFileWithAPictureGetsExactlyOneThumbnail) {
  ASSERT_TRUE(WriteBytes(Path("line.dxf"), LineDxf()));
  ASSERT_TRUE(WriteImage(Path("red.png"), Solid(30, 20, qRgb(255, 0, 0)), "PNG"));
  ASSERT_TRUE(WriteImage(Path("blue.bmp"), Solid(300, 200, qRgb(0, 0, 255)), "BMP"));
  ASSERT_TRUE(WriteBytes(Path("broken.png"), "no picture"));
  ASSERT_TRUE(WriteBytes(Path("notes.txt"), "text"));
  ASSERT_TRUE(QDir(m_folder.path()).mkdir("folder.png"));  // a folder named like a picture
  List();
  CThumbnailCache cache(m_cacheBase.path());
  CThumbnailWorkers workers(&m_model, &cache);
  QStringList placed;
  QObject::connect(&workers, &CThumbnailWorkers::thumbnailPlaced, [&placed](const QString& name) { placed << name; });
  RunToEnd(workers);
  EXPECT_EQ(WithThumbnails(), QStringList({"blue.bmp", "line.dxf", "red.png"}));
  EXPECT_EQ(placed.size(), 3) << "one result per file, however the workers shared the list";
  EXPECT_EQ(cache.Count(), 3);
  const int row = m_model.RowOfName("red.png");
  const QImage shown = m_model.Row(row).thumbnail.toImage();
  EXPECT_EQ(shown.size(), QSize(96, 48));
  EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0) << "the cell's face colour is transparent";
  EXPECT_EQ(shown.pixel(48, 24) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(ThumbnailWorkersTest, ShowingTheFolderAgainTakesTheCachedThumbnails) {
  ASSERT_TRUE(WriteImage(Path("red.png"), Solid(30, 20, qRgb(255, 0, 0)), "PNG"));
  List();
  CThumbnailCache cache(m_cacheBase.path());
  CThumbnailWorkers workers(&m_model, &cache);
  RunToEnd(workers);
  ASSERT_EQ(WithThumbnails(), QStringList({"red.png"}));
  // The file now holds no picture but keeps its size and time, as an unchanged file does: only
  // the cache can give the thumbnail.
  const QString path = Path("red.png");
  const QDateTime stamp = QFileInfo(path).lastModified();
  const qint64 size = QFileInfo(path).size();
  ASSERT_TRUE(WriteBytes(path, QByteArray(int(size), 'x')));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
  }
  List();
  ASSERT_TRUE(WithThumbnails().isEmpty());
  RunToEnd(workers);
  EXPECT_EQ(WithThumbnails(), QStringList({"red.png"}));
  EXPECT_EQ(cache.Count(), 1);
}

// A file saved again (another picture, or the same size at a later time) is made again on the
// next refresh; the others come from the cache.
TEST_F(ThumbnailWorkersTest, AChangedFileGetsANewThumbnail) {
  const struct {
    const char* name;
    QImage before, after;
    int secondsLater;
  } cases[] = {
      {"other_size", Solid(30, 20, qRgb(255, 0, 0)), Solid(40, 20, qRgb(0, 0, 255)), 0},
      {"same_size_later", Solid(30, 20, qRgb(255, 0, 0)), Solid(30, 20, qRgb(0, 0, 255)), 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir cacheBase;
    const QString path = Path("photo.png"), still = Path("still.png");
    ASSERT_TRUE(WriteImage(path, c.before, "PNG"));
    ASSERT_TRUE(WriteImage(still, Solid(30, 20, qRgb(0, 255, 0)), "PNG"));
    List();
    CThumbnailCache cache(cacheBase.path());
    CThumbnailWorkers workers(&m_model, &cache);
    RunToEnd(workers);
    ASSERT_EQ(cache.Count(), 2);
    const QDateTime first = QFileInfo(path).lastModified();
    ASSERT_TRUE(WriteImage(path, c.after, "PNG"));
    if (c.secondsLater) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadWrite));
      ASSERT_TRUE(file.setFileTime(first.addSecs(c.secondsLater), QFileDevice::FileModificationTime));
    }
    List();
    RunToEnd(workers);
    const QImage shown = m_model.Row(m_model.RowOfName("photo.png")).thumbnail.toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixel(48, 24) & 0xFFFFFF, 0x0000FFu) << "the new picture, not the old one";
    EXPECT_EQ(cache.Count(), 3) << "one new record; the unchanged file came from the cache";
    QFile::remove(path);
    QFile::remove(still);
  }
}

TEST_F(ThumbnailWorkersTest, StoredThumbnailOfAnotherCellSizeIsMadeAgain) {
  ASSERT_TRUE(WriteImage(Path("red.png"), Solid(30, 20, qRgb(255, 0, 0)), "PNG"));
  List();
  CThumbnailCache cache(m_cacheBase.path());
  CThumbnailWorkers workers(&m_model, &cache);
  RunToEnd(workers);
  m_style.cell = QSize(80, 40);
  List();
  RunToEnd(workers);
  ASSERT_EQ(WithThumbnails(), QStringList({"red.png"}));
  EXPECT_EQ(m_model.Row(m_model.RowOfName("red.png")).thumbnail.size(), QSize(80, 40));
}

TEST_F(ThumbnailWorkersTest, ResultsOfAnEarlierListingAreDropped) {
  for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
    ASSERT_TRUE(WriteImage(Path(name), Solid(8, 8, qRgb(0, 255, 0)), "PNG"));
  List();
  CThumbnailCache cache(m_cacheBase.path());
  CThumbnailWorkers workers(&m_model, &cache);
  workers.StartWithStyle(m_folder.path(), m_style);
  workers.WaitForIdle();  // results queued, not yet delivered
  workers.StopAll();      // the next listing begins
  QCoreApplication::processEvents();
  EXPECT_TRUE(WithThumbnails().isEmpty());
  EXPECT_EQ(workers.DroppedCount(), 4);
  EXPECT_EQ(workers.DeliveredCount(), 0);
}

TEST_F(ThumbnailWorkersTest, EmptyOrSmallListsEndAtOnce) {
  List();
  CThumbnailCache cache(m_cacheBase.path());
  CThumbnailWorkers workers(&m_model, &cache);
  RunToEnd(workers);
  EXPECT_FALSE(workers.IsBusy());
  EXPECT_EQ(workers.DeliveredCount(), 0);
  ASSERT_TRUE(WriteImage(Path("one.png"), Solid(8, 8, qRgb(0, 0, 0)), "PNG"));
  List();
  RunToEnd(workers);
  EXPECT_EQ(workers.DeliveredCount(), 1) << "fewer files than workers: each made once";
}

TEST_F(ThumbnailWorkersTest, StopWhileBusyReturnsAndLeavesNothingRunning) {
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(WriteBytes(Path(QString("d%1.dxf").arg(i)), LineDxf()));
    ASSERT_TRUE(WriteImage(Path(QString("p%1.png").arg(i)), Solid(200, 100, qRgb(i, 0, 0)), "PNG"));
  }
  List();
  CThumbnailCache cache(m_cacheBase.path());
  {
    CThumbnailWorkers workers(&m_model, &cache);
    workers.StartWithStyle(m_folder.path(), m_style);
    workers.StopAll();
    EXPECT_FALSE(workers.IsBusy());
    QCoreApplication::processEvents();
    EXPECT_EQ(workers.DeliveredCount(), 0);
    workers.StartWithStyle(m_folder.path(), m_style);
  }  // the destructor stops the second run
  QCoreApplication::processEvents();
}

TEST_F(ThumbnailWorkersTest, StopReachesADrawingThatNeverEnds) {
  ASSERT_TRUE(WriteBytes(Path("endless.dxf"), LineDxf()));
  ASSERT_TRUE(WriteBytes(Path("also.dwg"), "AC1032 without a picture"));
  List();
  CThumbnailCache cache(m_cacheBase.path());
  CThumbnailWorkers workers(&m_model, &cache);
  // A renderer that only ends when the worker's stop flag tells it to.
  std::atomic<int> entered{0}, sawStop{0};
  workers.SetDrawingRenderer([&](const QString&, QSize, const std::atomic<bool>* stop) {
    ++entered;
    while (!(stop && stop->load())) std::this_thread::yield();
    ++sawStop;
    return QImage();
  });
  workers.StartWithStyle(m_folder.path(), m_style);
  while (entered.load() < 2) std::this_thread::yield();  // both drawings are being drawn
  workers.StopAll();
  EXPECT_EQ(sawStop.load(), 2) << "every render in progress saw the stop";
  EXPECT_FALSE(workers.IsBusy());
  QCoreApplication::processEvents();
  EXPECT_EQ(workers.DeliveredCount(), 0);
}

TEST(ThumbnailJobOrder, CellsOnScreenComeFirstAndScrollingMovesTheWork) {
  ThumbnailJob job;
  for (int i = 0; i < 10; ++i) {
    job.names << QString("f%1").arg(i);
    job.rows << i + 2;  // two folders listed above the files
  }
  auto take = [&job](int n) {
    QList<int> got;
    for (int i = 0; i < n; ++i) got << job.TakeNext();
    return got;
  };
  job.SetVisibleRows(7, 9);  // files 5, 6, 7 on screen
  EXPECT_EQ(take(4), QList<int>({5, 6, 7, 0}));
  job.SetVisibleRows(10, 20);  // scrolled to the end: files 8, 9
  EXPECT_EQ(take(3), QList<int>({8, 9, 1}));
  job.SetVisibleRows(0, 1);  // only folders on screen
  EXPECT_EQ(take(6), QList<int>({2, 3, 4, -1, -1, -1})) << "each file given once";
}

TEST_F(ThumbnailWorkersTest, SampleDrawingGetsItsThumbnail) {
  SKIP_WITHOUT_SAMPLES();
  const QString sample = QString::fromStdString((samplesDir() / "acadsharp/samples/sample_AC1018.dwg").string());
  if (!QFile::exists(sample)) GTEST_SKIP() << "sample missing";
  ASSERT_TRUE(QFile::link(sample, Path("sample.dwg")));
  List();
  CThumbnailCache cache(m_cacheBase.path());
  CThumbnailWorkers workers(&m_model, &cache);
  RunToEnd(workers);
  EXPECT_EQ(WithThumbnails(), QStringList({"sample.dwg"}));
}

// On a scaled screen a cell's picture has the screen's pixels: the list lays it out in the same
// cell, one picture pixel per screen pixel. Pictures of each scale are cached apart.
TEST_F(ThumbnailWorkersTest, OnAScaledScreenThePictureHasTheScreensPixelsAndIsCachedApart) {
  ASSERT_TRUE(WriteBytes(Path("line.dxf"), LineDxf()));
  ASSERT_TRUE(WriteImage(Path("red.png"), Solid(30, 20, qRgb(255, 0, 0)), "PNG"));
  CThumbnailCache cache(m_cacheBase.path());
  CThumbnailWorkers workers(&m_model, &cache);
  int records = 0;
  for (double ratio : {2.0, 1.0, 1.5, 2.0}) {
    m_style.ratio = ratio;
    List();
    RunToEnd(workers);
    ASSERT_EQ(WithThumbnails(), QStringList({"line.dxf", "red.png"})) << ratio;
    const QSize pixels(int(std::lround(96 * ratio)), int(std::lround(48 * ratio)));
    for (const char* name : {"line.dxf", "red.png"}) {
      const QPixmap& shown = m_model.Row(m_model.RowOfName(name)).thumbnail;
      EXPECT_EQ(shown.size(), pixels) << name << " at " << ratio;
      EXPECT_DOUBLE_EQ(shown.devicePixelRatio(), ratio) << name;
      EXPECT_EQ(shown.deviceIndependentSize().toSize(), QSize(96, 48)) << name << " fills the same cell";
    }
    // The small picture keeps its own size in cell pixels: 30 of them, at the screen's pixels.
    const QImage red = m_model.Row(m_model.RowOfName("red.png")).thumbnail.toImage();
    int redRun = 0;
    for (int x = 0; x < red.width(); ++x) redRun += (red.pixel(x, red.height() / 2) & 0xFFFFFF) == 0xFF0000u;
    EXPECT_NEAR(redRun, 30 * ratio - 4, 2) << ratio;
    // The drawing's line is drawn at the screen's pixels: one pixel thick, not enlarged.
    const QImage line = m_model.Row(m_model.RowOfName("line.dxf")).thumbnail.toImage();
    const int column = line.width() / 2;
    int inked = 0;
    for (int y = 0; y < line.height(); ++y) {
      const QRgb c = line.pixel(column, y);
      inked += qAlpha(c) != 0 && (c & 0xFFFFFF) != 0xFFFFFFu;
    }
    EXPECT_EQ(inked, 1) << "a thin line at " << ratio;
    // A scale seen before takes its cached pictures; a new one adds its own.
    if (ratio != 2.0 || records == 0) records += 2;
    EXPECT_EQ(cache.Count(), records) << ratio;
  }
}

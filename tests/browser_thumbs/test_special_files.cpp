// Entries that are not regular files under the names of drawings and pictures: every reader of
// the thumbnails and the preview refuses them at once instead of waiting on a FIFO or reading a
// device without end.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTemporaryDir>

#include "ThumbFixtures.h"
#include "browser/list/ShellListModel.h"
#include "browser/preview/DwgPreviewReader.h"
#include "browser/preview/ModelPreview.h"
#include "browser/thumbs/ThumbnailCache.h"
#include "browser/thumbs/ThumbnailWorker.h"
#include "imaging/CPicture.h"
#include "imaging/CxImage.h"
#include "imaging/DwgPreview.h"
#include "imaging/ImageCodes.h"
#include "imaging/thumbs/DrawingThumbnail.h"
#include "imaging/thumbs/JpegThumbnail.h"
#include "imaging/thumbs/ThumbnailMaker.h"
#include "kit/base/OdError.h"
#include "kit/services/OdDbHostAppServices.h"
#include "tests/common/SpecialFiles.h"

using namespace thumbfix;

namespace {

// Each reader call and each wait on the workers must finish inside this bound, or FinishesWithin
// reports false and the case fails.
constexpr auto kBound = std::chrono::seconds(10);

// Sets up a fresh temporary folder for each test in which every extension used below exists twice:
// pipe.<ext> is a FIFO and zero.<ext> is a symbolic link to /dev/zero. Each reader therefore meets
// one entry whose open or read can block and one whose content never ends.
class SpecialFilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    // These seven extensions cover every ext named in the cases below. A case with an extension
    // missing here would read a file that does not exist instead of a special one.
    for (const char* name : {"pipe.dwg", "pipe.dxf", "pipe.png", "pipe.jpg", "pipe.tga", "pipe.emf", "pipe.3ds"}) {
      ASSERT_TRUE(MakeFifo(Path(name)));
      // The FIFO paths are collected because m_fifos is handed to every FinishesWithin call in
      // both tests.
      m_fifos << Path(name);
    }
    // The name looks like a picture or drawing, but the link's target is the endless /dev/zero
    // character device.
    for (const char* name : {"zero.dwg", "zero.dxf", "zero.png", "zero.jpg", "zero.tga", "zero.emf", "zero.3ds"})
      ASSERT_TRUE(MakeLink(Path(name), "/dev/zero"));
  }
  QString Path(const QString& name) const { return m_dir.filePath(name); }

  QTemporaryDir m_dir;
  QStringList m_fifos;
  AddressSpaceGuard m_guard;
};

}  // namespace

// Each reader is paired with an extension it handles and run on both the FIFO and the /dev/zero
// link of that extension. It must return within kBound and report that it produced nothing.
TEST_F(SpecialFilesTest, EveryReaderRefusesThemAtOnce) {
  using Reader = std::function<bool(const QString& path)>;  // true when it gave something
  // A case holds a label for failure messages, the extension that picks the entry, and the reader
  // to call.
  struct Case {
    const char* what;
    const char* ext;
    Reader read;
  };
  // This default style is captured by reference by the six MakeThumbnail cases.
  const ThumbnailStyle style;
  const Case cases[] = {
      {"thumbnail of a drawing", "dwg", [&](const QString& p) { return !MakeThumbnail(p, style, nullptr).image.isNull(); }},
      {"thumbnail of a DXF", "dxf", [&](const QString& p) { return !MakeThumbnail(p, style, nullptr).image.isNull(); }},
      {"thumbnail of a PNG", "png", [&](const QString& p) { return !MakeThumbnail(p, style, nullptr).image.isNull(); }},
      {"thumbnail of a photo", "jpg", [&](const QString& p) { return !MakeThumbnail(p, style, nullptr).image.isNull(); }},
      {"thumbnail of a TGA", "tga", [&](const QString& p) { return !MakeThumbnail(p, style, nullptr).image.isNull(); }},
      {"thumbnail of a metafile", "emf", [&](const QString& p) { return !MakeThumbnail(p, style, nullptr).image.isNull(); }},
      {"stored DWG picture", "dwg", [](const QString& p) { return !DrawDwgPreviewFile(p, 100, 100).isNull(); }},
      {"preview pane's DWG picture", "dwg", [](const QString& p) { return !CDwgPreviewReader().Draw(p, 100, 100).isNull(); }},
      {"rendered drawing", "dxf", [](const QString& p) { return !RenderDrawingThumbnail(p, QSize(64, 64)).isNull(); }},
      {"drawing read for the preview", "dwg",
       [](const QString& p) {
         OdDbHostAppServices host;
         // A throw of OdError counts as producing nothing, so only a hang or a returned database
         // fails this case.
         try {
           return bool(ReadDrawingForPreview(p, &host, qint64(1) << 30));
         } catch (const OdError&) {
           return false;
         }
       }},
      {"image for the viewer", "png", [](const QString& p) { return CxImage(p, imaging::kCodePng).IsValid(); }},
      {"TGA for the viewer", "tga", [](const QString& p) { return CxImage(p, imaging::kCodeTga).IsValid(); }},
      {"photo for the viewer", "jpg", [](const QString& p) { return CxImage(p, imaging::kCodeJpg).IsValid(); }},
      {"photo shrunk", "jpg", [](const QString& p) { return !ShrinkJpegFile(p, QSize(64, 64), nullptr).isNull(); }},
      {"metafile", "emf", [](const QString& p) { return CPicture().Load(p); }},
      {"3-D model", "3ds",
       [](const QString& p) {
         // LoadModelWireframe fills the model, and only its boolean return is used as the result.
         ModelWireframe model;
         return LoadModelWireframe(p, model);
       }},
  };
  // There are 16 cases and 2 kinds, giving 32 runs. For example, kind "pipe" with ext "dwg" reads
  // <dir>/pipe.dwg.
  for (const Case& c : cases) {
    for (const char* kind : {"pipe", "zero"}) {
      const QString path = Path(QStringLiteral("%1.%2").arg(kind, c.ext));
      // gave starts out true, so if the reader never stores its answer, EXPECT_FALSE fails as
      // well.
      bool gave = true;
      EXPECT_TRUE(FinishesWithin([&] { gave = c.read(path); }, kBound, m_fifos)) << c.what << " on " << kind;
      EXPECT_FALSE(gave) << c.what << " on " << kind;
    }
  }
}

// The folder holds all the FIFOs and /dev/zero links plus one real PNG. The workers must go idle,
// stop right after a start, and go idle again on a restart, each within kBound, and the PNG must
// still get its thumbnail.
TEST_F(SpecialFilesTest, ThumbnailWorkersFinishAndStopOnAFolderOfThem) {
  // red.png is the only regular file in the folder and the one row expected to end up with a
  // thumbnail.
  ASSERT_TRUE(WriteImage(Path("red.png"), Solid(30, 20, qRgb(255, 0, 0)), "PNG"));
  QTemporaryDir cacheBase;
  CShellListModel model;
  // The icon callback returns empty icons, because only the rows and their thumbnail flags are
  // checked.
  model.FillFromFolder(m_dir.path(), [](const QString&, bool) { return QIcon(); });
  CThumbnailCache cache(cacheBase.path());
  CThumbnailWorkers workers(&model, &cache);
  ThumbnailStyle style;
  style.cell = QSize(96, 48);
  workers.StartWithStyle(m_dir.path(), style);
  EXPECT_TRUE(FinishesWithin([&] { workers.WaitForIdle(); }, kBound, m_fifos));
  // Leaving the folder at once after it was entered stops every worker (the window's wait).
  workers.StartWithStyle(m_dir.path(), style);
  EXPECT_TRUE(FinishesWithin([&] { workers.StopAll(); }, kBound, m_fifos));
  QCoreApplication::processEvents();
  // This third pass after a StopAll shows that the workers can run again after being stopped.
  workers.StartWithStyle(m_dir.path(), style);
  EXPECT_TRUE(FinishesWithin([&] { workers.WaitForIdle(); }, kBound, m_fifos));
  // Pending events of this thread are processed before the model is read, so anything the workers
  // posted to it is handled first.
  QCoreApplication::processEvents();
  EXPECT_TRUE(model.Row(model.RowOfName("red.png")).hasThumbnail) << "the picture among them still shows";
}

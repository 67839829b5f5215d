/*
 * Tests how thumbnails are made and checks the resulting cells pixel by pixel against the kStyle
 * colours in a 184 x 84 cell. It covers MakeThumbnailBitmap's framed cell for a small and a large
 * image, LoadImageShrunk on turned TIFFs, and files that yield no picture. It also covers
 * RenderDrawingThumbnail on a DXF (including a stop flag) and on a drawing with an external
 * reference, the face-colour transparency mask, and, when samples are present, which kind of
 * thumbnail each sample drawing gets.
 */
#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "ThumbFixtures.h"
#include "browser/thumbs/ThumbnailBitmap.h"
#include "imaging/ImageCodes.h"
#include "imaging/thumbs/DrawingThumbnail.h"
#include "imaging/thumbs/ThumbnailMaker.h"
#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/services/OdDbHostAppServices.h"
#include "tests/common/JpegFixtures.h"
#include "tests/common/TestPaths.h"

using namespace thumbfix;

namespace {

// Face, shadow and highlight are three distinct colours, so each pixel's role in the cell can be
// told from its colour.
const ThumbnailStyle kStyle = [] {
  ThumbnailStyle s;
  s.cell = QSize(184, 84);
  s.face = qRgb(212, 208, 200);
  s.shadow = qRgb(128, 128, 128);
  s.highlight = qRgb(255, 255, 255);
  return s;
}();

// Counts pixels matching colour with the alpha byte ignored.
int CountColour(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
  return n;
}

class ThumbnailMakerTest : public ::testing::Test {
protected:
  QString Path(const char* name) const { return m_dir.filePath(name); }
  QTemporaryDir m_dir;
};

}  // namespace

TEST_F(ThumbnailMakerTest, SmallImageKeepsItsSizeCentredInASunkenFrame) {
  ASSERT_TRUE(WriteImage(Path("small.png"), Solid(20, 10, qRgb(255, 0, 0)), "PNG"));
  const QImage cell = MakeThumbnailBitmap(Path("small.png"), kStyle, nullptr);
  ASSERT_EQ(cell.size(), QSize(184, 84));
  // (184 - 20) / 2 = 82 and (84 - 10) / 2 = 37, so the picture's top-left pixel is at (82, 37).
  // The frame is drawn on the picture's own outer ring of pixels.
  const int left = (184 - 20) / 2, top = (84 - 10) / 2;
  EXPECT_EQ(cell.pixel(0, 0) & 0xFFFFFF, kStyle.face & 0xFFFFFF);
  EXPECT_EQ(cell.pixel(left, top) & 0xFFFFFF, kStyle.shadow & 0xFFFFFF) << "top-left edge";
  EXPECT_EQ(cell.pixel(left + 19, top + 9) & 0xFFFFFF, kStyle.highlight & 0xFFFFFF) << "bottom-right edge";
  EXPECT_EQ(cell.pixel(left + 5, top + 4) & 0xFFFFFF, 0xFF0000u) << "the picture inside the frame";
  EXPECT_EQ(cell.pixel(left - 1, top + 4) & 0xFFFFFF, kStyle.face & 0xFFFFFF) << "nothing outside it";
}

TEST_F(ThumbnailMakerTest, LargeImageShrinksKeepingItsAspect) {
  ASSERT_TRUE(WriteImage(Path("wide.bmp"), Solid(400, 100, qRgb(0, 0, 255)), "BMP"));
  const QImage cell = MakeThumbnailBitmap(Path("wide.bmp"), kStyle, nullptr);
  ASSERT_EQ(cell.size(), QSize(184, 84));
  // s = 184 / 400: a 184 x 46 frame, rows 19 .. 64.
  EXPECT_EQ(cell.pixel(92, 18) & 0xFFFFFF, kStyle.face & 0xFFFFFF);
  EXPECT_EQ(cell.pixel(92, 19) & 0xFFFFFF, kStyle.shadow & 0xFFFFFF);
  EXPECT_EQ(cell.pixel(92, 40) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(cell.pixel(92, 64) & 0xFFFFFF, kStyle.highlight & 0xFFFFFF);
  EXPECT_EQ(cell.pixel(92, 65) & 0xFFFFFF, kStyle.face & 0xFFFFFF);
}

// A TIFF stored on its side with an orientation tag shrinks upright into the whole bound, as
// the image view shows it.
TEST_F(ThumbnailMakerTest, ATurnedTiffShrinksUprightIntoItsBound) {
  // Fitting 300 x 400 into 160 x 120 is limited by height: 120 / 400 = 0.3, so the width becomes
  // 90.
  const QSize upright(300, 400);
  for (const jpegfix::TurnedPhoto& photo : jpegfix::kTurnedPhotos) {
    SCOPED_TRACE(testing::Message() << "orientation " << photo.orientation);
    const QString path = Path("scan.tif");
    ASSERT_TRUE(WriteBytes(path, jpegfix::TurnedTiffFile(photo, upright)));
    QSize original;
    // original reports the upright size, not the size stored on its side.
    const QImage shrunk = LoadImageShrunk(path, imaging::kCodeTif, QSize(160, 120), &original);
    EXPECT_EQ(original, upright);
    ASSERT_EQ(shrunk.size(), QSize(90, 120));
    // UprightIn returns an empty string when the shrunk image is the right way up.
    EXPECT_EQ(jpegfix::UprightIn(shrunk, shrunk.rect()), QString());
  }
}

TEST_F(ThumbnailMakerTest, FilesWithoutAThumbnailGiveNone) {
  ASSERT_TRUE(WriteBytes(Path("broken.png"), "not a png at all"));
  ASSERT_TRUE(WriteBytes(Path("fake.dwg"), "AC1015 and nothing else"));
  // The DXF breaks off inside a LINE entity.
  ASSERT_TRUE(WriteBytes(Path("bad.dxf"), "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n"));
  ASSERT_TRUE(WriteBytes(Path("model.3ds"), "MM"));
  ASSERT_TRUE(WriteBytes(Path("notes.txt"), "text"));
  ASSERT_TRUE(WriteBytes(Path("empty.wmf"), ""));
  // missing.jpg is never written, so a missing file must also give a null image.
  for (const char* name : {"broken.png", "fake.dwg", "bad.dxf", "model.3ds", "notes.txt", "empty.wmf", "missing.jpg"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(MakeThumbnailBitmap(Path(name), kStyle, nullptr).isNull());
  }
}

TEST_F(ThumbnailMakerTest, DxfIsRenderedAtTheCellSize) {
  ASSERT_TRUE(WriteBytes(Path("line.dxf"), LineDxf()));
  const QImage cell = MakeThumbnailBitmap(Path("line.dxf"), kStyle, nullptr);
  ASSERT_EQ(cell.size(), QSize(184, 84));
  // More than 20 pixels that are not white means the line was drawn.
  EXPECT_GT(cell.width() * cell.height() - CountColour(cell, qRgb(255, 255, 255)), 20) << "the line is drawn";
  // The stop flag is already set before the call starts.
  std::atomic<bool> stop{true};
  EXPECT_TRUE(RenderDrawingThumbnail(Path("line.dxf"), QSize(184, 84), &stop).isNull()) << "a stop abandons it";
}

// A drawing whose model is an external reference beside it: its thumbnail and the preview pane's
// read show the referenced drawing.
TEST_F(ThumbnailMakerTest, AReferencedDrawingShowsInTheThumbnail) {
  ASSERT_TRUE(WriteBytes(Path("x.dxf"), LineDxf()));
  // Block XR has flag 70 = 4 and a stored path whose folder is not m_dir. The INSERT places it at
  // the origin.
  ASSERT_TRUE(WriteBytes(Path("host.dxf"),
                         "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nXR\n70\n4\n10\n0\n20\n0\n30\n0\n"
                         "1\nC:\\drawings\\x.dxf\n0\nENDBLK\n8\n0\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
                         "0\nINSERT\n8\n0\n2\nXR\n10\n0\n20\n0\n30\n0\n0\nENDSEC\n0\nEOF\n"));
  const QImage thumb = RenderDrawingThumbnail(Path("host.dxf"), QSize(184, 84));
  ASSERT_FALSE(thumb.isNull());
  // The referenced drawing's line is drawn red, so red pixels show that x.dxf was loaded.
  EXPECT_GT(CountColour(thumb, qRgb(255, 0, 0)), 20) << "the referenced line";
  OdDbHostAppServices host;
  OdDbDatabasePtr db = ReadDrawingForPreview(Path("host.dxf"), &host, qint64(1) << 30);
  ASSERT_TRUE(db);
  auto blocks = db->getBlockTableId().openAs<OdDbSymbolTable>();
  ASSERT_TRUE(blocks);
  // Block XR in the database read for the preview is an external reference.
  EXPECT_TRUE(db->externalReference(blocks->getAt(OdString("XR")).getHandle()));
}

TEST(ThumbnailMask, FaceColouredPixelsBecomeTransparentInsideThePictureToo) {
  QImage bitmap = Solid(6, 4, kStyle.face);
  bitmap.setPixel(2, 1, qRgb(10, 20, 30));
  bitmap.setPixel(3, 1, qRgb(10, 20, 30));
  // Mask index 1 marks pixels of the face colour and 0 marks the others.
  const QImage mask = MakeThumbnailMask(bitmap, 6, 4, kStyle.face);
  ASSERT_EQ(mask.size(), QSize(6, 4));
  EXPECT_EQ(mask.pixelIndex(0, 0), 1);
  EXPECT_EQ(mask.pixelIndex(2, 1), 0);
  const QImage shown = ApplyThumbnailMask(bitmap, mask);
  EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
  // The face-coloured corner becomes transparent just like the border, while the two dark pixels
  // stay opaque.
  EXPECT_EQ(qAlpha(shown.pixel(5, 3)), 0);
  EXPECT_EQ(shown.pixel(2, 1), qRgb(10, 20, 30));
}

// Drawings of every version: the picture they store (bitmap up to 2010, PNG from 2013), or the
// kit's rendering when they store none.
TEST(ThumbnailSamples, EveryDrawingGetsItsStoredPictureOrIsRendered) {
  // The test is skipped when the sample files are absent.
  SKIP_WITHOUT_SAMPLES();
  const struct {
    const char* file;
    ThumbnailKind kind;
  } cases[] = {
      {"acadsharp/samples/sample_AC1018.dwg", ThumbnailKind::Stored},
      {"acadsharp/samples/sample_AC1021.dwg", ThumbnailKind::Stored},
      {"acadsharp/samples/sample_AC1024.dwg", ThumbnailKind::Stored},
      {"acadsharp/samples/sample_AC1027.dwg", ThumbnailKind::Stored},
      {"acadsharp/samples/sample_AC1032.dwg", ThumbnailKind::Stored},
      {"acadsharp/samples/dynamic-blocks/BLOCKPOLARPARAMETER.dwg", ThumbnailKind::Rendered},  // header entry only
      {"ezdwg/test_dwg/insert_2004.dwg", ThumbnailKind::Rendered},                            // no entries
      {"acadsharp/samples/sample_AC1032_ascii.dxf", ThumbnailKind::Rendered},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const QString path = QString::fromStdString((samplesDir() / c.file).string());
    // A sample missing from the set is passed over rather than failed.
    if (!QFile::exists(path)) continue;
    const Thumbnail thumb = MakeThumbnail(path, kStyle, nullptr);
    // Kind names are compared so that a failure prints readable values.
    EXPECT_EQ(ThumbnailKindName(thumb.kind), std::string(ThumbnailKindName(c.kind)));
    ASSERT_EQ(thumb.image.size(), QSize(184, 84));
    // The background colour is taken from pixel (0, 0), and more than 50 pixels must differ from
    // it.
    EXPECT_GT(thumb.image.width() * thumb.image.height() - CountColour(thumb.image, thumb.image.pixel(0, 0)), 50)
        << "something is drawn";
  }
}

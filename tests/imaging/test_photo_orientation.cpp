#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include "imaging/CxImage.h"
#include "imaging/ImageCodes.h"
#include "tests/common/JpegFixtures.h"

using namespace jpegfix;

namespace {

QString Written(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return QString();
  return path;
}

// The JPEG with an APP1 block of the given body after its start marker.
QByteArray WithApp1(const QByteArray& jpeg, const QByteArray& body) {
  const int length = int(body.size()) + 2;
  QByteArray app1;
  app1.append(char(0xFF)).append(char(0xE1)).append(char(length >> 8)).append(char(length & 0xFF));
  return jpeg.left(2) + app1 + body + jpeg.mid(2);
}

// An EXIF block whose first directory holds the one entry given (tag, type, count, value).
QByteArray ExifWithEntry(uint32_t tag, uint32_t type, uint32_t count, uint32_t value) {
  TiffWriter t(false);
  t.bytes().append("II");
  t.u16(42);
  t.u32(8);
  t.u16(1);
  t.u16(tag), t.u16(type), t.u32(count), t.u32(value);
  t.u32(0);
  return QByteArray("Exif\0\0", 6) + t.bytes();
}

}  // namespace

// A camera's photo loads upright whichever way the camera was held, in either byte order of its
// EXIF block and under both extensions' type code: width and height are the upright picture's.
TEST(ImagingPhotoOrientation, EveryOrientationLoadsUpright) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QSize upright(64, 48);
  for (const TurnedPhoto& photo : kTurnedPhotos) {
    for (const bool bigEndian : {false, true}) {
      SCOPED_TRACE(testing::Message() << "orientation " << photo.orientation << (bigEndian ? " MM" : " II"));
      const QString path = Written(dir, QStringLiteral("photo%1.jpg").arg(photo.orientation),
                                   TurnedPhotoFile(photo, upright, bigEndian));
      ASSERT_FALSE(path.isEmpty());
      CxImage image;
      ASSERT_TRUE(image.Load(path, imaging::kCodeJpg)) << image.GetLastError().toStdString();
      EXPECT_EQ(QSize(int(image.GetWidth()), int(image.GetHeight())), upright);
      EXPECT_EQ(image.GetBpp(), 24);
      EXPECT_EQ(UprightIn(image.GetImage(), image.GetImage().rect()), QString());
      const CxImage constructed(path, imaging::kCodeJpg);
      EXPECT_EQ(constructed.GetImage().size(), upright);
    }
  }
}

// A TIFF kept on its side with an orientation tag (scanners, some cameras) loads upright too.
TEST(ImagingPhotoOrientation, EveryOrientationOfATiffLoadsUpright) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QSize upright(64, 48);
  for (const TurnedPhoto& photo : kTurnedPhotos) {
    SCOPED_TRACE(testing::Message() << "orientation " << photo.orientation);
    const QString path =
        Written(dir, QStringLiteral("scan%1.tif").arg(photo.orientation), TurnedTiffFile(photo, upright));
    ASSERT_FALSE(path.isEmpty());
    CxImage image;
    ASSERT_TRUE(image.Load(path, imaging::kCodeTif)) << image.GetLastError().toStdString();
    EXPECT_EQ(QSize(int(image.GetWidth()), int(image.GetHeight())), upright);
    EXPECT_EQ(UprightIn(image.GetImage(), image.GetImage().rect()), QString());
  }
}

// A damaged or odd EXIF block is no orientation: the picture loads as it lies, and nothing reads
// outside the block.
TEST(ImagingPhotoOrientation, ADamagedExifBlockLoadsThePictureAsItLies) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const TurnedPhoto& sideways = kTurnedPhotos[5];
  ASSERT_EQ(sideways.orientation, 6);
  const QImage stored = StoredPhoto(sideways, QSize(64, 48));
  const QByteArray jpeg = Jpeg(stored);
  const QByteArray good = WithExif(jpeg, 6, QByteArray());
  const QByteArray goodBlock = good.mid(6, good.size() - jpeg.size() - 4);
  ASSERT_TRUE(goodBlock.startsWith(QByteArray("Exif\0\0II", 8)));
  auto patched = [&goodBlock](int at, const QByteArray& bytes) {
    QByteArray block = goodBlock;
    block.replace(at, bytes.size(), bytes);
    return block;
  };
  struct Case {
    const char* what;
    QByteArray block;
  };
  const Case cases[] = {
      {"unknown byte order", patched(6, "XX")},
      {"not a TIFF structure", patched(8, QByteArray("\x2B\x00", 2))},
      {"first directory past the block", patched(10, QByteArray("\x00\x10\x00\x00", 4))},
      {"first directory inside the header", patched(10, QByteArray("\x02\x00\x00\x00", 4))},
      {"more entries than the block holds", patched(14, QByteArray("\xF4\x01", 2))},
      {"orientation 0", ExifWithEntry(0x0112, 3, 1, 0)},
      {"orientation 9", ExifWithEntry(0x0112, 3, 1, 9)},
      {"orientation 65535", ExifWithEntry(0x0112, 3, 1, 0xFFFF)},
      {"orientation as text", ExifWithEntry(0x0112, 2, 1, 6)},
      {"orientation with two values", ExifWithEntry(0x0112, 3, 2, 6)},
      {"block cut after its header", goodBlock.left(14)},
      {"block cut inside the entry", goodBlock.left(22)},
      {"not named Exif", patched(0, "Exig")},
      {"an empty block", QByteArray()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = Written(dir, QStringLiteral("damaged.jpg"), WithApp1(jpeg, c.block));
    ASSERT_FALSE(path.isEmpty());
    CxImage image;
    ASSERT_TRUE(image.Load(path, imaging::kCodeJpg)) << image.GetLastError().toStdString();
    EXPECT_EQ(image.GetImage().size(), stored.size());
    EXPECT_EQ(QuartersIn(image.GetImage(), image.GetImage().rect(), sideways.tl, sideways.tr, sideways.bl, sideways.br),
              QString());
  }
  // A block that claims more than the file holds: whatever the decoder makes of the rest, it is
  // not turned.
  QByteArray overlong = WithApp1(jpeg, goodBlock);
  overlong[4] = char(0x7F);
  const QString path = Written(dir, QStringLiteral("overlong.jpg"), overlong);
  CxImage image;
  if (image.Load(path, imaging::kCodeJpg)) {
    EXPECT_EQ(image.GetImage().size(), stored.size());
  }
}

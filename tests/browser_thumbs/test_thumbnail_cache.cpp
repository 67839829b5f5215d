/*
 * Tests the thumbnail cache's record format and its file on disk. A record is a 4-byte
 * little-endian length followed by a complete BMP file. The record tests write through WriteRecord
 * into a memory buffer, check the header fields by byte offset, read back through ReadRecord, and
 * feed damaged copies that must be refused. The fixture tests run a CThumbnailCache on a temporary
 * base folder and cover appending and loading by key, a private per-cache file removed by Reset
 * and RemoveFile, damage written on disk, and the sweep of cache folders left by other runs.
 */
#include <gtest/gtest.h>
#include <utime.h>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <ctime>
#include <vector>

#include "browser/thumbs/CacheFolderLock.h"
#include "browser/thumbs/ThumbnailCache.h"

namespace {

// Colours come from the coordinates, so any swapped, flipped or shifted row or column shows as a
// mismatch. For example, pixel (2, 3) is (14, 39, 5). The image is built in RGB32 and converted,
// so for Indexed8 the conversion chooses the palette.
QImage Pattern(int w, int h, QImage::Format format) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x + y) % 256));
  return image.convertToFormat(format);
}

// The 0xFFFFFF mask drops the alpha byte, so only the colour channels are compared.
bool SamePixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return false;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) return false;
  return true;
}

// One record as the cache writes it.
QByteArray Record(const QImage& image) {
  // The record is written to an in-memory buffer. A WriteRecord failure is recorded as a test
  // failure, but the bytes are still returned.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(CThumbnailCache::WriteRecord(buffer, CThumbnailCache::BitmapToPackedDib(image)));
  return buffer.data();
}

// Besides reading, this checks the rule that ReadRecord returns true exactly when it leaves a
// non-null image.
bool ReadOne(const QByteArray& bytes, QImage* out = nullptr) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImage image;
  const bool ok = CThumbnailCache::ReadRecord(buffer, image);
  if (out) *out = image;
  EXPECT_EQ(ok, !image.isNull());
  return ok;
}

// Overwrites the four bytes at offset at with v in little-endian order to damage one field. bytes
// must hold at least at + 4 bytes.
void PutU32(QByteArray& bytes, int at, quint32 v) { qToLittleEndian(v, bytes.data() + at); }

}  // namespace

// The offsets checked are the standard BMP header offsets plus 4 for the length: magic at 4, file
// size at 6, pixel offset at 14, info header size at 18, height at 26, bit count at 32 and image
// size at 38.
TEST(ThumbnailCache, RecordsHoldLengthAndAStandardBitmapFile) {
  const struct {
    QImage::Format format;
    int bits;
    int colors;
  } cases[] = {{QImage::Format_RGB32, 32, 0}, {QImage::Format_RGB888, 24, 0}, {QImage::Format_Indexed8, 8, 256}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits);
    const QImage image = Pattern(37, 11, c.format);
    const QByteArray record = Record(image);
    const quint32 length = qFromLittleEndian<quint32>(record.constData());
    ASSERT_EQ(qint64(length) + 4, record.size());
    EXPECT_EQ(record.mid(4, 2), QByteArray("BM"));
    // The BMP's own file-size field equals the record length, so the length covers exactly one
    // whole BMP.
    EXPECT_EQ(qFromLittleEndian<quint32>(record.constData() + 6), length);
    // Pixels start after the 14-byte file header and the 40-byte info header, plus 4 bytes per
    // palette entry. That gives 54 at 32 and 24 bits, and 54 + 1024 = 1078 at 8 bits.
    EXPECT_EQ(qFromLittleEndian<quint32>(record.constData() + 14), quint32(54 + 4 * c.colors));
    EXPECT_EQ(qFromLittleEndian<quint32>(record.constData() + 18), 40u);
    EXPECT_EQ(qFromLittleEndian<qint32>(record.constData() + 26), 11) << "positive height: bottom-up rows";
    EXPECT_EQ(qFromLittleEndian<quint16>(record.constData() + 32), quint16(c.bits));
    // Rows are padded to whole 4-byte words. At 37 pixels wide, 32 bits gives 148 bytes, 24 bits
    // gives (888 + 31) / 32 = 28 words = 112 bytes, and 8 bits gives (296 + 31) / 32 = 10 words =
    // 40 bytes.
    const int rowBytes = ((c.bits * 37 + 31) / 32) * 4;
    EXPECT_EQ(qFromLittleEndian<quint32>(record.constData() + 38), quint32(rowBytes * 11));
    // Bytes 4 .. L+3 are a .BMP file any reader takes.
    QImage viaQt;
    // mid(4) drops the length prefix, leaving just the BMP.
    ASSERT_TRUE(viaQt.loadFromData(record.mid(4), "BMP"));
    EXPECT_TRUE(SamePixels(viaQt, image));
    QImage back;
    ASSERT_TRUE(ReadOne(record, &back));
    EXPECT_TRUE(SamePixels(back, image));
  }
}

// Each case differs from one good 16 x 8 record in one respect. ReadOne's check also requires
// every refusal to leave a null image.
TEST(ThumbnailCache, DamagedRecordsAreRejected) {
  const QByteArray good = Record(Pattern(16, 8, QImage::Format_RGB32));
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", QByteArray()});
  cases.push_back({"length only", good.left(4)});
  cases.push_back({"cut in the file header", good.left(10)});
  cases.push_back({"cut in the info header", good.left(40)});
  cases.push_back({"cut in the pixels", good.left(good.size() - 1)});
  QByteArray magic = good;
  magic[4] = 'X';
  cases.push_back({"wrong magic", magic});
  QByteArray huge = good;
  PutU32(huge, 0, 0xFFFFFFFFu);
  cases.push_back({"huge length", huge});
  QByteArray beyond = good;
  PutU32(beyond, 0, quint32(good.size()));  // four bytes more than the file holds
  cases.push_back({"length beyond the file", beyond});
  QByteArray tiny = good;
  // 20 bytes is less than the 54 bytes of the two headers.
  PutU32(tiny, 0, 20);
  cases.push_back({"length below the headers", tiny});
  QByteArray wide = good;
  // Offset 22 is the width field.
  PutU32(wide, 22, 100000);
  cases.push_back({"huge width", wide});
  QByteArray tall = good;
  // Read as a signed height, this is the most negative 32-bit value, a top-down image 2^31 rows
  // tall.
  PutU32(tall, 26, 0x80000000u);
  cases.push_back({"huge negative height", tall});
  QByteArray zero = good;
  PutU32(zero, 22, 0);
  cases.push_back({"zero width", zero});
  QByteArray depth = good;
  // 7 is not one of the BMP bit counts.
  qToLittleEndian<quint16>(7, depth.data() + 32);
  cases.push_back({"odd depth", depth});
  QByteArray header = good;
  // Offset 18 is the info header size.
  PutU32(header, 18, 0x7FFFFFFF);
  cases.push_back({"header size beyond the record", header});
  QByteArray colors = good;
  // Offset 50 is the count of colours used.
  PutU32(colors, 50, 0x10000000);
  cases.push_back({"colour count beyond the record", colors});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(ReadOne(c.bytes));
  }
}

// Several records are read back to back from one device. Each successful call consumes exactly one
// record, so the next call starts at the following length.
TEST(ThumbnailCache, ReaderGoesOnAfterAGoodRecordAndStopsAtABadOne) {
  QByteArray bytes = Record(Pattern(8, 8, QImage::Format_RGB32));
  bytes += Record(Pattern(9, 4, QImage::Format_RGB888));
  // The length says 16 bytes, but only the 7 bytes of "garbage" follow, and they are not a BMP.
  bytes += QByteArray("\x10\x00\x00\x00garbage", 11);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImage image;
  EXPECT_TRUE(CThumbnailCache::ReadRecord(buffer, image));
  EXPECT_EQ(image.size(), QSize(8, 8));
  EXPECT_TRUE(CThumbnailCache::ReadRecord(buffer, image));
  EXPECT_EQ(image.size(), QSize(9, 4));
  EXPECT_FALSE(CThumbnailCache::ReadRecord(buffer, image));
  // A failed read leaves the image null even though it held the 9 x 4 picture before.
  EXPECT_TRUE(image.isNull());
}

// Each test gets its own temporary base folder for the cache.
class ThumbnailCacheFile : public ::testing::Test {
protected:
  QTemporaryDir m_base;
};

TEST_F(ThumbnailCacheFile, AppendAndLoadByKeyWithinTheRun) {
  CThumbnailCache cache(m_base.path());
  const QImage a = Pattern(184, 84, QImage::Format_RGB32), b = Pattern(30, 20, QImage::Format_RGB888);
  QImage out;
  // Nothing has been appended yet, so the lookup fails.
  EXPECT_FALSE(cache.Load(out, "/x/a.dwg"));
  cache.Append(a, "/x/a.dwg");
  cache.Append(b, "/x/b.png");
  const qint64 size = QFileInfo(cache.FilePath()).size();
  cache.Append(b, "/x/a.dwg");  // the key is there: nothing is written
  EXPECT_EQ(QFileInfo(cache.FilePath()).size(), size);
  // The duplicate key did not add an entry.
  EXPECT_EQ(cache.Count(), 2);
  ASSERT_TRUE(cache.Load(out, "/x/a.dwg"));
  EXPECT_TRUE(SamePixels(out, a));
  ASSERT_TRUE(cache.Load(out, "/x/b.png"));
  EXPECT_TRUE(SamePixels(out, b));
  // Keys are compared exactly, so a key that differs only in case is not found.
  EXPECT_FALSE(cache.Load(out, "/X/A.DWG")) << "names differ by case";
  // A failed lookup leaves out null even though it held b.
  EXPECT_TRUE(out.isNull());
}

TEST_F(ThumbnailCacheFile, FileIsPrivateToItsProcessAndGoesWithReset) {
  CThumbnailCache one(m_base.path()), two(m_base.path());
  // The file is created lazily by the first Append.
  EXPECT_TRUE(one.FilePath().isEmpty()) << "no file before the first thumbnail";
  one.Append(Pattern(4, 4, QImage::Format_RGB32), "k");
  two.Append(Pattern(4, 4, QImage::Format_RGB32), "k");
  const QString path = one.FilePath();
  ASSERT_FALSE(path.isEmpty());
  EXPECT_TRUE(path.endsWith("/Cash.tmp"));
  EXPECT_NE(path, two.FilePath()) << "each cache creates its own file";
  // The cache file is not readable by group or others.
  EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
  // Group and others cannot enter the cache file's folder.
  EXPECT_EQ(QFileInfo(QFileInfo(path).path()).permissions() & (QFileDevice::ExeOther | QFileDevice::ExeGroup), 0);
  // Reset deletes the file and empties the key index.
  one.Reset();
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_EQ(one.Count(), 0);
  QImage out;
  EXPECT_FALSE(one.Load(out, "k"));
  one.Append(Pattern(5, 5, QImage::Format_RGB32), "k");  // made again after a reset
  ASSERT_TRUE(one.Load(out, "k"));
  EXPECT_EQ(out.size(), QSize(5, 5));
  // After RemoveFile, a key appended earlier is no longer found.
  one.RemoveFile();
  EXPECT_FALSE(one.Load(out, "k"));
}

TEST_F(ThumbnailCacheFile, RecordDamagedOnDiskIsFoundButGivesNoPicture) {
  CThumbnailCache cache(m_base.path());
  cache.Append(Pattern(10, 10, QImage::Format_RGB32), "k");
  {
    QFile file(cache.FilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Offset 4 is the 'BM' magic of the only record, which is overwritten here.
    file.seek(4);
    file.write("XX");
  }
  // out starts non-null, so the test can see Load clear it.
  QImage out = Pattern(2, 2, QImage::Format_RGB32);
  // The key is still in the index, so Load returns true, but the damaged record fails to parse and
  // out becomes null.
  EXPECT_TRUE(cache.Load(out, "k"));
  EXPECT_TRUE(out.isNull());
}

TEST_F(ThumbnailCacheFile, FoldersOfRunsThatAreGoneAreRemovedAndHeldOnesKept) {
  const QDir base(m_base.path());
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  struct Case {
    const char* name;
    enum { kUnheldLock, kHeldLock, kNoLockOld, kNoLockNew, kLink } kind;
    bool removed;
  } const cases[] = {
      {"thumbs-killed1", Case::kUnheldLock, true},   // its process died (SIGTERM, SIGKILL, a crash)
      {"thumbs-running", Case::kHeldLock, false},    // another instance still uses it
      {"thumbs-oldrun", Case::kNoLockOld, true},     // an hour old and never locked
      {"thumbs-justmade", Case::kNoLockNew, false},  // may be about to get its lock
      {"thumbs-link", Case::kLink, false},           // never followed
      {"other-folder", Case::kUnheldLock, false},    // not one of the cache's folders
  };
  // File descriptors of locks held for the whole test, released at its end.
  std::vector<int> held;
  for (const Case& c : cases) {
    const QString folder = base.filePath(c.name);
    if (c.kind == Case::kLink) {
      ASSERT_TRUE(QFile::link(elsewhere.path(), folder));
      // A Cash.tmp in the link's target lets the test show after the sweep that the link was not
      // followed.
      QFile(elsewhere.filePath("Cash.tmp")).open(QIODevice::WriteOnly);
      continue;
    }
    ASSERT_TRUE(base.mkdir(c.name));
    // Every real folder holds a Cash.tmp, as a cache folder would.
    QFile(QDir(folder).filePath("Cash.tmp")).open(QIODevice::WriteOnly);
    if (c.kind == Case::kUnheldLock || c.kind == Case::kHeldLock) {
      // For the unheld case, the lock is taken and released at once, as a process that has ended
      // would leave it.
      const int fd = CacheFolderLock::Hold(folder);
      ASSERT_GE(fd, 0);
      if (c.kind == Case::kHeldLock)
        held.push_back(fd);
      else
        CacheFolderLock::Release(fd);
    }
    if (c.kind == Case::kNoLockOld) {
      const QByteArray path = QFile::encodeName(folder);
      // Access and modification times are set an hour back. The "justmade" folder keeps the
      // current time.
      const time_t hourAgo = time(nullptr) - 3600;
      const utimbuf times{hourAgo, hourAgo};
      ASSERT_EQ(utime(path.constData(), &times), 0);
    }
  }
  CThumbnailCache cache(m_base.path());
  cache.SweepStaleFolders();  // at start, before any thumbnail
  // exists() is or-ed with isSymLink() so that a link left in place counts as kept.
  for (const Case& c : cases)
    EXPECT_EQ(QFileInfo(base.filePath(c.name)).exists() || QFileInfo(base.filePath(c.name)).isSymLink(), !c.removed)
        << c.name;
  // The target's file survived, so the sweep did not go through the link.
  EXPECT_TRUE(QFile::exists(elsewhere.filePath("Cash.tmp")));
  cache.Append(Pattern(4, 4, QImage::Format_RGB32), "k");
  ASSERT_FALSE(cache.FilePath().isEmpty());
  // A second instance sweeping with its first thumbnail leaves the first one's folder alone.
  CThumbnailCache second(m_base.path());
  second.Append(Pattern(4, 4, QImage::Format_RGB32), "k");
  // The second cache's sweep did not delete the file the first cache is using.
  EXPECT_TRUE(QFile::exists(cache.FilePath()));
  QImage out;
  EXPECT_TRUE(cache.Load(out, "k") && !out.isNull());
  // Releasing the held locks.
  for (int fd : held) CacheFolderLock::Release(fd);
}

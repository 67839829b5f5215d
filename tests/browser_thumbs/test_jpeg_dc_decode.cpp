#include <gtest/gtest.h>
#include <QBuffer>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "JpegWriter.h"
#include "imaging/thumbs/JpegDcDecode.h"
#include "imaging/thumbs/JpegDecode.h"
#include "imaging/thumbs/JpegThumbnail.h"

using namespace imaging;
using namespace jpegfix;

namespace {

// A photo-like picture: gradients, hard colour edges and sensor-like noise, so blocks carry many
// AC coefficients (runs of zeros, long codes, blocks coded up to their last coefficient).
QImage Photo(int w, int h, int noise = 24) {
  QImage image(w, h, QImage::Format_RGB32);
  {
    QPainter p(&image);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(30, 90, 200));
    g.setColorAt(0.5, QColor(240, 220, 120));
    g.setColorAt(1, QColor(20, 120, 40));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 20, 30));
    p.drawEllipse(QRect(w / 8, h / 6, w / 3, h / 2));
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(QRect(w / 2, h / 3, w / 4, h / 5));
    p.setBrush(QColor(10, 10, 10));
    p.drawRect(QRect(w * 2 / 3, h * 3 / 5, w / 5, h / 4));
  }
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int d = noise > 0 ? int(seed >> 24) % (2 * noise + 1) - noise : 0;
      const auto c = [d](int v) { return std::clamp(v + d, 0, 255); };
      row[x] = qRgb(c(qRed(row[x])), c(qGreen(row[x])), c(qBlue(row[x])));
    }
  }
  return image;
}

struct Difference {
  int max = 0;
  double mean = 0;
};

Difference Compare(const QImage& a, const QImage& b) {
  Difference d;
  if (a.size() != b.size() || a.isNull()) return {255, 255};
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      const int e =
          std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
      d.max = std::max(d.max, e);
      sum += e;
    }
  d.mean = sum / (double(a.width()) * a.height());
  return d;
}

const unsigned char* Bytes(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }

QImage DcDecoded(const QByteArray& file) { return DecodeJpegDc(Bytes(file), std::size_t(file.size())); }

QImage LibjpegEighth(const QByteArray& file) { return DecodeJpegScaled(Bytes(file), std::size_t(file.size()), 1); }

// The cell picture the way the general decoder makes it: an eighth, then shrunk to the target.
QImage LibjpegThumbnail(const QByteArray& file, QSize target) {
  return LibjpegEighth(file).scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage Shrunk(const QByteArray& file, QSize bound) {
  return ShrinkJpeg(Bytes(file), std::size_t(file.size()), bound, nullptr);
}

// Where the n-th restart marker of the scan lies.
qsizetype RestartMarker(const QByteArray& file, int n) {
  qsizetype at = file.indexOf(QByteArray("\xFF\xDA", 2));
  for (; at >= 0 && at + 1 < file.size(); ++at)
    if (uchar(file[at]) == 0xFF && uchar(file[at + 1]) >= 0xD0 && uchar(file[at + 1]) <= 0xD7 && n-- == 0) return at;
  return -1;
}

}  // namespace

// Every layout the DC reader takes gives libjpeg's eighth: exactly where libjpeg too uses only
// the DC (grey, and chroma sampled 4:4:4, 4:2:2 or 4:4:0), and within the colour of a few
// coefficients where libjpeg draws 4:2:0 chroma from four of them; the list's cell then shows
// the same picture. Layouts it refuses still get libjpeg's picture.
TEST(JpegDcDecode, GivesLibjpegsEighthOrLeavesThePictureToIt) {
  const struct {
    const char* name;
    QSize size;
    JpegLayout layout;
    bool taken;
    int maxEighth;  // largest channel difference from libjpeg's eighth
  } cases[] = {
      {"4:2:0", {1001, 753}, {}, true, -1},
      {"4:2:2", {1001, 753}, {2, 1}, true, 2},
      {"4:4:0", {1001, 753}, {1, 2}, true, 2},
      {"4:4:4", {999, 755}, {1, 1}, true, 2},
      {"grey", {1001, 753}, {.grey = true}, true, 0},
      {"4:2:0, a restart every MCU row", {1001, 753}, {.restartRows = 1}, true, -1},
      {"4:2:2, a restart every 7 MCUs", {1001, 753}, {2, 1, false, false, 0, 7}, true, 2},
      {"grey, a restart every MCU", {203, 101}, {.grey = true, .restartInterval = 1}, true, 0},
      {"own tables, q100", {1001, 753}, {.lumaH = 2, .lumaV = 1, .optimize = true, .quality = 100}, true, 2},
      {"4:4:4 q100: blocks to the last", {640, 480}, {.lumaH = 1, .lumaV = 1, .quality = 100}, true, 2},
      {"progressive 4:2:0 (its first scan)", {1001, 753}, {.progressive = true}, true, -1},
      {"progressive grey", {1001, 753}, {.grey = true, .progressive = true}, true, 1},
      {"a few pixels", {9, 7}, {2, 1}, true, 2},
      {"one pixel", {1, 1}, {1, 1}, true, 2},
      {"arithmetic coding", {1001, 753}, {.arithmetic = true}, false, 0},
      {"RGB components", {1001, 753}, {.rgb = true}, false, 0},
      {"progressive, a first scan per component",
       {1001, 753},
       {.progressive = true, .dcScanPerComponent = true},
       false,
       0},
      {"4:1:1", {1001, 753}, {4, 1}, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage picture = Photo(c.size.width(), c.size.height());
    const QByteArray file = WriteJpeg(picture, c.layout);
    const QImage eighth = LibjpegEighth(file);
    ASSERT_FALSE(eighth.isNull());
    const QImage dc = DcDecoded(file);
    ASSERT_EQ(!dc.isNull(), c.taken);
    if (dc.isNull()) {
      // The thumbnail comes from libjpeg's eighth, as before.
      const QSize target = c.size.scaled(QSize(112, 84), Qt::KeepAspectRatio);
      EXPECT_EQ(Compare(Shrunk(file, QSize(184, 84)), LibjpegThumbnail(file, target)).max, 0);
      continue;
    }
    ASSERT_EQ(dc.size(), eighth.size());
    const Difference d = Compare(dc, eighth);
    if (c.maxEighth >= 0) {
      EXPECT_LE(d.max, c.maxEighth) << "mean " << d.mean;
    }
    EXPECT_LT(d.mean, 2.5) << "max " << d.max;
    // What the list shows: the cell picture is as near the picture itself as libjpeg's is.
    if (c.size.width() >= 112 * 8) {
      const QImage cell = Shrunk(file, QSize(184, 84));
      const QImage seen = c.layout.grey ? picture.convertToFormat(QImage::Format_Grayscale8) : picture;
      const QImage truth = seen.scaled(cell.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      const Difference ours = Compare(cell, truth), libjpeg = Compare(LibjpegThumbnail(file, cell.size()), truth);
      EXPECT_LT(ours.mean, libjpeg.mean + 0.75) << "libjpeg " << libjpeg.mean;
      EXPECT_LE(ours.max, libjpeg.max + 8) << "libjpeg " << libjpeg.max;
    }
  }
}

// Data that is damaged or ends early is never pictured from a guess: the DC reader gives up, and
// the thumbnail is libjpeg's, which keeps what can be decoded.
TEST(JpegDcDecode, DamagedDataIsLeftToLibjpeg) {
  const QByteArray file = WriteJpeg(Photo(1001, 753), {.restartRows = 2});
  ASSERT_FALSE(DcDecoded(file).isNull());
  const qsizetype third = RestartMarker(file, 3), scan = file.indexOf(QByteArray("\xFF\xDA", 2));
  ASSERT_GT(third, 0);
  QByteArray renumbered = file;
  renumbered[third + 1] = char(0xD5);  // RST3 written as RST5
  QByteArray lostMarker = file;
  lostMarker.remove(third, 2);
  QByteArray endEarly = file;
  endEarly.insert(third, QByteArray("\xFF\xD9", 2));  // an end marker inside the scan
  QByteArray badCode = file;
  // Ones where a short code should be: no AC table of the file has a code of sixteen ones.
  badCode.replace(scan + 40 + (file.size() - scan) / 3, 6, QByteArray("\xFF\x00", 2).repeated(6));
  const struct {
    const char* name;
    QByteArray file;
    bool whole;  // every block is there
  } cases[] = {
      {"cut in the middle of its data", file.left(file.size() * 3 / 5), false},
      {"cut after its last block (no end marker)", file.left(file.size() - 2), true},
      {"a restart marker out of turn", renumbered, false},
      {"a restart marker missing", lostMarker, false},
      {"an end marker inside the data", endEarly, false},
      {"a code no table has (48 ones)", badCode, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage dc = DcDecoded(c.file);
    EXPECT_EQ(dc.isNull(), !c.whole);
    if (c.whole) {
      EXPECT_EQ(Compare(dc, DcDecoded(file)).max, 0);
      continue;
    }
    const QImage cell = Shrunk(c.file, QSize(184, 84));
    ASSERT_FALSE(cell.isNull());
    EXPECT_EQ(Compare(cell, LibjpegThumbnail(c.file, cell.size())).max, 0);
  }
}

// A photo read from its file goes through the DC reader in pieces (the head, then small reads)
// and gives the picture read whole from memory; one cut short goes back to where the head ended
// and gets libjpeg's picture.
TEST(JpegDcDecode, AFileReadInPiecesGivesThePictureReadWhole) {
  QTemporaryDir dir;
  const QByteArray whole = WriteJpeg(Photo(2400, 1800, 40), {.restartInterval = 50, .quality = 95});
  ASSERT_GT(whole.size(), 600 * 1024);  // beyond the head and several reads
  for (const QByteArray& bytes : {whole, whole.left(whole.size() * 2 / 3)}) {
    SCOPED_TRACE(bytes.size());
    const QString path = dir.filePath(QString("photo_%1.jpg").arg(bytes.size()));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(bytes), bytes.size());
    out.close();
    QSize original;
    JpegSource source = JpegSource::None;
    const QImage fromFile = ShrinkJpegFile(path, QSize(184, 84), &original, &source);
    EXPECT_EQ(source, JpegSource::Decoded);
    EXPECT_EQ(original, QSize(2400, 1800));
    EXPECT_EQ(Compare(fromFile, Shrunk(bytes, QSize(184, 84))).max, 0);
  }
  QBuffer device;
  device.setData(whole.mid(1000));
  ASSERT_TRUE(device.open(QIODevice::ReadOnly));
  EXPECT_EQ(Compare(DecodeJpegDc(Bytes(whole), 1000, &device), DcDecoded(whole)).max, 0);
}

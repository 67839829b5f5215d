#include "imaging/DwgPreview.h"

#include "imaging/ByteReader.h"
#include "imaging/Dib.h"
#include "imaging/ImageLimits.h"

#include <QFile>
#include <QIODevice>

#include <cstring>

namespace imaging {
namespace {

bool fail(QString* error, const char* why) {
  if (error) *error = QString::fromLatin1(why);
  return false;
}

constexpr unsigned char kSentinel[16] = {0x1F, 0x25, 0x6D, 0x07, 0xD4, 0x36, 0x28, 0x28,
                                         0x9D, 0x57, 0xCA, 0x3F, 0x9D, 0x44, 0x10, 0x2B};
constexpr int kSeekerOffset = 13;
constexpr int kLargestPreview = 2048;  // asked sizes beyond this are a caller's mistake

bool readAt(QIODevice& file, qint64 pos, char* out, qint64 n) { return file.seek(pos) && file.read(out, n) == n; }

// The classic three-dimensional colours of an etched edge.
constexpr QRgb kShadow = 0xFF808080u;
constexpr QRgb kHighlight = 0xFFFFFFFFu;

void setPixel(QImage& img, int x, int y, QRgb c) {
  if (x >= 0 && y >= 0 && x < img.width() && y < img.height()) {
    uchar* p = img.scanLine(y) + 3 * x;
    p[0] = uchar(qRed(c)), p[1] = uchar(qGreen(c)), p[2] = uchar(qBlue(c));
  }
}

void etchedEdge(QImage& img) {
  const int w = img.width(), h = img.height();
  for (int x = 0; x < w; ++x) {
    setPixel(img, x, 0, x < w - 1 ? kShadow : kHighlight);
    setPixel(img, x, h - 1, kHighlight);
    if (x >= 1 && x <= w - 2) {
      setPixel(img, x, 1, x < w - 2 ? kHighlight : kShadow);
      setPixel(img, x, h - 2, kShadow);
    }
  }
  for (int y = 0; y < h; ++y) {
    setPixel(img, 0, y, y < h - 1 ? kShadow : kHighlight);
    setPixel(img, w - 1, y, kHighlight);
    if (y >= 1 && y <= h - 2) {
      setPixel(img, 1, y, y < h - 2 ? kHighlight : kShadow);
      setPixel(img, w - 2, y, kShadow);
    }
  }
}

}  // namespace

bool ReadDwgPreviewDib(QIODevice& file, QByteArray& dib, QString* error) {
  dib.clear();
  const qint64 fileSize = file.size();
  char version[5];
  if (!readAt(file, 0, version, 5)) return fail(error, "file too short");
  if (qstrnicmp(version, "AC101", 5) != 0 && qstrnicmp(version, "AC150", 5) != 0)
    return fail(error, "version without a readable preview");

  unsigned char buf[21];
  if (!readAt(file, kSeekerOffset, reinterpret_cast<char*>(buf), 4)) return fail(error, "file too short");
  const qint64 seeker = ByteReader(buf, 4).u32();
  if (seeker + 21 > fileSize || !readAt(file, seeker, reinterpret_cast<char*>(buf), 21))
    return fail(error, "image section beyond the end of the file");
  if (std::memcmp(buf, kSentinel, 16) != 0) return fail(error, "no image section sentinel");
  const int count = buf[20];
  if (count == 0) return fail(error, "image section without entries");

  for (int i = 0; i < count; ++i) {
    unsigned char entry[9];
    if (!readAt(file, seeker + 21 + 9 * qint64(i), reinterpret_cast<char*>(entry), 9))
      return fail(error, "image section entries truncated");
    if (entry[0] != 2) continue;
    ByteReader r(entry + 1, 8);
    const qint64 start = r.u32(), size = r.u32();
    if (size == 0 || start + size > fileSize || size > kMaxFileBytes)
      return fail(error, "bitmap entry beyond the end of the file");
    dib.resize(size);
    if (!readAt(file, start, dib.data(), size)) {
      dib.clear();
      return fail(error, "bitmap entry unreadable");
    }
    return true;
  }
  return fail(error, "no bitmap entry");
}

QImage RenderDwgPreview(const QByteArray& dib, int width, int height, QString* error) {
  if (width <= 0 || height <= 0 || width > kLargestPreview || height > kLargestPreview) {
    fail(error, "bad preview size");
    return {};
  }
  QImage picture = DecodePackedDib(reinterpret_cast<const unsigned char*>(dib.constData()), size_t(dib.size()), error);
  if (picture.isNull()) return {};

  QImage out(width, height, QImage::Format_RGB888);
  if (out.isNull()) {
    fail(error, "out of memory");
    return {};
  }
  out.fill(Qt::black);
  etchedEdge(out);
  // Nearest-pixel stretch into the inner rectangle, proportions ignored.
  const int iw = width - 4, ih = height - 4, pw = picture.width(), ph = picture.height();
  for (int y = 0; y < ih; ++y) {
    const QRgb* src = reinterpret_cast<const QRgb*>(picture.constScanLine(int(int64_t(y) * ph / ih)));
    uchar* dst = out.scanLine(y + 2) + 6;
    for (int x = 0; x < iw; ++x, dst += 3) {
      const QRgb c = src[int64_t(x) * pw / iw];
      dst[0] = uchar(qRed(c)), dst[1] = uchar(qGreen(c)), dst[2] = uchar(qBlue(c));
    }
  }
  // Drawings are mostly white lines on black: show them black on white.
  SwapDibColors(0xFFFFFF, 0x000000, 0x000000, 0xFFFFFF, width, height, out.bits());
  return out;
}

QImage DrawDwgPreviewFile(const QString& path, int width, int height, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    fail(error, "cannot open file");
    return {};
  }
  QByteArray dib;
  if (!ReadDwgPreviewDib(file, dib, error)) return {};
  return RenderDwgPreview(dib, width, height, error);
}

int Dib24RowBytes(int width) { return (width * 3 + 3) & ~3; }

void SwapDibColors(uint32_t a, uint32_t b, uint32_t c, uint32_t d, int width, int height, unsigned char* bits) {
  if (!bits || width <= 0 || height <= 0) return;
  const int row = Dib24RowBytes(width);
  for (int y = 0; y < height; ++y) {
    unsigned char* p = bits + size_t(y) * size_t(row);
    for (int x = 0; x < width; ++x, p += 3) {
      const uint32_t colour = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
      uint32_t to;
      if (colour == a)
        to = b;
      else if (colour == c)
        to = d;
      else
        continue;
      p[0] = uchar(to >> 16), p[1] = uchar(to >> 8), p[2] = uchar(to);
    }
  }
}

}  // namespace imaging

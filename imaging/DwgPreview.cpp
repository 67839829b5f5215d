/*
 * Reads the preview picture stored in a drawing file and renders it as a framed thumbnail.
 * ReadDwgStoredPicture checks the version prefix and follows a 32-bit offset at byte 13 to an
 * image section that must open with a fixed 16-byte sentinel, then loads one entry's bytes.
 * DecodeDwgStoredPicture turns those bytes into a QImage by kind: packed bitmap, PNG, or metafile
 * played through CPicture. RenderDwgPicture stretches that image inside a two-pixel etched edge,
 * on black, and turns a mostly dark picture to black lines on white. DrawDwgPreviewFile chains
 * these steps for a path. RenderDwgPreview does the same for DIB bytes from ReadDwgPreviewDib.
 */
#include "imaging/DwgPreview.h"

#include "imaging/ByteReader.h"
#include "imaging/Dib.h"
#include "imaging/ImageFile.h"
#include "imaging/ImageLimits.h"

#include "imaging/CPicture.h"
#include "imaging/ReadFailure.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>
#include <QImageReader>
#include <QPainter>

#include <QHash>

#include <algorithm>
#include <cstring>

namespace imaging {
namespace {

// Compared byte for byte with the start of the image section.
constexpr unsigned char kSentinel[16] = {0x1F, 0x25, 0x6D, 0x07, 0xD4, 0x36, 0x28, 0x28,
                                         0x9D, 0x57, 0xCA, 0x3F, 0x9D, 0x44, 0x10, 0x2B};
// The file offset of the 32-bit little-endian address of the image section.
constexpr int kSeekerOffset = 13;
constexpr int kLargestPreview = 2048;  // asked sizes beyond this are a caller's mistake

// Succeeds only if the seek works and all n bytes arrive; a short read counts as failure.
bool readAt(QIODevice& file, qint64 pos, char* out, qint64 n) { return file.seek(pos) && file.read(out, n) == n; }

// The classic three-dimensional colours of an etched edge.
constexpr QRgb kShadow = 0xFF808080u;
constexpr QRgb kHighlight = 0xFFFFFFFFu;

// Writes 3 bytes per pixel, red first, into an RGB888 row. Coordinates outside the image are
// ignored, so tiny images need no guards in etchedEdge.
void setPixel(QImage& img, int x, int y, QRgb c) {
  if (x >= 0 && y >= 0 && x < img.width() && y < img.height()) {
    uchar* p = img.scanLine(y) + 3 * x;
    p[0] = uchar(qRed(c)), p[1] = uchar(qGreen(c)), p[2] = uchar(qBlue(c));
  }
}

// The outer ring is shadow on the top and left and highlight on the bottom and right; the inner
// ring is the reverse, which gives a groove. Corners are written twice, and the column pass wins.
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

bool previewSizeOk(int width, int height, QString* error) {
  if (width <= 0 || height <= 0 || width > kLargestPreview || height > kLargestPreview)
    return fail(error, "bad preview size");
  return true;
}

}  // namespace

// Matches prefixes case-insensitively, reading at most six bytes, which the six-byte buffer holds;
// a short prefix covers every version string that starts with it.
bool IsPreviewVersion(const char* version) {
  // The versions the drawing kit reads, R13 to 2018; "AC150" is the 2000 beta's prefix.
  static const char* const kPrefixes[] = {"AC101", "AC150", "AC1021", "AC1024", "AC1027", "AC1032"};
  for (const char* prefix : kPrefixes)
    if (qstrnicmp(version, prefix, qstrlen(prefix)) == 0) return true;
  return false;
}

bool ReadDwgStoredPicture(QIODevice& file, DwgStoredPicture& picture, QString* error) {
  picture = DwgStoredPicture();
  const qint64 fileSize = file.size();
  char version[6];
  if (!readAt(file, 0, version, 6)) return fail(error, "file too short");
  if (!IsPreviewVersion(version)) return fail(error, "version without a readable preview");

  // The section's first 16 bytes are the sentinel; byte 20 holds the entry count, and bytes 16 to
  // 19 are not used here.
  unsigned char buf[21];
  if (!readAt(file, kSeekerOffset, reinterpret_cast<char*>(buf), 4)) return fail(error, "file too short");
  // The unsigned 32-bit offset widened to qint64 cannot overflow in seeker + 21.
  const qint64 seeker = ByteReader(buf, 4).u32();
  if (seeker + 21 > fileSize || !readAt(file, seeker, reinterpret_cast<char*>(buf), 21))
    return fail(error, "image section beyond the end of the file");
  if (std::memcmp(buf, kSentinel, 16) != 0) return fail(error, "no image section sentinel");
  // Up to 255 entries follow, 9 bytes each: a kind code, then a 32-bit start and a 32-bit size.
  const int count = buf[20];
  if (count == 0) return fail(error, "image section without entries");

  // A bitmap is taken first, as older files have only that; then a PNG (2013 and later), then a
  // metafile.
  struct Entry {
    qint64 start = 0, size = 0;
    bool found = false;
  } entries[3];
  // Maps a kind code to its preference slot; unknown codes give -1 and are skipped.
  auto slot = [](int code) {
    return code == int(DwgPictureKind::Bitmap)     ? 0
           : code == int(DwgPictureKind::Png)      ? 1
           : code == int(DwgPictureKind::Metafile) ? 2
                                                   : -1;
  };
  for (int i = 0; i < count; ++i) {
    unsigned char entry[9];
    if (!readAt(file, seeker + 21 + 9 * qint64(i), reinterpret_cast<char*>(entry), 9))
      return fail(error, "image section entries truncated");
    const int s = slot(entry[0]);
    // Only the first entry of each kind counts; later duplicates are ignored.
    if (s < 0 || entries[s].found) continue;
    ByteReader r(entry + 1, 8);
    entries[s].start = r.u32();
    entries[s].size = r.u32();
    entries[s].found = true;
  }
  static const DwgPictureKind kinds[3] = {DwgPictureKind::Bitmap, DwgPictureKind::Png, DwgPictureKind::Metafile};
  // The slot order sets the preference, whatever order the file lists the entries in.
  for (int s = 0; s < 3; ++s) {
    const Entry& e = entries[s];
    if (!e.found) continue;
    // Start and size are both under 2^32, so their sum cannot overflow in qint64. The size is
    // capped before the buffer is resized to it.
    if (e.size == 0 || e.start + e.size > fileSize || e.size > kMaxFileBytes)
      return fail(error, "picture entry beyond the end of the file");
    picture.bytes.resize(e.size);
    if (!readAt(file, e.start, picture.bytes.data(), e.size)) {
      picture.bytes.clear();
      return fail(error, "picture entry unreadable");
    }
    picture.kind = kinds[s];
    return true;
  }
  return fail(error, "no picture entry");
}

bool ReadDwgPreviewDib(QIODevice& file, QByteArray& dib, QString* error) {
  dib.clear();
  DwgStoredPicture picture;
  if (!ReadDwgStoredPicture(file, picture, error)) return false;
  // Because bitmaps are taken first, this fails only when the file has no bitmap entry at all.
  if (picture.kind != DwgPictureKind::Bitmap) return fail(error, "no bitmap entry");
  dib = std::move(picture.bytes);
  return true;
}

QImage DecodeDwgStoredPicture(const DwgStoredPicture& picture, QString* error) {
  switch (picture.kind) {
    case DwgPictureKind::Bitmap:
      return DecodePackedDib(reinterpret_cast<const unsigned char*>(picture.bytes.constData()),
                             size_t(picture.bytes.size()), error);
    case DwgPictureKind::Png: {
      QBuffer buffer;
      buffer.setData(picture.bytes);
      buffer.open(QIODevice::ReadOnly);
      QImageReader reader(&buffer, "png");
      // Unlike the bitmap fallback in CPicture, a PNG whose size cannot be read up front is
      // refused.
      const QSize announced = reader.size();
      if (!announced.isValid() || !SaneImageSize(announced.width(), announced.height())) {
        fail(error, "PNG picture of an unusable size");
        return {};
      }
      // Qt's allocation limit is in megabytes: kMaxPixels at 4 bytes each, plus one.
      reader.setAllocationLimit(int(kMaxPixels * 4 / (1024 * 1024)) + 1);
      QImage image;
      if (!reader.read(&image) || image.isNull()) {
        fail(error, "PNG picture unreadable");
        return {};
      }
      return image.convertToFormat(QImage::Format_RGB32);
    }
    case DwgPictureKind::Metafile: {
      CPicture metafile;
      if (!metafile.LoadFromData(picture.bytes) || metafile.GetWidth() <= 0 || metafile.GetHeight() <= 0) {
        fail(error, "metafile picture unreadable");
        return {};
      }
      // Played at its own size, bounded: the preview is small.
      const double s = std::min(
          {1.0, double(kLargestPreview) / metafile.GetWidth(), double(kLargestPreview) / metafile.GetHeight()});
      const int w = std::max(1, int(metafile.GetWidth() * s)), h = std::max(1, int(metafile.GetHeight() * s));
      QImage image(w, h, QImage::Format_RGB32);
      // Filled before playing, so areas the metafile leaves undrawn come out black.
      image.fill(Qt::black);
      QPainter painter(&image);
      metafile.Show(&painter, QRect(0, 0, w, h));
      painter.end();
      return image;
    }
    case DwgPictureKind::None: break;
  }
  fail(error, "no picture");
  return {};
}

QImage RenderDwgPreview(const QByteArray& dib, int width, int height, QString* error) {
  // The size is checked before any decoding work.
  if (!previewSizeOk(width, height, error)) return {};
  return RenderDwgPicture(
      DecodePackedDib(reinterpret_cast<const unsigned char*>(dib.constData()), size_t(dib.size()), error), width,
      height, error);
}

QImage RenderDwgPicture(const QImage& picture, int width, int height, QString* error) {
  if (!previewSizeOk(width, height, error) || picture.isNull()) return {};
  // These two formats can be read directly as QRgb rows; any other format is converted.
  const QImage source = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                            ? picture
                            : picture.convertToFormat(QImage::Format_RGB32);

  // QImage pads scanlines to 32-bit boundaries, the same stride Dib24RowBytes gives, so
  // SwapDibColors can walk out.bits() below.
  QImage out(width, height, QImage::Format_RGB888);
  if (out.isNull()) {
    fail(error, "out of memory");
    return {};
  }
  out.fill(Qt::black);
  etchedEdge(out);
  // Nearest-pixel stretch into the inner rectangle, proportions ignored.
  const int iw = width - 4, ih = height - 4, pw = source.width(), ph = source.height();
  for (int y = 0; y < ih; ++y) {
    // Nearest source row: with ph 200 and ih 96, row 95 samples source row 95 × 200 / 96 = 197.
    const QRgb* src = reinterpret_cast<const QRgb*>(source.constScanLine(int(int64_t(y) * ph / ih)));
    // The skip of 6 bytes is the 2-pixel frame at 3 bytes per pixel.
    uchar* dst = out.scanLine(y + 2) + 6;
    for (int x = 0; x < iw; ++x, dst += 3) {
      const QRgb c = src[int64_t(x) * pw / iw];
      dst[0] = uchar(qRed(c)), dst[1] = uchar(qGreen(c)), dst[2] = uchar(qBlue(c));
    }
  }
  // A picture saved on a dark screen (black, or the dark grey of newer programs) shows on white,
  // its white lines black; one saved on white is shown as it is.
  double share = 0;
  const QRgb background = StoredPictureBackground(source, &share);
  // Swaps only when the most common colour covers at least half the samples and is dark.
  if (share >= 0.5 && IsDarkBackground(background))
    SwapDibColors(background & 0xFFFFFFu, 0xFFFFFF, 0xFFFFFF, 0x000000, width, height, out.bits());
  return out;
}

QImage DrawDwgPreviewFile(const QString& path, int width, int height, QString* error) {
  QFile file;
  if (!OpenRegularFile(file, path)) {
    fail(error, "cannot open file");
    return {};
  }
  DwgStoredPicture picture;
  if (!ReadDwgStoredPicture(file, picture, error)) return {};
  file.close();
  if (!previewSizeOk(width, height, error)) return {};
  return RenderDwgPicture(DecodeDwgStoredPicture(picture, error), width, height, error);
}

QRgb StoredPictureBackground(const QImage& picture, double* share) {
  if (share) *share = 0;
  if (picture.isNull()) return qRgb(0, 0, 0);
  const QImage source = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                            ? picture
                            : picture.convertToFormat(QImage::Format_RGB32);
  // A few tens of thousands of pixels settle the most common colour of any preview.
  constexpr int64_t kSamples = 1 << 16;
  const int64_t pixels = int64_t(source.width()) * source.height();
  // The step rounds up: 1000 × 1000 pixels gives a step of 16, so 62 500 samples. The index runs
  // across rows, so the samples do not fall in fixed columns.
  const int step = int(std::max<int64_t>(1, (pixels + kSamples - 1) / kSamples));
  QHash<QRgb, int> counts;
  QRgb best = qRgb(0, 0, 0);
  int bestCount = 0;
  int64_t index = 0, sampled = 0;
  for (int y = 0; y < source.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    for (int x = 0; x < source.width(); ++x, ++index) {
      if (index % step) continue;
      ++sampled;
      // Alpha is forced opaque, so colours that differ only in alpha count as one.
      const QRgb c = row[x] | 0xFF000000u;
      const int n = ++counts[c];
      // On a tie, the colour that first reached the highest count is kept.
      if (n > bestCount) best = c, bestCount = n;
    }
  }
  if (share && sampled) *share = double(bestCount) / double(sampled);
  return best;
}

// qGray weights red, green and blue; below 64 of 255 counts as dark.
bool IsDarkBackground(QRgb colour) { return qGray(colour) < 64; }

// Rows are padded to 4 bytes: width 5 takes 15 bytes, rounded to 16.
int Dib24RowBytes(int width) { return (width * 3 + 3) & ~3; }

void SwapDibColors(uint32_t a, uint32_t b, uint32_t c, uint32_t d, int width, int height, unsigned char* bits) {
  if (!bits || width <= 0 || height <= 0) return;
  const int row = Dib24RowBytes(width);
  for (int y = 0; y < height; ++y) {
    unsigned char* p = bits + size_t(y) * size_t(row);
    for (int x = 0; x < width; ++x, p += 3) {
      const uint32_t colour = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
      uint32_t to;
      // Each pixel is tested against a first and changed at most once, so with a black-to-white
      // and white-to-black pair the two colours trade places instead of all ending black.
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

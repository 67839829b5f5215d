/*
 * Decodes a PCX file held in memory into a 32-bit QImage. The 128-byte header is checked first.
 * The pixel data behind it is then copied, or run-length decoded, into one buffer whose rows hold
 * each plane's line in turn. Each pixel is built from that buffer, through a palette chosen by
 * depth or straight from the RGB planes.
 */
#include "imaging/PcxReader.h"

#include "imaging/ByteReader.h"
#include "imaging/ImageLimits.h"
#include "imaging/ReadFailure.h"

#include <vector>

namespace imaging {
namespace {

constexpr size_t kHeaderBytes = 128;

}  // namespace

QImage ReadPcx(const unsigned char* data, size_t size, int* bitsPerPixel, QString* error) {
  ByteReader r(data, size);
  const int maker = r.u8();
  r.skip(1);  // version
  const int encoding = r.u8();
  const int bits = r.u8();
  const int xmin = r.u16(), ymin = r.u16(), xmax = r.u16(), ymax = r.u16();
  r.skip(4);  // resolution
  // The 16-colour palette: 48 bytes of RGB triples at offset 16, read only after the size check
  // confirms the whole header is present.
  const unsigned char* headerPalette = r.here();
  r.skip(48 + 1);
  const int planes = r.u8();
  const int lineBytes = r.u16();
  if (!r.ok() || size < kHeaderBytes) return failImage(error, "PCX header truncated");
  if (maker != 0x0A || encoding > 1) return failImage(error, "not a PCX file");
  if (xmax < xmin || ymax < ymin) return failImage(error, "bad PCX image size");
  // Edges are inclusive, so xmin 0 and xmax 639 give a width of 640.
  const int width = xmax - xmin + 1, height = ymax - ymin + 1;
  if (!SaneImageSize(width, height)) return failImage(error, "bad PCX image size");

  const bool mono = bits == 1 && planes >= 1 && planes <= 4;
  const bool nibble = bits == 4 && planes == 1;
  const bool indexed = bits == 8 && planes == 1;
  const bool rgb = bits == 8 && (planes == 3 || planes == 4);
  if (!mono && !nibble && !indexed && !rgb) return failImage(error, "unsupported PCX depth");
  // Each plane line must hold width x bits bits: width 100 at 1 bit passes with lineBytes 13 (104
  // bits) and fails with 12.
  if (int64_t(lineBytes) * 8 < int64_t(width) * bits) return failImage(error, "bad PCX line length");

  // A two-byte run gives at most 63 bytes, so the data cannot promise more than that.
  const size_t rowBytes = size_t(lineBytes) * planes;
  const uint64_t total = uint64_t(rowBytes) * height;
  const uint64_t avail = size - kHeaderBytes;
  // Unencoded data must cover every row, so the copy below needs no further checks. Encoded data
  // may promise at most 32 bytes per input byte plus 64, so 1000 bytes allow 32064.
  if (encoding ? total > avail * 32 + 64 : total > avail) return failImage(error, "PCX image larger than its file");

  std::vector<unsigned char> raw(static_cast<size_t>(total));
  r.seek(kHeaderBytes);
  if (!encoding) {
    std::copy(r.here(), r.here() + raw.size(), raw.begin());
  } else {
    size_t out = 0;
    while (out < raw.size()) {
      if (!r.has(1)) return failImage(error, "PCX data truncated");
      unsigned v = r.u8();
      size_t count = 1;
      // A byte with both top bits set is a run: its low six bits are the count and the next byte
      // is the value. Any other byte is one literal. Runs may cross row ends and are cut at the
      // buffer's end, and a count of 0 writes nothing.
      if ((v & 0xC0) == 0xC0) {
        count = v & 0x3F;
        if (!r.has(1)) return failImage(error, "PCX data truncated");
        v = r.u8();
      }
      for (size_t i = 0; i < count && out < raw.size(); ++i) raw[out++] = static_cast<unsigned char>(v);
    }
  }

  // A grey ramp is the default, kept by 8-bit files without the trailing table.
  std::vector<QRgb> palette(256);
  for (int i = 0; i < 256; ++i) palette[i] = qRgb(i, i, i);
  if (indexed) {
    // The 256-colour table sits in the last 769 bytes behind a 0x0C marker.
    if (size >= kHeaderBytes + 769 && data[size - 769] == 0x0C) {
      const unsigned char* p = data + size - 768;
      for (int i = 0; i < 256; ++i) palette[i] = qRgb(p[3 * i], p[3 * i + 1], p[3 * i + 2]);
    }
  } else if (mono && planes == 1) {
    palette[0] = qRgb(0, 0, 0);
    palette[1] = qRgb(255, 255, 255);
  } else if (!rgb) {
    for (int i = 0; i < 16; ++i)
      palette[i] = qRgb(headerPalette[3 * i], headerPalette[3 * i + 1], headerPalette[3 * i + 2]);
  }

  // A fourth 8-bit plane is taken as alpha.
  QImage img(width, height, planes == 4 && rgb ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (img.isNull()) return failImage(error, "out of memory");
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = raw.data() + size_t(y) * rowBytes;
    QRgb* out = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < width; ++x) {
      if (rgb) {
        const int a = planes == 4 ? row[3 * lineBytes + x] : 255;
        out[x] = qRgba(row[x], row[lineBytes + x], row[2 * lineBytes + x], a);
      } else if (indexed) {
        out[x] = palette[row[x]];
      } else if (nibble) {
        // Two pixels per byte, high nibble first: x 5 reads the low nibble of byte 2.
        out[x] = palette[(x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4)];
      } else {
        int index = 0;
        // Plane p gives bit p of the index, leftmost pixel in the top bit: x 10 reads bit 5 of
        // byte 1 in each plane.
        for (int p = 0; p < planes; ++p) index |= ((row[size_t(p) * lineBytes + (x >> 3)] >> (7 - (x & 7))) & 1) << p;
        out[x] = palette[index];
      }
    }
  }
  if (bitsPerPixel) *bitsPerPixel = bits * planes;
  return img;
}

}  // namespace imaging

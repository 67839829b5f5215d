/*
 * Decodes a TGA file held in memory into a 32-bit QImage. The header is checked, the image ID is
 * skipped, and any colour map is read into a table indexed from its first entry. The pixel data is
 * then copied or run-length expanded into a buffer in file order. Each stored row is placed in the
 * image by the descriptor's row and column order bits.
 */
#include "imaging/TgaReader.h"

#include "imaging/ByteReader.h"
#include "imaging/ImageLimits.h"
#include "imaging/ReadFailure.h"

#include <vector>

namespace imaging {
namespace {

// Expands little-endian 5-5-5 colour, ignoring the top bit, by repeating each channel's high bits:
// 31 becomes 255 and 16 becomes 132.
QRgb from16(const unsigned char* p) {
  unsigned v = unsigned(p[0]) | unsigned(p[1]) << 8;
  auto x = [](unsigned c) { return int((c << 3) | (c >> 2)); };
  return qRgb(x((v >> 10) & 31), x((v >> 5) & 31), x(v & 31));
}

// Colour of one stored pixel or colour-map entry of the given byte size.
QRgb colourOf(const unsigned char* p, int bytes, bool grey) {
  // Two-byte grey pixels hold grey, then alpha; true-colour pixels are stored blue first.
  if (grey) return bytes == 2 ? qRgba(p[0], p[0], p[0], p[1]) : qRgb(p[0], p[0], p[0]);
  switch (bytes) {
    case 2: return from16(p);
    case 3: return qRgb(p[2], p[1], p[0]);
    case 4: return qRgba(p[2], p[1], p[0], p[3]);
    default: return qRgb(p[0], p[0], p[0]);
  }
}

}  // namespace

QImage ReadTga(const unsigned char* data, size_t size, int* bitsPerPixel, QString* error) {
  ByteReader r(data, size);
  const int idLength = r.u8();
  const int mapType = r.u8();
  const int type = r.u8();
  const int mapFirst = r.u16();
  const int mapLength = r.u16();
  const int mapEntryBits = r.u8();
  r.skip(4);  // origin
  const int width = r.u16();
  const int height = r.u16();
  const int depth = r.u8();
  const int descriptor = r.u8();
  if (!r.ok()) return failImage(error, "TGA header truncated");

  const bool rle = type >= 9;
  // Run-length types are the raw types plus 8, so 9, 10 and 11 share the checks of 1, 2 and 3.
  const int base = rle ? type - 8 : type;
  if (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11)
    return failImage(error, "unsupported TGA image type");
  if (mapType > 1) return failImage(error, "bad TGA colour map type");
  if (!SaneImageSize(width, height)) return failImage(error, "bad TGA image size");

  const bool mapped = base == 1, grey = base == 3;
  if (mapped && (depth != 8 && depth != 16)) return failImage(error, "bad TGA index depth");
  if (base == 2 && depth != 15 && depth != 16 && depth != 24 && depth != 32)
    return failImage(error, "bad TGA pixel depth");
  if (grey && depth != 8 && depth != 16) return failImage(error, "bad TGA grey depth");
  const int pixelBytes = (depth + 7) / 8;

  r.skip(size_t(idLength));
  std::vector<QRgb> map;
  if (mapType == 1) {
    const int entryBytes = (mapEntryBits + 7) / 8;
    if (entryBytes < 2 || entryBytes > 4) return failImage(error, "bad TGA colour map entry size");
    if (!r.has(size_t(mapLength) * entryBytes)) return failImage(error, "TGA colour map truncated");
    // Sized so that the first entry read lands at index mapFirst; lower indexes stay black.
    map.resize(size_t(mapFirst) + mapLength, qRgb(0, 0, 0));
    for (int i = 0; i < mapLength; ++i) {
      map[size_t(mapFirst) + i] = colourOf(r.here(), entryBytes, false);
      r.skip(size_t(entryBytes));
    }
  } else if (mapped) {
    return failImage(error, "TGA colour-mapped image without a map");
  }
  // Catches an image ID longer than the data.
  if (!r.ok()) return failImage(error, "TGA data truncated");

  // A packet of 1 + pixelBytes bytes yields at most 128 pixels; a promise beyond that is a lie.
  const uint64_t pixels = uint64_t(width) * height;
  const uint64_t avail = r.remaining();
  // Unencoded data must hold every pixel, so the copy below needs no checks. With 10 bytes left at
  // 3 bytes per pixel, encoded data may promise at most 10 / 4 x 128 + 128 = 384 pixels.
  if (rle ? pixels > avail / (1 + pixelBytes) * 128 + 128 : pixels * pixelBytes > avail)
    return failImage(error, "TGA image larger than its file");

  std::vector<unsigned char> raw(size_t(pixels) * pixelBytes);
  if (!rle) {
    std::copy(r.here(), r.here() + raw.size(), raw.begin());
  } else {
    size_t out = 0;
    while (out < raw.size()) {
      const int head = r.u8();
      // The high bit marks a run and the low seven bits give the count less one: 0x85 is a run of
      // 6 pixels.
      const size_t count = size_t(head & 0x7F) + 1;
      // A packet that reaches past the image is cut to what is left of the buffer.
      const size_t bytes = std::min(count * pixelBytes, raw.size() - out);
      if (head & 0x80) {
        if (!r.has(size_t(pixelBytes))) return failImage(error, "TGA run truncated");
        // Repeats the single stored pixel's bytes across the run.
        for (size_t i = 0; i < bytes; ++i) raw[out + i] = r.here()[i % pixelBytes];
        r.skip(size_t(pixelBytes));
      } else {
        // The whole packet must be present, even when only part of it is used.
        if (!r.has(count * pixelBytes)) return failImage(error, "TGA packet truncated");
        std::copy(r.here(), r.here() + bytes, raw.begin() + out);
        r.skip(count * pixelBytes);
      }
      if (!r.ok()) return failImage(error, "TGA data truncated");
      out += bytes;
    }
  }

  const bool hasAlpha = (depth == 32 && !mapped) || (grey && depth == 16) || (mapped && mapEntryBits == 32);
  QImage img(width, height, hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (img.isNull()) return failImage(error, "out of memory");
  // Bit 5 means rows are stored top first, and bit 4 means pixels run right to left. Otherwise the
  // first stored row is the bottom one.
  const bool topDown = descriptor & 0x20, rightToLeft = descriptor & 0x10;
  bool anyAlpha = false;
  for (int y = 0; y < height; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(topDown ? y : height - 1 - y));
    const unsigned char* p = raw.data() + size_t(y) * width * pixelBytes;
    for (int x = 0; x < width; ++x, p += pixelBytes) {
      QRgb c;
      if (mapped) {
        // 16-bit indexes are little-endian; an index beyond the map gives black.
        size_t i = pixelBytes == 2 ? size_t(p[0] | p[1] << 8) : p[0];
        c = i < map.size() ? map[i] : qRgb(0, 0, 0);
      } else {
        c = colourOf(p, pixelBytes, grey);
      }
      anyAlpha |= qAlpha(c) != 0;
      line[rightToLeft ? width - 1 - x : x] = c;
    }
  }
  // Many writers leave the alpha byte zero; such an image is meant opaque, not invisible.
  if (hasAlpha && !anyAlpha) {
    for (int y = 0; y < height; ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < width; ++x) line[x] |= 0xFF000000u;
    }
    // Every alpha byte is now 0xFF, so the pixels read the same as RGB32.
    img.reinterpretAsFormat(QImage::Format_RGB32);
  }
  if (bitsPerPixel) *bitsPerPixel = depth == 15 ? 16 : depth;
  return img;
}

}  // namespace imaging

/*
 * Decodes device-independent bitmaps. ParseDibHeader checks the header and works out where the
 * colour table ends. DecodeDib turns the colour table and the pixel rows into a top-down 32-bit
 * QImage; the rows may be plain, bit-field masked or RLE-compressed. DecodePackedDib does both for
 * a buffer that holds header, table and pixels together. Each size is checked against its buffer
 * before any pixel is read.
 */
#include "imaging/Dib.h"

#include "imaging/ByteReader.h"
#include "imaging/ImageLimits.h"
#include "imaging/ReadFailure.h"

#include <vector>

namespace imaging {
namespace {

QRgb fromMask(uint32_t v, uint32_t mask) {
  // A zero mask must return here, because the shift search below would otherwise never end.
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1u)) ++shift;
  // Example: mask 0x7C00 gives shift 10 and m = 31. A field of 16 becomes (16 × 255 + 15) / 31 =
  // 132, and 31 becomes 255.
  uint32_t m = mask >> shift;
  uint32_t x = (v >> shift) & m;
  // Scale the field to 0..255 whatever its width.
  return static_cast<QRgb>((uint64_t(x) * 255 + m / 2) / m);
}

// Expands RLE-compressed palette indices into one index per pixel, rows in stored (bottom-up) order.
bool expandRle(const unsigned char* src, size_t size, bool four, int width, int height, std::vector<uint8_t>& idx) {
  // Filled with zeros first, so pixels the stream skips with a delta or never reaches take palette
  // index 0.
  idx.assign(size_t(width) * size_t(height), 0);
  ByteReader r(src, size);
  int x = 0, y = 0;
  auto put = [&](uint8_t v) {
    // Pixels past the row or the last row are dropped, but x still advances, so a too-long run
    // cannot write into the next row.
    if (x < width && y < height) idx[size_t(y) * width + x] = v;
    ++x;
  };
  // The stream ends quietly when fewer than two bytes remain or every row is filled; what was
  // expanded so far is kept.
  while (r.has(2) && y < height) {
    uint8_t n = r.u8(), v = r.u8();
    if (n > 0) {
      // In 4-bit mode a run alternates the high and low nibble of v, high first.
      for (int i = 0; i < n; ++i) put(four ? ((i & 1) ? (v & 0x0F) : (v >> 4)) : v);
      continue;
    }
    if (v == 0) {
      x = 0;
      ++y;
    } else if (v == 1) {
      break;
    } else if (v == 2) {
      // A truncated delta stops the expansion but still counts as success.
      if (!r.has(2)) break;
      x += r.u8();
      y += r.u8();
    } else {
      // An absolute run of v pixels reads v bytes, or ceil(v/2) bytes in 4-bit mode. Unlike a run
      // pair, a truncated absolute run makes the whole decode fail.
      size_t bytes = four ? (size_t(v) + 1) / 2 : v;
      if (!r.has(bytes)) return false;
      const unsigned char* lit = r.here();
      for (int i = 0; i < v; ++i) put(four ? ((i & 1) ? (lit[i / 2] & 0x0F) : (lit[i / 2] >> 4)) : lit[i]);
      // Absolute runs are padded to an even byte count: three 8-bit pixels take 3 bytes and skip
      // 4.
      r.skip(bytes + (bytes & 1));
    }
  }
  return true;
}

}  // namespace

int64_t DibRowBytes(int64_t width, int bitCount) {
  // The width cap keeps width × bitCount (at most 2^40 × 32) inside int64.
  if (width < 0 || bitCount <= 0 || width > (int64_t(1) << 40)) return -1;
  // Example: width 3 at 24 bits is 72 bits, rounded up to 3 words, which is 12 bytes.
  return ((width * bitCount + 31) / 32) * 4;
}

bool ParseDibHeader(const unsigned char* data, size_t size, DibHeader& h, QString* error) {
  h = DibHeader{};
  ByteReader r(data, size);
  h.headerSize = r.u32();
  if (!r.ok()) return fail(error, "bitmap header truncated");
  // The core header stores unsigned 16-bit sizes, so its bitmaps are never top-down.
  if (h.headerSize == 12) {
    h.width = r.u16();
    h.height = r.u16();
    h.planes = r.u16();
    h.bitCount = r.u16();
  } else if (h.headerSize == 40 || h.headerSize == 52 || h.headerSize == 56 || h.headerSize == 108 ||
             h.headerSize == 124) {
    h.infoHeader = true;
    h.width = r.i32();
    h.height = r.i32();
    h.planes = r.u16();
    h.bitCount = r.u16();
    h.compression = r.u32();
    r.skip(12);  // image size, resolution
    h.colorsUsed = r.u32();
    r.skip(4);
  } else {
    return fail(error, "unknown bitmap header size");
  }
  // Also rejects a header whose declared size is longer than the buffer holds.
  if (!r.ok() || size < h.headerSize) return fail(error, "bitmap header truncated");
  // INT32_MIN is refused because absHeight would overflow when it negates it.
  if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN) return fail(error, "bad bitmap size");
  if (!SaneImageSize(h.width, h.absHeight())) return fail(error, "bitmap too large");
  switch (h.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: break;
    default: return fail(error, "unsupported bit depth");
  }
  if (h.compression == kBiBitfields) {
    if (h.bitCount != 16 && h.bitCount != 32) return fail(error, "bit fields need 16 or 32 bits");
    // The masks follow a 40-byte header; longer headers hold them inside.
    ByteReader m(data, size);
    // The masks are always read at byte 40.
    m.seek(40);
    for (uint32_t& mask : h.masks) mask = m.u32();
    if (!m.ok()) return fail(error, "bit-field masks truncated");
    // For a 40-byte header the 12 mask bytes follow it, so the size grows to 52 and bitsOffset
    // skips them.
    if (h.headerSize == 40) h.headerSize = 52;
  } else if (h.compression == kBiRle8) {
    // Compressed rows are only accepted bottom-up (positive height).
    if (h.bitCount != 8 || h.height < 0) return fail(error, "bad RLE8 bitmap");
  } else if (h.compression == kBiRle4) {
    if (h.bitCount != 4 || h.height < 0) return fail(error, "bad RLE4 bitmap");
  } else if (h.compression != kBiRgb) {
    return fail(error, "unsupported bitmap compression");
  }
  int maxColors = h.bitCount <= 8 ? (1 << h.bitCount) : 0;
  if (h.colorsUsed) {
    // Deeper bitmaps may carry an optional table; it is skipped, never used.
    if (h.colorsUsed > 256 || (maxColors && h.colorsUsed > uint32_t(maxColors))) return fail(error, "bad colour count");
    h.colors = int(h.colorsUsed);
  } else {
    h.colors = maxColors;
  }
  // Example: an 8-bit info header with colorsUsed 0 has 256 entries × 4 = 1024 table bytes;
  // core-header entries take 3 bytes each.
  h.tableBytes = size_t(h.colors) * (h.infoHeader ? 4 : 3);
  return true;
}

QImage DecodeDib(const unsigned char* header, size_t headerSize, const unsigned char* bits, size_t bitsSize,
                 QString* error, bool alpha) {
  DibHeader h;
  if (!ParseDibHeader(header, headerSize, h, error)) return {};
  // The colour table must lie inside the header buffer, because it is read from there below.
  if (h.bitsOffset() > headerSize) {
    fail(error, "colour table truncated");
    return {};
  }
  const int w = h.width, ht = h.absHeight();
  // With 256 entries, any 8-bit index stays in range even when the file lists fewer colours.
  std::vector<QRgb> table(256, qRgb(0, 0, 0));  // indices past the table come out black
  const unsigned char* t = header + h.headerSize;
  const size_t step = h.infoHeader ? 4 : 3;
  // Table entries are stored blue, green, red.
  for (int i = 0; i < h.colors && i < 256; ++i) table[i] = qRgb(t[i * step + 2], t[i * step + 1], t[i * step]);

  std::vector<uint8_t> rle;
  const int64_t rowBytes = DibRowBytes(w, h.bitCount);
  if (h.compression == kBiRle8 || h.compression == kBiRle4) {
    if (!expandRle(bits, bitsSize, h.compression == kBiRle4, w, ht, rle)) {
      fail(error, "RLE bitmap data truncated");
      return {};
    }
  } else if (rowBytes < 0 || uint64_t(rowBytes) * uint64_t(ht) > bitsSize) {
    fail(error, "bitmap pixels truncated");
    return {};
  }

  // Alpha is honoured only for uncompressed 32-bit pixels; every other case gets an opaque image.
  alpha = alpha && h.bitCount == 32 && h.compression == kBiRgb;
  QImage img(w, ht, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  if (img.isNull()) {
    fail(error, "out of memory");
    return {};
  }
  // Without bit fields, 16-bit pixels use 5-5-5 masks and 32-bit pixels use 8-8-8 masks.
  uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (h.compression == kBiBitfields)
    std::copy(h.masks, h.masks + 3, masks);
  else if (h.bitCount == 32)
    masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;

  for (int y = 0; y < ht; ++y) {
    // For bottom-up data, output row 0 comes from the last stored row. The expanded RLE indices
    // keep stored order too, so they use the same index.
    const int stored = h.topDown() ? y : ht - 1 - y;
    QRgb* out = reinterpret_cast<QRgb*>(img.scanLine(y));
    if (!rle.empty()) {
      const uint8_t* in = rle.data() + size_t(stored) * w;
      for (int x = 0; x < w; ++x) out[x] = table[in[x]];
      continue;
    }
    const unsigned char* in = bits + size_t(stored) * size_t(rowBytes);
    switch (h.bitCount) {
      case 1:
        // The most significant bit is the leftmost pixel.
        for (int x = 0; x < w; ++x) out[x] = table[(in[x >> 3] >> (7 - (x & 7))) & 1];
        break;
      case 4:
        for (int x = 0; x < w; ++x) out[x] = table[(x & 1) ? (in[x >> 1] & 0x0F) : (in[x >> 1] >> 4)];
        break;
      case 8:
        for (int x = 0; x < w; ++x) out[x] = table[in[x]];
        break;
      case 16:
        for (int x = 0; x < w; ++x) {
          uint32_t v = uint32_t(in[2 * x]) | uint32_t(in[2 * x + 1]) << 8;
          out[x] = qRgb(fromMask(v, masks[0]), fromMask(v, masks[1]), fromMask(v, masks[2]));
        }
        break;
      case 24:
        for (int x = 0; x < w; ++x) out[x] = qRgb(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
        break;
      case 32:
        if (alpha) {
          for (int x = 0; x < w; ++x) {
            const int a = in[4 * x + 3];
            out[x] =
                qRgba(std::min<int>(in[4 * x + 2], a), std::min<int>(in[4 * x + 1], a), std::min<int>(in[4 * x], a), a);
          }
          break;
        }
        for (int x = 0; x < w; ++x) {
          uint32_t v = uint32_t(in[4 * x]) | uint32_t(in[4 * x + 1]) << 8 | uint32_t(in[4 * x + 2]) << 16 |
                       uint32_t(in[4 * x + 3]) << 24;
          out[x] = qRgb(fromMask(v, masks[0]), fromMask(v, masks[1]), fromMask(v, masks[2]));
        }
        break;
    }
  }
  return img;
}

QImage DecodePackedDib(const unsigned char* data, size_t size, QString* error) {
  DibHeader h;
  if (!ParseDibHeader(data, size, h, error)) return {};
  if (h.bitsOffset() > size) {
    fail(error, "colour table truncated");
    return {};
  }
  // The pixels start right after the colour table.
  return DecodeDib(data, size, data + h.bitsOffset(), size - h.bitsOffset(), error);
}

QRectF DibSourceRect(const DibHeader& h, double x, double y, double width, double height) {
  if (h.topDown()) return QRectF(x, y, width, height);
  // Example: a bottom-up bitmap 100 rows high, with y = 10 and height 20, maps to top 100 − 10 −
  // 20 = 70.
  return QRectF(x, h.absHeight() - y - height, width, height);
}

}  // namespace imaging

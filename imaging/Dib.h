#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace imaging {

// The header of a device-independent bitmap as it is stored packed (no file header): a 12-byte
// core header or an info header (40 bytes, or its longer 52/56/108/124-byte versions).
struct DibHeader {
  bool infoHeader = false;
  uint32_t headerSize = 0;
  int32_t width = 0;
  int32_t height = 0;  // as stored: negative means top-down rows
  uint16_t planes = 0;
  uint16_t bitCount = 0;
  uint32_t compression = 0;
  uint32_t colorsUsed = 0;
  int colors = 0;                 // colour-table entries
  size_t tableBytes = 0;          // colors x 4 (info) or x 3 (core)
  uint32_t masks[3] = {0, 0, 0};  // bit-field masks (red, green, blue) when compression says so
  size_t bitsOffset() const { return headerSize + tableBytes; }
  int absHeight() const { return height < 0 ? -height : height; }
  bool topDown() const { return height < 0; }
};

enum : uint32_t { kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3 };

// Reads the header and the colour-table size; false (with a reason) for a header the bytes cannot
// hold, an unknown header size, a colour count beyond what the depth allows, or an insane size.
bool ParseDibHeader(const unsigned char* data, size_t size, DibHeader& out, QString* error = nullptr);

// Bytes of one stored row, rounded up to whole 32-bit words; -1 when it would overflow.
int64_t DibRowBytes(int64_t width, int bitCount);

// Decodes header + colour table from `header` and the pixels from `bits` (which may follow the
// header in the same buffer, or stand apart as in metafile records). Rows are returned top-down.
// A null image, with a reason, for anything the buffers cannot hold or that is not supported.
// alpha: 32-bit pixels carry premultiplied alpha in their fourth byte (alpha-blended bitmaps).
QImage DecodeDib(const unsigned char* header, size_t headerSize, const unsigned char* bits, size_t bitsSize,
                 QString* error = nullptr, bool alpha = false);

// A packed DIB: header, colour table and pixels in one buffer.
QImage DecodePackedDib(const unsigned char* data, size_t size, QString* error = nullptr);

// A metafile's source rectangle in a bitmap (y counted from the bottom row for bottom-up
// bitmaps) as a rectangle in the decoded, top-down image.
QRectF DibSourceRect(const DibHeader& header, double x, double y, double width, double height);

}  // namespace imaging

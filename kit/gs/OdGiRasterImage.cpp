/*
 * Turns a Qt image into bottom-row-first, four-byte-padded blue-green-red scan lines, as
 * device-independent bitmaps hold them.
 */
#include "kit/gs/OdGiRasterImage.h"

#include <cstring>

void OdGiRasterImage::scanLines(std::uint8_t* buffer, unsigned firstScanline, unsigned numLines) const {
  if (!buffer) return;
  const unsigned w = pixelWidth(), h = pixelHeight(), stride = scanLineSize();
  for (unsigned i = 0; i < numLines; ++i) {
    unsigned line = firstScanline + i;
    // Stops at the first line past the image, so the rest of the buffer is left untouched.
    if (line >= h) break;
    // Scan line 0 is the bottom row.
    const QRgb* src = reinterpret_cast<const QRgb*>(m_image.constScanLine(int(h - 1 - line)));
    std::uint8_t* dst = buffer + std::size_t(i) * stride;
    const bool rgb32 = m_image.format() == QImage::Format_RGB32 || m_image.format() == QImage::Format_ARGB32;
    for (unsigned x = 0; x < w; ++x) {
      // Other formats read each pixel through QImage::pixel.
      QRgb c = rgb32 ? src[x] : m_image.pixel(int(x), int(h - 1 - line));
      dst[3 * x] = std::uint8_t(qBlue(c));
      dst[3 * x + 1] = std::uint8_t(qGreen(c));
      dst[3 * x + 2] = std::uint8_t(qRed(c));
    }
    // Zeroes the row's padding: width 5 gives 15 data bytes, a 16-byte stride and one zero byte.
    std::memset(dst + 3 * w, 0, stride - 3 * w);
  }
}

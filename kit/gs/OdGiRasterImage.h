#pragma once

#include <cstdint>

#include <QImage>

#include "kit/base/RxObject.h"

// An image the kit hands out (a bitmap device's rendering). Scan lines are 24-bit blue-green-red,
// padded to four bytes, bottom row first, as a device-independent bitmap holds them.
class OdGiRasterImage : public OdRxObject {
public:
  explicit OdGiRasterImage(QImage image) : m_image(std::move(image)) {}
  unsigned pixelWidth() const { return unsigned(m_image.width()); }
  unsigned pixelHeight() const { return unsigned(m_image.height()); }
  unsigned colorDepth() const { return 24; }
  unsigned scanLineSize() const { return (pixelWidth() * 3 + 3) & ~3u; }
  // Copies numLines scan lines from firstScanline; lines past the image are left as they are.
  void scanLines(std::uint8_t* buffer, unsigned firstScanline, unsigned numLines) const;
  // The picture top row first, as Qt holds it.
  const QImage& image() const { return m_image; }

private:
  QImage m_image;
};

using OdGiRasterImagePtr = OdSmartPtr<OdGiRasterImage>;

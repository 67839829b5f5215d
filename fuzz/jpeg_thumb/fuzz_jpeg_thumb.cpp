#include <QImage>
#include <QSize>

#include <cstddef>
#include <cstdint>

#include "imaging/JpegHead.h"
#include "imaging/thumbs/JpegThumbnail.h"

// A photo's head (markers, EXIF block and its thumbnail) and its scaled decode. The first byte
// picks the size asked for, so both the camera's thumbnail and the decode are reached.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static const QSize kBounds[] = {QSize(16, 12), QSize(64, 32), QSize(184, 84), QSize(1024, 1024)};
  imaging::JpegHead head;
  (void)imaging::ReadJpegHead(data + 1, size - 1, head);
  QSize original;
  const QImage image = imaging::ShrinkJpeg(data + 1, size - 1, kBounds[data[0] % 4], &original);
  if (!image.isNull()) (void)image.pixel(image.width() - 1, image.height() - 1);
  return 0;
}

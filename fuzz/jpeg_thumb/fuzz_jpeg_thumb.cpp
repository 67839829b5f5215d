#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QSize>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "imaging/JpegHead.h"
#include "imaging/thumbs/JpegDcDecode.h"
#include "imaging/thumbs/JpegDecode.h"
#include "imaging/thumbs/JpegThumbnail.h"

namespace {

// The DC reader against libjpeg: whatever it reads, libjpeg reads at the same size, and a grey
// sequential picture that libjpeg reads without complaint is the same picture. The same bytes
// given as a head and a device in pieces read the same as from memory.
void CheckDcReader(const std::uint8_t* data, std::size_t size, std::size_t headSize) {
  const QImage dc = imaging::DecodeJpegDc(data, size);
  QByteArray rest(reinterpret_cast<const char*>(data + headSize), qsizetype(size - headSize));
  QBuffer device(&rest);
  device.open(QIODevice::ReadOnly);
  if (imaging::DecodeJpegDc(data, headSize, &device) != dc) std::abort();
  if (dc.isNull()) return;
  bool damaged = false;
  const QImage eighth = imaging::DecodeJpegScaled(data, size, 1, &damaged);
  if (eighth.isNull()) return;  // libjpeg refuses a few tables the reader takes
  if (eighth.size() != dc.size()) std::abort();
  imaging::JpegHead head;
  if (damaged || !imaging::ReadJpegHead(data, size, head) || head.components != 1 || head.progressive) return;
  for (int y = 0; y < dc.height(); ++y)
    for (int x = 0; x < dc.width(); ++x) {
      const int a = qRed(dc.pixel(x, y)), b = qRed(eighth.pixel(x, y));
      // Beyond the sample range libjpeg wraps where the reader clamps.
      if (a > 0 && a < 255 && a != b) std::abort();
    }
}

}  // namespace

// A photo's head (markers, EXIF block and its thumbnail) and its scaled decode. The first byte
// picks the size asked for, so both the camera's thumbnail and the decode are reached, and where
// the DC reader's input is split.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static const QSize kBounds[] = {QSize(16, 12), QSize(64, 32), QSize(184, 84), QSize(1024, 1024)};
  imaging::JpegHead head;
  (void)imaging::ReadJpegHead(data + 1, size - 1, head);
  QSize original;
  const QImage image = imaging::ShrinkJpeg(data + 1, size - 1, kBounds[data[0] % 4], &original);
  if (!image.isNull()) (void)image.pixel(image.width() - 1, image.height() - 1);
  CheckDcReader(data + 1, size - 1, std::min<std::size_t>(size - 1, std::size_t(data[0] >> 2) * 13));
  return 0;
}

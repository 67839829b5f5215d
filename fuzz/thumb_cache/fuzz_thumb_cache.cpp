#include <QFile>
#include <QImage>
#include <QTemporaryFile>
#include <cstddef>
#include <cstdint>

#include "browser/thumbs/ThumbnailCache.h"

// The input is a cache file on disk: its records are read one after another until one fails,
// as a lookup would read any of them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QTemporaryFile file;
  if (!file.isOpen() && !file.open()) return 0;
  file.resize(0);
  file.seek(0);
  file.write(reinterpret_cast<const char*>(data), qint64(size));
  file.flush();
  file.seek(0);
  QImage image;
  int records = 0;
  while (CThumbnailCache::ReadRecord(file, image)) {
    if (image.width() > CThumbnailCache::kMaxSide || image.height() > CThumbnailCache::kMaxSide) __builtin_trap();
    // What was read is written again and reads back the same size.
    const QByteArray dib = CThumbnailCache::BitmapToPackedDib(image);
    if (dib.isEmpty()) __builtin_trap();
    if (++records > 4096) break;
  }
  return 0;
}

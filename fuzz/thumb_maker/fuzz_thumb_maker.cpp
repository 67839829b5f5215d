#include <QDir>
#include <QFile>
#include <QString>

#include <unistd.h>
#include <cstddef>
#include <cstdint>

#include "fuzz/common/OffscreenGuiApp.h"
#include "imaging/thumbs/ThumbnailMaker.h"

// Any bytes under any of the names the list makes thumbnails of: the first byte picks the
// extension, the rest is the file. A thumbnail comes out or none, never a crash or a hang.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const kExtensions[] = {"dwg", "dxf", "png", "jpg", "bmp", "tga",
                                            "pcx", "wmf", "emf", "dib", "gif", "tif"};
  if (size == 0) return 0;
  const QString path = QDir::temp().filePath(
      QStringLiteral("fuzz_thumb_%1.%2").arg(getpid()).arg(QLatin1String(kExtensions[data[0] % 12])));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
  }
  ThumbnailStyle style;
  style.cell = QSize(64, 32);
  (void)MakeThumbnail(path, style, nullptr);
  QFile::remove(path);
  return 0;
}

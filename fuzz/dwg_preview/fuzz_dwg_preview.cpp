#include "imaging/DwgPreview.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QBuffer buffer;
  buffer.setData(reinterpret_cast<const char*>(data), qsizetype(size));
  if (!buffer.open(QIODevice::ReadOnly)) return 0;
  QByteArray dib;
  if (imaging::ReadDwgPreviewDib(buffer, dib)) (void)imaging::RenderDwgPreview(dib, 92, 42);
  return 0;
}

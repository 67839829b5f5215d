/*
 * Fuzz target that reads any bytes from a read-only memory buffer as a DWG stored picture; a
 * picture that reads is decoded and rendered at 92 by 42.
 */
#include "fuzz/common/OffscreenGuiApp.h"
#include "imaging/DwgPreview.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QBuffer buffer;
  buffer.setData(reinterpret_cast<const char*>(data), qsizetype(size));
  if (!buffer.open(QIODevice::ReadOnly)) return 0;
  imaging::DwgStoredPicture picture;
  if (imaging::ReadDwgStoredPicture(buffer, picture))
    (void)imaging::RenderDwgPicture(imaging::DecodeDwgStoredPicture(picture), 92, 42);
  return 0;
}

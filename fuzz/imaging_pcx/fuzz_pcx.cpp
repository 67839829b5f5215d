/*
 * Fuzz target reading any bytes as PCX; a decoded image has its last pixel read.
 */
#include "imaging/PcxReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int bpp = 0;
  QImage img = imaging::ReadPcx(data, size, &bpp);
  if (!img.isNull()) (void)img.pixel(img.width() - 1, img.height() - 1);
  return 0;
}

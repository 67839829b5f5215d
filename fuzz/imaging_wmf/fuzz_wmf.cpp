/*
 * Fuzz target that plays bytes the WMF probe accepts onto a white 64 by 48 canvas, inside a
 * rectangle inset two pixels per side; the offscreen application supplies fonts.
 */
#include "imaging/Metafile.h"

#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>

#include "fuzz/common/OffscreenGuiApp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  QSize pixels;
  if (!imaging::ProbeWmf(bytes, &pixels)) return 0;
  QImage canvas(64, 48, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  imaging::PlayWmf(bytes, painter, QRectF(2, 2, 60, 44));
  return 0;
}

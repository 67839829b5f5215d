#include "imaging/Metafile.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The font configuration library keeps caches for the life of the process; they are not leaks of
// ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

// Text output needs fonts, and fonts need a GUI application: make one on the offscreen platform.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "fuzz_imaging_wmf";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
  return 0;
}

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

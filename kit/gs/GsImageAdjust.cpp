/*
 * Turns a picture of one or two indexed colours into an 8-bit form whose index 0 is background and
 * 1 ink, shows or hides that background, and applies brightness, contrast and fade. gsBitonalForm
 * remaps every pixel through a 256-entry table; gsAdjustPicture either scales only the colour
 * table's alpha of an indexed picture or maps each ARGB channel through one shared level table.
 */
#include "kit/gs/GsImageAdjust.h"

#include <algorithm>
#include <array>

namespace {

constexpr QRgb kOpaqueBackground = 0xFFFFFFFF, kOpaqueInk = 0xFF000000;

}  // namespace

QImage gsBitonalForm(const QImage& picture) {
  const QImage::Format f = picture.format();
  const bool indexed = f == QImage::Format_Mono || f == QImage::Format_MonoLSB || f == QImage::Format_Indexed8;
  // Only Mono, MonoLSB and Indexed8 pictures with one or two table colours qualify; anything else
  // gives a null image.
  if (!indexed || picture.colorCount() < 1 || picture.colorCount() > 2) return QImage();
  QImage img = picture.convertToFormat(QImage::Format_Indexed8);
  if (img.isNull()) return img;
  const QList<QRgb> table = img.colorTable();
  // Ink is the darker colour; a one-colour picture is all ink.
  int ink = table.size() < 2 ? 0 : qGray(table[0]) < qGray(table[1]) ? 0 : 1;
  // The ink's index maps to 1 and every other index to 0.
  std::array<uchar, 256> map{};
  map.fill(0);
  map[std::size_t(ink)] = 1;
  for (int y = 0; y < img.height(); ++y) {
    uchar* line = img.scanLine(y);
    for (int x = 0; x < img.width(); ++x) line[x] = map[line[x]];
  }
  // Index 2 has alpha 0, so it stays transparent.
  img.setColorTable({kOpaqueBackground, kOpaqueInk, 0u});
  return img;
}

void gsSetBitonalBackground(QImage& bitonal, bool opaque) {
  if (bitonal.format() != QImage::Format_Indexed8 || bitonal.colorCount() < 1) return;
  bitonal.setColor(0, opaque ? kOpaqueBackground : 0u);
}

QImage gsAdjustPicture(const QImage& picture, int brightness, int contrast, int fade) {
  brightness = std::clamp(brightness, 0, 100);
  contrast = std::clamp(contrast, 0, 100);
  fade = std::clamp(fade, 0, 100);
  if (picture.format() == QImage::Format_Indexed8) {
    // Indexed pictures ignore brightness and contrast; fade 30 turns an entry's alpha 255 into 255
    // * 70 / 100 = 178.
    if (fade == 0) return picture;
    QImage img = picture;
    for (int i = 0; i < img.colorCount(); ++i) {
      QRgb c = img.color(i);
      img.setColor(i, qRgba(qRed(c), qGreen(c), qBlue(c), qAlpha(c) * (100 - fade) / 100));
    }
    return img;
  }
  if (brightness == 50 && contrast == 50 && fade == 0) return picture;
  // One table for the three channels: contrast about the middle grey, then brightness.
  std::array<int, 256> level{};
  const double k = contrast / 50.0, shift = (brightness - 50) * 255.0 / 50.0;
  // Contrast 100 gives k = 2, so with brightness 50 the value 200 becomes 72.5 * 2 + 127.5 + 0.5 =
  // 273, clamped to 255.
  for (int v = 0; v < 256; ++v) level[std::size_t(v)] = std::clamp(int((v - 127.5) * k + 127.5 + shift + 0.5), 0, 255);
  QImage img = picture.convertToFormat(QImage::Format_ARGB32);
  const int keep = 100 - fade;
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = line[x];
      line[x] = qRgba(level[std::size_t(qRed(c))], level[std::size_t(qGreen(c))], level[std::size_t(qBlue(c))],
                      qAlpha(c) * keep / 100);
    }
  }
  return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

#pragma once

#include "Bytes.h"

#include <QColor>
#include <QImage>
#include <functional>
#include <vector>

// The picture every codec fixture stores: 4 x 4 blocks of four colours, 16 x 8 pixels, so that a
// flipped, mirrored or shifted decode shows.
inline const QRgb kPalette[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
constexpr int kW = 16, kH = 8;
inline int refIndex(int x, int y) { return (x / 4 + 3 * (y / 4) + (x == 0 && y == 0 ? 1 : 0)) % 4; }
inline QImage referenceImage(const std::function<QRgb(int)>& colour = [](int i) { return kPalette[i]; }) {
  QImage img(kW, kH, QImage::Format_RGB32);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) img.setPixel(x, y, colour(refIndex(x, y)));
  return img;
}

// Largest per-channel difference between two images of the same size; -1 when sizes differ.
inline int maxDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  int worst = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      worst = std::max(
          {worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
    }
  return worst;
}

// Mean per-channel difference, for lossy formats; -1 when sizes differ.
inline double meanDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
  return sum / (3.0 * a.width() * a.height());
}

// Run-length packets of TGA: runs of equal pixels and raw stretches, at most 128 pixels each,
// over the whole pixel stream (runs may cross rows, as real files do).
inline QByteArray tgaRle(const QByteArray& pixels, int bytesPerPixel) {
  QByteArray out;
  const int n = int(pixels.size()) / bytesPerPixel;
  auto px = [&](int i) { return pixels.mid(i * bytesPerPixel, bytesPerPixel); };
  int i = 0;
  while (i < n) {
    int run = 1;
    while (i + run < n && run < 128 && px(i + run) == px(i)) ++run;
    if (run > 1) {
      out.append(char(0x80 | (run - 1))).append(px(i));
      i += run;
      continue;
    }
    int raw = 1;
    while (i + raw < n && raw < 128 && !(i + raw + 1 < n && px(i + raw) == px(i + raw + 1))) ++raw;
    out.append(char(raw - 1));
    for (int k = 0; k < raw; ++k) out.append(px(i + k));
    i += raw;
  }
  return out;
}

// PCX run-length coding of one plane line.
inline QByteArray pcxRle(const QByteArray& line) {
  QByteArray out;
  int i = 0;
  while (i < line.size()) {
    int run = 1;
    while (i + run < line.size() && run < 63 && line[i + run] == line[i]) ++run;
    const uchar v = uchar(line[i]);
    if (run > 1 || v >= 0xC0) out.append(char(0xC0 | run));
    out.append(char(v));
    i += run;
  }
  return out;
}

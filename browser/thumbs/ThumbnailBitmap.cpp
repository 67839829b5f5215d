/*
 * Turns the application's palette into a thumbnail style and handles cell pictures shown with a
 * transparent colour: one call marks that colour in a mask, the other clears the marked pixels.
 */
#include "browser/thumbs/ThumbnailBitmap.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>

ThumbnailStyle CurrentThumbnailStyle(QSize cell, double ratio) {
  const QPalette palette = QGuiApplication::palette();
  ThumbnailStyle style;
  style.cell = cell;
  // A non-positive ratio counts as 1.0.
  style.ratio = ratio > 0 ? ratio : 1.0;
  style.face = palette.color(QPalette::Button).rgb();
  style.shadow = palette.color(QPalette::Dark).rgb();
  style.highlight = palette.color(QPalette::Light).rgb();
  return style;
}

QImage MakeThumbnailBitmap(const QString& path, const ThumbnailStyle& style, const std::atomic<bool>* stop) {
  return MakeThumbnail(path, style, stop).image;
}

QImage MakeThumbnailMask(const QImage& bitmap, int w, int h, QRgb transparent) {
  if (bitmap.isNull() || w <= 0 || h <= 0) return {};
  const QImage rgb = bitmap.convertToFormat(QImage::Format_RGB32);
  QImage mask(w, h, QImage::Format_Mono);
  mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  mask.fill(0);
  // Alpha is forced on both sides so only red, green and blue decide: 0x00FF00FF and 0x80FF00FF
  // both match a key of 0xFFFF00FF.
  const QRgb key = transparent | 0xFF000000u;
  for (int y = 0; y < std::min(h, rgb.height()); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < std::min(w, rgb.width()); ++x) {
      if ((line[x] | 0xFF000000u) == key) mask.setPixel(x, y, 1);
    }
  }
  return mask;
}

QImage ApplyThumbnailMask(const QImage& bitmap, const QImage& mask) {
  QImage out = bitmap.convertToFormat(QImage::Format_ARGB32);
  if (mask.isNull()) return out;
  for (int y = 0; y < std::min(out.height(), mask.height()); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < std::min(out.width(), mask.width()); ++x) {
      // Masked pixels become fully transparent black; pixels beyond the mask keep their colour.
      if (mask.pixelIndex(x, y) == 1) line[x] = 0;
    }
  }
  return out;
}

/*
 * Turns one listed file into a cell-sized thumbnail and prepares it for the list.
 * MakeThumbnailBitmap checks the cell size against the cache's side limit, then MakeBitmap picks a
 * maker by extension: DWG previews and DXF renderings are returned as made, while images and
 * DIB/EMF/WMF pictures go through MakeFramedPicture. That function fills the face colour, draws
 * the sunken frame and calls back to paint inside it. MakeThumbnailMask then marks face-coloured
 * pixels and ApplyThumbnailMask clears them, so the mask must use the same style's face colour as
 * the picture.
 */
#include "browser/thumbs/ThumbnailMaker.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <exception>

#include "browser/TessaryDoc.h"
#include "browser/preview/DwgPreviewReader.h"
#include "browser/thumbs/DxfThumbnail.h"
#include "browser/thumbs/ThumbnailCache.h"
#include "imaging/CPicture.h"
#include "imaging/CxImage.h"

// Reads the application palette, so the style reflects the current theme at the moment of the
// call.
ThumbnailStyle CurrentThumbnailStyle(QSize cell) {
  const QPalette palette = QGuiApplication::palette();
  ThumbnailStyle style;
  style.cell = cell;
  style.face = palette.color(QPalette::Button).rgb();
  style.shadow = palette.color(QPalette::Dark).rgb();
  style.highlight = palette.color(QPalette::Light).rgb();
  return style;
}

QImage MakeFramedPicture(int iw, int ih, const ThumbnailStyle& style, const FramedDraw& draw) {
  const int cw = style.cell.width(), ch = style.cell.height();
  if (iw <= 0 || ih <= 0 || cw <= 0 || ch <= 0) return {};
  // Never enlarged; shrunk keeping the aspect ratio.
  const double s = std::min({double(cw) / iw, double(ch) / ih, 1.0});
  // Truncating keeps the picture inside the cell: a 368 x 100 image in a 184 x 84 cell gives s =
  // min(0.5, 0.84, 1) = 0.5, so w = 184 and h = 50.
  const int w = int(iw * s), h = int(ih * s);
  QImage cell(cw, ch, QImage::Format_RGB32);
  cell.fill(style.face);
  // With that 184 x 50 picture in a 184 x 84 cell, left = 0 and top = 17.
  const int left = (cw - w) / 2, top = (ch - h) / 2;
  QPainter painter(&cell);
  // The frame lies on the picture's outer pixels: shadow on top and left, stopping one pixel
  // short, and highlight on right and bottom at full length, so the highlight owns three corners.
  if (w > 0 && h > 0) {
    painter.fillRect(left, top, w - 1, 1, QColor(style.shadow));
    painter.fillRect(left, top, 1, h - 1, QColor(style.shadow));
    painter.fillRect(left + w - 1, top, 1, h, QColor(style.highlight));
    painter.fillRect(left, top + h - 1, w, 1, QColor(style.highlight));
  }
  // The callback paints over the framed area, so makers inset their drawing to keep the frame
  // visible.
  if (draw) draw(painter, left, top, w, h);
  painter.end();
  return cell;
}

namespace {

// Any kind not matched below gives a null picture.
QImage MakeBitmap(const QString& path, const ThumbnailStyle& style, const std::atomic<bool>* stop) {
  const QString ext = GetFileExt(path).toUpper();
  const int cw = style.cell.width(), ch = style.cell.height();
  if (ext == QLatin1String("DWG")) {
    CDwgPreviewReader reader;
    return reader.Draw(path, cw, ch);
  }
  // Only the DXF renderer gets the stop flag, so only it can end early inside its own work.
  if (ext == QLatin1String("DXF")) return RenderDxfThumbnail(path, style.cell, stop);
  // Answered before the image-type lookup, so 3DS files never reach CxImage.
  if (ext == QLatin1String("3DS")) return {};
  const ImageType type = GetImageTypeFromExt(ext);
  if (type != IMAGE_TYPE_UNKNOWN) {
    CxImage image(path, int(type));
    if (!image.IsValid()) return {};
    return MakeFramedPicture(int(image.GetWidth()), int(image.GetHeight()), style,
                             [&image](QPainter& p, int left, int top, int w, int h) {
                               // Stretched two pixels in from each side; a frame 4 pixels or
                               // narrower shows only the frame.
                               if (w > 4 && h > 4) image.Stretch(&p, left + 2, top + 2, w - 4, h - 4);
                             });
  }
  if (ext == QLatin1String("DIB") || ext == QLatin1String("EMF") || ext == QLatin1String("WMF")) {
    CPicture picture;
    if (!picture.Load(path)) return {};
    return MakeFramedPicture(picture.GetWidth(), picture.GetHeight(), style,
                             [&picture](QPainter& p, int left, int top, int w, int h) {
                               // The rectangle (left + 2, top + 2) to (left + w - 4, top + h - 4).
                               if (w > 6 && h > 6) picture.Show(&p, QRect(left + 2, top + 2, w - 6, h - 6));
                             });
  }
  return {};
}

}  // namespace

// Cells with a zero, negative or over-kMaxSide side are rejected before any file is opened.
QImage MakeThumbnailBitmap(const QString& path, const ThumbnailStyle& style, const std::atomic<bool>* stop) {
  const QSize cell = style.cell;
  if (cell.width() <= 0 || cell.height() <= 0 || cell.width() > CThumbnailCache::kMaxSide ||
      cell.height() > CThumbnailCache::kMaxSide)
    return {};
  try {
    QImage bitmap = MakeBitmap(path, style, stop);
    // A stop seen after the work ends still discards the result, even a finished picture.
    if (bitmap.isNull() || (stop && stop->load())) return {};
    return bitmap;
  } catch (const std::exception&) {
    return {};  // one bad file costs its thumbnail only
  }
}

// Alpha is forced to opaque on both sides of the comparison, so the transparent colour matches
// whatever alpha it or the pixel carries. Only the overlap of w x h and the bitmap is scanned; the
// rest of the mask stays 0.
QImage MakeThumbnailMask(const QImage& bitmap, int w, int h, QRgb transparent) {
  if (bitmap.isNull() || w <= 0 || h <= 0) return {};
  const QImage rgb = bitmap.convertToFormat(QImage::Format_RGB32);
  QImage mask(w, h, QImage::Format_Mono);
  // Index 0, filled first, means kept; index 1 means transparent.
  mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  mask.fill(0);
  const QRgb key = transparent | 0xFF000000u;
  for (int y = 0; y < std::min(h, rgb.height()); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < std::min(w, rgb.width()); ++x) {
      if ((line[x] | 0xFF000000u) == key) mask.setPixel(x, y, 1);
    }
  }
  return mask;
}

// Pixels whose mask index is 1 become fully transparent black (0). A null mask returns the
// converted copy unchanged, and only the overlap of both sizes is touched.
QImage ApplyThumbnailMask(const QImage& bitmap, const QImage& mask) {
  QImage out = bitmap.convertToFormat(QImage::Format_ARGB32);
  if (mask.isNull()) return out;
  for (int y = 0; y < std::min(out.height(), mask.height()); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < std::min(out.width(), mask.width()); ++x) {
      if (mask.pixelIndex(x, y) == 1) line[x] = 0;
    }
  }
  return out;
}

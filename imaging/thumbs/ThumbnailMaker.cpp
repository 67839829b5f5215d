/*
 * Turns one file into the picture for its thumbnail cell, choosing the way by the file's
 * extension. MakeThumbnail checks the cell size that ThumbnailPixels derives from the style, then
 * MakeAny dispatches. Drawings go to MakeDrawing, which tries a DWG's stored preview and otherwise
 * a renderer. Image files are loaded shrunk by LoadImageShrunk and drawn into the sunken frame of
 * MakeFramedPicture. DIB, EMF and WMF pictures are drawn through CPicture into the same frame. The
 * stop flag is read before a drawing is rendered and again after any work, and an exception from
 * any path costs only that file's picture.
 */
#include "imaging/thumbs/ThumbnailMaker.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <exception>

#include "imaging/CPicture.h"
#include "imaging/CxImage.h"
#include "imaging/DwgPreview.h"
#include "imaging/ImageCodes.h"
#include "imaging/ImageFile.h"
#include "imaging/ImageLimits.h"
#include "imaging/thumbs/DrawingThumbnail.h"
#include "imaging/thumbs/JpegThumbnail.h"

// Icon breaks out of the switch to the final return, so it reads as "icon".
const char* ThumbnailKindName(ThumbnailKind kind) {
  switch (kind) {
    case ThumbnailKind::Stored: return "stored";
    case ThumbnailKind::Rendered: return "rendered";
    case ThumbnailKind::Image: return "image";
    case ThumbnailKind::Picture: return "picture";
    case ThumbnailKind::Icon: break;
  }
  return "icon";
}

QSize ThumbnailPixels(const ThumbnailStyle& style) {
  // A ratio that is not above zero (NaN included) counts as 1. For example, a 184x84 cell at ratio
  // 1.5 gives 276x126 pixels.
  const double ratio = style.ratio > 0 ? style.ratio : 1.0;
  return QSize(int(std::lround(style.cell.width() * ratio)), int(std::lround(style.cell.height() * ratio)));
}

QImage MakeFramedPicture(int iw, int ih, const ThumbnailStyle& style, const FramedDraw& draw) {
  const QSize pixels = ThumbnailPixels(style);
  const int cw = pixels.width(), ch = pixels.height();
  if (iw <= 0 || ih <= 0 || cw <= 0 || ch <= 0) return {};
  // Never enlarged beyond its own size in cell pixels; shrunk keeping the aspect ratio.
  const double s = std::min({double(cw) / iw, double(ch) / ih, style.ratio > 0 ? style.ratio : 1.0});
  // Truncation can leave 0 for a very thin picture: then no frame is drawn, but draw is still
  // called with that size.
  const int w = int(iw * s), h = int(ih * s);
  QImage cell(cw, ch, QImage::Format_RGB32);
  cell.fill(style.face);
  // Centred on the face colour: with the 168x84 example, left = (184 - 168) / 2 = 8 and top = 0.
  const int left = (cw - w) / 2, top = (ch - h) / 2;
  QPainter painter(&cell);
  if (w > 0 && h > 0) {
    // The shadow edges are one pixel shorter than the highlight edges, so the bottom-right corners
    // belong to the highlight and the frame looks sunken.
    painter.fillRect(left, top, w - 1, 1, QColor(style.shadow));
    painter.fillRect(left, top, 1, h - 1, QColor(style.shadow));
    painter.fillRect(left + w - 1, top, 1, h, QColor(style.highlight));
    painter.fillRect(left, top + h - 1, w, 1, QColor(style.highlight));
  }
  if (draw) draw(painter, left, top, w, h);
  // Painting ends before the cell is returned.
  painter.end();
  return cell;
}

QImage LoadImageShrunk(const QString& path, int code, QSize bound, QSize* original) {
  using namespace imaging;
  if (original) *original = QSize();
  // An empty bound gives no picture.
  if (bound.isEmpty()) return {};
  // Photos: the camera's own thumbnail when it will do, else a scaled decode; turned upright.
  if (code == kCodeJpg) return ShrinkJpegFile(path, bound, original);
  const char* format = QtFormatForCode(code);
  if (!format) {
    // Our own decoders (TGA, PCX) read the whole picture; shrinking follows.
    CxImage image(path, code);
    if (!image.IsValid()) return {};
    const QImage& full = image.GetImage();
    if (original) *original = full.size();
    // A picture that already fits is returned as decoded; a larger one is scaled keeping its
    // aspect ratio.
    if (full.width() <= bound.width() && full.height() <= bound.height()) return full;
    return full.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  QByteArray bytes;
  // The whole file is read into memory, and the reader works on it through a buffer.
  if (!ReadWholeFile(path, bytes)) return {};
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&buffer, format);
  // Turned upright as the picture is shown (a TIFF's orientation tag). The reader scales the
  // stored pixels before it turns them, so a quarter turn fits them to the bound turned too.
  reader.setAutoTransform(true);
  const bool quarterTurn = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
  // reader.size() is the stored size; size is the upright one. For example, a 4000x3000 TIFF
  // turned a quarter is 3000x4000 upright.
  const QSize stored = reader.size();
  const QSize size = quarterTurn ? stored.transposed() : stored;
  // An invalid stored size means the reader cannot tell the size before decoding: then there is no
  // scaling and no size check, and original comes from the decoded image.
  if (stored.isValid()) {
    if (!SaneImageSize(stored.width(), stored.height())) return {};
    if (size.width() > bound.width() || size.height() > bound.height())
      reader.setScaledSize(
          stored.scaled(quarterTurn ? bound.transposed() : bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
  }
  // kMaxPixels times 4 bytes a pixel, in megabytes. Adding one keeps integer division from setting
  // the limit below that.
  reader.setAllocationLimit(int(kMaxPixels * 4 / (1024 * 1024)) + 1);
  QImage img;
  if (!reader.read(&img) || img.isNull()) return {};
  if (original) *original = size.isValid() ? size : img.size();
  return img;
}

namespace {

// A null image gives the default Thumbnail, whose kind is Icon.
Thumbnail Made(QImage image, ThumbnailKind kind) {
  if (image.isNull()) return {};
  return {std::move(image), kind};
}

Thumbnail MakeDrawing(const QString& path, const ThumbnailStyle& style, const std::atomic<bool>* stop,
                      const DrawingRenderer& render, bool dwg) {
  const QSize pixels = ThumbnailPixels(style);
  const int cw = pixels.width(), ch = pixels.height();
  if (dwg) {
    // The DWG's own preview, fitted to the cell pixels. It is converted to RGB32 like the other
    // cell pictures.
    QImage stored = imaging::DrawDwgPreviewFile(path, cw, ch);
    if (!stored.isNull()) return {stored.convertToFormat(QImage::Format_RGB32), ThumbnailKind::Stored};
    // No usable stored picture: the kit draws the drawing itself.
  }
  // The stop flag is checked before rendering, because rendering is the costly part.
  if (stop && stop->load()) return {};
  return Made(render ? render(path, pixels, stop) : RenderDrawingThumbnail(path, pixels, stop),
              ThumbnailKind::Rendered);
}

Thumbnail MakeAny(const QString& path, const ThumbnailStyle& style, const std::atomic<bool>* stop,
                  const DrawingRenderer& render) {
  // The extension is whatever follows the path's last dot, upper-cased. A path with no dot gives
  // an empty extension.
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  const QString ext = dot < 0 ? QString() : path.mid(dot + 1).toUpper();
  if (ext == QLatin1String("DWG") || ext == QLatin1String("DXF"))
    return MakeDrawing(path, style, stop, render, ext == QLatin1String("DWG"));
  if (ext == QLatin1String("3DS")) return {};
  // Any extension that CodeForExtension knows is handled as an image here, before the DIB/EMF/WMF
  // test below.
  const int code = imaging::CodeForExtension(ext);
  if (code != imaging::kCodeUnknown) {
    QSize original;
    const QImage image = LoadImageShrunk(path, code, ThumbnailPixels(style), &original);
    if (image.isNull()) return {};
    return Made(MakeFramedPicture(original.width(), original.height(), style,
                                  [&image](QPainter& p, int left, int top, int w, int h) {
                                    // The frame is sized from the original picture, so the shrunk
                                    // image is stretched into it, inset 2 pixels inside the
                                    // one-pixel frame. Frames 4 pixels or smaller get no picture.
                                    if (w <= 4 || h <= 4) return;
                                    p.setRenderHint(QPainter::SmoothPixmapTransform);
                                    p.drawImage(QRect(left + 2, top + 2, w - 4, h - 4), image);
                                  }),
                ThumbnailKind::Image);
  }
  if (ext == QLatin1String("DIB") || ext == QLatin1String("EMF") || ext == QLatin1String("WMF")) {
    CPicture picture;
    if (!picture.Load(path)) return {};
    return Made(MakeFramedPicture(picture.GetWidth(), picture.GetHeight(), style,
                                  [&picture](QPainter& p, int left, int top, int w, int h) {
                                    // The rectangle (left + 2, top + 2) to (left + w - 4, top + h - 4).
                                    if (w > 6 && h > 6) picture.Show(&p, QRect(left + 2, top + 2, w - 6, h - 6));
                                  }),
                ThumbnailKind::Picture);
  }
  return {};
}

}  // namespace

Thumbnail MakeThumbnail(const QString& path, const ThumbnailStyle& style, const std::atomic<bool>* stop,
                        const DrawingRenderer& render) {
  // The cell is checked at screen pixels, after the ratio: a 600-pixel cell at ratio 2 is 1200 and
  // gets no picture.
  const QSize cell = ThumbnailPixels(style);
  if (cell.width() <= 0 || cell.height() <= 0 || cell.width() > kThumbnailMaxSide || cell.height() > kThumbnailMaxSide)
    return {};
  try {
    Thumbnail made = MakeAny(path, style, stop, render);
    // A stop during the work discards the picture, even when one was made.
    if (made.image.isNull() || (stop && stop->load())) return {};
    return made;
  } catch (const std::exception&) {
    return {};  // one bad file costs its thumbnail only
  }
}

#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <atomic>
#include <functional>

// Colours of a thumbnail cell (the caller reads them from its palette).
struct ThumbnailStyle {
  QSize cell{184, 84};
  QRgb face = qRgb(240, 240, 240);       // the cell's background, transparent in the list
  QRgb shadow = qRgb(160, 160, 160);     // top and left edges of the frame
  QRgb highlight = qRgb(255, 255, 255);  // bottom and right edges
  // Screen pixels per cell pixel (2 on a screen scaled twice): the picture is made at the screen's
  // own pixels, so that the list shows it one to one instead of enlarged.
  double ratio = 1.0;
};

// The size in pixels of a cell's picture: the cell at the style's ratio.
QSize ThumbnailPixels(const ThumbnailStyle& style);

// Largest cell side a thumbnail is made at.
inline constexpr int kThumbnailMaxSide = 1024;

// A picture of iw x ih drawn by `draw` into a cell: never enlarged beyond the screen's scale (its
// own size in cell pixels), shrunk to fit keeping its aspect ratio, centred in a one-pixel sunken
// frame on the face colour. draw gets the painter
// and the (left, top, width, height) of the frame.
using FramedDraw = std::function<void(QPainter& painter, int left, int top, int w, int h)>;
QImage MakeFramedPicture(int iw, int ih, const ThumbnailStyle& style, const FramedDraw& draw);

// Where a thumbnail came from; Icon when there is none (the file keeps its icon).
enum class ThumbnailKind { Icon, Stored, Rendered, Image, Picture };
const char* ThumbnailKindName(ThumbnailKind kind);

struct Thumbnail {
  QImage image;
  ThumbnailKind kind = ThumbnailKind::Icon;
};

// Renders a drawing into a picture of the cell's size; null when it cannot (or was stopped).
using DrawingRenderer = std::function<QImage(const QString& path, QSize size, const std::atomic<bool>* stop)>;

// The cell picture of one file by its extension (any case): a DWG from the picture it stores, or
// rendered by the kit when it stores none that is usable; a DXF rendered; images (decoded at
// reduced size) and DIB/EMF/WMF pictures framed. No picture for a file that gives none
// (unreadable, a kind without thumbnails), for a cell size out of range, or when the stop flag
// turned true during the work. render: the drawing renderer (empty: the kit's).
Thumbnail MakeThumbnail(const QString& path, const ThumbnailStyle& style, const std::atomic<bool>* stop,
                        const DrawingRenderer& render = {});

// An image file decoded to fit within `bound` (never enlarged): JPEG files give their EXIF
// thumbnail when it is large enough, or are scaled while they are decoded, and are turned as
// their EXIF orientation says. original gets the (upright) image's own size. Null when it
// cannot be read.
QImage LoadImageShrunk(const QString& path, int code, QSize bound, QSize* original);

#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <atomic>
#include <functional>

// Colours of a thumbnail cell, read on the user-interface thread from the palette.
struct ThumbnailStyle {
  QSize cell{184, 84};
  QRgb face = qRgb(240, 240, 240);       // the cell's background, transparent in the list
  QRgb shadow = qRgb(160, 160, 160);     // top and left edges of the frame
  QRgb highlight = qRgb(255, 255, 255);  // bottom and right edges
};

// The style of the application's palette at a cell size (user-interface thread).
ThumbnailStyle CurrentThumbnailStyle(QSize cell);

// A picture of iw x ih drawn by `draw` into a cell: never enlarged, shrunk to fit keeping its
// aspect ratio, centred in a one-pixel sunken frame on the face colour. draw gets the painter
// and the (left, top, width, height) of the frame.
using FramedDraw = std::function<void(QPainter& painter, int left, int top, int w, int h)>;
QImage MakeFramedPicture(int iw, int ih, const ThumbnailStyle& style, const FramedDraw& draw);

// The cell picture of one file by its upper-case extension: DWG from its stored preview, DXF
// rendered, images and DIB/EMF/WMF pictures framed. Null when the file gives none (unreadable,
// no preview, a kind without thumbnails) or when the stop flag turned true during the work.
QImage MakeThumbnailBitmap(const QString& path, const ThumbnailStyle& style, const std::atomic<bool>* stop);

// A monochrome mask of the bitmap's w x h: 1 where a pixel has the transparent colour, else 0.
QImage MakeThumbnailMask(const QImage& bitmap, int w, int h, QRgb transparent);
// The bitmap with the mask's pixels made transparent, ready for the list.
QImage ApplyThumbnailMask(const QImage& bitmap, const QImage& mask);

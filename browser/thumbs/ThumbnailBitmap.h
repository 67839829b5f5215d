#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <atomic>

#include "imaging/thumbs/ThumbnailMaker.h"

// The style of the application's palette at a cell size, for a screen of that many pixels per
// cell pixel (user-interface thread).
ThumbnailStyle CurrentThumbnailStyle(QSize cell, double ratio = 1.0);

// The cell picture of one file (see MakeThumbnail); null when it gives none.
QImage MakeThumbnailBitmap(const QString& path, const ThumbnailStyle& style, const std::atomic<bool>* stop);

// A monochrome mask of the bitmap's w x h: 1 where a pixel has the transparent colour, else 0.
QImage MakeThumbnailMask(const QImage& bitmap, int w, int h, QRgb transparent);
// The bitmap with the mask's pixels made transparent, ready for the list.
QImage ApplyThumbnailMask(const QImage& bitmap, const QImage& mask);

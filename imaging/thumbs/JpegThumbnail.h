#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <cstddef>

#include "imaging/Orientation.h"

namespace imaging {

// Where a JPEG's small picture came from.
enum class JpegSource { None, Exif, Decoded };

// A JPEG shrunk to fit within bound (never enlarged) and turned upright as its EXIF orientation
// says. Photos carry a thumbnail in their EXIF block; when it is at least the size asked for and
// shows the same picture (its aspect matches), it is used and the picture itself is not decoded.
// Otherwise the picture is decoded at reduced scale. original gets the upright picture's size.
// Null when the data cannot be read.
QImage ShrinkJpeg(const unsigned char* data, std::size_t size, QSize bound, QSize* original,
                  JpegSource* source = nullptr);

// The same from a file. The head is read first; the rest only when the picture must be decoded.
QImage ShrinkJpegFile(const QString& path, QSize bound, QSize* original, JpegSource* source = nullptr);

}  // namespace imaging

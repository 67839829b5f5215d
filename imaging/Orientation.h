#pragma once

#include <QImage>

namespace imaging {

// Cameras store most portrait photos as landscape pixels and an EXIF orientation (1..8) that says
// how to show them. Everything that shows a photo turns it with this one function.

// An image turned and mirrored as an EXIF orientation (1..8) asks; other values leave it as it is.
QImage OrientedImage(const QImage& image, int orientation);

}  // namespace imaging

/*
 * Turns an image for display as an EXIF orientation asks, using Qt's mirroring and rotation;
 * orientation 1 and every other value outside 2 to 8 return the image unchanged.
 */
#include "imaging/Orientation.h"

#include <QTransform>

namespace imaging {

QImage OrientedImage(const QImage& image, int orientation) {
  switch (orientation) {
    case 2: return image.mirrored(true, false);
    // Mirroring both ways equals a half turn.
    case 3: return image.mirrored(true, true);
    case 4: return image.mirrored(false, true);
    case 5: return image.mirrored(false, true).transformed(QTransform().rotate(90));
    case 6: return image.transformed(QTransform().rotate(90));
    case 7: return image.mirrored(true, false).transformed(QTransform().rotate(90));
    case 8: return image.transformed(QTransform().rotate(270));
    default: return image;
  }
}

}  // namespace imaging

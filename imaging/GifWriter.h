#pragma once

#include <QByteArray>
#include <QImage>

namespace imaging {

// Encodes an image as a single-frame GIF (Qt has no GIF writer). Images of up to 256 colours keep
// them exactly; others are reduced by Qt's palette conversion. Empty on failure.
QByteArray EncodeGif(const QImage& image);

}  // namespace imaging

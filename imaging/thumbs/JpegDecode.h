#pragma once

#include <QImage>
#include <cstddef>

class QIODevice;

namespace imaging {

// Decodes a JPEG held in memory at eighths/8 of its size (1..8): libjpeg scales while it decodes,
// so a thumbnail never decodes the whole picture. Uses the fast settings a small picture can
// afford (fast integer transform, plain upsampling, no block smoothing). RGB32 rows, no EXIF
// turn. Null for data it cannot decode to RGB (CMYK among them) and for pictures beyond the image
// limits. A picture cut short or with damaged data keeps what could be decoded; damaged (when
// given) then turns true.
QImage DecodeJpegScaled(const unsigned char* data, std::size_t size, int eighths, bool* damaged = nullptr);
// The same for a file whose first bytes were read already: the rest is read as the decoder needs
// it, through one small buffer, so a photo of megabytes never sits in memory whole.
QImage DecodeJpegScaled(const unsigned char* head, std::size_t headSize, QIODevice* rest, int eighths,
                        bool* damaged = nullptr);

}  // namespace imaging

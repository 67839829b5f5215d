#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>

class QIODevice;

namespace imaging {

// Finds the bitmap entry (code 2) of a DWG file's image data section and returns its bytes: a
// packed device-independent bitmap. Only files whose version starts "AC101" or "AC150" (any case)
// are read. False, with a reason, for any field that points outside the file.
bool ReadDwgPreviewDib(QIODevice& file, QByteArray& dib, QString* error = nullptr);

// Draws a packed bitmap as a w x h 24-bit preview: black, an etched frame, the picture stretched
// (not in proportion) into the inner rectangle from (2, 2), then pure black and white exchanged.
// Null when the bitmap is unusable or the size is not positive.
QImage RenderDwgPreview(const QByteArray& dib, int width, int height, QString* error = nullptr);

// Both steps on a file; null when it has no usable preview.
QImage DrawDwgPreviewFile(const QString& path, int width, int height, QString* error = nullptr);

// Row length of a 24-bit bitmap: width x 3 rounded up to a multiple of 4.
int Dib24RowBytes(int width);

// In a 24-bit bitmap with rows of Dib24RowBytes(width): every pixel equal to a becomes b, every
// other pixel equal to c becomes d. A pixel's colour is its three bytes in memory order, first
// byte highest.
void SwapDibColors(uint32_t a, uint32_t b, uint32_t c, uint32_t d, int width, int height, unsigned char* bits);

}  // namespace imaging

#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>

class QIODevice;

namespace imaging {

// What a DWG file's image data section stores, by entry code.
enum class DwgPictureKind { None = 0, Bitmap = 2, Metafile = 3, Png = 6 };

struct DwgStoredPicture {
  DwgPictureKind kind = DwgPictureKind::None;
  QByteArray bytes;  // a packed device-independent bitmap, a Windows metafile or a PNG file
};

// True for the version strings of the drawings the kit reads (R13 to 2018), any case.
bool IsPreviewVersion(const char* version6);

// Finds the picture of a DWG file's image data section: the bitmap entry (code 2) when there is
// one, else the PNG (code 6), else the metafile (code 3). False, with a reason, for a version the
// kit does not read, a missing section or picture, and any field that points outside the file.
bool ReadDwgStoredPicture(QIODevice& file, DwgStoredPicture& picture, QString* error = nullptr);
// The same, only for a bitmap entry: dib gets its bytes.
bool ReadDwgPreviewDib(QIODevice& file, QByteArray& dib, QString* error = nullptr);
// The stored picture at its own size (a metafile played at most 2048 pixels wide and high); null
// when its bytes are unusable.
QImage DecodeDwgStoredPicture(const DwgStoredPicture& picture, QString* error = nullptr);

// Draws a packed bitmap as a w x h 24-bit preview: black, an etched frame, the picture stretched
// (not in proportion) into the inner rectangle from (2, 2). When the picture is a drawing on a
// dark background (one dark colour covering at least half of it) that colour becomes white and
// pure white becomes black, so a drawing saved on a black or dark grey screen reads as dark lines
// on white; a picture on a light background, or one without a background (a photo), is shown as
// stored.
// Null when the bitmap is unusable or the size is not positive.
QImage RenderDwgPreview(const QByteArray& dib, int width, int height, QString* error = nullptr);
// The same for a picture already decoded.
QImage RenderDwgPicture(const QImage& picture, int width, int height, QString* error = nullptr);

// Both steps on a file; null when it has no usable preview.
QImage DrawDwgPreviewFile(const QString& path, int width, int height, QString* error = nullptr);

// The most common colour of a picture, its background for a line drawing (opaque); share, when
// asked for, gets the part of the picture it covers (0 to 1).
QRgb StoredPictureBackground(const QImage& picture, double* share = nullptr);
// True for a background dark enough that lines drawn on it are light.
bool IsDarkBackground(QRgb colour);

// Row length of a 24-bit bitmap: width x 3 rounded up to a multiple of 4.
int Dib24RowBytes(int width);

// In a 24-bit bitmap with rows of Dib24RowBytes(width): every pixel equal to a becomes b, every
// other pixel equal to c becomes d. A pixel's colour is its three bytes in memory order, first
// byte highest.
void SwapDibColors(uint32_t a, uint32_t b, uint32_t c, uint32_t d, int width, int height, unsigned char* bits);

}  // namespace imaging

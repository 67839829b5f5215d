/*
 * Encodes a QImage as an in-memory GIF through giflib. The image is reduced to an 8-bit palette,
 * which is padded to a power-of-two colour map, and each scan line is written through a callback
 * that appends to a QByteArray.
 */
#include "imaging/GifWriter.h"

#include <gif_lib.h>

#include <vector>

namespace imaging {
namespace {

// UserData is the QByteArray given to EGifOpen; returning length reports that every byte was
// taken.
int writeToArray(GifFileType* gif, const GifByteType* bytes, int length) {
  static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), length);
  return length;
}

}  // namespace

QByteArray EncodeGif(const QImage& image) {
  if (image.isNull()) return {};
  QImage indexed =
      image.format() == QImage::Format_Indexed8
          ? image
          : image.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
  if (indexed.isNull()) return {};
  QList<QRgb> table = indexed.colorTable();
  if (table.isEmpty() || table.size() > 256) return {};

  // A GIF colour map has a power-of-two size of at least 2 entries.
  int mapSize = 2, bits = 1;
  while (mapSize < int(table.size())) mapSize <<= 1, ++bits;
  std::vector<GifColorType> colours(size_t(mapSize), GifColorType{0, 0, 0});
  for (int i = 0; i < int(table.size()); ++i)
    colours[size_t(i)] =
        GifColorType{GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])), GifByteType(qBlue(table[i]))};

  QByteArray out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, writeToArray, &err);
  if (!gif) return {};
  ColorMapObject* map = GifMakeMapObject(mapSize, colours.data());
  // Any failing step stops the rest; the image descriptor is not interlaced and uses the global
  // map.
  bool ok = map && EGifPutScreenDesc(gif, indexed.width(), indexed.height(), bits, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < indexed.height(); ++y)
    ok = EGifPutLine(gif, const_cast<GifPixelType*>(indexed.constScanLine(y)), indexed.width()) == GIF_OK;
  // The map is freed whether or not writing succeeded; a failed close also discards the output.
  GifFreeMapObject(map);
  if (EGifCloseFile(gif, &err) != GIF_OK) ok = false;
  return ok ? out : QByteArray();
}

}  // namespace imaging

#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

// Photos made in code: JPEG files with the EXIF block a camera writes (orientation and a JPEG
// thumbnail), in either byte order.
namespace jpegfix {

// A picture of four coloured quarters (top-left, top-right, bottom-left, bottom-right).
inline QImage Quarters(int w, int h, QRgb tl, QRgb tr, QRgb bl, QRgb br) {
  QImage image(w, h, QImage::Format_RGB32);
  QPainter p(&image);
  p.fillRect(0, 0, w / 2, h / 2, QColor(tl));
  p.fillRect(w / 2, 0, w - w / 2, h / 2, QColor(tr));
  p.fillRect(0, h / 2, w / 2, h - h / 2, QColor(bl));
  p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, QColor(br));
  return image;
}

inline QByteArray Jpeg(const QImage& image, int quality = 90) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(quality);
  writer.write(image);
  return bytes;
}

class TiffWriter {
public:
  explicit TiffWriter(bool bigEndian) : m_big(bigEndian) {}
  void u16(uint32_t v) {
    if (m_big)
      m_out.append(char(v >> 8)).append(char(v));
    else
      m_out.append(char(v)).append(char(v >> 8));
  }
  void u32(uint32_t v) {
    if (m_big)
      u16(v >> 16), u16(v & 0xFFFF);
    else
      u16(v & 0xFFFF), u16(v >> 16);
  }
  void entry(uint32_t tag, uint32_t type, uint32_t value) {
    u16(tag), u16(type), u32(1);
    if (type == 3)
      u16(value), u16(0);
    else
      u32(value);
  }
  QByteArray& bytes() { return m_out; }

private:
  bool m_big;
  QByteArray m_out;
};

// The JPEG with an EXIF block after its start marker: the orientation, and the thumbnail unless
// it is empty. thumbOffsetShift moves the thumbnail's recorded offset (to point it elsewhere).
inline QByteArray WithExif(const QByteArray& jpeg, int orientation, const QByteArray& thumb, bool bigEndian = false,
                           int thumbOffsetShift = 0) {
  TiffWriter t(bigEndian);
  t.bytes().append(bigEndian ? "MM" : "II");
  t.u16(42);
  t.u32(8);
  t.u16(1);  // IFD0: the orientation
  t.entry(0x0112, 3, uint32_t(orientation));
  const uint32_t ifd1 = 8 + 2 + 12 + 4;
  t.u32(thumb.isEmpty() ? 0 : ifd1);
  if (!thumb.isEmpty()) {
    const uint32_t at = ifd1 + 2 + 3 * 12 + 4;
    t.u16(3);
    t.entry(0x0103, 3, 6);
    t.entry(0x0201, 4, uint32_t(int64_t(at) + thumbOffsetShift));
    t.entry(0x0202, 4, uint32_t(thumb.size()));
    t.u32(0);
    t.bytes().append(thumb);
  }
  QByteArray block = QByteArray("Exif\0\0", 6) + t.bytes();
  const int length = int(block.size()) + 2;
  QByteArray app1;
  app1.append(char(0xFF)).append(char(0xE1)).append(char(length >> 8)).append(char(length & 0xFF));
  return jpeg.left(2) + app1 + block + jpeg.mid(2);
}

// A photo of four quarters that shows red, green over blue, yellow once turned upright, stored as
// a camera held each way stores it: the stored quarters for each EXIF orientation.
struct TurnedPhoto {
  int orientation;
  QRgb tl, tr, bl, br;  // the stored picture's quarters
};
inline const QRgb kPhotoRed = qRgb(220, 30, 30), kPhotoGreen = qRgb(30, 200, 40), kPhotoBlue = qRgb(30, 40, 220),
                  kPhotoYellow = qRgb(240, 220, 20);
inline const TurnedPhoto kTurnedPhotos[] = {
    {1, kPhotoRed, kPhotoGreen, kPhotoBlue, kPhotoYellow}, {2, kPhotoGreen, kPhotoRed, kPhotoYellow, kPhotoBlue},
    {3, kPhotoYellow, kPhotoBlue, kPhotoGreen, kPhotoRed}, {4, kPhotoBlue, kPhotoYellow, kPhotoRed, kPhotoGreen},
    {5, kPhotoRed, kPhotoBlue, kPhotoGreen, kPhotoYellow}, {6, kPhotoGreen, kPhotoYellow, kPhotoRed, kPhotoBlue},
    {7, kPhotoYellow, kPhotoGreen, kPhotoBlue, kPhotoRed}, {8, kPhotoBlue, kPhotoRed, kPhotoYellow, kPhotoGreen},
};

// The stored picture of a photo whose upright size is given.
inline QImage StoredPhoto(const TurnedPhoto& photo, QSize upright) {
  const QSize stored = photo.orientation >= 5 ? upright.transposed() : upright;
  return Quarters(stored.width(), stored.height(), photo.tl, photo.tr, photo.bl, photo.br);
}

// The JPEG file a camera writes for it: the stored picture and an EXIF block with the orientation.
inline QByteArray TurnedPhotoFile(const TurnedPhoto& photo, QSize upright, bool bigEndian = false) {
  return WithExif(Jpeg(StoredPhoto(photo, upright)), photo.orientation, QByteArray(), bigEndian);
}

// Whether the rectangle of the image shows the four quarters given (within JPEG's losses);
// otherwise what it shows, for the failure message.
inline QString QuartersIn(const QImage& image, const QRect& r, QRgb tl, QRgb tr, QRgb bl, QRgb br) {
  if (image.isNull() || !image.rect().contains(r)) return QStringLiteral("no such area");
  const QPoint at[4] = {r.topLeft() + QPoint(r.width() / 4, r.height() / 4),
                        r.topLeft() + QPoint(3 * r.width() / 4, r.height() / 4),
                        r.topLeft() + QPoint(r.width() / 4, 3 * r.height() / 4),
                        r.topLeft() + QPoint(3 * r.width() / 4, 3 * r.height() / 4)};
  const QRgb want[4] = {tl, tr, bl, br};
  QString seen;
  bool same = true;
  for (int i = 0; i < 4; ++i) {
    const QRgb p = image.pixel(at[i]);
    const int d = std::max({std::abs(qRed(p) - qRed(want[i])), std::abs(qGreen(p) - qGreen(want[i])),
                            std::abs(qBlue(p) - qBlue(want[i]))});
    same = same && d <= 32;
    seen += QStringLiteral(" #%1").arg(p & 0xFFFFFF, 6, 16, QLatin1Char('0'));
  }
  return same ? QString() : QStringLiteral("quarters") + seen;
}

// Empty when the rectangle shows the photo upright: red, green over blue, yellow.
// The TIFF a scanner writes for it: the stored picture and an orientation tag (EXIF's values).
inline QByteArray TurnedTiffFile(const TurnedPhoto& photo, QSize upright) {
  static const QImageIOHandler::Transformations kTag[] = {QImageIOHandler::TransformationNone,
                                                          QImageIOHandler::TransformationMirror,
                                                          QImageIOHandler::TransformationRotate180,
                                                          QImageIOHandler::TransformationFlip,
                                                          QImageIOHandler::TransformationFlipAndRotate90,
                                                          QImageIOHandler::TransformationRotate90,
                                                          QImageIOHandler::TransformationMirrorAndRotate90,
                                                          QImageIOHandler::TransformationRotate270};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "tiff");
  writer.setTransformation(kTag[photo.orientation - 1]);
  if (!writer.write(StoredPhoto(photo, upright))) return QByteArray();
  return bytes;
}

inline QString UprightIn(const QImage& image, const QRect& r) {
  return QuartersIn(image, r, kPhotoRed, kPhotoGreen, kPhotoBlue, kPhotoYellow);
}

}  // namespace jpegfix

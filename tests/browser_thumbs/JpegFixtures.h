#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <cstdint>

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

}  // namespace jpegfix

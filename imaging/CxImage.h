#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

class QImageReader;
class QPainter;

// A raster image loaded and saved by image type code (see imaging/ImageCodes.h). It holds its
// pixels as a QImage; IsValid() says whether it holds any.
class CxImage {
public:
  explicit CxImage(int type = 0);
  CxImage(const QString& path, int type);

  // Loads the file; the type code picks the decoder. False (image empty) when the file cannot be
  // read, is not of that type, or is larger than the decoders accept. A photo (JPG) is turned
  // upright as its EXIF orientation says: width and height are the upright picture's.
  bool Load(const QString& path, int type);
  // Writes BMP, JPG, PNG, TIF, ICO through Qt and GIF through giflib; the old file survives a
  // failed write. False for other codes, an empty image or a write error.
  bool Save(const QString& path, int type) const;

  void Destroy();
  // Empties the image, as Destroy does; the byte is accepted for the callers' sake.
  void Clear(uint8_t value = 0);
  // Copies a bitmap into the image (an empty bitmap empties it).
  bool CreateFromHBITMAP(const QImage& bitmap);
  // Draws the whole image scaled into the rectangle, averaged where it is shrunk; false when empty.
  bool Stretch(QPainter* painter, int x, int y, int width, int height) const;

  bool IsValid() const { return !m_image.isNull(); }
  uint32_t GetWidth() const { return uint32_t(m_image.width()); }
  uint32_t GetHeight() const { return uint32_t(m_image.height()); }
  // The depth the file stores (1, 4, 8, 16, 24, 32), 0 when empty.
  uint16_t GetBpp() const { return m_bpp; }
  int GetType() const { return m_type; }
  const QImage& GetImage() const { return m_image; }
  const QString& GetLastError() const { return m_lastError; }

private:
  bool LoadPhoto(const QString& path);
  bool ReadWith(QImageReader& reader);

  QImage m_image;
  // The image last shrunk by Stretch, kept for the next paint at the same size.
  mutable QImage m_shrunk;
  mutable qint64 m_shrunkFrom = 0;
  uint16_t m_bpp = 0;
  int m_type = 0;
  QString m_lastError;
};

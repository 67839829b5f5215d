#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

class QPainter;

// A picture from a DIB/BMP, WMF or EMF file: loaded whole, drawn scaled into a rectangle.
class CPicture {
public:
  enum Kind { None, Bitmap, Wmf, Emf };

  CPicture() = default;

  // Recognises the file by its content; false (picture empty) for anything unreadable.
  bool Load(const QString& path);
  bool LoadFromData(const QByteArray& data);
  void FreePictureData();

  // Draws the picture into the rectangle (left, top, right, bottom); false when empty.
  bool Show(QPainter* painter, const QRect& rect) const;

  bool IsValid() const { return m_kind != None; }
  Kind GetKind() const { return m_kind; }
  // Size in pixels (metafiles at 96 dots per inch).
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  const QString& GetLastError() const { return m_lastError; }

private:
  Kind m_kind = None;
  QByteArray m_data;  // metafile bytes
  QImage m_bitmap;
  int m_width = 0;
  int m_height = 0;
  QString m_lastError;
};

#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

// Small files made in code for the thumbnail tests.
namespace thumbfix {

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A DXF with only an entities section: one line from (0,0) to (100,50), colour 1.
inline QByteArray LineDxf() {
  return QByteArray(
      "0\nSECTION\n2\nENTITIES\n"
      "0\nLINE\n8\n0\n62\n1\n10\n0.0\n20\n0.0\n30\n0.0\n11\n100.0\n21\n50.0\n31\n0.0\n"
      "0\nENDSEC\n0\nEOF\n");
}

inline QImage Solid(int w, int h, QRgb colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

inline bool WriteImage(const QString& path, const QImage& image, const char* format) {
  return image.save(path, format);
}

}  // namespace thumbfix

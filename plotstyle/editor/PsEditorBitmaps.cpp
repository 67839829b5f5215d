/*
 * Draws the editor's pictures with QPainter on RGB32 images in the sizes the enum lists.
 * PsLoadEditorBitmap maps an id to one drawing function and returns a new image on each call.
 */
#include "plotstyle/editor/PsEditorBitmaps.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QImage TrueColorSwatch() {
  // Four quadrants of primary colours around a grey frame, in a 16-colour look.
  QImage image(13, 13, QImage::Format_RGB32);
  image.fill(QColor(128, 128, 128));
  QPainter p(&image);
  p.fillRect(1, 1, 5, 5, QColor(255, 0, 0));
  p.fillRect(7, 1, 5, 5, QColor(0, 255, 0));
  p.fillRect(1, 7, 5, 5, QColor(0, 0, 255));
  p.fillRect(7, 7, 5, 5, QColor(255, 255, 0));
  return image;
}

// Draws the outline of a sheet with six rows, each a small block at x 8 and a line from x 16 to
// 23, spaced 4 pixels apart. Row 5 sits at y 25..27, inside the 2..29 frame. colourDependent picks
// six colours for the blocks; otherwise every block is grey.
QImage TablePicture(bool colourDependent) {
  QImage image(32, 32, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setPen(QColor(0, 0, 0));
  p.setBrush(QColor(255, 255, 255));
  p.drawRect(4, 2, 22, 27);
  if (colourDependent) {
    const QColor colours[] = {Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, Qt::magenta};
    for (int i = 0; i < 6; ++i) p.fillRect(8, 5 + i * 4, 6, 3, colours[i]);
  } else {
    p.setBrush(QColor(128, 128, 128));
    for (int i = 0; i < 6; ++i) p.fillRect(8, 5 + i * 4, 6, 3, QColor(128, 128, 128));
  }
  p.setPen(QColor(0, 0, 128));
  for (int i = 0; i < 6; ++i) p.drawLine(16, 6 + i * 4, 23, 6 + i * 4);
  return image;
}

QImage CheckMark() {
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 0, 0), 2));
  QPainterPath path;
  path.moveTo(3, 8);
  path.lineTo(6, 12);
  path.lineTo(13, 3);
  p.drawPath(path);
  return image;
}

}  // namespace

// Any id outside the enum gives a null QImage, which callers can test with isNull().
QImage PsLoadEditorBitmap(int id) {
  switch (id) {
    case kBitmapTrueColor: return TrueColorSwatch();
    case kBitmapColorTable: return TablePicture(true);
    case kBitmapNamedTable: return TablePicture(false);
    case kBitmapCheckMark: return CheckMark();
    case kBitmapBlank: {
      QImage image(16, 16, QImage::Format_RGB32);
      image.fill(Qt::white);
      return image;
    }
    default: return QImage();
  }
}

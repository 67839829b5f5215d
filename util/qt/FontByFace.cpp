#include "util/qt/FontByFace.h"

#include <QFontMetrics>
#include <QStringList>
#include <QtGlobal>

void InstallFaceSubstitutions() {
  static const bool done = [] {
    for (const char* face : {"굴림", "굴림체", "Gulim", "돋움", "돋움체", "Dotum", "바탕", "Batang"})
      QFont::insertSubstitutions(QString::fromUtf8(face),
                                 QStringList{QStringLiteral("NanumGothic"), QStringLiteral("NanumBarunGothic")});
    return true;
  }();
  Q_UNUSED(done);
}

int CharacterHeightForCell(const QFont& face, int cell) {
  if (cell <= 1) return 1;
  QFont font(face);
  auto cellOf = [&font](int pixels) {
    font.setPixelSize(pixels);
    const QFontMetrics metrics(font);
    return metrics.ascent() + metrics.descent();
  };
  // Start from the face's own ratio of character to cell, then settle on the largest size whose
  // cell still fits; a face's metrics are not linear at small sizes.
  const int atCell = cellOf(cell);
  int pixels = atCell > 0 ? qBound(1, (cell * cell + atCell / 2) / atCell, cell) : cell;
  for (int guard = 0; guard < 8 && pixels > 1 && cellOf(pixels) > cell; ++guard) --pixels;
  for (int guard = 0; guard < 8 && pixels < cell && cellOf(pixels + 1) <= cell; ++guard) ++pixels;
  return pixels;
}

QFont CreateFontByFace(const QString& face, int height, int width, int weight) {
  InstallFaceSubstitutions();
  // A logical font holds 31 characters of its face name.
  QFont font(face.left(31));
  if (height < 0) font.setPixelSize(-height);
  if (height > 0) font.setPixelSize(CharacterHeightForCell(font, height));
  // An average character is about half the cell height; a different width stretches the face.
  if (height != 0 && width > 0) {
    const int natural = (height < 0 ? -height : height) / 2;
    if (natural > 0 && width != natural) font.setStretch(qBound(1, width * 100 / natural, 4000));
  }
  if (weight > 0) font.setWeight(static_cast<QFont::Weight>(qBound(1, weight, 1000)));
  font.setItalic(false);
  font.setUnderline(false);
  font.setStrikeOut(false);
  return font;
}

QFont CreateFontByFace(const QString& face, int height) { return CreateFontByFace(face, height, height / 2, 100); }

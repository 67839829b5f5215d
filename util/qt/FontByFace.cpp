#include "util/qt/FontByFace.h"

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

QFont CreateFontByFace(const QString& face, int height, int width, int weight) {
  InstallFaceSubstitutions();
  // A logical font holds 31 characters of its face name.
  QFont font(face.left(31));
  if (height != 0) font.setPixelSize(height < 0 ? -height : height);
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

QFont CreateFontByFace(const QString& face, int height) {
  return CreateFontByFace(face, height, height / 2, 100);
}

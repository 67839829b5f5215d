#pragma once

#include <QFont>
#include <QString>

// The Windows UI faces the program names, mapped onto installed faces with Korean glyphs
// ("굴림" -> NanumGothic). Safe to call more than once.
void InstallFaceSubstitutions();

// A font of the face, cell height and average character width in pixels, and weight
// (1..1000, 0 = normal). Face names keep at most 31 characters.
QFont CreateFontByFace(const QString& face, int height, int width, int weight);
// Width height / 2 and weight 100.
QFont CreateFontByFace(const QString& face, int height);

#pragma once

#include <QFont>
#include <QString>

// The Windows UI faces the program names, mapped onto installed faces with Korean glyphs
// ("굴림" -> NanumGothic). Safe to call more than once.
void InstallFaceSubstitutions();

// The character (em) height in pixels that gives the face a cell (ascent + descent) of at most
// `cell` pixels, as close to it as the face allows.
int CharacterHeightForCell(const QFont& face, int cell);

// A font of the face, height, average character width in pixels, and weight (1..1000, 0 = normal).
// A positive height is the cell height, a negative one the character height. Face names keep at
// most 31 characters.
QFont CreateFontByFace(const QString& face, int height, int width, int weight);
// Width height / 2 and weight 100.
QFont CreateFontByFace(const QString& face, int height);

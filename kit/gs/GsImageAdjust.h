#pragma once

#include <QImage>

// Pixel work on the pictures of IMAGE entities before they go into a display list.

// Bitonal pictures (two colours) as the display list keeps them: 8-bit indexed, index 0 the
// background, 1 the ink (the darker of the two colours), 2 nothing (clipped away). The renderer
// gives the ink the entity's colour and the background the device's background colour; entries
// whose alpha is 0 stay transparent. Null for pictures of more than two colours.
QImage gsBitonalForm(const QImage& picture);

// Brightness and contrast (0-100, 50 leaves the picture as it is: brightness 0 is black, 100
// white, contrast 0 flat grey) and fade (0-100: 100 leaves nothing of the picture, which lets
// the background through). The picture is ARGB32 premultiplied; bitonal forms only fade.
QImage gsAdjustPicture(const QImage& picture, int brightness, int contrast, int fade);

// Bitonal forms: the background shown (transparency off) or left out.
void gsSetBitonalBackground(QImage& bitonal, bool opaque);

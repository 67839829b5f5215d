#pragma once

#include <cstdint>

// Colours as the kit's devices take them: 0x00BBGGRR (red in the low byte).
using ODCOLORREF = std::uint32_t;

constexpr ODCOLORREF ODRGB(unsigned r, unsigned g, unsigned b) {
  return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
}
constexpr unsigned ODGETRED(ODCOLORREF c) { return c & 0xFFu; }
constexpr unsigned ODGETGREEN(ODCOLORREF c) { return (c >> 8) & 0xFFu; }
constexpr unsigned ODGETBLUE(ODCOLORREF c) { return (c >> 16) & 0xFFu; }

// The AutoCAD Color Index palettes, 256 entries each. Entry 0 is the background the palette is
// meant for; 1..255 are the standard index colours. On the light palette colour 7 (white on a dark
// screen) is black, so that it stays visible on paper and on light backgrounds.
constexpr int kOdAciPaletteSize = 256;
const ODCOLORREF* odcmAcadDarkPalette();
const ODCOLORREF* odcmAcadLightPalette();

// The index colour 1..255 nearest to a true colour (what files show in place of one, as a DXF
// writer does for the true colours it has no group for).
int odcmNearestAci(unsigned r, unsigned g, unsigned b);

// The palette for a background: light when any of red, green and blue is 128 or more, else dark.
const ODCOLORREF* odcmAcadPalette(ODCOLORREF background);

/*
 * Builds the 256-entry AutoCAD Color Index tables, each once on first use. The light and dark
 * tables differ only in entry 0 (the background) and entry 7. odcmAcadPalette picks one by a
 * background colour. odcmNearestAci searches the dark table for the index colour nearest to a true
 * colour.
 */
#include "kit/base/OdAciPalette.h"

#include <array>

namespace {

using Palette = std::array<ODCOLORREF, kOdAciPaletteSize>;

// Index colours 10..249: 24 hues 15 degrees apart, each with five brightness levels, every level
// once fully saturated (even index) and once half saturated (odd index).
ODCOLORREF hueColour(int index) {
  // The five brightness levels, one for each pair of shades.
  static constexpr double kLevels[5] = {255.0, 204.0, 153.0, 127.0, 76.0};
  // For example, index 34 gives hue 2 and shade 4, so top = 153 and low = 0. f = 0.5 and hue / 4 =
  // 0 give ODRGB(153, 76, 0).
  const int hue = index / 10 - 1;  // 0..23
  const int shade = index % 10;
  const double top = kLevels[shade / 2];
  // An odd shade raises the weakest channel to half the level, so the colour is half saturated.
  const double low = (shade % 2) ? top / 2.0 : 0.0;
  const double f = (hue % 4) / 4.0;
  const auto rise = static_cast<unsigned>(low + (top - low) * f);
  const auto fall = static_cast<unsigned>(low + (top - low) * (1.0 - f));
  const auto hi = static_cast<unsigned>(top);
  const auto lo = static_cast<unsigned>(low);
  switch (hue / 4) {
    case 0: return ODRGB(hi, rise, lo);   // red towards yellow
    case 1: return ODRGB(fall, hi, lo);   // yellow towards green
    case 2: return ODRGB(lo, hi, rise);   // green towards cyan
    case 3: return ODRGB(lo, fall, hi);   // cyan towards blue
    case 4: return ODRGB(rise, lo, hi);   // blue towards magenta
    default: return ODRGB(hi, lo, fall);  // magenta towards red
  }
}

Palette makePalette(bool light) {
  Palette p{};
  p[0] = light ? ODRGB(255, 255, 255) : ODRGB(0, 0, 0);
  p[1] = ODRGB(255, 0, 0);
  p[2] = ODRGB(255, 255, 0);
  p[3] = ODRGB(0, 255, 0);
  p[4] = ODRGB(0, 255, 255);
  p[5] = ODRGB(0, 0, 255);
  p[6] = ODRGB(255, 0, 255);
  p[7] = light ? ODRGB(0, 0, 0) : ODRGB(255, 255, 255);
  p[8] = ODRGB(128, 128, 128);
  p[9] = ODRGB(192, 192, 192);
  // Entries 10..249 are hues; entries 250..255 are six greys.
  for (int i = 10; i < 250; ++i) p[static_cast<std::size_t>(i)] = hueColour(i);
  static constexpr unsigned kGreys[6] = {51, 80, 105, 130, 190, 255};
  for (int i = 0; i < 6; ++i) p[static_cast<std::size_t>(250 + i)] = ODRGB(kGreys[i], kGreys[i], kGreys[i]);
  return p;
}

}  // namespace

const ODCOLORREF* odcmAcadDarkPalette() {
  // A function-local static is built once, even with threads calling at the same time.
  static const Palette p = makePalette(false);
  return p.data();
}

const ODCOLORREF* odcmAcadLightPalette() {
  static const Palette p = makePalette(true);
  return p.data();
}

const ODCOLORREF* odcmAcadPalette(ODCOLORREF background) {
  // A background counts as light when any one of its channels is 128 or more.
  const bool light = ODGETRED(background) >= 128 || ODGETGREEN(background) >= 128 || ODGETBLUE(background) >= 128;
  return light ? odcmAcadLightPalette() : odcmAcadDarkPalette();
}

int odcmNearestAci(unsigned r, unsigned g, unsigned b) {
  const ODCOLORREF* p = odcmAcadDarkPalette();
  int best = 7;
  long bestDistance = -1;
  // The loop starts at 1, so entry 0 (the background) is never chosen. The strict comparison keeps
  // the lowest index when distances tie. The squared distance is at most 3 x 255 x 255, which fits
  // a long.
  for (int i = 1; i < kOdAciPaletteSize; ++i) {
    const long dr = long(ODGETRED(p[i])) - long(r & 0xFF), dg = long(ODGETGREEN(p[i])) - long(g & 0xFF),
               db = long(ODGETBLUE(p[i])) - long(b & 0xFF);
    const long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
  }
  return best;
}

/*
 * Checks the colour-index palettes: a table of fixed colours that both palettes share, the two
 * entries where the dark and light palettes part, and which palette is picked for a given
 * background colour.
 */
#include <gtest/gtest.h>

#include "kit/base/OdAciPalette.h"

// Published index colours, spot-checked across hues, shades and the grey ramp.
TEST(OdAciPalette, StandardIndexColours) {
  // One expected colour per index. The same table is checked against both palettes because none of
  // the listed indices is 0 or 7, the only ones where the palettes differ.
  struct Case {
    int index;
    unsigned r, g, b;
  };
  const Case cases[] = {
      {1, 255, 0, 0},       {2, 255, 255, 0},     {3, 0, 255, 0},       {4, 0, 255, 255},  {5, 0, 0, 255},
      {6, 255, 0, 255},     {8, 128, 128, 128},   {9, 192, 192, 192},   {10, 255, 0, 0},   {11, 255, 127, 127},
      {12, 204, 0, 0},      {13, 204, 102, 102},  {15, 153, 76, 76},    {19, 76, 38, 38},  {20, 255, 63, 0},
      {21, 255, 159, 127},  {30, 255, 127, 0},    {40, 255, 191, 0},    {50, 255, 255, 0}, {60, 191, 255, 0},
      {90, 0, 255, 0},      {130, 0, 255, 255},   {150, 0, 127, 255},   {170, 0, 0, 255},  {210, 255, 0, 255},
      {240, 255, 0, 63},    {249, 76, 38, 47},    {250, 51, 51, 51},    {251, 80, 80, 80}, {252, 105, 105, 105},
      {253, 130, 130, 130}, {254, 190, 190, 190}, {255, 255, 255, 255},
  };
  // Both palettes must match every listed entry; the index streamed after the check names any
  // entry that fails.
  for (const auto* palette : {odcmAcadDarkPalette(), odcmAcadLightPalette()}) {
    for (const auto& c : cases) EXPECT_EQ(palette[c.index], ODRGB(c.r, c.g, c.b)) << c.index;
  }
}

TEST(OdAciPalette, DarkAndLightDifferInBackgroundAndColourSeven) {
  const ODCOLORREF* dark = odcmAcadDarkPalette();
  const ODCOLORREF* light = odcmAcadLightPalette();
  EXPECT_EQ(dark[7], ODRGB(255, 255, 255));
  EXPECT_EQ(light[7], ODRGB(0, 0, 0));
  EXPECT_EQ(dark[0], ODRGB(0, 0, 0));
  EXPECT_EQ(light[0], ODRGB(255, 255, 255));
  // Only index 0 (background) and index 7 swap between the palettes; every other index below
  // kOdAciPaletteSize must match exactly.
  for (int i = 1; i < kOdAciPaletteSize; ++i)
    if (i != 7) {
      EXPECT_EQ(dark[i], light[i]) << i;
    }
}

TEST(OdAciPalette, ChoiceByBackground) {
  struct Case {
    ODCOLORREF bg;
    bool light;
  };
  // The cases sit on both sides of the switch. Mid grey at 127 on every channel still gets the
  // dark palette, while a single channel at 128 already gets the light one. A dark bluish grey
  // stays dark.
  const Case cases[] = {
      {ODRGB(0, 0, 0), false},  {ODRGB(127, 127, 127), false}, {ODRGB(128, 0, 0), true},   {ODRGB(0, 128, 0), true},
      {ODRGB(0, 0, 128), true}, {ODRGB(255, 255, 255), true},  {ODRGB(33, 40, 48), false},
  };
  // Palettes are compared by pointer, so odcmAcadPalette must return the same table that the named
  // accessors return, not a copy.
  for (const auto& c : cases)
    EXPECT_EQ(odcmAcadPalette(c.bg), c.light ? odcmAcadLightPalette() : odcmAcadDarkPalette()) << c.bg;
}

/*
 * Tests the SHX font reader on fonts built in memory by the shxbuild helpers and on sample files.
 * It checks that a shape's bytes become strokes and an advance, that special codes give the right
 * extents, that subshape calls stop when they nest too deep, and that big fonts and unifonts are
 * indexed correctly. It also checks that ShxTextFont routes Unicode text through a code page into
 * a big font, and that truncated or randomly altered files never crash the parser or outline().
 */
#include <cmath>
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "kit/text/ShxFont.h"
#include "kit/text/TextFont.h"
#include "tests/common/TestPaths.h"
#include "tests/kit_text/ShxBuilder.h"

using namespace shxbuild;

namespace {

// The box starts inverted, so the first point sets all four bounds; an outline with no points
// keeps the ±1e300 values.
struct Box {
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
};
Box boxOf(const ShxFont::Outline& o) {
  Box b;
  for (auto& s : o.strokes)
    for (auto& p : s) {
      b.minX = std::min(b.minX, p.x);
      b.minY = std::min(b.minY, p.y);
      b.maxX = std::max(b.maxX, p.x);
      b.maxY = std::max(b.maxY, p.y);
    }
  return b;
}

}  // namespace

// The single stroke of 'L' must visit its three corners in order, and its advance must be 4 along
// x with no y change.
TEST(ShxFont, ShapeFileStrokesFollowTheVectorBytes) {
  auto font = ShxFont::parse(shapes({{'L', letterL()}}));
  ASSERT_TRUE(font);
  EXPECT_EQ(font->kind(), ShxFont::kShapes);
  EXPECT_EQ(font->name(), "TEST");
  EXPECT_EQ(font->above(), 4);
  EXPECT_EQ(font->below(), 1);
  auto o = font->outline('L');
  ASSERT_EQ(o.strokes.size(), 1u);
  const auto& s = o.strokes[0];
  ASSERT_EQ(s.size(), 3u);
  EXPECT_TRUE(s[0].isEqualTo({0, 4}));
  EXPECT_TRUE(s[1].isEqualTo({0, 0}));
  EXPECT_TRUE(s[2].isEqualTo({3, 0}));
  EXPECT_TRUE(o.advance.x == 4 && o.advance.y == 0);
  // A code the font does not define gives an empty outline rather than a failure.
  EXPECT_TRUE(font->outline('M').strokes.empty());
}

// Each special code: the program and the extents or end point it must give.
TEST(ShxFont, SpecialCodes) {
  struct Case {
    const char* what;
    Program program;
    Box box;  // expected extents of the strokes
    double endX, endY;
  };
  // Extents and end points are compared within 0.05 units, so arc cases only need to reach their
  // extreme points approximately.
  const Case cases[] = {
      {"octant arc, half circle ccw", {1, 10, 2, 0x04, 0}, {-4, 0, 0, 2}, -4, 0},
      {"octant arc, quarter cw from east", {1, 10, 2, 0x82, 0}, {-2, -2, 0, 0}, -2, -2},
      {"bulge arc, half circle below the chord", {1, 12, 4, 0, 127, 0}, {0, -2, 4, 0}, 4, 0},
      {"bulge 0 is a line", {1, 12, 4, 3, 0, 0}, {0, 0, 4, 3}, 4, 3},
      {"displacement", {1, 8, 3, (std::uint8_t)-2, 0}, {0, -2, 3, 0}, 3, -2},
      {"multiple displacements", {1, 9, 1, 1, 2, 0, 0, 0, 0}, {0, 0, 3, 1}, 3, 1},
      {"scale up then down", {1, 4, 2, 0x10, 3, 2, 0x10, 0}, {0, 0, 3, 0}, 3, 0},
      {"push and pop", {1, 5, 0x24, 6, 0x20, 0}, {0, 0, 2, 2}, 2, 0},
      {"vertical-only command skipped", {1, 14, 0x40, 0x14, 0}, {0, 0, 0, 1}, 0, 1},
      {"fractional arc", {1, 11, 0, 0, 0, 2, 0x02, 0}, {0, 0, 0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto font = ShxFont::parse(shapes({{'X', c.program}}));
    ASSERT_TRUE(font);
    auto o = font->outline('X');
    ASSERT_FALSE(o.strokes.empty());
    // The fractional arc's table box is all zeros and is not compared; only its end point is
    // checked.
    if (std::string(c.what) != "fractional arc") {
      Box b = boxOf(o);
      EXPECT_NEAR(b.minX, c.box.minX, 0.05);
      EXPECT_NEAR(b.minY, c.box.minY, 0.05);
      EXPECT_NEAR(b.maxX, c.box.maxX, 0.05);
      EXPECT_NEAR(b.maxY, c.box.maxY, 0.05);
      EXPECT_NEAR(o.advance.x, c.endX, 0.05);
      EXPECT_NEAR(o.advance.y, c.endY, 0.05);
    } else {
      // Two octants from east, radius 2: ends on the north point of the circle.
      EXPECT_NEAR(o.advance.x, -2, 0.05);
      EXPECT_NEAR(o.advance.y, 2, 0.05);
    }
  }
}

TEST(ShxFont, SubshapesAndTheirLimits) {
  // 'B' draws 'L' twice; 'C' and 'D' call each other; 'E' calls itself.
  auto font = ShxFont::parse(shapes({{'B', {7, 'L', 7, 'L', 0}},
                                     {'C', {0x10, 7, 'D', 0}},
                                     {'D', {0x10, 7, 'C', 0}},
                                     {'E', {0x10, 7, 'E', 0}},
                                     {'L', letterL()}}));
  ASSERT_TRUE(font);
  auto b = font->outline('B');
  EXPECT_EQ(b.strokes.size(), 2u);
  EXPECT_NEAR(b.advance.x, 8, 1e-9);
  auto c = font->outline('C');
  // The cycle only has to stay bounded, so the test does not pin down the depth at which nesting
  // stops.
  EXPECT_LT(c.advance.x, 20);  // the cycle ends at the nesting limit
  EXPECT_NEAR(font->outline('E').advance.x, 1, 1e-9);
}

TEST(ShxFont, BigFontAndUnifontIndexes) {
  auto big = ShxFont::parse(bigFont({{0xB0A1, box8()}}, {{0x81, 0xFE}}));
  ASSERT_TRUE(big);
  EXPECT_EQ(big->kind(), ShxFont::kBigFont);
  EXPECT_TRUE(big->isLeadByte(0xB0));
  EXPECT_FALSE(big->isLeadByte('A'));
  EXPECT_TRUE(big->hasShape(0xB0A1));
  EXPECT_EQ(big->outline(0xB0A1).strokes.size(), 1u);

  auto uni = ShxFont::parse(uniFont({{0xAC00, box8()}, {'L', letterL()}}));
  ASSERT_TRUE(uni);
  EXPECT_EQ(uni->kind(), ShxFont::kUniFont);
  EXPECT_TRUE(uni->hasShape(0xAC00));
  EXPECT_TRUE(uni->hasShape('L'));
  EXPECT_EQ(uni->above(), 4);
}

// Korean text is decoded to Unicode; the big font is indexed by its CP949 bytes.
TEST(ShxFont, KoreanTextReachesTheBigFontThroughTheCodePage) {
  auto primary = ShxFont::parse(shapes({{'L', letterL()}}));
  auto big = ShxFont::parse(bigFont({{0xB0A1, box8()}}, {{0x81, 0xFE}}));
  // The primary font, the big font and code page 949 together form one text font; the glyph
  // advance is expressed in text heights.
  ShxTextFont font(primary, big, 949);
  auto ga = font.glyph(U'\uAC00');  // 가 = B0 A1 in CP949
  ASSERT_TRUE(ga);
  ASSERT_EQ(ga->strokes.size(), 1u);
  EXPECT_NEAR(ga->advance, 10.0 / 8.0, 1e-9);  // scaled by the big font's own height
  auto l = font.glyph('L');
  ASSERT_TRUE(l);
  // 'L' advances 4 font units in a font whose above() is 4, so its advance is 4 / 4 = 1 text
  // height.
  EXPECT_NEAR(l->advance, 1.0, 1e-9);
  EXPECT_FALSE(font.glyph(U'\uAC01'));  // 각: not in the font
  // A drawing that names a Western code page still reaches its Korean big font.
  ShxTextFont western(primary, big, 1252);
  // Even when the code page given is 1252, the Korean character must still be found in the big
  // font.
  EXPECT_TRUE(western.glyph(U'\uAC00'));
}

TEST(ShxFont, DamagedFilesNeverCrash) {
  const std::string good =
      shapes({{'B', {7, 'L', 10, 3, 0x12, 11, 1, 2, 0, 3, 0x34, 13, 3, 3, 40, 0, 0, 0}}, {'L', letterL()}});
  const std::string goodBig =
      bigFont({{0xB0A1, {7, 0, 0, 0xB0, 0xA1, 1, 1, 4, 4, 0}}, {0xB0A2, box8()}}, {{0x81, 0xFE}});
  const std::string goodUni = uniFont({{0xAC00, {7, 0xAC, 0x00, 0}}, {'L', letterL()}});
  // For each base font, every prefix is parsed, from the empty string up to the whole file, and
  // every outline the parser yields is drawn. Only the absence of a crash is checked; the outlines
  // themselves are discarded.
  for (const std::string* base : {&good, &goodBig, &goodUni}) {
    for (std::size_t n = 0; n <= base->size(); ++n) {
      auto f = ShxFont::parse(base->substr(0, n));
      if (f)
        for (unsigned code : {unsigned('B'), unsigned('L'), 0xB0A1u, 0xB0A2u, 0xAC00u}) (void)f->outline(code);
    }
    // A fixed seed makes the 2000 rounds the same on every run, so a crash can be reproduced. Each
    // round overwrites four random bytes.
    std::mt19937 rng(7);
    for (int round = 0; round < 2000; ++round) {
      std::string m = *base;
      for (int k = 0; k < 4; ++k) m[rng() % m.size()] = char(rng());
      auto f = ShxFont::parse(m);
      if (f)
        for (unsigned code : {unsigned('B'), unsigned('L'), 0xB0A1u, 0xB0A2u, 0xAC00u}) (void)f->outline(code);
    }
  }
  // Text that merely looks like a header, with no data after it, must be rejected.
  EXPECT_FALSE(ShxFont::parse("AutoCAD-86 nonsense 1.0\r\n\x1a"));
  EXPECT_FALSE(ShxFont::parse("not a font at all"));
}

TEST(ShxFont, SampleFontsRead) {
  SKIP_WITHOUT_SAMPLES();
  int seen = 0;
  for (auto& entry : std::filesystem::recursive_directory_iterator(samplesDir())) {
    std::string ext = entry.path().extension().string();
    // The extension is lowercased so that files named .SHX are counted too.
    for (char& ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (ext != ".shx") continue;
    SCOPED_TRACE(entry.path().string());
    std::string error;
    auto font = ShxFont::load(entry.path().string(), &error);
    // ASSERT stops the loop at the first sample that fails to load, and the loader's error text is
    // shown.
    ASSERT_TRUE(font) << error;
    EXPECT_GT(font->shapeCount(), 0u);
    ++seen;
    // Only unifonts are asked for 'A' and must give strokes and a positive advance; the other
    // kinds are only required to load with at least one shape.
    if (font->kind() == ShxFont::kUniFont) {
      auto a = font->outline('A');
      EXPECT_FALSE(a.strokes.empty());
      EXPECT_GT(a.advance.x, 0);
    }
  }
  // The test fails if the samples folder holds no .shx file at all.
  EXPECT_GT(seen, 0);
}

// Thin lines, filled areas and glyphs written straight into pixels: the pixels set depend only on the
// geometry, so a picture drawn in tiles or bands is the picture drawn whole, and nothing is
// written outside the clip whatever the coordinates.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "kit/gs/GsGlyphDropouts.h"
#include "kit/gs/GsGlyphMasks.h"
#include "kit/gs/GsPixelFill.h"
#include "kit/gs/GsPixelLines.h"

namespace {

constexpr int kSide = 48;
constexpr std::uint32_t kUntouched = 0x12345678u, kInk = 0xFFFFFFFFu;

struct Segment {
  const char* what;
  double ax, ay, bx, by;
};

// Pixel memory with a margin the clip never reaches: a write there is a write out of bounds.
struct Canvas {
  std::vector<std::uint32_t> px = std::vector<std::uint32_t>(std::size_t(kSide) * kSide, kUntouched);
  GsPixelTarget target(int x0, int y0, int x1, int y1) {
    GsPixelTarget t;
    t.bits = px.data();
    t.stride = kSide;
    t.x0 = x0;
    t.y0 = y0;
    t.x1 = x1;
    t.y1 = y1;
    return t;
  }
  std::uint32_t at(int x, int y) const { return px[std::size_t(y) * kSide + std::size_t(x)]; }
  int ink() const {
    int n = 0;
    for (auto p : px) n += p == kInk;
    return n;
  }
};

const double kNaN = std::numeric_limits<double>::quiet_NaN(), kInf = std::numeric_limits<double>::infinity();

const Segment kSegments[] = {
    {"shallow", 4.3, 7.7, 41.8, 19.2},
    {"shallow, drawn backwards", 41.8, 19.2, 4.3, 7.7},
    {"steep", 9.2, 3.1, 14.9, 44.6},
    {"steep upwards", 30.7, 40.2, 8.1, 5.9},
    {"on pixel corners", 4, 4, 40, 22},
    {"on pixel centres", 4.5, 4.5, 40.5, 40.5},
    {"horizontal", 2.2, 20.5, 45.9, 20.5},
    {"vertical", 20.5, 1.2, 20.5, 46.1},
    {"under a pixel", 10.2, 10.3, 10.6, 10.9},
    {"one point", 17.5, 17.5, 17.5, 17.5},
    {"through and far beyond", -5000.3, -1200.7, 6000.1, 1500.2},
    {"far off, almost parallel", -1e15, 24.25, 1e15, 24.75},
    {"huge numbers", -1e300, -1e300, 1e300, 1e300},
    {"beside the clip", 60, 2, 90, 30},
    {"not a number", kNaN, 3, 20, 20},
    {"infinite", 3, 3, kInf, 20},
};

TEST(GsPixelLines, TilesDrawThePixelsOfTheWholeLineAndNothingOutsideTheClip) {
  // The clip leaves a margin of 4 pixels on every side.
  const int lo = 4, hi = kSide - 4;
  for (const Segment& s : kSegments) {
    SCOPED_TRACE(s.what);
    Canvas whole, tiled;
    gsPixelLine(whole.target(lo, lo, hi, hi), s.ax, s.ay, s.bx, s.by, kInk);
    // Uneven tiles, as bands and print tiles cut an output.
    const int cuts[] = {lo, 9, 10, 23, 31, hi};
    for (int i = 0; i + 1 < 6; ++i)
      for (int j = 0; j + 1 < 6; ++j)
        gsPixelLine(tiled.target(cuts[i], cuts[j], cuts[i + 1], cuts[j + 1]), s.ax, s.ay, s.bx, s.by, kInk);
    EXPECT_EQ(whole.px, tiled.px);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        if (x < lo || x >= hi || y < lo || y >= hi) {
          ASSERT_EQ(whole.at(x, y), kUntouched) << x << "," << y;
        }
      }
  }
}

TEST(GsPixelLines, ALineSetsOnePixelPerStepAlongItsLongerSideWithoutGaps) {
  struct Case {
    Segment s;
    int ink;  // pixels set
  };
  const Case cases[] = {
      {{"horizontal", 2.2, 20.5, 30.9, 20.5}, 29},  // columns 2..30 of row 20
      {{"vertical", 7.5, 3.4, 7.5, 12.6}, 10},      // rows 3..12 of column 7
      {{"diagonal", 4.5, 4.5, 14.5, 14.5}, 11},     // the eleven pixels (4,4)..(14,14)
      {kSegments[0], 38},                           // columns 4..41
      {kSegments[2], 42},                           // rows 3..44
      {{"under a pixel", 10.2, 10.3, 10.6, 10.9}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s.what);
    Canvas canvas;
    gsPixelLine(canvas.target(0, 0, kSide, kSide), c.s.ax, c.s.ay, c.s.bx, c.s.by, kInk);
    EXPECT_EQ(canvas.ink(), c.ink);
    // Each set pixel but the last has a set neighbour one step further along (8-connected).
    const bool steep = std::fabs(c.s.by - c.s.ay) > std::fabs(c.s.bx - c.s.ax);
    const int dir = (steep ? c.s.by - c.s.ay : c.s.bx - c.s.ax) >= 0 ? 1 : -1;
    int ends = 0;
    for (int y = 1; y + 1 < kSide; ++y)
      for (int x = 1; x + 1 < kSide; ++x) {
        if (canvas.at(x, y) != kInk) continue;
        bool next = false;
        for (int k = -1; k <= 1; ++k)
          next = next || (steep ? canvas.at(x + k, y + dir) : canvas.at(x + dir, y + k)) == kInk;
        ends += next ? 0 : 1;
      }
    EXPECT_EQ(ends, 1) << "one unbroken run";
  }
  // The ends of a horizontal line are the pixels holding them.
  Canvas canvas;
  gsPixelLine(canvas.target(0, 0, kSide, kSide), 2.2, 20.5, 30.9, 20.5, kInk);
  EXPECT_EQ(canvas.at(2, 20), kInk);
  EXPECT_EQ(canvas.at(30, 20), kInk);
  EXPECT_EQ(canvas.at(31, 20), kUntouched);
}

TEST(GsPixelLines, ADotLandsInThePixelHoldingItOrNowhere) {
  Canvas canvas;
  const GsPixelTarget t = canvas.target(4, 4, kSide - 4, kSide - 4);
  gsPixelDot(t, 10.99, 5.01, kInk);
  gsPixelDot(t, 3.9, 10, kInk);  // left of the clip
  gsPixelDot(t, kNaN, 10, kInk);
  gsPixelDot(t, 1e300, -1e300, kInk);
  EXPECT_EQ(canvas.at(10, 5), kInk);
  EXPECT_EQ(canvas.ink(), 1);
}

struct Area {
  const char* what;
  std::vector<double> xy;
  std::vector<std::uint32_t> rings;
  bool evenOdd;
  int ink;                     // pixels filled (-1: not checked)
  int holeX = -1, holeY = -1;  // a pixel that stays empty
};

const Area kAreas[] = {
    {"square on pixel corners", {10, 10, 20, 10, 20, 20, 10, 20}, {4}, true, 100},
    {"square on pixel centres", {10.5, 10.5, 20.5, 10.5, 20.5, 20.5, 10.5, 20.5}, {4}, false, 100},
    {"square with a hole, even-odd",
     {4, 4, 40, 4, 40, 40, 4, 40, 14, 14, 30, 14, 30, 30, 14, 30},
     {4, 4},
     true,
     36 * 36 - 16 * 16,
     20,
     20},
    {"hole turning the other way, non-zero",
     {4, 4, 40, 4, 40, 40, 4, 40, 14, 14, 14, 30, 30, 30, 30, 14},
     {4, 4},
     false,
     36 * 36 - 16 * 16,
     20,
     20},
    {"hole turning the same way, non-zero",
     {4, 4, 40, 4, 40, 40, 4, 40, 14, 14, 30, 14, 30, 30, 14, 30},
     {4, 4},
     false,
     36 * 36},
    {"star, even-odd leaves its centre", {24, 2, 37, 42, 3, 17, 45, 17, 11, 42}, {5}, true, -1, 24, 24},
    {"slanted sliver", {3.2, 5.7, 44.9, 30.1, 45.3, 31.0}, {3}, true, -1},
    {"far beyond the clip", {-1e12, -3e11, 2e12, 24.3, 7.5, 9e11}, {3}, false, -1},
    {"huge numbers", {-1e300, -1e300, 1e300, 0, 0, 1e300}, {3}, false, -1},
    {"not a number", {4, 4, kNaN, 30, 30, 30}, {3}, true, 0},
    {"ring sizes past the points", {4, 4, 30, 4, 30, 30}, {3, 7}, true, -1},
};

TEST(GsPixelFill, TilesFillThePixelsOfTheWholeAreaAndNothingOutsideTheClip) {
  const int lo = 4, hi = kSide - 4;
  for (const Area& a : kAreas) {
    SCOPED_TRACE(a.what);
    GsPixelFill fill;
    Canvas whole, tiled;
    ASSERT_TRUE(fill.fill(whole.target(lo, lo, hi, hi), a.xy, a.rings, a.evenOdd, kInk));
    const int cuts[] = {lo, 9, 10, 23, 31, hi};
    for (int i = 0; i + 1 < 6; ++i)
      for (int j = 0; j + 1 < 6; ++j)
        fill.fill(tiled.target(cuts[i], cuts[j], cuts[i + 1], cuts[j + 1]), a.xy, a.rings, a.evenOdd, kInk);
    EXPECT_EQ(whole.px, tiled.px);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        if (x < lo || x >= hi || y < lo || y >= hi) {
          ASSERT_EQ(whole.at(x, y), kUntouched) << x << "," << y;
        }
      }
    if (a.ink >= 0) {
      EXPECT_EQ(whole.ink(), a.ink);
    }
    if (a.holeX >= 0) {
      EXPECT_EQ(whole.at(a.holeX, a.holeY), kUntouched);
    }
  }
}

TEST(GsPixelFill, AnAreaOverItsWorkBudgetIsLeftToThePainterUndrawn) {
  GsPixelFill fill;
  Canvas canvas;
  const std::vector<double> tall = {5, 5, 20, 5, 20, 40, 5, 40};
  EXPECT_FALSE(fill.fill(canvas.target(0, 0, kSide, kSide), tall, {4}, true, kInk, 60));  // 2 edges x 35 rows
  EXPECT_EQ(canvas.ink(), 0);
  EXPECT_TRUE(fill.fill(canvas.target(0, 0, kSide, kSide), tall, {4}, true, kInk, 70));
  EXPECT_EQ(canvas.ink(), 15 * 35);
}

TEST(GsPixelFill, AGlyphFilledWithoutPlacingItWholeSetsThePixelsOfItsPlacedOutlineAndKeepsItsThinParts) {
  // An outline with a hole, a contour too short to fill, one with a point that is not a number
  // (left out whole, as placing it would), a sliver narrower than a pixel and a round dot of many
  // points (runs of them lie between two pixel rows when small).
  std::vector<std::vector<OdGePoint2d>> outline = {
      {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
      {{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}},
      {{2, 2}, {3, 3}},
      {{-0.8, 0}, {-0.2, 0.9}, {kNaN, 0.5}, {-0.7, 0.8}},
      {{1.1, 0}, {1.15, 0.9}, {1.12, 0}},
      {},
  };
  for (int i = 0; i < 101; ++i)
    outline.back().push_back({1.55 + 0.3 * std::cos(i * 0.0622), 0.45 + 0.4 * std::sin(i * 0.0622)});
  const GsFillOutline prepared(outline);
  struct Placement {
    const char* what;
    double ox, oy, ux, uy, vx, vy;
    int x0, y0, x1, y1;  // clip
  };
  const Placement placements[] = {
      {"upright, y down", 6.3, 40.77, 20, 0, 0, -20, 0, 0, kSide, kSide},
      {"turned and slanted", 24.6, 8.1, 9, 13, -11, 7, 0, 0, kSide, kSide},
      {"a few pixels high", 10.49, 20.51, 2.6, 0.4, -0.3, -2.2, 0, 0, kSide, kSide},
      {"under a pixel", 30.2, 30.7, 0.7, 0, 0, -0.7, 0, 0, kSide, kSide},
      {"small and turned", 20.3, 33.61, 3.1, 1.4, -1.2, -2.9, 0, 0, kSide, kSide},
      {"small, rows on the edges of runs", 5.5, 12.5, 4, 0, 0, -4, 0, 0, kSide, kSide},
      {"cut by the clip", 3.3, 44.2, 30, -4, 3, -28, 9, 13, 31, 40},
      {"far off, placed whole to check its numbers", 1e299, 10, 1e10, 0, 0, -16, 0, 0, kSide, kSide},
      {"mirrored", 40.2, 5.5, -18, 0, 0, 18, 0, 0, kSide, kSide},
  };
  std::size_t dropouts = 0;
  for (const Placement& p : placements) {
    SCOPED_TRACE(p.what);
    std::vector<double> xy;
    std::vector<std::uint32_t> rings;
    ASSERT_TRUE(gsPlaceGlyphOutline(outline, p.ox, p.oy, p.ux, p.uy, p.vx, p.vy, xy, rings));
    EXPECT_EQ(rings, (std::vector<std::uint32_t>{4, 4, 3, 101}));
    Canvas placed, direct;
    GsPixelFill fill;
    const GsPixelTarget clipPlaced = placed.target(p.x0, p.y0, p.x1, p.y1);
    const GsPixelTarget clipDirect = direct.target(p.x0, p.y0, p.x1, p.y1);
    EXPECT_TRUE(fill.fill(clipPlaced, xy, rings, true, kInk));
    EXPECT_TRUE(fill.fillOutline(clipDirect, prepared, p.ox, p.oy, p.ux, p.uy, p.vx, p.vy, kInk));
    EXPECT_EQ(direct.px, placed.px);
    // Over a small work budget both give up (nothing drawn) or both draw, alike.
    Canvas budgetDirect, budgetPlaced;
    EXPECT_EQ(fill.fillOutline(budgetDirect.target(0, 0, kSide, kSide), prepared, p.ox, p.oy, p.ux, p.uy, p.vx, p.vy,
                               kInk, 2),
              fill.fill(budgetPlaced.target(0, 0, kSide, kSide), xy, rings, true, kInk, 2));
    EXPECT_EQ(budgetDirect.px, budgetPlaced.px);
    // The pixels that keep its thin parts are those of the placed outline too.
    std::vector<std::pair<int, int>> fromPlaced, fromOutline;
    std::vector<std::pair<long, double>> scratch;
    gsGlyphDropouts(xy, rings, fromPlaced, scratch);
    gsGlyphDropouts(prepared, p.ox, p.oy, p.ux, p.uy, p.vx, p.vy, fromOutline, scratch);
    std::sort(fromPlaced.begin(), fromPlaced.end());
    std::sort(fromOutline.begin(), fromOutline.end());
    EXPECT_EQ(fromOutline, fromPlaced);
    dropouts += fromPlaced.size();
  }
  EXPECT_GT(dropouts, 10u) << "the small placements have thin parts";
}

// A glyph with a hole (even-odd) and a separate stroke-less triangle, in font units.
GsGlyph holedGlyph() {
  auto glyph = std::make_shared<TextGlyph>();
  glyph->contours = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                     {{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}},
                     {{1.125, 0}, {1.5, 0}, {1.25, 0.625}}};
  GsGlyph g;
  g.glyph = glyph;
  g.x1 = 1.5;
  g.y1 = 1;
  g.outline = GsFillOutline(glyph->contours);
  return g;
}

TEST(GsGlyphMasks, AGlyphFromItsMaskIsItsOutlineFilledAtTheEighthBelowItsOriginInEveryTile) {
  const GsGlyph g = holedGlyph();
  struct Placement {
    const char* what;
    double ox, oy, ux, uy, vx, vy;
  };
  const Placement placements[] = {
      {"upright, y down", 10.3, 30.77, 16, 0, 0, -16},
      {"the same eighth of a pixel", 10.32, 30.76, 16, 0, 0, -16},
      {"moved by whole pixels", 17.3, 25.77, 16, 0, 0, -16},
      {"turned and slanted", 20.6, 8.1, 8, 12, -10, 6},
      {"half outside the clip", -6.45, 40.2, 16, 0, 0, -16},
      {"left of the origin pixel", 30.999, 20.001, -12, 0, 0, 12},
  };
  const int lo = 4, hi = kSide - 4;
  GsGlyphMasks masks;  // kept across placements: later ones reuse the first ones' masks
  for (const Placement& p : placements) {
    SCOPED_TRACE(p.what);
    // The outline filled exactly at the origin taken down to the eighth of a pixel.
    const double sx = std::floor(p.ox * 8) / 8, sy = std::floor(p.oy * 8) / 8;
    std::vector<double> xy;
    std::vector<std::uint32_t> rings;
    for (const auto& contour : g.glyph->contours) {
      for (const auto& q : contour) {
        xy.push_back(sx + p.ux * q.x + p.vx * q.y);
        xy.push_back(sy + p.uy * q.x + p.vy * q.y);
      }
      rings.push_back(std::uint32_t(contour.size()));
    }
    Canvas want, tiled;
    GsPixelFill fill;
    ASSERT_TRUE(fill.fill(want.target(lo, lo, hi, hi), xy, rings, true, kInk));
    ASSERT_GT(want.ink(), 20);
    // With the pixels that keep its thin parts (the triangle's tip).
    std::vector<std::pair<int, int>> dropouts;
    std::vector<std::pair<long, double>> scratch;
    gsGlyphDropouts(xy, rings, dropouts, scratch);
    for (const auto& [x, y] : dropouts)
      if (x >= lo && x < hi && y >= lo && y < hi) want.px[std::size_t(y) * kSide + std::size_t(x)] = kInk;
    const int cuts[] = {lo, 9, 10, 23, 31, hi};
    for (int i = 0; i + 1 < 6; ++i)
      for (int j = 0; j + 1 < 6; ++j)
        ASSERT_TRUE(masks.fill(tiled.target(cuts[i], cuts[j], cuts[i + 1], cuts[j + 1]), g, p.ox, p.oy, p.ux, p.uy,
                               p.vx, p.vy, kInk));
    EXPECT_EQ(tiled.px, want.px);
  }
  Canvas untouched;
  EXPECT_FALSE(masks.fill(untouched.target(lo, lo, hi, hi), g, 10, 10, 90, 0, 0, -90, kInk)) << "too large for a mask";
  EXPECT_FALSE(masks.fill(untouched.target(lo, lo, hi, hi), g, 1e300, 10, 16, 0, 0, -16, kInk));
  EXPECT_EQ(untouched.ink(), 0);
}

// Thin parts of an outline that no pixel centre falls in keep a pixel per row or column they
// cross, at their middle; parts that hold centres add nothing.
TEST(GsGlyphDropouts, ThinStemsAndBarsKeepAPixel) {
  struct Case {
    const char* what;
    std::vector<double> xy;  // one rectangle
    std::vector<std::pair<int, int>> want;
  };
  const Case cases[] = {
      {"stem between two centres", {5.6, 2.0, 5.9, 2.0, 5.9, 5.0, 5.6, 5.0}, {{5, 2}, {5, 3}, {5, 4}}},
      {"bar between two rows", {2.0, 7.6, 4.0, 7.6, 4.0, 7.9, 2.0, 7.9}, {{2, 7}, {3, 7}}},
      {"stem ending on a row centre", {5.6, 2.0, 5.9, 2.0, 5.9, 4.5, 5.6, 4.5}, {{5, 2}, {5, 3}}},
      {"stem starting on a row centre", {5.6, 2.5, 5.9, 2.5, 5.9, 4.2, 5.6, 4.2}, {{5, 2}, {5, 3}}},
      {"stem left of the origin", {-3.4, -2.0, -3.1, -2.0, -3.1, 0.2, -3.4, 0.2}, {{-4, -2}, {-4, -1}}},
      {"stem over a centre", {5.3, 2.0, 5.7, 2.0, 5.7, 5.0, 5.3, 5.0}, {}},
      {"a pixel wide", {5.0, 2.0, 6.0, 2.0, 6.0, 4.0, 5.0, 4.0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::pair<int, int>> got;
    std::vector<std::pair<long, double>> scratch;
    gsGlyphDropouts(c.xy, {4}, got, scratch);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.want);
  }
}

}  // namespace

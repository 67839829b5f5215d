// Glyphs a few pixels across, as text seen from afar draws them: the quick fill sets exactly the
// pixels of the full fill with its thin parts kept, at any size, angle, slant, mirroring and
// position under the pixel grid, and in any clip.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "kit/base/OdTrueTypeLookup.h"
#include "kit/gs/GsGlyphDropouts.h"
#include "kit/gs/GsGlyphMasks.h"
#include "kit/gs/GsSmallGlyphFill.h"
#include "kit/text/TextFont.h"

namespace {

constexpr int kGrid = 24, kGridOrigin = -12;  // pixels [-12, 12) each way
constexpr std::uint32_t kNoInk = 0x01020304u, kGlyphInk = 0xFFFFFFFFu;

struct GlyphPixels {
  std::vector<std::uint32_t> px = std::vector<std::uint32_t>(std::size_t(kGrid) * kGrid, kNoInk);
  GsPixelTarget target(int x0, int y0, int x1, int y1) {
    GsPixelTarget t;
    t.bits = px.data();
    t.stride = kGrid;
    t.ox = t.oy = kGridOrigin;
    t.x0 = x0;
    t.y0 = y0;
    t.x1 = x1;
    t.y1 = y1;
    return t;
  }
};

struct GlyphShape {
  std::string what;
  std::vector<std::vector<OdGePoint2d>> contours;
};

// Outlines with what small glyphs are made of: holes, curves of many points, hairline stems and
// bars (an outlined stroke font), a sharp spike, a dot.
std::vector<GlyphShape> smallGlyphShapes() {
  std::vector<GlyphShape> shapes;
  GlyphShape ring{"ring of many points with a hole", {{}, {}}};
  for (int i = 0; i < 64; ++i) {
    const double a = i * 6.283185307179586 / 64;
    ring.contours[0].push_back({0.5 + 0.5 * std::cos(a), 0.5 + 0.6 * std::sin(a)});
    ring.contours[1].push_back({0.5 + 0.3 * std::cos(-a), 0.5 + 0.4 * std::sin(-a)});
  }
  shapes.push_back(ring);
  shapes.push_back({"hairline E of an outlined stroke font",
                    {{{0, 0}, {0.04, 0}, {0.04, 1}, {0, 1}},
                     {{0, 0}, {0.7, 0}, {0.7, 0.03}, {0, 0.03}},
                     {{0, 0.49}, {0.5, 0.49}, {0.5, 0.52}, {0, 0.52}},
                     {{0, 0.97}, {0.7, 0.97}, {0.7, 1}, {0, 1}}}});
  shapes.push_back({"spike and a dot",
                    {{{0, 0}, {0.9, 0.02}, {0.1, 0.06}},
                     {{0.4, 0.7}, {0.46, 0.7}, {0.46, 0.76}, {0.4, 0.76}},
                     {{0.2, 0.2}, {0.8, 0.9}, {0.3, 0.95}, {0.9, 0.1}}}});
  // Real letters when the Korean face is installed: curves flattened by the font reader.
  OdString file;
  if (odFindTrueTypeFile(OdString("NanumGothic"), false, false, file))
    if (TextFontPtr font = loadFreeTypeFont(file.toUtf8()))
      for (char32_t ch : {U'@', U'8', U'g', U'4', U'&', U'한', U'글'})
        if (TextGlyphPtr g = font->glyph(ch); g && !g->contours.empty())
          shapes.push_back({"TrueType U+" + std::to_string(unsigned(ch)), g->contours});
  return shapes;
}

// The full fill and the pixels of its thin parts, as a glyph's first sighting drew them before.
void fullGlyphFill(const GsPixelTarget& t, const GsFillOutline& outline, const double* p) {
  GsPixelFill fill;
  ASSERT_TRUE(fill.fillOutline(t, outline, p[0], p[1], p[2], p[3], p[4], p[5], kGlyphInk));
  std::vector<std::pair<int, int>> thin;
  std::vector<std::pair<long, double>> scratch;
  gsGlyphDropouts(outline, p[0], p[1], p[2], p[3], p[4], p[5], thin, scratch);
  for (const auto& [x, y] : thin)
    if (x >= t.x0 && x < t.x1 && y >= t.y0 && y < t.y1) t.bits[(y - t.oy) * t.stride + (x - t.ox)] = kGlyphInk;
}

TEST(GsSmallGlyphFill, SetsThePixelsOfTheFullFillWithItsThinPartsAtEverySizeAngleAndPlace) {
  struct Pose {
    const char* what;
    double sx, sy;  // axis lengths in pixels
    double slant;   // v's lean along u, per unit of v
    bool mirrored;
  };
  const Pose poses[] = {
      {"upright", 1, 1, 0, false},      {"wide", 1.6, 1, 0, false},       {"oblique", 1, 1, 0.35, false},
      {"mirrored", 1, 1, 0, true},      {"mirrored and oblique", 1.2, 0.9, -0.3, true},
      {"narrow", 0.45, 1, 0.1, false},
  };
  struct Clip {
    const char* what;
    int x0, y0, x1, y1;
  };
  const Clip clips[] = {{"whole", -12, -12, 12, 12}, {"cut through", -1, -3, 1, 2}, {"one pixel", 0, 0, 1, 1}};
  GsSmallGlyphFill small;
  std::uint64_t seed = 0x9E3779B97F4A7C15ull;
  auto unit = [&seed] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return double(seed >> 11) / double(1ull << 53);
  };
  int drawn = 0, inked = 0;
  for (const GlyphShape& shape : smallGlyphShapes()) {
    const GsFillOutline outline(shape.contours);
    for (const Pose& pose : poses)
      for (double height : {1.3, 2.2, 3.7, 5.5})
        for (int k = 0; k < 40; ++k) {
          // A turn of any angle, or square to the grid, and a place anywhere about the origin,
          // some on eighths of a pixel (edges and centres among them).
          const double angle = (k % 5 == 2 ? std::floor(unit() * 4) / 4 : unit()) * 6.283185307179586;
          const double ox = k % 4 == 0 ? std::floor(unit() * 16) / 8 - 1 : unit() * 2 - 1;
          const double oy = k % 4 <= 1 ? std::floor(unit() * 16) / 8 - 1 : unit() * 2 - 1;
          const double c = std::cos(angle), s = std::sin(angle), mx = pose.mirrored ? -1 : 1;
          const double lu = height * pose.sx * mx, lv = height * pose.sy;
          const double p[6] = {ox, oy, lu * c, lu * s, lv * (pose.slant * c + s), lv * (pose.slant * s - c)};
          for (const Clip& clip : clips) {
            SCOPED_TRACE(shape.what + ", " + pose.what + ", " + std::to_string(height) + " px, case " +
                         std::to_string(k) + ", clip " + clip.what);
            GlyphPixels want, got;
            fullGlyphFill(want.target(clip.x0, clip.y0, clip.x1, clip.y1), outline, p);
            if (!small.fill(got.target(clip.x0, clip.y0, clip.x1, clip.y1), outline, p[0], p[1], p[2], p[3], p[4],
                            p[5], kGlyphInk)) {
              // Left to the full fill: then nothing is drawn.
              ASSERT_EQ(got.px, GlyphPixels().px);
              continue;
            }
            ++drawn;
            for (auto v : want.px) inked += v == kGlyphInk;
            ASSERT_EQ(got.px, want.px);
          }
        }
  }
  EXPECT_GT(drawn, 1000) << "glyphs up to a few pixels take the quick fill";
  EXPECT_GT(inked, 1000);
}

// Outlines meeting the pixel grid exactly, where a rounding or a comparison the other way round
// moves a pixel.
TEST(GsSmallGlyphFill, OutlinesOnPixelCentresAndEdgesSetThePixelsOfTheFullFill) {
  const double nudge = std::ldexp(1.0, -54);  // lost when half a pixel is taken off -0.5 + nudge
  struct Case {
    const char* what;
    std::vector<std::vector<OdGePoint2d>> contours;
    double p[6];
  };
  const Case cases[] = {
      {"stems on pixel centres", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{2, 0}, {3, 0}, {3, 1}, {2, 1}}},
       {0.5, 0.5, 1, 0, 0, 1}},
      {"a stem from one centre to the next", {{{0, 0}, {1, 0}, {1, 2}, {0, 2}}}, {-2.5, -1.5, 1, 0, 0, 1}},
      {"hairlines left of and above the origin", {{{0, 0}, {0.1, 0}, {0.1, 3}, {0, 3}}, {{0, 0}, {3, 0}, {3, 0.1}}},
       {-2.7, -2.2, 1, 0, 0, 1}},
      // Filling counts a crossing of the row (column) at -0.5 here, the thin-part search does not.
      {"a sliver with a point just past a centre line", {{{2, 0}, {1.9, 0.5 - nudge}, {1.7, 2.5}}},
       {0, 0, 1, 0, 0, -1}},
      {"a sliver with a point just past a centre line, across", {{{0, 2}, {0.5 - nudge, 1.9}, {2.5, 1.7}}},
       {0, 0, -1, 0, 0, 1}},
      {"a hairline wedge ending on a centre", {{{-1.5, 0.5}, {1.5, 0.5}, {1.5, 0.52}}}, {0, 0, 1, 0, 0, 1}},
  };
  GsSmallGlyphFill small;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GsFillOutline outline(c.contours);
    GlyphPixels want, got;
    fullGlyphFill(want.target(-12, -12, 12, 12), outline, c.p);
    ASSERT_TRUE(small.fill(got.target(-12, -12, 12, 12), outline, c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5],
                           kGlyphInk));
    EXPECT_NE(want.px, GlyphPixels().px);
    EXPECT_EQ(got.px, want.px);
  }
}

// A small glyph drawn through the masks, in tiles: its first sighting takes the quick fill, later
// ones a mask made of it, and both give the full fill at the eighth of a pixel below its origin.
TEST(GsGlyphMasks, ASmallGlyphSeenFirstOrAgainIsTheFullFillAtTheEighthBelowItsOriginInEveryTile) {
  struct Placement {
    const char* what;
    double ox, oy, ux, uy, vx, vy;  // axes of few binary digits: masks keep axes to 20 bits
  };
  const Placement placements[] = {
      {"upright", 0.3, 0.77, 2.5, 0, 0, -2.5},
      {"turned and slanted", -1.6, 2.1, 1.75, 1.25, -1.5, -2.25},
      {"mirrored", 2.999, -0.001, -3, 0, 0, 3},
      {"oblique, left of and above the origin", -3.45, -2.2, 3.25, 0, 1, -3},
  };
  const int cuts[] = {-12, -2, -1, 0, 1, 3, 12};
  for (const GlyphShape& shape : smallGlyphShapes()) {
    auto made = std::make_shared<TextGlyph>();
    made->contours = shape.contours;
    GsGlyph g;
    g.glyph = made;
    g.outline = GsFillOutline(shape.contours);
    g.x0 = g.outline.whole.x0;
    g.y0 = g.outline.whole.y0;
    g.x1 = g.outline.whole.x1;
    g.y1 = g.outline.whole.y1;
    for (const Placement& p : placements) {
      const double at[6] = {std::floor(p.ox * 8) / 8, std::floor(p.oy * 8) / 8, p.ux, p.uy, p.vx, p.vy};
      GlyphPixels want;
      fullGlyphFill(want.target(-12, -12, 12, 12), g.outline, at);
      GsGlyphMasks kept;  // sees the glyph whole first, then makes its mask
      ASSERT_TRUE(kept.fill(GlyphPixels().target(-12, -12, 12, 12), g, p.ox, p.oy, p.ux, p.uy, p.vx, p.vy, kGlyphInk));
      for (const bool firstSighting : {true, false}) {
        SCOPED_TRACE(shape.what + ", " + p.what + (firstSighting ? ", first sighting" : ", from its mask"));
        GlyphPixels tiled;
        for (int i = 0; i + 1 < 7; ++i)
          for (int j = 0; j + 1 < 7; ++j) {
            GsGlyphMasks fresh;
            ASSERT_TRUE((firstSighting ? fresh : kept)
                            .fill(tiled.target(cuts[i], cuts[j], cuts[i + 1], cuts[j + 1]), g, p.ox, p.oy, p.ux, p.uy,
                                  p.vx, p.vy, kGlyphInk));
          }
        EXPECT_EQ(tiled.px, want.px);
      }
    }
  }
}

TEST(GsSmallGlyphFill, LargerOrFarOffGlyphsAreLeftToTheFullFillUndrawn) {
  const GsFillOutline square({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}});
  // Thirteen teeth a few pixels across: every row crosses them 26 times.
  std::vector<std::vector<OdGePoint2d>> teeth;
  for (int i = 0; i < 13; ++i) teeth.push_back({{i * 0.3, 0}, {i * 0.3 + 0.1, 0}, {i * 0.3 + 0.1, 1}, {i * 0.3, 1}});
  const GsFillOutline comb(teeth);
  struct Case {
    const char* what;
    const GsFillOutline& outline;
    double p[6];
    bool quick;
  };
  const Case cases[] = {
      {"four pixels", square, {0.2, 0.7, 4, 0, 0, -4}, true},
      {"more centre lines than kept", square, {-5.5, 5.5, 12, 0, 0, -12}, false},
      {"long and thin", square, {-9.5, 0.5, 20, 0, 0, -0.5}, false},
      {"far off", square, {3e6, 12, 3, 0, 0, -3}, false},
      {"not a number", square, {10, 10, NAN, 0, 0, -3}, false},
      {"a comb crossing each row more often than kept", comb, {-2.1, 2.2, 1.5, 0, 0, -4}, false},
      {"the comb turned: each column crosses it as often", comb, {-2.2, -2.1, 0, 1.5, 4, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GsSmallGlyphFill small;
    GlyphPixels got;
    EXPECT_EQ(small.fill(got.target(-12, -12, 12, 12), c.outline, c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5],
                         kGlyphInk),
              c.quick);
    if (!c.quick) {
      EXPECT_EQ(got.px, GlyphPixels().px);
    }
  }
}

}  // namespace

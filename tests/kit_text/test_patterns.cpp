#include <gtest/gtest.h>

#include "kit/text/HatchPattern.h"
#include "kit/text/LinetypePattern.h"

namespace {

HatchRing square(double x0, double y0, double s) { return {{x0, y0}, {x0 + s, y0}, {x0 + s, y0 + s}, {x0, y0 + s}}; }

OdDbLinetypeDash el(double length) {
  OdDbLinetypeDash d;
  d.length = length;
  return d;
}

}  // namespace

TEST(HatchPattern, StylesChooseTheRings) {
  const std::vector<HatchRing> nested = {square(0, 0, 100), square(10, 10, 80), square(20, 20, 60)};
  EXPECT_EQ(selectHatchRings(nested, OdDbHatch::kNormal).size(), 3u);
  EXPECT_EQ(selectHatchRings(nested, OdDbHatch::kOuter).size(), 2u);
  EXPECT_EQ(selectHatchRings(nested, OdDbHatch::kIgnore).size(), 1u);
}

TEST(HatchPattern, LinesAreClippedEvenOddAndDashedFromTheirOrigin) {
  OdDbHatch::PatternLine f;
  f.basePoint = OdGePoint2d(0, 5);
  f.offset = OdGeVector2d(0, 10);
  auto lines = generateHatchLines({square(0, 0, 100), square(40, 40, 20)}, {f});
  ASSERT_FALSE(lines.tooDense);
  // Lines at y = 5, 15, ..., 95; the two through the hole (45, 55) are split in two.
  EXPECT_EQ(lines.segments.size(), 12u);
  for (const auto& [a, b] : lines.segments) {
    EXPECT_DOUBLE_EQ(a.y, b.y);
    if (a.y == 45) {
      EXPECT_TRUE((a.x == 0 && b.x == 40) || (a.x == 60 && b.x == 100));
    }
  }
  // Dash 3, gap 2, dot, gap 5 from x = 0: dashes [0,3], [10,13], ...; dots at 5, 15, ...
  f.dashes = {3, -2, 0, -5};
  auto dashed = generateHatchLines({square(0, 0, 20)}, {f});
  std::vector<std::pair<double, double>> firstLine;
  for (const auto& [a, b] : dashed.segments)
    if (a.y == 5) firstLine.emplace_back(a.x, b.x);
  EXPECT_EQ(firstLine, (std::vector<std::pair<double, double>>{{0, 3}, {10, 13}}));
  EXPECT_EQ(dashed.dots.size(), 4u);  // two lines, two dots each
}

TEST(HatchPattern, TooDenseIsRefusedBeforeTheWork) {
  OdDbHatch::PatternLine f;
  f.offset = OdGeVector2d(0, 1e-6);
  auto lines = generateHatchLines({square(0, 0, 1000)}, {f}, 100000);
  EXPECT_TRUE(lines.tooDense);
  EXPECT_TRUE(lines.segments.empty());
}

TEST(LinetypePattern, DashesDotsAndFallbacks) {
  const std::vector<OdGePoint3d> path = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
  // Dash 4, gap 2, dot, gap 2 (period 8): the pattern runs on round the corner.
  auto r = applyLinetype(path, {el(4), el(-2), el(0), el(-2)}, 1);
  ASSERT_FALSE(r.continuous);
  ASSERT_EQ(r.dashes.size(), 3u);
  EXPECT_TRUE(r.dashes[1].front().isEqualTo({8, 0, 0}));
  ASSERT_EQ(r.dashes[1].size(), 3u);  // through the corner
  EXPECT_TRUE(r.dashes[1][1].isEqualTo({10, 0, 0}));
  EXPECT_TRUE(r.dashes[1][2].isEqualTo({10, 2, 0}));
  ASSERT_EQ(r.dots.size(), 2u);
  EXPECT_TRUE(r.dots[0].isEqualTo({6, 0, 0}));
  // Continuous when the path is shorter than one period, the pattern is all dash, or too fine.
  EXPECT_TRUE(applyLinetype(path, {el(40), el(-20)}, 1).continuous);
  EXPECT_TRUE(applyLinetype(path, {el(4)}, 1).continuous);
  EXPECT_TRUE(applyLinetype(path, {el(4), el(-4)}, 1e-9).continuous);
  EXPECT_EQ(applyLinetype(path, {el(4), el(-4)}, 1e-9).dashes.size(), 1u);
}

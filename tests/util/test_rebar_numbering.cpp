/*
 * Tests the rebar tables: the diameter series looked up both ways, main bar labels, nominal areas
 * by diameter, and the total area and centroid of bar groups. It also covers the stress block
 * factor and the circled numbering symbols of each style, with their plain decimal fallback.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "util/NumberingSymbol.h"
#include "util/RebarTables.h"

namespace {

// The main bar series is the full series without its first diameter, 10, so each main bar index is
// one lower than the full one.
TEST(RebarTables, DiameterSeriesBothWays) {
  const double all[] = {10, 13, 16, 19, 22, 25, 29, 32, 35};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(BarDiameter(i), all[i]);
    EXPECT_EQ(BarIndex(all[i]), i);
  }
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(MainBarDiameter(i), all[i + 1]);
    EXPECT_EQ(MainBarIndex(all[i + 1]), i);
  }
  EXPECT_EQ(BarIndex(13), 1);
  EXPECT_EQ(MainBarIndex(13), 0);
  // Lookups are exact. Any diameter not in the series, NaN included, gives index -1, and any index
  // outside the series gives diameter -1.
  EXPECT_EQ(BarIndex(12.9), -1);
  EXPECT_EQ(MainBarIndex(10), -1);
  EXPECT_EQ(BarDiameter(9), -1);
  EXPECT_EQ(BarDiameter(-1), -1);
  EXPECT_EQ(MainBarDiameter(8), -1);
  EXPECT_EQ(BarIndex(std::nan("")), -1);
}

TEST(RebarTables, MainBarLabels) {
  // The letter is H at 4000 and above and D below it. The diameter is written two wide, so an
  // index outside the series prints " 0".
  EXPECT_EQ(MainBarLabel(0, 4000), "H13");
  EXPECT_EQ(MainBarLabel(0, 3000), "D13");
  EXPECT_EQ(MainBarLabel(7, 4000.5), "H35");
  EXPECT_EQ(MainBarLabel(7, 3999.99), "D35");
  EXPECT_EQ(MainBarLabel(8, 4000), "H 0");  // outside the series: diameter 0, width 2
  EXPECT_EQ(MainBarLabel(-1, 0), "D 0");
}

TEST(RebarTables, NominalAreas) {
  const struct {
    double d, area;
  } rows[] = {{6, 0.3167}, {10, 0.7133}, {13, 1.267}, {16, 1.986}, {19, 2.865}, {22, 3.871}, {25, 5.067},
              {29, 6.424}, {32, 7.942},  {35, 9.566}, {38, 11.4},  {41, 13.4},  {51, 20.07}};
  for (const auto& r : rows) EXPECT_EQ(BarArea(r.d), r.area) << r.d;
  // A diameter missing from the area table gives 0. BarsArea is the single bar area times the
  // count, so it is also 0 for an unknown diameter.
  EXPECT_EQ(BarArea(24), 0.0);
  EXPECT_EQ(BarArea(0), 0.0);
  EXPECT_DOUBLE_EQ(BarsArea(22, 4), 4 * 3.871);
  EXPECT_EQ(BarsArea(23, 4), 0.0);
}

TEST(RebarTables, GroupsAreaAndCentroid) {
  // Each group has ten slots, and slots that are not set keep diameter 0.
  std::array<double, 10> pos{}, dia{}, num{};
  pos[0] = 50;
  dia[0] = 22;
  num[0] = 4;
  pos[1] = 150;
  dia[1] = 13;
  num[1] = 2;
  pos[2] = 999;
  dia[2] = 0;
  num[2] = 9;  // diameter 0 adds nothing to either sum
  const double total = 4 * 3.871 + 2 * 1.267;
  EXPECT_DOUBLE_EQ(TotalBarArea(pos, dia, num), total);
  // The centroid is the area-weighted mean position: (15.484 * 50 + 2.534 * 150) / 18.018, about
  // 64.06.
  EXPECT_DOUBLE_EQ(BarCentroid(pos, dia, num), (4 * 3.871 * 50 + 2 * 1.267 * 150) / total);

  std::array<double, 10> zero{};
  EXPECT_EQ(BarCentroid(zero, dia, num), 0.0);  // all at position 0
  EXPECT_EQ(TotalBarArea(pos, zero, num), 0.0);
  EXPECT_EQ(BarCentroid(pos, zero, num), 0.0);  // no area: 0, not a division by zero
}

TEST(RebarTables, StressBlockFactor) {
  const struct {
    double f, a;
  } cases[] = {
      {0, 0.85}, {280, 0.85}, {289, 0.85}, {290, 0.85 - 1 * 0.007}, {350, 0.85 - 7 * 0.007}, {600, 0.65}, {1e300, 0.65},
  };
  // The factor is 0.85 up to 289, then drops 0.007 for each full 10 above 280, and never goes
  // below 0.65. For example, 350 is 7 steps: 0.85 - 0.049 = 0.801, and 600 would be 0.626, so it
  // is held at 0.65.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(StressBlockFactor(c.f), c.a) << c.f;
  EXPECT_NEAR(StressBlockFactor(350), 0.801, 1e-12);
}

TEST(NumberingSymbol, EveryStyleFirstAndLast) {
  const struct {
    unsigned style;
    int count;
    const char* first;
    const char* last;
  } styles[] = {
      {0, 15, "①", "⑮"},   {1, 26, "ⓐ", "ⓩ"},   {2, 26, "⒜", "⒵"},
      {3, 14, "㉮", "㉻"}, {4, 14, "㉠", "㉭"}, {5, 14, "㈀", "㈍"},
  };
  // Each style has its own count. Past that count, at 0 and for negatives, the plain decimal
  // number is written.
  for (const auto& s : styles) {
    EXPECT_EQ(NumberingSymbol(1, s.style), s.first) << s.style;
    EXPECT_EQ(NumberingSymbol(s.count, s.style), s.last) << s.style;
    EXPECT_EQ(NumberingSymbol(s.count + 1, s.style), std::to_string(s.count + 1)) << s.style;
    EXPECT_EQ(NumberingSymbol(0, s.style), "0");
    EXPECT_EQ(NumberingSymbol(-3, s.style), "-3");
  }
}

TEST(NumberingSymbol, ExamplesAndFallbacks) {
  EXPECT_EQ(NumberingSymbol(15, 0), "⑮");
  EXPECT_EQ(NumberingSymbol(16, 0), "16");
  EXPECT_EQ(NumberingSymbol(26, 2), "⒵");
  EXPECT_EQ(NumberingSymbol(15, 3), "15");
  // An unknown style, including the largest unsigned value, falls back to the decimal number.
  EXPECT_EQ(NumberingSymbol(3, 6), "3");
  EXPECT_EQ(NumberingSymbol(0, 1), "0");
  EXPECT_EQ(NumberingSymbol(7, 3), "㉴");  // 사
  EXPECT_EQ(NumberingSymbol(2, 5), "㈁");
  EXPECT_EQ(NumberingSymbol(1, 0xFFFFFFFFu), "1");
  // INT32_MIN is written in full, with its sign.
  EXPECT_EQ(NumberingSymbol(INT32_MIN, 0), "-2147483648");
}

}  // namespace

/*
 * Checks the engineering unit helpers and the cross-section name lists. SIUnitName maps a
 * gravitational unit name to an SI name, and FromBaseUnits rescales a value by unit system.
 * ConvertUnit looks a pair of names up in a table that works in both directions, with factors
 * built from a base value. StepTable reads a tabulated value for a rounded argument, and the name
 * lists map positions to names and back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "util/EngineeringUnits.h"
#include "util/SectionNames.h"

namespace {

// Only kgf/cm² depends on the mode: 0, 1 and 2 select MPa, N/mm² and kN/m², and any other mode
// gives the empty text. The other names ignore the mode, as tonf at mode 5 shows. With the second
// argument false the name comes back unchanged whatever the mode.
TEST(SIUnitName, TableAndModes) {
  const struct {
    const char* name;
    int mode;
    const char* si;
  } cases[] = {
      {"kgf", 0, "N"},
      {"tonf", 5, "kN"},
      {"kgf.m", 0, "N.m"},
      {"tonf.m", 0, "kN.m"},
      {"kgf/cm²", 0, "MPa"},
      {"kgf/cm²", 1, "N/mm²"},
      {"kgf/cm²", 2, "kN/m²"},
      {"kgf/cm²", 3, ""},
      {"kgf/cm²", -1, ""},
      {"kgf/cm³", 9, "kN/m³"},
      {"kgf/m", 0, "N/m"},
      {"kgf/m²", 0, "N/m²"},
      {"kgf/m³", 0, "kN/m³"},
      {"tonf/m³", 0, "kN/m³"},
      {"tonf/m²", 0, "kN/m²"},
      {"tonf/m", 0, "kN/m"},
      {"cm", 0, "mm"},
      {"cm²", 0, "mm²"},
      {"cm³", 0, "mm³"},
      {"cm⁴", 0, "mm⁴"},
      {"도", 0, "rad"},
      {"kgf.cm", 0, "N.m"},
      {"N", 0, ""},
      {"kgf ", 0, ""},  // exact comparison
  };
  for (const auto& c : cases) EXPECT_EQ(SIUnitName(c.name, true, c.mode), c.si) << c.name << " " << c.mode;
  EXPECT_EQ(SIUnitName("kgf/cm²", false, 3), "kgf/cm²");
  EXPECT_EQ(SIUnitName("anything", false, 0), "anything");
}

// The third argument picks the system. For force-based names the SI result is ten times the
// gravitational one (kgf 3 gives 3 and 30), lengths give the same in both, and a system of 2
// returns x unchanged. Spaces inside a name are ignored, so "kgf / cm²" matches kgf/cm²; 180 in 도
// becomes pi only in SI.
TEST(FromBaseUnits, BothSystems) {
  const struct {
    const char* name;
    double x, grav, si;
  } cases[] = {
      {"kgf", 3, 3, 30},
      {"tonf", 3000, 3, 30},
      {"kgf.m", 3000, 3, 30},
      {"tonf.m", 3e6, 3, 30},
      {"kgf/cm²", 2, 200, 2000},
      {"kgf/m²", 2, 2e6, 2e7},
      {"kgf/m³", 2, 2e9, 2e10},
      {"tonf/m", 2, 2, 20},
      {"tonf/m²", 2, 2000, 20000},
      {"tonf/m³", 2, 2e6, 2e7},
      {"cm", 20, 2, 2},
      {"cm²", 200, 2, 2},
      {"cm³", 2000, 2, 2},
      {"cm⁴", 20000, 2, 2},
      {"MPa", 2, 2, 20},
      {"kgf/mm²", 2, 2, 20},
      {"m", 2, 2, 2},
      {"kgf / cm²", 2, 200, 2000},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(FromBaseUnits(c.x, c.name, UNIT_SYSTEM_GRAVITATIONAL), c.grav) << c.name;
    EXPECT_DOUBLE_EQ(FromBaseUnits(c.x, c.name, UNIT_SYSTEM_SI), c.si) << c.name;
    EXPECT_EQ(FromBaseUnits(c.x, c.name, 2), c.x) << c.name;
  }
  EXPECT_EQ(FromBaseUnits(2, "kgf/cm²", 1), 2000.0);
  EXPECT_DOUBLE_EQ(FromBaseUnits(180, "도", 1), std::numbers::pi);
  EXPECT_EQ(FromBaseUnits(180, "도", 0), 180.0);
}

// Every pair is checked both ways: the backward conversion divides by the same factor, so with
// base 10, 3 kgf.m gives 30 N.m and 3 N.m gives 0.3 kgf.m.
TEST(ConvertUnit, PairsForwardAndBackward) {
  const double b = 10;
  const struct {
    const char* from;
    const char* to;
    double factor;
    bool oneWay;
  } pairs[] = {
      {"kgf.m", "N.m", b, false},
      {"tonf.m", "kN.m", b, false},
      {"kgf/cm²", "N/mm²", 1 / b, false},
      {"kgf/cm²", "kN/m²", b * b, false},
      {"kgf/cm²", "MPa", 1 / b, false},
      {"kgf/cm³", "kN/m³", b * b * b * b, false},
      {"kgf/m", "N/m", b, false},
      {"kgf/m²", "N/m²", b, false},
      {"kgf/m³", "kN/m³", 1 / (b * b), false},
      {"tonf/m³", "kN/m³", b, false},
      {"tonf/m²", "kN/m²", b, false},
      {"tonf/m", "kN/m", b, false},
      {"tonf", "kN", b, false},
      {"kgf", "N", b, false},
      {"cm", "mm", 10, false},
      {"cm²", "mm²", 100, false},
      {"cm³", "mm³", 1000, false},
      {"cm⁴", "mm⁴", 10000, false},
      {"도", "rad", std::numbers::pi / 180, false},
      {"mm", "m", 1e-3, false},
      {"mm²", "m²", 1e-6, false},
      {"mm³", "m³", 1e-9, false},
      {"mm⁴", "m⁴", 1e-12, false},
      {"N", "kN", 1e-3, false},
      {"N/mm", "kN/m", 1, false},
      {"N/mm²", "kN/m²", 1000, false},
      {"N/mm³", "kN/m³", 1e6, false},
      {"N.mm", "kN.m", 1e-6, false},
      {"kgf", "tonf", 1e-3, false},
      {"kgf/mm", "tonf/m", 1, false},
      {"kgf/mm", "kgf/m", 1000, false},
      {"kgf/mm²", "tonf/m²", 1000, false},
      {"kgf/mm²", "kgf/m²", 1e6, false},
      {"kgf/mm²", "kgf/cm²", 100, false},
      {"kgf/mm³", "tonf/m³", 1e6, false},
      {"kgf/mm³", "kgf/m³", 1e9, false},
  };
  for (const auto& p : pairs) {
    EXPECT_DOUBLE_EQ(ConvertUnit(3, p.from, p.to, b), 3 * p.factor) << p.from << " -> " << p.to;
    EXPECT_DOUBLE_EQ(ConvertUnit(3, p.to, p.from, b), 3 / p.factor) << p.to << " -> " << p.from;
  }
}

// The base enters only the force-related factors: with 9.81, kgf to N gives 9.81 and kgf/cm² to
// kN/m² gives its square, while cm to mm stays 10.
TEST(ConvertUnit, OneWayRowsAndTheFactorBase) {
  // mm to cm has its own one-way rows; cm to mm is the row with factor 10.
  EXPECT_DOUBLE_EQ(ConvertUnit(25, "mm", "cm", 10), 2.5);
  EXPECT_DOUBLE_EQ(ConvertUnit(25, "mm⁴", "cm⁴", 10), 0.0025);
  EXPECT_DOUBLE_EQ(ConvertUnit(2.5, "cm", "mm", 10), 25);
  // Force-related factors are powers of the base; length ones are not.
  EXPECT_DOUBLE_EQ(ConvertUnit(1, "kgf", "N", 9.81), 9.81);
  EXPECT_DOUBLE_EQ(ConvertUnit(1, "kgf/cm²", "kN/m²", 9.81), 9.81 * 9.81);
  EXPECT_DOUBLE_EQ(ConvertUnit(1, "cm", "mm", 9.81), 10);
}

// A pair with no row returns the value unchanged (kN to kgf, furlong to mm), as do equal names.
// Spaces are removed before the lookup, so " kgf" and "kg f" count as the same name and "kgf . m"
// finds the kgf.m row. N to kgf uses the kgf to N row backward: 5 / 10 = 0.5.
TEST(ConvertUnit, Examples) {
  EXPECT_EQ(ConvertUnit(1, "kgf/cm²", "MPa", 10), 0.1);
  EXPECT_EQ(ConvertUnit(1, "MPa", "kgf/cm²", 10), 10.0);
  EXPECT_EQ(ConvertUnit(5, "N", "kgf", 10), 0.5);
  EXPECT_EQ(ConvertUnit(5, "kN", "kgf", 10), 5.0);  // no such pair
  EXPECT_EQ(ConvertUnit(5, "kgf", "tonf", 10), 0.005);
  EXPECT_EQ(ConvertUnit(5, "kgf", "tonf", 123), 0.005);
  EXPECT_EQ(ConvertUnit(5, "furlong", "mm", 10), 5.0);
  EXPECT_EQ(ConvertUnit(5, "kgf", "kgf", 10), 5.0);
  EXPECT_EQ(ConvertUnit(5, " kgf", "kg f", 10), 5.0);  // equal once spaces are gone
  EXPECT_DOUBLE_EQ(ConvertUnit(2, "kgf . m", "N.m", 10), 20);
  EXPECT_DOUBLE_EQ(ConvertUnit(2, "N.m", " kgf.m ", 10), 0.2);
}

// The second argument switches between formula families, and 2.300001 still gets the 2.3 formula,
// so the switch is not an exact comparison. The first argument also changes the form, with 400
// adding a constant term that 240 lacks; with the flag set, the first argument enters as one tenth
// (240 becomes 24).
TEST(ConcreteElasticModulus, BothEditions) {
  EXPECT_DOUBLE_EQ(ConcreteElasticModulus(240, 2.3, false), 15000 * std::sqrt(240.0));
  EXPECT_DOUBLE_EQ(ConcreteElasticModulus(400, 2.3, false), 10500 * std::sqrt(400.0) + 70000);
  EXPECT_DOUBLE_EQ(ConcreteElasticModulus(240, 2.4, false), 4270 * std::pow(2.4, 1.5) * std::sqrt(240.0));
  EXPECT_DOUBLE_EQ(ConcreteElasticModulus(400, 2.4, false), 3000 * std::pow(2.4, 1.5) * std::sqrt(400.0) + 70000);
  EXPECT_DOUBLE_EQ(ConcreteElasticModulus(240, 2.300001, false), 15000 * std::sqrt(240.0));

  EXPECT_DOUBLE_EQ(ConcreteElasticModulus(240, 2.3, true), 47000 * std::sqrt(24.0));
  EXPECT_DOUBLE_EQ(ConcreteElasticModulus(400, 2.3, true), (3300 * std::sqrt(40.0) + 7700) * 10);
  EXPECT_DOUBLE_EQ(ConcreteElasticModulus(240, 2.4, true), 0.043 * std::pow(2400.0, 1.5) * std::sqrt(24.0) * 10);
  EXPECT_DOUBLE_EQ(ConcreteElasticModulus(400, 2.4, true),
                   (0.03 * std::pow(2400.0, 1.5) * std::sqrt(40.0) + 7700) * 10);
}

TEST(StepTable, ValuesAndRounding) {
  const struct {
    double v, value;
  } cases[] = {
      {0, 10.8},    {-0.4, 10.8}, {0.49, 10.8}, {1, 11.08},   {2.5, 11.64}, {5, 12.2},   {10, 14.7},  {15, 18.6},
      {20, 25},     {25, 35},     {30, 52},     {35, 82},     {40, 141},    {44.6, 298}, {49, 699.6}, {50, 800},
      {50.49, 800}, {50.5, 0},    {51, 0},      {-0.5, 10.8}, {-0.51, 0},   {-1, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(StepTable(c.v), c.value) << c.v;
  EXPECT_EQ(StepTable(std::nan("")), 0.0);
  EXPECT_EQ(StepTable(INFINITY), 0.0);
}

// Entries between multiples of five are linear: entry 1 is 10.8 + (12.2 − 10.8) / 5 = 11.08, and
// entry 3 is 10.8 + 3 × 0.28 = 11.64.
TEST(StepTable, RisesInEqualStepsBetweenMultiplesOfFive) {
  for (int n = 0; n < 50; n += 5) {
    const double lo = StepTable(n), hi = StepTable(n + 5);
    for (int i = 1; i < 5; ++i) EXPECT_NEAR(StepTable(n + i), lo + (hi - lo) * i / 5, 1e-9) << n + i;
  }
}

// The road list has ten names and the rail list eleven, each index being the position in its list,
// so the shared last name maps to 9 or 10. Out-of-range indices give the empty text and unknown
// names give -1, with no space removal, unlike ConvertUnit.
TEST(SectionNames, BothListsBothWays) {
  const char* road[] = {"차도",          "방호벽",      "중분대",   "중분대1/2", "보도",
                        "보차도 경계석", "방음벽 기초", "흙막이벽", "난간기초",  "다이크"};
  const char* rail[] = {"없음",     "연석",      "자갈막이(철근)", "자갈막이(무근)", "교측보도", "직결식도상",
                        "자갈도상", "연석+보도", "통신구",         "통신구+보도",    "다이크"};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(CrossSectionElementName(i, false), road[i]);
    EXPECT_EQ(CrossSectionElementIndex(road[i], false), i);
  }
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(CrossSectionElementName(i, true), rail[i]);
    EXPECT_EQ(CrossSectionElementIndex(rail[i], true), i);
  }
  EXPECT_EQ(CrossSectionElementIndex("다이크", true), 10);
  EXPECT_EQ(CrossSectionElementIndex("다이크", false), 9);
  EXPECT_EQ(CrossSectionElementName(10, false), "");
  EXPECT_EQ(CrossSectionElementName(11, true), "");
  EXPECT_EQ(CrossSectionElementName(-1, true), "");
  EXPECT_EQ(CrossSectionElementIndex("차도", true), -1);
  EXPECT_EQ(CrossSectionElementIndex("보차도경계석", false), -1);  // no space removal here
  EXPECT_EQ(CrossSectionElementIndex("", false), -1);
}

}  // namespace

/*
 * Checks the station texts built from a value. With the scale flag off the value is divided by
 * 1000 and split into whole kilometres and metres; with it on, it is divided by a further 1000. A
 * decimal count of -1 or below picks the count automatically, while non-finite values and
 * kilometre counts too large for int give the empty text. Metres, scaled values, elevations,
 * percentages and fixed precision have their own formatters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "util/Station.h"

namespace {

struct StationCase {
  double x;
  int decimals;
  bool scale;
  const char* text;
};

TEST(Station, PrefixedForm) {
  const StationCase cases[] = {
      {1234567, 3, false, "STA. 1K+234.567"},
      {5100, -1, false, "STA. 0K+005.1"},
      {-1234567, 3, false, "STA.-1K+234.567"},
      {0, 1, false, "STA. 0K+000.0"},
      {5000, 0, false, "STA. 0K+5"},            // no point: no leading zeros
      {999999.96, 1, false, "STA. 0K+1000.0"},  // metres that round up to 1000 stay 1000
      {45000, 2, false, "STA. 0K+045.00"},
      {1234567000, -1, true, "STA. 1K+234.5670"},  // scale: divided by 1000, four decimals
      {-5100000, 2, true, "STA.-0K+005.10"},
      {12345678, -5, false, "STA. 12K+345.7"},  // counts below -1 are automatic
  };
  // With the prefix, the signed and unsigned formatters must give identical text for every case.
  for (const auto& c : cases) {
    EXPECT_EQ(FormatStation(c.x, c.decimals, true, c.scale), c.text) << c.x;
    EXPECT_EQ(FormatStationSigned(c.x, c.decimals, true, c.scale), c.text) << c.x;
  }
}

// The plain form writes the kilometre count and then the metres with no separator: 1234567 gives
// "1" then "234.567", and 5100 gives "0" then "005.1".
TEST(Station, PlainForm) {
  const StationCase cases[] = {
      {1234567, 3, false, "1234.567"},     {5100, 1, false, "0005.1"},
      {-1234567, 3, false, "-1-234.567"},  // kilometres and metres each carry the sign
      {-5100, 1, false, "0-5.1"},          {5000, 0, false, "05"},
      {1234567000, -1, true, "1234.5670"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatStation(c.x, c.decimals, false, c.scale), c.text) << c.x;
}

// Here the kilometres come first in a width of three, and the metres follow an explicit + or -
// sign.
TEST(Station, SignedPlainForm) {
  const StationCase cases[] = {
      {1234567, 3, false, "  1+234.567"},
      {-1234567, 3, false, " -1-234.567"},
      {5100, -1, false, "  0+005.1"},
      {-5100, 1, false, "  0-005.1"},
      {1234567000, 2, true, "  1+234.57"},
      {12345678901.0, 0, false, "12345+679"},  // "%3d" widens for long kilometre counts
  };
  for (const auto& c : cases) EXPECT_EQ(FormatStationSigned(c.x, c.decimals, false, c.scale), c.text) << c.x;
}

// 3e15 gives 3e15 / 1000 / 1000 = 3e9 kilometres, beyond the int maximum 2147483647, so it is
// refused like NaN and the infinities.
TEST(Station, NonFiniteAndHugeValuesGiveTheEmptyText) {
  const double bad[] = {
      std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 1e300, -1e300,
      3e15};
  for (double x : bad) {
    for (bool prefix : {true, false}) {
      EXPECT_EQ(FormatStation(x, 3, prefix, false), "") << x;
      EXPECT_EQ(FormatStationSigned(x, 3, prefix, false), "") << x;
    }
    EXPECT_EQ(FormatStationMetres(x, true), "") << x;
  }
  EXPECT_EQ(FormatStationMetres(std::nan(""), false), "");
  // The largest kilometre count that fits still works.
  EXPECT_EQ(FormatStation(2147483647e6, 0, true, false), "STA. 2147483647K+0");
}

// FormatStationMetres takes metres directly and always writes four decimals. In the plain form
// 1e300 prints as a 1 with 300 zeros, a point and four decimals: 301 + 1 + 4 = 306 characters.
TEST(Station, MetresForm) {
  EXPECT_EQ(FormatStationMetres(1234.5678, true), "STA. 1K+234.5678");
  EXPECT_EQ(FormatStationMetres(-5.1, true), "STA.-0K+005.1000");
  EXPECT_EQ(FormatStationMetres(0, true), "STA. 0K+000.0000");
  EXPECT_EQ(FormatStationMetres(1234.5678, false), "1234.5678");
  EXPECT_EQ(FormatStationMetres(0, false), "");               // plain form is FormatDecimals: zero is blank
  EXPECT_EQ(FormatStationMetres(1e300, false).size(), 306u);  // no kilometres in the plain form
}

// FormatScaled divides by 1000 when its flag is set. Elevations use four decimals and blank out
// zero but keep their prefix, and FormatPercent multiplies by 100.
TEST(Station, ValueTexts) {
  EXPECT_EQ(FormatScaled(1234.5, -1, false), "1234.5");
  EXPECT_EQ(FormatScaled(1234.5, -1, true), "1.2345");
  EXPECT_EQ(FormatScaled(1234.5, 2, true), "1.23");
  EXPECT_EQ(FormatScaled(0, 2, false), "0.00");
  EXPECT_EQ(FormatScaledValue(1234.5, -1, true), FormatScaled(1234.5, -1, true));
  EXPECT_EQ(FormatScaledValue(-7.25, 1, false), FormatScaled(-7.25, 1, false));

  EXPECT_EQ(FormatElevation(12.5, true), "EL. 12.5000");
  EXPECT_EQ(FormatElevation(-3.25, false), "-3.2500");
  EXPECT_EQ(FormatElevation(0, true), "EL. ");  // zero is the empty text
  EXPECT_EQ(FormatElevation(0, false), "");

  EXPECT_EQ(FormatPercent(0.125, 1), "12.5");
  EXPECT_EQ(FormatPercent(1.0, 0), "100");
  EXPECT_EQ(FormatPrecision(2.5, 3), "2.500");
  EXPECT_EQ(FormatPrecision(0, 1), "0.0");
}

}  // namespace

/*
 * Tests the number text helpers with tables of inputs and expected texts. The cases cover rounding
 * ties, signs, zero of either sign, unusual precisions, NaN, infinity and the extreme longs.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "util/NumberText.h"

namespace {

TEST(NumberText, FormatFixedIsPrintfFixed) {
  EXPECT_EQ(FormatFixed(2.5, 3), "2.500");
  EXPECT_EQ(FormatFixed(5, 2), "5.00");
  EXPECT_EQ(FormatFixed(-5, 0), "-5");
  EXPECT_EQ(FormatFixed(2.5, 0), "2");  // the C library rounds exact ties to even
  EXPECT_EQ(FormatFixed(0.125, 2), "0.12");
  // Most helpers below give the empty text for zero; FormatFixed does not.
  EXPECT_EQ(FormatFixed(0.0, 1), "0.0");  // FormatFixed writes zero
  EXPECT_EQ(FormatFixed(-0.0, 1), "-0.0");
  EXPECT_EQ(FormatFixed(1.5, -4), "1.500000");  // negative precision: printf's default
  EXPECT_EQ(FormatFixed(1e20, 1), "100000000000000000000.0");
  EXPECT_EQ(FormatFixed(std::nan(""), 2), "nan");
  EXPECT_EQ(FormatFixed(-INFINITY, 2), "-inf");
}

TEST(NumberText, FormatOneDecimalTable) {
  const struct {
    double x;
    const char* text;
  } cases[] = {
      {2.96, "3"}, {2.94, "2.9"}, {-2.25, "-2.3"}, {0.04, "0"},  {0.0, ""},
      {-0.0, ""},  {0.05, "0.1"}, {-0.04, "-0"},   {12.0, "12"}, {1234.56, "1234.6"},
  };
  // Zero of either sign gives the empty text, but -0.04 gives "-0". A value that rounds to a whole
  // number loses its ".0", as 2.96 gives "3" and 12.0 gives "12".
  for (const auto& c : cases) EXPECT_EQ(FormatOneDecimal(c.x), c.text) << c.x;
}

TEST(NumberText, FormatDecimalsTable) {
  const struct {
    double x;
    int n;
    const char* text;
  } cases[] = {
      {1.26, -1, "1.3"},                          // automatic: rounded half-up first
      {1.96, -1, "2"},      {-1.25, -1, "-1.3"},  // the magnitude is rounded, then the sign put back
      {1.26, 1, "1.3"},     {1.25, 1, "1.2"},     // given decimals: the value reaches the formatting unrounded
      {2.0, 3, "2.000"},    {-2.5, 0, "-2"},     {0.0, 3, ""},
      {0.0, -1, ""},        {1.26, -2, "1.3"},  // below -1: automatic, never a broken format
      {1.96, INT_MIN, "2"},
  };
  // With 0 decimals, -2.5 gives "-2" because the value is not pre-rounded half-up; only the
  // automatic path rounds first.
  for (const auto& c : cases) EXPECT_EQ(FormatDecimals(c.x, c.n), c.text) << c.x << " " << c.n;
}

TEST(NumberText, FormatGroupedTable) {
  const struct {
    long v;
    const char* text;
  } cases[] = {
      {1234567, "1.234.567"}, {1000, "1.000"}, {999, "999"}, {-1234, "-1.234"}, {-1000, "-1.000"}, {0, ""}, {1, "1"},
      {100000, "100.000"},    {-12, "-12"},
  };
  // Groups of three digits are joined with a period, the sign stays before the first group, and
  // zero gives the empty text.
  for (const auto& c : cases) EXPECT_EQ(FormatGrouped(c.v), c.text) << c.v;
}

TEST(NumberText, FormatGroupedHandlesTheExtremeLongs) {
  // The expected texts assume a 64-bit long. LONG_MIN has no positive long of the same size, so
  // its case checks that the full magnitude is still written.
  static_assert(sizeof(long) == 8);
  EXPECT_EQ(FormatGrouped(LONG_MAX), "9.223.372.036.854.775.807");
  EXPECT_EQ(FormatGrouped(LONG_MIN), "-9.223.372.036.854.775.808");
}

TEST(NumberText, FormatRoundedUpGivesTheEmptyText) {
  // Any input gives the empty text.
  EXPECT_EQ(FormatRoundedUp(1.234, 2), "");
  EXPECT_EQ(FormatRoundedUp(0.0, 0), "");
}

TEST(NumberText, PadWithSpaces) {
  std::string s = "ab";
  // true adds the spaces at the front and false at the back; counts of zero or below change
  // nothing.
  PadWithSpaces(s, 3, true);
  EXPECT_EQ(s, "   ab");
  PadWithSpaces(s, 2, false);
  EXPECT_EQ(s, "   ab  ");
  PadWithSpaces(s, 0, true);
  PadWithSpaces(s, -5, false);
  EXPECT_EQ(s, "   ab  ");
}

}  // namespace

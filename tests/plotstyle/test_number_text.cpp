/*
 * Pins the plot style number parsers and formatters to C scanf and printf behaviour. Each parse
 * case gives the input, whether it succeeds and the value expected, and for integers how many
 * characters were consumed. A failed parse must leave the output variable at its prior sentinel.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "plotstyle/PsNumberText.h"

namespace {

// Overflow wraps modulo 2^32 rather than failing: 4294967296 − 3288334335 = 1006632961, so that
// text reads as −1006632961. Leading blanks count toward the characters used, and reading stops at
// the first non-digit, so "2.5" uses one character.
TEST(PsNumberText, IntegersReadLikeScanf) {
  struct Case {
    const char* text;
    bool ok;
    std::int32_t value;
    std::size_t used;
  } cases[] = {
      {"42", true, 42, 2},
      {"  -7x", true, -7, 4},
      {"+5", true, 5, 2},
      {"\t9=1", true, 9, 2},
      {"", false, 0, 0},
      {"abc", false, 0, 0},
      {"-", false, 0, 0},
      {"- 5", false, 0, 0},
      {"3288334335", true, -1006632961, 10},
      {"2.5", true, 2, 1},
      {"99999999999999999999", true, -1, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The sentinel 12345 shows whether a failed parse wrote to v.
    std::int32_t v = 12345;
    std::size_t used = 0;
    EXPECT_EQ(psParseInt(c.text, v, &used), c.ok);
    if (c.ok) {
      EXPECT_EQ(v, c.value);
      EXPECT_EQ(used, c.used);
    } else {
      EXPECT_EQ(v, 12345);
    }
  }
}

// In the C locale a comma is not a decimal point, so "1,5" reads as 1.0, while an out-of-range
// exponent such as 1e999 counts as failure.
TEST(PsNumberText, DoublesReadLikeScanfInTheCLocale) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"1.0", true, 1.0}, {" 0.25 in", true, 0.25}, {"+2.5", true, 2.5}, {"-0.5", true, -0.5}, {"1e3", true, 1000.0},
      {".5", true, 0.5},  {"1,5", true, 1.0},       {"", false, 0.0},    {"x1", false, 0.0},   {"1e999", false, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double v = -99.0;
    EXPECT_EQ(psParseDouble(c.text, v), c.ok);
    // On failure v must still hold the −99 sentinel.
    EXPECT_EQ(v, c.ok ? c.value : -99.0);
  }
}

TEST(PsNumberText, FormatsMatchPrintf) {
  EXPECT_EQ(psFormatFixed1(0.01), "0.0");
  EXPECT_EQ(psFormatFixed1(2.25), "2.2");  // ties go to even, as printf does
  EXPECT_EQ(psFormatFixed1(-1.0), "-1.0");
  EXPECT_EQ(psFormatFixed1(1e20), "100000000000000000000.0");
  EXPECT_EQ(psFormatGeneral(5.0), "5");
  EXPECT_EQ(psFormatGeneral(-1.0), "-1");
  EXPECT_EQ(psFormatGeneral(0.0001), "0.0001");
  // General format follows %g: it switches to an exponent below 1e-4 and keeps six significant
  // digits, so 123456789 gives 1.23457e+08.
  EXPECT_EQ(psFormatGeneral(0.00001), "1e-05");
  EXPECT_EQ(psFormatGeneral(123456789.0), "1.23457e+08");
  EXPECT_EQ(psFormatGeneral(std::nan("")), "nan");
}

}  // namespace

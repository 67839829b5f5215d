/*
 * Builds table texts on tessary::cfmt::Fixed, which keeps the point as the decimal mark. The sign
 * is split off first so that rounding works on the magnitude alone.
 */
#include "util/NumberText.h"

#include "util/CFormat.h"
#include "util/Rounding.h"

using tessary::cfmt::Fixed;

std::string FormatFixed(double x, int decimals) { return Fixed(x, decimals); }

std::string FormatFixed(int x, int decimals) { return Fixed(static_cast<double>(x), decimals); }

std::string FormatOneDecimal(double x) {
  if (x == 0.0) return std::string();
  const double sign = x < 0.0 ? -1.0 : 1.0;
  // Rounding the magnitude makes -2.25 round away from zero like 2.25, so both become 2.3.
  double m = RoundHalfUp(sign * x, 1);
  // A rounded value that is already whole, such as 2.96 rounded to 3.0, is written with no
  // decimals.
  std::string text = Fixed(m, RoundHalfUp(m, 0) == m ? 0 : 1);
  if (sign < 0.0) text.insert(0, 1, '-');
  return text;
}

std::string FormatDecimals(double x, int decimals) {
  if (x == 0.0) return std::string();
  const double sign = x < 0.0 ? -1.0 : 1.0;
  double m = sign * x;
  // Below -1 there is no valid count of decimals; it is taken as automatic like -1 rather than
  // building a broken format.
  if (decimals < 0) {
    m = RoundHalfUp(m, 1);
    // This is the same automatic choice as FormatOneDecimal: 2.96 gives "3" and 2.94 gives "2.9".
    decimals = RoundHalfUp(m, 0) == m ? 0 : 1;
  }
  std::string text = Fixed(m, decimals);
  if (sign < 0.0) text.insert(0, 1, '-');
  return text;
}

std::string FormatGrouped(long v) {
  if (v == 0) return std::string();
  // The magnitude is taken as unsigned so that the most negative long has one too.
  const unsigned long magnitude = v < 0 ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
  const std::string digits = std::to_string(magnitude);
  std::string text;
  text.reserve(digits.size() + digits.size() / 3 + 1);
  int counted = 0;
  // Walks the digits from the last one and puts a dot before every third digit counted from the
  // right, except at the front, so 1234567 becomes 1.234.567.
  for (std::size_t i = digits.size(); i-- > 0;) {
    text.insert(text.begin(), digits[i]);
    if (++counted % 3 == 0 && i > 0) text.insert(text.begin(), '.');
  }
  if (v < 0) text.insert(0, 1, '-');
  return text;
}

std::string FormatRoundedUp(double x, int n) {
  (void)RoundUp(x, n);
  return std::string();
}

void PadWithSpaces(std::string& text, int count, bool before) {
  if (count <= 0) return;
  const std::string spaces(static_cast<std::size_t>(count), ' ');
  if (before)
    text.insert(0, spaces);
  else
    text.append(spaces);
}

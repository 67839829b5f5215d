#include "util/CFormat.h"

#include <charconv>
#include <cmath>

namespace tessary::cfmt {

std::string Fixed(double value, int precision) {
  if (precision < 0) precision = 6;
  // Sign, up to 309 integer digits, the point and the decimals, with a little room to spare.
  std::string out(static_cast<std::size_t>(precision) + 320, '\0');
  auto r = std::to_chars(out.data(), out.data() + out.size(), value, std::chars_format::fixed, precision);
  if (r.ec != std::errc()) return std::string();
  out.resize(static_cast<std::size_t>(r.ptr - out.data()));
  return out;
}

std::string Int(long long v, int width) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string digits(buf, r.ptr);
  if (width > 0 && digits.size() < static_cast<std::size_t>(width))
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
  return digits;
}

}  // namespace tessary::cfmt

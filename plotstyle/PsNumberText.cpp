/*
 * Converts numbers to and from the table file's text with <charconv>, which ignores the process
 * locale, while keeping the sscanf and printf behaviour the header describes. Blanks and a leading
 * '+' are handled by hand before from_chars, and integers are added up by hand in 64 bits and then
 * cut to their low 32.
 */
#include "plotstyle/PsNumberText.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace {

// The blanks that sscanf skips in the C locale.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::size_t skipBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  return i;
}

std::string formatDouble(double value, std::chars_format fmt, int precision) {
  // Room for the longest fixed-point double (about 310 digits) with its decimals.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, value, fmt, precision);
  // A failed conversion yields "0" rather than an empty string, so a written key always has a
  // value.
  if (r.ec != std::errc()) return "0";
  return std::string(buf, r.ptr);
}

}  // namespace

std::string psFormatFixed1(double value) { return formatDouble(value, std::chars_format::fixed, 1); }

std::string psFormatGeneral(double value) { return formatDouble(value, std::chars_format::general, 6); }

bool psParseInt(std::string_view text, std::int32_t& value, std::size_t* used) {
  std::size_t i = skipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t digitsStart = i;
  std::uint64_t magnitude = 0;
  // The magnitude stops growing at 2^63 and is then cut to its low 32 bits, so "4294967297" gives
  // 1.
  constexpr std::uint64_t kSaturated = std::uint64_t(1) << 63;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    if (magnitude < kSaturated) magnitude = magnitude * 10 + static_cast<unsigned>(text[i] - '0');
    if (magnitude > kSaturated) magnitude = kSaturated;
    ++i;
  }
  if (i == digitsStart) return false;
  // Like strtol: too large a value stays at the largest of its sign.
  if (!negative && magnitude == kSaturated) --magnitude;
  // Two's complement by hand: "-5" has magnitude 5, bits 0xFFFFFFFFFFFFFFFB, and its low 32 bits
  // read back as -5.
  const std::uint64_t bits = negative ? (~magnitude + 1) : magnitude;
  value = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
  if (used) *used = i;
  return true;
}

bool psParseDouble(std::string_view text, double& value, std::size_t* used) {
  std::size_t i = skipBlanks(text);
  // from_chars takes no '+'; sscanf does.
  if (i + 1 < text.size() && text[i] == '+' && text[i + 1] != '-') ++i;
  double parsed = 0.0;
  auto r = std::from_chars(text.data() + i, text.data() + text.size(), parsed, std::chars_format::general);
  if (r.ec != std::errc()) return false;
  value = parsed;
  if (used) *used = static_cast<std::size_t>(r.ptr - text.data());
  return true;
}

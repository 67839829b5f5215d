// Feeds arbitrary bytes to the utility library's readers (data-file lines, sections, archived
// doubles) and, read as numbers, to its number and station texts.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "util/LineSplit.h"
#include "util/NumberText.h"
#include "util/SerializeDouble.h"
#include "util/Station.h"

namespace {

double DoubleAt(const std::uint8_t* data, std::size_t size, std::size_t at) {
  double d = 0.0;
  if (at + sizeof d <= size) std::memcpy(&d, data + at, sizeof d);
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const char separator = static_cast<char>(data[0]);
  const std::string marker(1, static_cast<char>(data[1]));
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<std::string> fields;
  for (const std::string& line : lines) SplitLine(fields, line, separator, marker);
  if (!lines.empty()) {
    const LineRange r = FindSection(lines, lines.front());
    if (r.first < 0 || r.last > static_cast<int>(lines.size())) __builtin_trap();
  }

  std::stringbuf sb(text, std::ios::in | std::ios::binary);
  CArchive ar(&sb, CArchive::load, 16 + data[0] % 64);
  double d = 0.0;
  while (ar.Good()) SerializeDouble(ar, &d);

  // Decimal counts stay small: the texts grow with the count the caller asks for.
  const int decimals = static_cast<int>(data[1] % 24) - 3;
  for (std::size_t at = 2; at + 8 <= size && at < 2 + 8 * 16; at += 8) {
    const double x = DoubleAt(data, size, at);
    FormatOneDecimal(x);
    FormatDecimals(x, decimals);
    FormatStation(x, decimals, data[0] & 1, data[0] & 2);
    FormatStationSigned(x, decimals, data[0] & 4, data[0] & 8);
    FormatStationMetres(x, data[0] & 16);
    long v = 0;
    std::memcpy(&v, data + at, sizeof v);
    FormatGrouped(v);
  }
  return 0;
}

/*
 * Splits data-file lines into trimmed fields, and finds bracketed sections by scanning a vector of
 * lines.
 */
#include "util/LineSplit.h"

namespace {

constexpr const char* kWhiteSpace = " \t\n\v\f\r";

std::string Trimmed(const std::string& s) {
  const auto begin = s.find_first_not_of(kWhiteSpace);
  if (begin == std::string::npos) return std::string();
  const auto end = s.find_last_not_of(kWhiteSpace);
  return s.substr(begin, end - begin + 1);
}

}  // namespace

bool SplitLine(std::vector<std::string>& fields, std::string line, char separator, const std::string& commentMarker) {
  const auto comment = line.find(commentMarker);
  // An empty marker is found at position 0, so the whole line is erased.
  if (comment != std::string::npos) line.erase(comment);
  // Only the space character counts as blank here, as the data files are written.
  if (line.find_first_not_of(' ') == std::string::npos) return false;

  fields.clear();
  for (;;) {
    // Each separator ends one field. With ',', "a, b,,c" gives a, b, an empty field and c, and a
    // trailing separator adds a final empty field.
    const auto pos = line.find(separator);
    if (pos == std::string::npos) {
      fields.push_back(Trimmed(line));
      break;
    }
    fields.push_back(Trimmed(line.substr(0, pos)));
    line.erase(0, pos + 1);
  }
  return true;
}

LineRange FindSection(const std::vector<std::string>& lines, const std::string& name) {
  const int count = static_cast<int>(lines.size());
  int head = -1;
  for (int i = 0; i < count; ++i) {
    // A plain substring match: the first line that contains name anywhere becomes the head.
    if (lines[static_cast<std::size_t>(i)].find(name) != std::string::npos) {
      head = i;
      break;
    }
  }
  if (head < 0) return LineRange{count, count};

  LineRange range{head + 1, count - 1};
  for (int i = range.first; i < count; ++i) {
    const std::string& line = lines[static_cast<std::size_t>(i)];
    // The scan stops at the first later line holding both brackets; with no such line, the section
    // runs to the last line.
    if (line.find('[') != std::string::npos && line.find(']') != std::string::npos) {
      range.last = i - 1;
      break;
    }
  }
  return range;
}

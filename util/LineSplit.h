#pragma once

// Splitting the lines of simple text data files into fields, and finding named sections in them.

#include <string>
#include <vector>

// First and last index of a range of lines, both inclusive.
struct LineRange {
  int first = 0;
  int last = 0;
};

// Cuts the line before the first occurrence of commentMarker (an empty marker cuts everything),
// then splits it at separator into trimmed fields. A line that is empty or only spaces after the
// cut gives false and leaves fields untouched.
bool SplitLine(std::vector<std::string>& fields, std::string line, char separator, const std::string& commentMarker);

// The lines after the first line that contains name, up to the line before the next one that holds
// both '[' and ']'. A missing name gives first = last = the number of lines; an empty section gives
// last = first - 1.
LineRange FindSection(const std::vector<std::string>& lines, const std::string& name);

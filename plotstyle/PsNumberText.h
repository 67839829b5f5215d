#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Number text of plot style table files, independent of the process locale: the file always
// uses a '.' decimal point, whatever LC_NUMERIC says.

// As printf "%.1f" in the C locale.
std::string psFormatFixed1(double value);
// As printf "%g" in the C locale.
std::string psFormatGeneral(double value);

// As sscanf "%d": leading blanks skipped, an optional sign, decimal digits; values beyond 32 bits
// keep their low 32 bits. False when no digit follows. *used (optional) gets the characters read.
bool psParseInt(std::string_view text, std::int32_t& value, std::size_t* used = nullptr);
// As sscanf "%lf" in the C locale: leading blanks skipped, then a decimal number. False when no
// number follows or it is out of range.
bool psParseDouble(std::string_view text, double& value, std::size_t* used = nullptr);

#pragma once

// printf-style conversions for the number texts, written without the C library's printf so that
// the process locale can never change the decimal mark.

#include <string>

namespace tessary::cfmt {

// "%.*f": fixed notation with the C library's rounding of the last digit; a negative precision
// means the default of six decimals, as printf takes it.
std::string Fixed(double value, int precision);

// "%*d" / "%ld": the decimal digits of v, right-aligned with spaces to at least width characters.
std::string Int(long long v, int width = 0);

}  // namespace tessary::cfmt

#pragma once

// Number texts for engineering tables and reports. The point is always the decimal mark, whatever
// the process locale; zero is written as the empty text where said, so that zero cells stay blank;
// a negative number is "-" followed by the text of its magnitude.

#include <string>

// "%.*f": FormatFixed(2.5, 3) is "2.500"; a negative count of decimals means six, as in printf.
std::string FormatFixed(double x, int decimals);
std::string FormatFixed(int x, int decimals);

// At most one decimal, rounded half-up: 2.96 gives "3", 2.94 "2.9", -2.25 "-2.3", 0.04 "0" and
// 0 the empty text.
std::string FormatOneDecimal(double x);

// decimals digits after the point; -1 (or any other negative count) picks 0 or 1 decimal after
// rounding half-up to one decimal. Zero gives the empty text.
std::string FormatDecimals(double x, int decimals);

// Digits in groups of three separated by ".": 1234567 gives "1.234.567"; zero the empty text.
std::string FormatGrouped(long v);

// Rounds x up to n decimals; no text form is defined for it, so the text is empty.
std::string FormatRoundedUp(double x, int n);

// Puts count spaces before text (before true) or after it; a count of 0 or less adds nothing.
void PadWithSpaces(std::string& text, int count, bool before);

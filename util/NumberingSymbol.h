#pragma once

// Enclosed numbering characters for numbered items.

#include <string>

// style 0: ① to ⑮; 1: ⓐ to ⓩ; 2: ⒜ to ⒵; 3: ㉮ to ㉻ (가 to 하); 4: ㉠ to ㉭ (ㄱ to ㅎ);
// 5: ㈀ to ㈍ (ㄱ to ㅎ). n starts at 1; a style above 5 or a number outside the style's range
// gives the decimal number.
std::string NumberingSymbol(int n, unsigned int style);

/*
 * Picks an enclosed numbering character by slicing a fixed-width UTF-8 table, and falls back to
 * plain digits otherwise.
 */
#include "util/NumberingSymbol.h"

#include <array>
#include <string_view>

#include "util/CFormat.h"

namespace {

// Each style's characters in order, as one UTF-8 text; all are three bytes long.
constexpr std::array<std::string_view, 6> kStyles = {
    "①②③④⑤⑥⑦⑧⑨⑩⑪⑫⑬⑭⑮",
    "ⓐⓑⓒⓓⓔⓕⓖⓗⓘⓙⓚⓛⓜⓝⓞⓟⓠⓡⓢⓣⓤⓥⓦⓧⓨⓩ",
    "⒜⒝⒞⒟⒠⒡⒢⒣⒤⒥⒦⒧⒨⒩⒪⒫⒬⒭⒮⒯⒰⒱⒲⒳⒴⒵",
    "㉮㉯㉰㉱㉲㉳㉴㉵㉶㉷㉸㉹㉺㉻",
    "㉠㉡㉢㉣㉤㉥㉦㉧㉨㉩㉪㉫㉬㉭",
    "㈀㈁㈂㈃㈄㈅㈆㈇㈈㈉㈊㈋㈌㈍",
};
constexpr std::size_t kCharBytes = 3;
// Ties each table's byte length to the character count the header promises, so a changed table
// fails to compile.
static_assert(kStyles[0].size() == 15 * kCharBytes && kStyles[1].size() == 26 * kCharBytes &&
              kStyles[2].size() == 26 * kCharBytes && kStyles[3].size() == 14 * kCharBytes &&
              kStyles[4].size() == 14 * kCharBytes && kStyles[5].size() == 14 * kCharBytes);

}  // namespace

std::string NumberingSymbol(int n, unsigned int style) {
  if (style < kStyles.size() && n >= 1) {
    const std::string_view chars = kStyles[style];
    const std::size_t index = static_cast<std::size_t>(n) - 1;
    // n = 2 in style 0 takes bytes 3 to 5, the second character.
    if (index < chars.size() / kCharBytes) return std::string(chars.substr(index * kCharBytes, kCharBytes));
  }
  // Zero, negative and out-of-range numbers come out as plain digits with no padding.
  return tessary::cfmt::Int(n);
}

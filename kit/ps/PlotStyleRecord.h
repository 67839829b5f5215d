#pragma once

#include <cstdint>

// The plotting properties of one plot style, named by their keys in the table file's text.
// Every record built from scratch starts from these defaults.
struct PlotStyleRecord {
  // Bits 24-31 the colour method (0xC2: explicit red-green-blue), then red, green, blue.
  // Pure white stands for the object's own colour.
  std::uint32_t color = 0xC2FFFFFF;
  // Bit 0: dither; bit 1: grayscale; bit 2: the style's own colour applies.
  std::int16_t color_policy = 0;
  bool adaptive_linetype = false;
  std::int16_t screen = 100;
  std::int16_t physical_pen_number = -1;
  std::int16_t virtual_pen_number = -1;
  std::int16_t linetype = 31;    // "Use object linetype"
  std::int16_t fill_style = 73;  // 64 + position; 73 is "Use object fill style"
  std::int16_t end_style = 4;    // "Use object end style"
  std::int16_t join_style = 5;   // 4 and up: "Use object join style"
  double linepattern_size = 0.0;
  // k >= 1: the table's custom lineweight k - 1; 0: the editor list's leading entry; -1: none.
  double lineweight = -1.0;

  friend bool operator==(const PlotStyleRecord&, const PlotStyleRecord&) = default;
};

inline constexpr std::uint32_t kPsColorMethodRgb = 0xC2000000u;
inline constexpr std::int16_t kPsColorPolicyDither = 1;
inline constexpr std::int16_t kPsColorPolicyGrayscale = 2;
inline constexpr std::int16_t kPsColorPolicyOwnColor = 4;

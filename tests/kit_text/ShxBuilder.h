#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Builds compiled SHX files in memory, byte by byte as the format lays them out.
namespace shxbuild {

using Program = std::vector<std::uint8_t>;

inline void u16(std::string& s, unsigned v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
inline void u32(std::string& s, std::uint32_t v) {
  u16(s, v & 0xFFFF);
  u16(s, v >> 16);
}
inline std::string def(const std::string& name, const Program& p) {
  std::string d = name;
  d += '\0';
  for (auto b : p) d += char(b);
  return d;
}
inline Program info(unsigned above, unsigned below, unsigned modes = 0) {
  return {std::uint8_t(above), std::uint8_t(below), std::uint8_t(modes), 0};
}

// A shape file (or text font when an info shape 0 is given). Modes 2: the font has vertical forms.
inline std::string shapes(const std::vector<std::pair<unsigned, Program>>& list, const std::string& fontName = "TEST",
                          unsigned above = 4, unsigned below = 1, unsigned modes = 0) {
  std::vector<std::pair<unsigned, std::string>> defs;
  defs.emplace_back(0, def(fontName, info(above, below, modes)));
  for (auto& [code, p] : list) defs.emplace_back(code, def("S" + std::to_string(code), p));
  std::string s = "AutoCAD-86 shapes 1.0\r\n\x1a";
  u16(s, 0);
  u16(s, defs.back().first);
  u16(s, unsigned(defs.size()));
  for (auto& [code, d] : defs) {
    u16(s, code);
    u16(s, unsigned(d.size()));
  }
  for (auto& [code, d] : defs) s += d;
  return s;
}

// A big font with lead-byte ranges; codes are the two bytes of a character (lead byte high).
inline std::string bigFont(const std::vector<std::pair<unsigned, Program>>& list,
                           const std::vector<std::pair<unsigned, unsigned>>& ranges, unsigned above = 8) {
  std::vector<std::pair<unsigned, std::string>> defs;
  defs.emplace_back(0, def("BIG", {std::uint8_t(above), 0, 0, 0, 0}));
  for (auto& [code, p] : list) defs.emplace_back(code, def("", p));
  std::string s = "AutoCAD-86 bigfont 1.0\r\n\x1a";
  u16(s, 8);
  u16(s, unsigned(defs.size()) + 1);  // one empty slot as real files have
  u16(s, unsigned(ranges.size()));
  for (auto& [a, b] : ranges) {
    u16(s, a);
    u16(s, b);
  }
  std::uint32_t offset = std::uint32_t(s.size() + (defs.size() + 1) * 8);
  for (auto& [code, d] : defs) {
    u16(s, code);
    u16(s, unsigned(d.size()));
    u32(s, offset);
    offset += std::uint32_t(d.size());
  }
  u16(s, 0);
  u16(s, 0);
  u32(s, 0);
  for (auto& [code, d] : defs) s += d;
  return s;
}

// A unifont: codes are Unicode values.
inline std::string uniFont(const std::vector<std::pair<unsigned, Program>>& list, unsigned above = 4,
                           unsigned below = 1) {
  std::string s = "AutoCAD-86 unifont 1.0\r\n\x1a";
  u32(s, std::uint32_t(list.size() + 1));
  std::string head = def("UNI", {std::uint8_t(above), std::uint8_t(below), 0, 0, 0, 0});
  u16(s, unsigned(head.size()));
  s += head;
  for (auto& [code, p] : list) {
    std::string d = def("", p);
    u16(s, code);
    u16(s, unsigned(d.size()));
    s += d;
  }
  return s;
}

// 'L': a vertical stroke down from the top and a foot to the right; advance 4.
inline Program letterL() { return {2, 0x44, 1, 0x4C, 0x30, 2, 0x10, 0}; }
// 'L' of a font with vertical forms: upright as letterL(); in vertical text it starts at the top
// centre of its cell (two units right of the stem) and ends eight units lower (code 14 commands).
inline Program letterLDual() { return {2, 14, 8, 0xFE, 0xFC, 0x44, 1, 0x4C, 0x30, 2, 0x10, 14, 8, 0xFE, 0xFC, 0}; }
// A font of letterLDual() and a space, with vertical forms.
inline std::string dualFont() { return shapes({{'L', letterLDual()}, {' ', {2, 0x40, 0}}}, "DUAL", 4, 1, 2); }
// A square box of side 8 at the origin; advance 10 (for big font cells of height 8).
inline Program box8() { return {1, 0x80, 0x84, 0x88, 0x8C, 2, 0xA0, 0}; }

}  // namespace shxbuild

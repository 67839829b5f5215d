#include "kit/dwg/DwgCrc.h"

#include <array>

namespace {

// The table is the reflected CRC-16 with polynomial 0xA001; built once rather than spelled out.
std::array<std::uint16_t, 256> makeTable() {
  std::array<std::uint16_t, 256> t{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xA001u : (c >> 1);
    t[i] = static_cast<std::uint16_t>(c);
  }
  return t;
}

}  // namespace

std::uint16_t dwgCrc8(std::uint16_t seed, const std::uint8_t* data, std::size_t size) {
  static const std::array<std::uint16_t, 256> table = makeTable();
  unsigned dx = seed;
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned al = (data[i] ^ dx) & 0xFF;
    dx = (dx >> 8) & 0xFF;
    dx ^= table[al];
  }
  return static_cast<std::uint16_t>(dx);
}

#include "kit/dwg/DwgCrc.h"

#include <array>

namespace {

// The table is the reflected CRC-16 with polynomial 0xA001; built once rather than spelled out.
// Tables 1 to 7 advance a byte's share of the CRC by that many more bytes, so eight bytes take
// eight lookups and no carried dependency between them (objects are checked as they are read).
using CrcTables = std::array<std::array<std::uint16_t, 256>, 8>;

CrcTables makeTables() {
  CrcTables t{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xA001u : (c >> 1);
    t[0][i] = static_cast<std::uint16_t>(c);
  }
  for (unsigned k = 1; k < 8; ++k)
    for (unsigned i = 0; i < 256; ++i)
      t[k][i] = static_cast<std::uint16_t>((t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF]);
  return t;
}

}  // namespace

std::uint16_t dwgCrc8(std::uint16_t seed, const std::uint8_t* data, std::size_t size) {
  static const CrcTables t = makeTables();
  unsigned crc = seed;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    const std::uint8_t* p = data + i;
    crc = t[7][(p[0] ^ crc) & 0xFF] ^ t[6][(p[1] ^ (crc >> 8)) & 0xFF] ^ t[5][p[2]] ^ t[4][p[3]] ^ t[3][p[4]] ^
          t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
  }
  for (; i < size; ++i) crc = (crc >> 8) ^ t[0][(data[i] ^ crc) & 0xFF];
  return static_cast<std::uint16_t>(crc);
}

#pragma once

#include <cstddef>
#include <cstdint>

// The 16-bit table CRC of R13-R2000 files (polynomial 0xA001 form, table starting 0x0000, 0xC0C1,
// ...). Accumulates: pass the previous result as seed to continue over more bytes.
std::uint16_t dwgCrc8(std::uint16_t seed, const std::uint8_t* data, std::size_t size);

// The seed the format uses for most of its sections.
constexpr std::uint16_t kDwgCrcSeed = 0xC0C1;

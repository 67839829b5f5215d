#pragma once

#include <cstdint>

// Fixed parts of the .ctb/.stb file head.
inline constexpr char kPsCtbHead[] = "PIAFILEVERSION_2.0,CTBVER1,compress\r\npmzlibcodec";
inline constexpr char kPsStbHead[] = "PIAFILEVERSION_2.0,STBVER1,compress\r\npmzlibcodec";
// A named-style table converted from a colour-dependent one, with the ACI table it came from.
inline constexpr char kPsTtbHead[] = "PIAFILEVERSION_2.0,TTBVER1,compress\r\npmzlibcodec";
inline constexpr std::uint32_t kPsHeadTextSize = 48;
// Bytes 48-51 hold the Adler-32 of the compressed body, little-endian, as every table other programs
// write does; the reader ignores them, so tables with any value there still read.
inline constexpr std::uint32_t kPsChecksumOffset = 48;
inline constexpr std::uint32_t kPsTextLengthOffset = 52;
inline constexpr std::uint32_t kPsHeadSize = 60;

static_assert(sizeof kPsCtbHead - 1 == kPsHeadTextSize && sizeof kPsStbHead - 1 == kPsHeadTextSize &&
              sizeof kPsTtbHead - 1 == kPsHeadTextSize);

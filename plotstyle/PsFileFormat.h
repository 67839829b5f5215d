#pragma once

#include <cstdint>

// Fixed parts of the .ctb/.stb file head.
inline constexpr char kPsCtbHead[] = "PIAFILEVERSION_2.0,CTBVER1,compress\r\npmzlibcodec";
inline constexpr char kPsStbHead[] = "PIAFILEVERSION_2.0,STBVER1,compress\r\npmzlibcodec";
inline constexpr std::uint32_t kPsHeadTextSize = 48;
inline constexpr std::uint8_t kPsCtbMark[4] = {0x31, 0xB1, 0x48, 0x49};
inline constexpr std::uint8_t kPsStbMark[4] = {0x20, 0x2E, 0x5A, 0x74};
inline constexpr std::uint32_t kPsTextLengthOffset = 52;
inline constexpr std::uint32_t kPsHeadSize = 60;

static_assert(sizeof kPsCtbHead - 1 == kPsHeadTextSize && sizeof kPsStbHead - 1 == kPsHeadTextSize);

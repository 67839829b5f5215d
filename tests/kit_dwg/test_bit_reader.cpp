#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "kit/base/OdError.h"
#include "kit/dwg/DwgBitReader.h"
#include "kit/dwg/DwgCrc.h"

namespace {

// Packs a string of '0'/'1' (MSB first), padding the last byte with zeros.
std::vector<std::uint8_t> bits(const std::string& s) {
  std::vector<std::uint8_t> out((s.size() + 7) / 8, 0);
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] == '1') out[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
  return out;
}

int codeOf(const OdError& e) { return e.code(); }

}  // namespace

TEST(DwgBitReader, BitShortsOfTheFormatExample) {
  const auto data = bits("0000000001000000011011010000111110");
  DwgBitReader r(data.data(), data.size());
  EXPECT_EQ(r.BS(), 257);
  EXPECT_EQ(r.BS(), 0);
  EXPECT_EQ(r.BS(), 256);
  EXPECT_EQ(r.BS(), 15);
  EXPECT_EQ(r.BS(), 0);
}

TEST(DwgBitReader, BitLongsOfTheFormatExample) {
  const auto data = bits("000000000100000001000000000000000010010000111110");
  DwgBitReader r(data.data(), data.size());
  EXPECT_EQ(r.BL(), 257);
  EXPECT_EQ(r.BL(), 0);
  EXPECT_EQ(r.BL(), 15);
  EXPECT_EQ(r.BL(), 0);
}

TEST(DwgBitReader, ModularNumbers) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::int64_t value;
    bool isSigned;
  };
  const Case cases[] = {
      {{0x82, 0x24}, 4610, false}, {{0xE9, 0x97, 0xE6, 0x35}, 112823273, false},
      {{0x85, 0x4B}, -1413, true}, {{0x05}, 5, true},
      {{0x7F}, 127, false},
  };
  for (const Case& c : cases) {
    DwgBitReader r(c.bytes.data(), c.bytes.size());
    const std::int64_t v = c.isSigned ? r.MCs() : static_cast<std::int64_t>(r.MCu());
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(r.bitsLeft(), 0u);
  }
  const std::uint8_t ms[] = {0x31, 0xF4, 0x8D, 0x00};
  DwgBitReader r(ms, sizeof ms);
  EXPECT_EQ(r.MS(), 4650033u);
}

TEST(DwgBitReader, DoublesWithDefaultsAndShortForms) {
  // 01 -> 1.0, 10 -> 0.0, then DD code 00 keeps the default, DD code 11 reads a raw double.
  std::string s =
      "01"
      "10"
      "00"
      "11";
  const double v = 2.5;
  std::uint64_t raw;
  std::memcpy(&raw, &v, 8);
  for (int i = 0; i < 8; ++i)
    for (int b = 7; b >= 0; --b) s += ((raw >> (8 * i + b)) & 1) ? '1' : '0';
  const auto data = bits(s);
  DwgBitReader r(data.data(), data.size());
  EXPECT_EQ(r.BD(), 1.0);
  EXPECT_EQ(r.BD(), 0.0);
  EXPECT_EQ(r.DD(7.0), 7.0);
  EXPECT_EQ(r.DD(7.0), 2.5);
}

TEST(DwgBitReader, NonFiniteDoublesReadAsZeroAndAreCounted) {
  // A raw NaN, a bit double holding +infinity, a DD whose patched low bytes make it NaN, then 2.5.
  auto rawBits = [](double v) {
    std::uint64_t raw;
    std::memcpy(&raw, &v, 8);
    std::string out;
    for (int i = 0; i < 8; ++i)
      for (int b = 7; b >= 0; --b) out += ((raw >> (8 * i + b)) & 1) ? '1' : '0';
    return out;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // DD code 01 replaces the low four bytes of the default (infinity) with 1: a NaN.
  std::string s =
      rawBits(std::nan("")) + "00" + rawBits(inf) + "01" + "10000000" + std::string(24, '0') + "00" + rawBits(2.5);
  const auto data = bits(s);
  DwgBitReader r(data.data(), data.size());
  EXPECT_EQ(r.RD(), 0.0);
  EXPECT_EQ(r.BD(), 0.0);
  EXPECT_EQ(r.DD(inf), 0.0);
  EXPECT_EQ(r.nonFiniteCount(), 3u);
  EXPECT_EQ(r.BD(), 2.5);
  EXPECT_EQ(r.nonFiniteCount(), 3u);
}

TEST(DwgBitReader, ThicknessAndExtrusionShortFormsFrom2000) {
  const auto data = bits("11");
  DwgBitReader r2000(data.data(), data.size(), DwgVersion::kR2000);
  EXPECT_EQ(r2000.BT(), 0.0);
  const DwgPoint3 e = r2000.BE();
  EXPECT_EQ(e.z, 1.0);
  // Before 2000 thickness is a plain bit double (code 01: 1.0).
  const auto r14bits = bits("01");
  DwgBitReader r14(r14bits.data(), r14bits.size(), DwgVersion::kR14);
  EXPECT_EQ(r14.BT(), 1.0);
}

TEST(DwgBitReader, HandleReferencesAbsoluteAndRelative) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::uint64_t owner;
    std::uint8_t code;
    std::uint64_t value;
  };
  const Case cases[] = {
      {{0x52, 0x05, 0xE7}, 0, 5, 0x5E7},  // the layer reference of the format's example
      {{0x51, 0x0F}, 0, 5, 0x0F},        {{0x60}, 0x100, 6, 0x101},        {{0x80}, 0x100, 8, 0xFF},
      {{0xA1, 0x10}, 0x100, 0xA, 0x110}, {{0xC1, 0x10}, 0x100, 0xC, 0xF0},
  };
  for (const Case& c : cases) {
    DwgBitReader r(c.bytes.data(), c.bytes.size());
    const DwgHandleRef h = r.H(c.owner);
    EXPECT_EQ(h.code, c.code);
    EXPECT_EQ(h.value, c.value);
  }
}

TEST(DwgBitReader, HandlesOfEveryLengthAtEveryBitOffsetNearAndFarFromTheEnd) {
  // Code 5 and 0 to 8 bytes 0x81, 0x82, ...; then bits that must stay unread.
  for (unsigned counter = 0; counter <= 8; ++counter)
    for (unsigned offset = 0; offset < 8; ++offset)
      for (unsigned after : {0u, 3u, 64u}) {
        SCOPED_TRACE(::testing::Message() << counter << " bytes at bit " << offset << ", " << after << " bits after");
        std::string s(offset, '1');
        std::uint64_t value = 0;
        std::vector<std::uint8_t> handle = {static_cast<std::uint8_t>(0x50 | counter)};
        for (unsigned i = 0; i < counter; ++i) {
          handle.push_back(static_cast<std::uint8_t>(0x81 + i));
          value = (value << 8) | handle.back();
        }
        for (std::uint8_t b : handle)
          for (int k = 7; k >= 0; --k) s += ((b >> k) & 1) ? '1' : '0';
        s += std::string(after, '1');
        const auto data = bits(s);
        DwgBitReader r(data.data(), data.size(), 0, s.size(), DwgVersion::kR2000);
        r.skipBits(offset);
        const DwgHandleRef h = r.H();
        EXPECT_EQ(h.code, 5);
        EXPECT_EQ(h.value, value);
        EXPECT_EQ(r.bitPos(), offset + 8 * handle.size());
      }
}

TEST(DwgBitReader, TextDropsTrailingNuls) {
  // BS length 4 (code 01 + byte), then "ab\0\0".
  std::string s =
      "01"
      "00000100";
  for (char ch : std::string("ab\0\0", 4))
    for (int b = 7; b >= 0; --b) s += ((static_cast<unsigned char>(ch) >> b) & 1) ? '1' : '0';
  const auto data = bits(s);
  DwgBitReader r(data.data(), data.size());
  EXPECT_EQ(r.TV(), "ab");
}

TEST(DwgBitReader, ReadingPastTheWindowRaisesEndOfFile) {
  const std::uint8_t data[] = {0xFF, 0xFF, 0xFF, 0xFF};
  // A window of 12 bits: a raw short (16 bits) does not fit, whatever lies beyond.
  DwgBitReader r(data, sizeof data, 0, 12, DwgVersion::kR2000);
  try {
    r.RS();
    FAIL() << "no error";
  } catch (const OdError& e) {
    EXPECT_EQ(codeOf(e), 29);
  }
  // Texts whose length claims more bytes than there are, or a negative length.
  const auto text = bits(
      "00"
      "0000000000000001"
      "0100000101000010");
  DwgBitReader t(text.data(), text.size());
  EXPECT_THROW(t.TV(), OdError);
  const auto negative = bits(
      "00"
      "1111111111111111");
  DwgBitReader n(negative.data(), negative.size());
  EXPECT_THROW(n.TV(), OdError);
  // A handle counter over 8 bytes is impossible.
  const std::uint8_t longHandle[] = {0x59, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  DwgBitReader h(longHandle, sizeof longHandle);
  EXPECT_THROW(h.H(), OdError);
  // Seeking beyond the end is refused too.
  DwgBitReader s(data, sizeof data);
  EXPECT_THROW(s.seekBit(33), OdError);
}

TEST(DwgBitReader, RawValuesAtEveryBitOffsetEndingAtTheBuffersLastBit) {
  const std::uint8_t bytes[] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0x00, 0x00,
                                0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F, 'x',  'y'};
  for (unsigned offset = 0; offset < 8; ++offset) {
    SCOPED_TRACE(offset);
    std::string s(offset, '1');
    for (std::uint8_t b : bytes)
      for (int k = 7; k >= 0; --k) s += ((b >> k) & 1) ? '1' : '0';
    // The buffer ends right after the data: an unaligned read must not look past it.
    const auto data = bits(s);
    DwgBitReader r(data.data(), data.size(), 0, s.size(), DwgVersion::kR2000);
    r.skipBits(offset);
    EXPECT_EQ(r.RL(), 0x78563412);
    EXPECT_EQ(r.RS(), std::int16_t(0xBC9A));
    EXPECT_EQ(r.RD(), 1.0);
    std::uint8_t tail[2] = {};
    r.rawBytes(tail, 2);
    EXPECT_EQ(tail[0], 'x');
    EXPECT_EQ(tail[1], 'y');
    EXPECT_THROW(r.rawBytes(tail, 1), OdError);
  }
}

TEST(DwgCrc, AccumulatesAndDependsOnTheSeed) {
  const std::uint8_t data[] = {1, 2, 3, 4, 5, 6, 7, 8};
  const std::uint16_t whole = dwgCrc8(kDwgCrcSeed, data, sizeof data);
  const std::uint16_t part = dwgCrc8(dwgCrc8(kDwgCrcSeed, data, 3), data + 3, 5);
  EXPECT_EQ(whole, part);
  EXPECT_NE(whole, dwgCrc8(0, data, sizeof data));
  EXPECT_EQ(dwgCrc8(0x1234, data, 0), 0x1234);
}

// The CRC is taken eight bytes at a time with a byte-wise tail: every length and alignment gives
// the bit-by-bit CRC of the polynomial, and the standard check string its known value.
TEST(DwgCrc, MatchesTheBitwiseCrcAtEveryLengthAndAlignment) {
  auto bitwise = [](std::uint16_t seed, const std::uint8_t* p, std::size_t n) {
    unsigned c = seed;
    for (std::size_t i = 0; i < n; ++i) {
      c ^= p[i];
      for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xA001u : (c >> 1);
    }
    return static_cast<std::uint16_t>(c);
  };
  std::uint8_t bytes[96];
  for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
  for (std::size_t offset = 0; offset < 8; ++offset)
    for (std::size_t n = 0; n + offset <= sizeof bytes; ++n)
      for (std::uint16_t seed : {std::uint16_t(0), kDwgCrcSeed})
        ASSERT_EQ(dwgCrc8(seed, bytes + offset, n), bitwise(seed, bytes + offset, n))
            << "offset " << offset << ", " << n << " bytes, seed " << seed;
  const char check[] = "123456789";
  EXPECT_EQ(dwgCrc8(0, reinterpret_cast<const std::uint8_t*>(check), 9), 0xBB3D);
}

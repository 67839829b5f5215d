/*
 * Builds a bit stream most significant bit first, layering fixed-width values (RC, RS, RL, RD) and
 * bit-coded ones (BS, BL, BD, TV, H) on bit(). Raw multi-byte values go low byte first. Bit-coded
 * values always take the 00 code and the full raw value, never the short forms.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Writes the bit-coded values the reader reads (2000 forms), for objects made in tests.
class DwgBitWriter {
public:
  void bit(bool b) {
    // A zero byte is appended at each byte boundary, so back() is always the byte being filled.
    if (m_bits % 8 == 0) m_bytes.push_back(0);
    if (b) m_bytes.back() |= static_cast<std::uint8_t>(0x80 >> (m_bits % 8));
    ++m_bits;
  }
  void bits(std::uint64_t v, int count) {
    for (int i = count - 1; i >= 0; --i) bit((v >> i) & 1);
  }
  void RC(std::uint8_t v) { bits(v, 8); }
  void RS(std::int16_t v) {
    RC(static_cast<std::uint8_t>(v));
    RC(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8));
  }
  void RL(std::int32_t v) {
    for (int i = 0; i < 4; ++i) RC(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
  }
  void RD(double v) {
    std::uint8_t b[8];
    std::memcpy(b, &v, 8);
    for (std::uint8_t c : b) RC(c);
  }
  void BS(std::int16_t v) {
    // Code 00 says a full raw short follows.
    bits(0, 2);
    RS(v);
  }
  void BL(std::int32_t v) {
    bits(0, 2);
    RL(v);
  }
  void BD(double v) {
    bits(0, 2);
    RD(v);
  }
  void BD3(double x, double y, double z) {
    BD(x);
    BD(y);
    BD(z);
  }
  void RD2(double x, double y) {
    RD(x);
    RD(y);
  }
  void TV(const std::string& s) {
    // The length is the byte count with no terminator.
    BS(static_cast<std::int16_t>(s.size()));
    for (char c : s) RC(static_cast<std::uint8_t>(c));
  }
  // An absolute handle reference of the given code.
  void H(std::uint64_t handle, std::uint8_t code = 5) {
    std::vector<std::uint8_t> b;
    // High byte first with no leading zeros: 0x5E7 gives 05 E7, and handle 0 gives no bytes.
    for (std::uint64_t v = handle; v; v >>= 8) b.insert(b.begin(), static_cast<std::uint8_t>(v));
    // Code in the high nibble, byte count in the low: code 5 with two bytes gives 0x52.
    RC(static_cast<std::uint8_t>(code << 4 | b.size()));
    for (std::uint8_t c : b) RC(c);
  }
  // The bytes, with room after them: the reader takes whole words where it can.
  std::vector<std::uint8_t> bytes() const {
    std::vector<std::uint8_t> out = m_bytes;
    out.resize(out.size() + 8, 0);
    return out;
  }
  std::uint64_t bitCount() const { return m_bits; }

private:
  std::vector<std::uint8_t> m_bytes;
  std::uint64_t m_bits = 0;
};

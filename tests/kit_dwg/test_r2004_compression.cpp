// The page compression of 2004-format files on hand-made streams: literal runs, each opcode form,
// and streams that must be refused without touching memory outside the buffers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/base/OdError.h"
#include "kit/dwg/DwgContainer.h"
#include "kit/dwg/DwgR2004Compression.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string run(const Bytes& src, std::size_t room = 1 << 16) {
  std::vector<std::uint8_t> dst(room);
  const std::size_t n = dwgDecompressR2004(src.data(), src.size(), dst.data(), dst.size());
  return std::string(dst.begin(), dst.begin() + static_cast<long>(n));
}

Bytes cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A leading literal run of 0x4000 bytes ("abcd" repeated): 0x00, then 64 zero bytes (each 0xFF
// more) and 46: 0x0F + 64 * 0xFF + 46 + 3.
Bytes longLiteral() {
  Bytes b{0x00};
  b.insert(b.end(), 64, 0x00);
  b.push_back(46);
  for (int i = 0; i < 0x4000; ++i) b.push_back(static_cast<std::uint8_t>("abcd"[i % 4]));
  return b;
}

}  // namespace

TEST(DwgR2004Compression, DecodesLiteralsAndEveryOpcodeForm) {
  struct Case {
    const char* what;
    Bytes stream;
    std::string expected;
  };
  const Bytes abcd{0x01, 'a', 'b', 'c', 'd'};  // literal length byte 1: four bytes
  const Case cases[] = {
      {"literal run only", {0x02, 'h', 'e', 'l', 'l', 'o', 0x11}, "hello"},
      {"long literal length", cat({0x00, 0x01}, Bytes(19, 'x')), std::string(19, 'x')},
      {"0x40-0xFF: short copy", cat(abcd, {0x4C, 0x00, 0x11}), "abcdabc"},
      {"0x40-0xFF with literals after", cat(abcd, {0x4D, 0x00, 'z', 0x11}), "abcdabcz"},
      {"0x21-0x3F: medium copy", cat(abcd, {0x22, 0x0C, 0x00, 0x11}), "abcdabcd"},
      {"0x21-0x3F overlapping run", cat(abcd, {0x24, 0x00, 0x00, 0x11}), "abcd" + std::string(6, 'd')},
      {"0x20: long copy", cat(abcd, {0x20, 0x01, 0x00, 0x00, 0x11}), "abcd" + std::string(34, 'd')},
      {"literal length after a copy", cat(abcd, {0x4C, 0x00, 0x01, 'w', 'x', 'y', 'z', 0x11}), "abcdabcwxyz"},
      {"stream without terminator", cat(abcd, {0x4C, 0x00}), "abcdabc"},
      {"no leading literal", {0x11}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.stream), c.expected) << c.what;
}

TEST(DwgR2004Compression, FarOpcodesReachBackSixteenKilobytes) {
  // 0x12-0x1F and 0x10 add 0x3FFF to their offset: distance 0x4000 copies from the start.
  const std::string literal = run(cat(longLiteral(), {0x11}));
  ASSERT_EQ(literal.size(), 0x4000u);
  EXPECT_EQ(run(cat(longLiteral(), {0x12, 0x00, 0x00, 0x11})), literal + "abcd");
  EXPECT_EQ(run(cat(longLiteral(), {0x10, 0x01, 0x00, 0x00, 0x11})), literal + std::string("abcdabcdab"));
}

TEST(DwgR2004Compression, RefusesStreamsThatLeaveTheBuffers) {
  struct Case {
    const char* what;
    Bytes stream;
    std::size_t room;
  };
  const Bytes abcd{0x01, 'a', 'b', 'c', 'd'};
  const Case cases[] = {
      {"copy from before the start", cat(abcd, {0x4C, 0x10, 0x11}), 64},
      {"far copy in a short output", cat(abcd, {0x12, 0x00, 0x00, 0x11}), 64},
      {"output larger than announced", cat(abcd, {0x20, 0x10, 0x00, 0x00, 0x11}), 16},
      {"literal run larger than the output", {0x0F, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, 4},
      {"literal run past the input", {0x05, 'a', 'b'}, 64},
      {"opcode cut short", cat(abcd, {0x22, 0x0C}), 64},
      {"long length cut short", cat(abcd, {0x20, 0x00, 0x00}), 64},
      {"literal length where an opcode belongs", cat(abcd, {0x4D, 0x00, 'z', 0x05}), 64},
  };
  for (const Case& c : cases) {
    try {
      run(c.stream, c.room);
      ADD_FAILURE() << "accepted: " << c.what;
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), eDwgObjectImproperlyRead) << c.what;
    }
  }
}

TEST(DwgR2004Compression, ChecksumsOfTheFormat) {
  const std::string check = "123456789";
  const auto* p = reinterpret_cast<const std::uint8_t*>(check.data());
  EXPECT_EQ(dwgCrc32(p, check.size()), 0xCBF43926u);  // the standard CRC-32 check value
  const std::uint8_t abc[] = {'a', 'b', 'c'};
  // Two running sums: 97+98+99 = 294, and 97+195+294 = 586.
  EXPECT_EQ(dwgPageChecksum(0, abc, 3), (586u << 16) | 294u);
  // Seeded checksums continue an earlier one.
  EXPECT_EQ(dwgPageChecksum(dwgPageChecksum(0, abc, 1), abc + 1, 2), dwgPageChecksum(0, abc, 3));
  // The sums are reduced modulo 0xFFF1 across long inputs.
  const std::vector<std::uint8_t> ff(100000, 0xFF);
  const std::uint32_t sum = dwgPageChecksum(0, ff.data(), ff.size());
  EXPECT_LT(sum & 0xFFFF, 0xFFF1u);
  EXPECT_LT(sum >> 16, 0xFFF1u);
}

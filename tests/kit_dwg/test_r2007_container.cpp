/*
 * Tests the 2007 container and its decompressor. First, short hand-made streams check literal
 * runs, overlapping back-references, bounds errors, the literal byte order and the word
 * deinterleaving. Then sample drawings check that sections assemble with their sentinel, that
 * damaged files throw from the container's constructor, and that every file starting with AC1021
 * opens. The sample tests are skipped when the sample tree is absent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "kit/base/OdError.h"
#include "kit/dwg/DwgR2007Compression.h"
#include "kit/dwg/DwgR2007Container.h"
#include "kit/dwg/DwgWarnings.h"
#include "tests/kit_dwg/DwgTestFiles.h"

namespace {

// size is the output capacity. The buffer is shrunk to the count the decompressor returns, and
// output beyond the capacity throws instead.
std::vector<std::uint8_t> decompress(const std::vector<std::uint8_t>& in, std::size_t size) {
  std::vector<std::uint8_t> out(size, 0);
  out.resize(dwgDecompressR2007(in.data(), in.size(), out.data(), out.size()));
  return out;
}

std::vector<std::uint8_t> fileBytes(const char* rel) {
  const std::vector<char> bytes = readBytes(samplesDir() / rel);
  return {bytes.begin(), bytes.end()};
}

}  // namespace

TEST(DwgR2007Compression, EveryLiteralBlockTakesEachInputByteOnce) {
  for (std::size_t n = 1; n <= 32; ++n) {
    std::uint8_t order[32] = {};
    // Sorting the order and matching it against 0..n-1 proves a permutation: no input byte is
    // dropped or taken twice.
    dwgR2007LiteralOrder(n, order);
    std::vector<std::uint8_t> sorted(order, order + n);
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::uint8_t> expected(n);
    std::iota(expected.begin(), expected.end(), std::uint8_t{0});
    EXPECT_EQ(sorted, expected) << "block of " << n;
  }
}

TEST(DwgR2007Compression, LiteralsThenAnOverlappingBackReference) {
  // Literal run of 8 (length byte 0), then 4 bytes from 8 back, then 1 byte from 1 back.
  const std::vector<std::uint8_t> in = {0x00, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 0x47, 0x00};
  const std::vector<std::uint8_t> out = decompress(in, 64);
  EXPECT_EQ(std::string(out.begin(), out.end()), "ABCDEFGHABCD");
  // A reference one byte back repeats the last byte (overlapping copy).
  const std::vector<std::uint8_t> run = {0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x50, 0x00};
  const std::vector<std::uint8_t> repeated = decompress(run, 64);
  // The output is 8 literals plus five more 'h'. Each copied byte was written just before it is
  // read, so the copy must go byte by byte.
  EXPECT_EQ(std::string(repeated.begin(), repeated.end()), "abcdefghhhhhh");
  // A stream may open with a four-byte instruction naming a short first literal run (reversed).
  const std::vector<std::uint8_t> opening = {0x20, 0x00, 0x00, 0x02, 'x', 'y'};
  const std::vector<std::uint8_t> shortRun = decompress(opening, 64);
  EXPECT_EQ(std::string(shortRun.begin(), shortRun.end()), "yx");
}

TEST(DwgR2007Compression, DamagedStreamsAreRefused) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> in;
    std::size_t size;
  };
  // The cases, in order: 0x05 asks for more literals than the two bytes present. A capacity of 4
  // is smaller than the 8 literals. 0x4F 0xF8 reaches back before the first byte. A capacity of 10
  // is too small for 8 + 4 bytes.
  const Case cases[] = {
      {"literal past the input", {0x05, 'a', 'b'}, 64},
      {"literal past the output", {0x00, 1, 2, 3, 4, 5, 6, 7, 8}, 4},
      {"reference before the start", {0x00, 1, 2, 3, 4, 5, 6, 7, 8, 0x4F, 0xF8}, 4096},
      {"reference past the output", {0x00, 1, 2, 3, 4, 5, 6, 7, 8, 0x47, 0x00}, 10},
      {"instruction cut short", {0x00, 1, 2, 3, 4, 5, 6, 7, 8, 0x20, 0x01}, 64},
      {"long literal length cut short", {0x0F, 0xFF, 0xFF}, 64},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(decompress(c.in, c.size), OdError) << c.what;
  }
}

TEST(DwgR2007Container, DeinterleavingTakesEachWordsBytesInTurn) {
  // Two words of 255 bytes: word 0 holds even positions, word 1 odd ones.
  std::vector<std::uint8_t> raw(2 * 255);
  for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::uint8_t>(i % 2 == 0 ? i / 2 : 200 + i % 7);
  std::vector<std::uint8_t> out(2 * 3);
  // The arguments are 2 words of 3 bytes each. The output takes byte 0 of each word in turn from
  // raw[0], raw[2], raw[4], giving 0, 1, 2, and then from raw[1], raw[3], raw[5], giving 200 + 1,
  // 200 + 3, 200 + 5.
  dwgRsDeinterleave(raw.data(), 2, 3, out.data());
  EXPECT_EQ(out, (std::vector<std::uint8_t>{0, 1, 2, 201, 203, 205}));
}

TEST(DwgR2007Container, SampleSectionsAssembleWithTheirSentinels) {
  SKIP_WITHOUT_SAMPLES();
  const std::vector<std::uint8_t> file = fileBytes("acadsharp/samples/sample_AC1021.dwg");
  ASSERT_FALSE(file.empty());
  DwgWarnings warnings(nullptr);
  const DwgR2007Container container(file, warnings);
  DwgSectionBytes header;
  ASSERT_TRUE(container.section("AcDb:Header", header, warnings));
  // The header section must begin with exactly these 16 bytes.
  const std::uint8_t sentinel[16] = {0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9,
                                     0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};
  ASSERT_GE(header.size(), 16u);
  EXPECT_EQ(std::memcmp(header.data(), sentinel, 16), 0);
  DwgSectionBytes bytes;
  for (const char* name : {"AcDb:Classes", "AcDb:Handles", "AcDb:AcDbObjects"}) {
    EXPECT_TRUE(container.section(name, bytes, warnings)) << name;
    EXPECT_FALSE(bytes.empty()) << name;
  }
  EXPECT_FALSE(container.section("AcDb:NoSuchSection", bytes, warnings));
}

TEST(DwgR2007Container, DamagedFilesRaiseErrors) {
  SKIP_WITHOUT_SAMPLES();
  const std::vector<std::uint8_t> file = fileBytes("ezdwg/test_dwg/line_2007.dwg");
  // The file must exceed 0x2000 bytes so that both cuts and the overwritten range fall inside it.
  ASSERT_GT(file.size(), 0x2000u);
  DwgWarnings warnings(nullptr);
  // Cut inside the header, inside the maps, and with the coded header overwritten.
  std::vector<std::vector<std::uint8_t>> damaged;
  damaged.emplace_back(file.begin(), file.begin() + 0x300);
  damaged.emplace_back(file.begin(), file.begin() + 0x1000);
  damaged.push_back(file);
  std::fill(damaged.back().begin() + 0x80, damaged.back().begin() + 0x200, 0xFF);
  for (const auto& bytes : damaged) {
    // The container parses in its constructor, so merely building it must throw.
    EXPECT_THROW({ const DwgR2007Container c(bytes, warnings); }, OdError);
  }
}

TEST(DwgR2007Container, EverySample2007DrawingOpens) {
  SKIP_WITHOUT_SAMPLES();
  int count = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(samplesDir())) {
    if (!e.is_regular_file() || e.path().extension() != ".dwg") continue;
    const std::vector<char> bytes = readBytes(e.path());
    // The length check comes first so that the six-byte compare stays inside the file.
    if (bytes.size() < 6 || std::string(bytes.data(), 6) != "AC1021") continue;
    ++count;
    try {
      OdDbDatabasePtr db = readDwgBytes(bytes);
      EXPECT_FALSE(db.isNull()) << e.path();
    } catch (const OdError& error) {
      // Catching here turns one file's error into a failure and lets the remaining files still be
      // tried.
      ADD_FAILURE() << e.path() << ": " << error.what();
    }
  }
  EXPECT_GT(count, 0);
}

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/base/OdError.h"
#include "kit/dwg/DwgFileHeader.h"
#include "kit/dwg/DwgSections.h"
#include "kit/dwg/DwgWarnings.h"

namespace {

// The first 0x58 bytes of an empty R14 drawing as the format description dumps them: version,
// code page 30, five section locators, the header CRC and the sentinel.
std::vector<std::uint8_t> emptyR14Head() {
  return {0x41, 0x43, 0x31, 0x30, 0x31, 0x34, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x3F, 0x0C, 0x00, 0x00, 0x00,
          0x00, 0x1E, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x58, 0x00, 0x00, 0x00, 0xED, 0x01, 0x00, 0x00, 0x01, 0x45,
          0x02, 0x00, 0x00, 0x26, 0x00, 0x00, 0x00, 0x02, 0x27, 0x0B, 0x00, 0x00, 0x50, 0x00, 0x00, 0x00, 0x03, 0x77,
          0x0B, 0x00, 0x00, 0x35, 0x00, 0x00, 0x00, 0x04, 0x3B, 0x0C, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x2D, 0x5C,
          0x95, 0xA0, 0x4E, 0x28, 0x99, 0x82, 0x1A, 0xE5, 0x5E, 0x41, 0xE0, 0x5F, 0x9D, 0x3A, 0x4D, 0x00};
}

int readCode(const std::vector<std::uint8_t>& bytes) {
  DwgWarnings w(nullptr);
  try {
    dwgReadFileHeader(bytes, w);
  } catch (const OdError& e) {
    return e.code();
  }
  return 0;
}

}  // namespace

TEST(DwgFileHeader, ReadsVersionCodePageAndLocators) {
  DwgWarnings w(nullptr);
  const DwgFileHeader h = dwgReadFileHeader(emptyR14Head(), w);
  EXPECT_EQ(h.version, DwgVersion::kR14);
  EXPECT_EQ(h.dwgCodePage, 30);
  EXPECT_EQ(h.windowsCodePage, 1252);
  ASSERT_EQ(h.locators.size(), 5u);
  EXPECT_EQ(h.locator(0)->seeker, 0x58u);
  EXPECT_EQ(h.locator(0)->size, 0x1EDu);
  EXPECT_EQ(h.locator(2)->seeker, 0xB27u);
  EXPECT_EQ(w.count(), 0u) << "the header's CRC and sentinel match";
}

TEST(DwgFileHeader, DamagedCrcIsAWarningNotAFailure) {
  auto bytes = emptyR14Head();
  bytes[0x1A] ^= 0x01;  // a locator byte: the CRC no longer matches
  DwgWarnings w(nullptr);
  EXPECT_NO_THROW(dwgReadFileHeader(bytes, w));
  EXPECT_EQ(w.count(), 1u);
}

TEST(DwgFileHeader, RefusesWhatItCannotRead) {
  auto bytes = emptyR14Head();
  struct Case {
    std::vector<std::uint8_t> bytes;
    int code;
  };
  auto withVersion = [&](const char* v) {
    auto b = bytes;
    for (int i = 0; i < 6; ++i) b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v[i]);
    return b;
  };
  auto impossibleCount = bytes;
  impossibleCount[0x16] = 0x10;  // 4096 locators
  const Case cases[] = {
      {std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4), eEndOfFile},
      {std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 0x30), eEndOfFile},
      {withVersion("AC1006"), eUnsupportedFileFormat},
      {withVersion("AC1009"), eUnsupportedFileFormat},
      {withVersion("0\nSECT"), eBadDwgHeader},
      {impossibleCount, eBadDwgHeader},
  };
  for (const Case& c : cases) EXPECT_EQ(readCode(c.bytes), c.code);
  EXPECT_EQ(readCode(withVersion("AC1015")), 0);
  EXPECT_EQ(readCode(withVersion("AC1012")), 0);
}

TEST(DwgFileHeader, CodePagesOfTheFormat) {
  EXPECT_EQ(dwgWindowsCodePage(40), 949);
  EXPECT_EQ(dwgWindowsCodePage(29), 1251);
  EXPECT_EQ(dwgWindowsCodePage(39), 936);
  EXPECT_EQ(dwgWindowsCodePage(30), 1252);
  EXPECT_EQ(dwgWindowsCodePage(999), 0);
}

// An object map page whose offset deltas add up past the largest offset: the page counts as
// damaged, the entries before stay.
TEST(DwgObjectMap, OffsetsThatOverflowEndTheDamagedPage) {
  std::vector<std::uint8_t> file = {0, 0};  // page size, filled in below
  file.insert(file.end(), {0x01, 0x10});    // handle 1 at offset 16
  for (int i = 0; i < 3; ++i) {
    file.push_back(0x01);  // next handle
    for (int k = 0; k < 8; ++k) file.push_back(0xFF);
    file.push_back(0x3F);  // offset + (2^62 - 1)
  }
  file[1] = static_cast<std::uint8_t>(file.size());
  file.insert(file.end(), {0, 0, 0, 2, 0, 0});  // page CRC, closing page
  DwgWarnings warnings(nullptr);
  const DwgSectionLocator locator{2, 0, static_cast<std::uint32_t>(file.size())};
  DwgObjectMap map;
  ASSERT_NO_THROW(map = dwgReadObjectMap(file, locator, 1000, warnings));
  ASSERT_EQ(map.order, (std::vector<std::uint64_t>{1}));
  EXPECT_EQ(map.offsets, (std::vector<std::uint64_t>{16}));
  bool damaged = false;
  for (const std::string& w : warnings.messages()) damaged = damaged || w.find("damaged") != std::string::npos;
  EXPECT_TRUE(damaged);
}

namespace {

// Object map pages as a writer lays them out: big-endian size, (handle delta, offset delta)
// pairs as modular chars, big-endian CRC (left wrong here: a warning only), then a closing page.
struct MapEntry {
  std::int64_t handleDelta, offsetDelta;
};

void putModular(std::vector<std::uint8_t>& out, std::uint64_t v) {
  do {
    const std::uint8_t b = v & 0x7F;
    v >>= 7;
    out.push_back(static_cast<std::uint8_t>(v ? b | 0x80 : b));
  } while (v);
}

void putSignedModular(std::vector<std::uint8_t>& out, std::int64_t v) {
  std::uint64_t m = static_cast<std::uint64_t>(v < 0 ? -v : v);
  while (m >= 0x40) {
    out.push_back(static_cast<std::uint8_t>((m & 0x7F) | 0x80));
    m >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(m | (v < 0 ? 0x40 : 0)));
}

std::vector<std::uint8_t> mapPages(const std::vector<std::vector<MapEntry>>& pages, int damagedPage = -1) {
  std::vector<std::uint8_t> out;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const std::size_t start = out.size();
    out.insert(out.end(), {0, 0});
    for (const MapEntry& e : pages[p]) {
      putModular(out, static_cast<std::uint64_t>(e.handleDelta));
      putSignedModular(out, e.offsetDelta);
    }
    if (int(p) == damagedPage)  // a modular number that never ends within the page
      for (int i = 0; i < 12; ++i) out.push_back(0xFF);
    const std::size_t size = out.size() - start;
    out[start] = static_cast<std::uint8_t>(size >> 8);
    out[start + 1] = static_cast<std::uint8_t>(size);
    out.insert(out.end(), {0, 0});
  }
  out.insert(out.end(), {0, 2, 0, 0});
  return out;
}

}  // namespace

// A map of many pages is read page by page on several threads and put together in file order:
// a handle named again keeps its first place and takes its last offset, a handle lower than the
// ones before is listed where it comes, and the warnings come in the order a one-by-one read
// meets them. Handles close together and handles spread far apart are told apart differently,
// and a map may go from the one to the other (a page far off) before naming a handle again.
TEST(DwgObjectMap, ManyPagesGiveTheMapOfAOneByOneRead) {
  struct Case {
    std::uint64_t spread;
    int farPage;
  };
  for (const Case c : {Case{1000, -1}, Case{std::uint64_t(1) << 40, -1}, Case{1000, 35}}) {
    const std::uint64_t spread = c.spread;
    SCOPED_TRACE(std::to_string(spread) + " apart, far page " + std::to_string(c.farPage));
    std::vector<std::vector<MapEntry>> pages;
    std::vector<std::uint64_t> order, offsets;
    for (int p = 0; p < 40; ++p) {
      std::vector<MapEntry> page;
      // Each page starts from handle and offset zero.
      std::uint64_t handle = p == c.farPage ? std::uint64_t(1) << 40 : spread * std::uint64_t(p + 1);
      std::uint64_t offset = 100u * std::uint64_t(p);
      page.push_back({std::int64_t(handle), std::int64_t(offset)});
      order.push_back(handle);
      offsets.push_back(offset);
      for (int i = 1; i < 30; ++i) {
        page.push_back({3, 2});
        order.push_back(handle += 3);
        offsets.push_back(offset += 2);
      }
      pages.push_back(page);
    }
    // A last page goes back: a new handle just above the first at 4002 (listed last), the first
    // page's second handle again at 4000, then an entry outside the objects (dropped).
    pages.push_back({{std::int64_t(spread) + 1, 4002}, {2, -2}, {5, 100000 - 4000}});
    order.push_back(spread + 1);
    offsets.push_back(4002);
    offsets[1] = 4000;
    const std::vector<std::uint8_t> file = mapPages(pages, 30);
    const DwgSectionLocator locator{2, 0, static_cast<std::uint32_t>(file.size())};
    for (unsigned threads : {1u, 4u}) {
      SCOPED_TRACE(threads);
      DwgWarnings warnings(nullptr);
      const DwgObjectMap map = dwgReadObjectMap(file, locator, 50000, warnings, threads);
      EXPECT_EQ(map.order, order);
      EXPECT_EQ(map.offsets, offsets);
      std::vector<std::string> expected(41, "DWG: object map page CRC does not match");
      expected.insert(expected.begin() + 31, "DWG: object map page damaged; its last entries were skipped");
      expected.push_back("DWG: object map entries outside the object data were ignored");
      EXPECT_EQ(warnings.messages(), expected);
    }
  }
}

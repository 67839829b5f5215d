// The paged container of 2004-2018 files: damaged headers, maps and pages give an OdError or a
// warning, never a crash; and every paged sample drawing opens.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "kit/base/OdError.h"
#include "kit/db/OdDbEntityNames.h"
#include "kit/db/OdDbLayout.h"
#include "kit/db/OdDbText.h"
#include "kit/dwg/DwgR2004Container.h"
#include "kit/dwg/DwgWarnings.h"
#include "tests/kit_dwg/DwgTestFiles.h"

namespace {

using FileBytes = std::vector<char>;

// Reads four bytes as a little-endian 32-bit value. The top byte is widened to 32 bits before its
// shift of 24, so a value such as 0xFF lands in bit 31 as unsigned data.
std::uint32_t u32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
// Inverse of u32: writes v low byte first, so 0x7400 becomes 00 74 00 00.
void put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Rewrites the encrypted header at 0x80 after changing its plain form.
void editHeader(FileBytes& file, const std::function<void(std::uint8_t*)>& edit) {
  // Every field the tests touch lies inside these 0x6C plain bytes: 0x54, 0x58, 0x5C and 0x68. The
  // file must hold at least 0x80 + 0x6C bytes.
  std::uint8_t plain[0x6C];
  auto* at = reinterpret_cast<std::uint8_t*>(file.data()) + 0x80;
  dwgDecryptR2004Header(at, plain, sizeof plain);
  edit(plain);
  dwgDecryptR2004Header(plain, at, sizeof plain);  // the XOR sequence encrypts as it decrypts
}

// Offset 0x54 of the plain header holds the page map's place counted from 0x100. withMaps stores
// at + sectionMap.size() - 0x100 there, and this function returns it as an absolute file offset.
// Only 32 bits are read.
std::uint64_t pageMapAddress(const FileBytes& file) {
  std::uint8_t plain[0x6C];
  dwgDecryptR2004Header(reinterpret_cast<const std::uint8_t*>(file.data()) + 0x80, plain, sizeof plain);
  return u32(plain + 0x54) + 0x100;
}

// The error code of reading the bytes, 0 when they open.
int openCode(const FileBytes& bytes, std::vector<std::string>* warnings = nullptr) {
  // Only OdError is turned into a code; any other exception escapes and fails the calling test.
  try {
    OdDbDatabasePtr db = readDwgBytes(bytes);
    // Warnings are gathered only when the read succeeds.
    if (warnings)
      for (const OdString& w : db->readWarnings()) warnings->push_back(w.toUtf8());
    return 0;
  } catch (const OdError& e) {
    return e.code();
  }
}

// Each call reads the file afresh, so callers may damage what it returns.
FileBytes smallPagedSample() { return readBytes(samplesDir() / "ezdwg/test_dwg/line_2004.dwg"); }

}  // namespace

// Each case damages its own copy of one good file and expects a specific code. This shows that the
// header, the page map and the file length are each checked before they are used.
TEST(DwgR2004Container, DamagedHeadersAndMapsAreRefused) {
  SKIP_WITHOUT_SAMPLES();
  const FileBytes clean = smallPagedSample();
  // The clean file must open, or every failure below would say nothing about the damage.
  ASSERT_EQ(openCode(clean), 0);
  // The lambdas capture map by reference and write at map, map + 4 and map + 8, which the next
  // assertion keeps inside the file.
  const std::uint64_t map = pageMapAddress(clean);
  ASSERT_LT(map + 0x14, clean.size());
  struct Case {
    const char* what;
    std::function<void(FileBytes&)> damage;
    int code;
  };
  // The cases change, in order: the first encrypted byte; the header's page-map address (0x54) and
  // section-map page number (0x5C); the page map's first, size and length fields; and then the
  // file length. 0xF0 is short of 0x100, where pages begin.
  const Case cases[] = {
      {"header that does not decrypt", [](FileBytes& b) { b[0x80] = static_cast<char>(b[0x80] ^ 0x5A); },
       eBadDwgHeader},
      {"page map far past the end",
       [](FileBytes& b) { editHeader(b, [](std::uint8_t* h) { put32(h + 0x54, 0x7FFFFF00); }); }, eEndOfFile},
      {"section map missing from the page map",
       [](FileBytes& b) { editHeader(b, [](std::uint8_t* h) { put32(h + 0x5C, 0xFFFF); }); }, eDwgObjectImproperlyRead},
      {"page map of the wrong type", [&](FileBytes& b) { b[map] = static_cast<char>(b[map] ^ 1); },
       eDwgObjectImproperlyRead},
      {"page map with a huge decompressed size",
       [&](FileBytes& b) { put32(reinterpret_cast<std::uint8_t*>(b.data()) + map + 4, 0xFFFFFFF0u); },
       eDwgObjectImproperlyRead},
      {"page map running past the end",
       [&](FileBytes& b) { put32(reinterpret_cast<std::uint8_t*>(b.data()) + map + 8, 0x7FFFFFF0u); }, eEndOfFile},
      {"file cut inside the first pages", [](FileBytes& b) { b.resize(0x180); }, eEndOfFile},
      {"file shorter than its header", [](FileBytes& b) { b.resize(0xF0); }, eEndOfFile},
  };
  // A fresh copy per case keeps one case's damage from leaking into the next.
  for (const Case& c : cases) {
    FileBytes bytes = clean;
    c.damage(bytes);
    EXPECT_EQ(openCode(bytes), c.code) << c.what;
  }
}

// A system page whose data is one literal run (the compression's simplest valid stream).
FileBytes systemPage(std::uint32_t type, const std::vector<std::uint8_t>& data) {
  // Layout of the page: a 20-byte header holding the type at 0, the decompressed size at 4, the
  // stream length at 8 and 2 at 12, with 16..19 left zero. The stream follows.
  std::vector<std::uint8_t> stream;
  const std::size_t n = data.size();  // at least 4
  // Encoding of the literal-run length. If n is 18 or less, one byte holds n - 3; for example, 12
  // gives 0x09. This is why n must be at least 4: a zero byte would mean the long form. Longer
  // runs write 0, then k zero bytes worth 255 each, then the remainder. For example, 300 gives k =
  // 1 and the bytes 00 00 1B. The remainder always falls in 1..255.
  if (n <= 18) {
    stream.push_back(static_cast<std::uint8_t>(n - 3));
  } else {
    const std::size_t k = (n - 19) / 255;
    stream.push_back(0);
    stream.insert(stream.end(), k, 0);
    stream.push_back(static_cast<std::uint8_t>(n - 18 - k * 255));
  }
  stream.insert(stream.end(), data.begin(), data.end());
  // 0x11 closes the compressed stream after the literals.
  stream.push_back(0x11);
  std::vector<std::uint8_t> page(20);
  put32(page.data(), type);
  put32(page.data() + 4, static_cast<std::uint32_t>(n));
  // The stream length counts only the bytes after the 20-byte page header.
  put32(page.data() + 8, static_cast<std::uint32_t>(stream.size()));
  put32(page.data() + 12, 2);
  page.insert(page.end(), stream.begin(), stream.end());
  return FileBytes(page.begin(), page.end());
}

// One section's descriptor for withMaps. pageCount and maxPageSize are written as given, even when
// pages lists fewer pages.
struct SectionDesc {
  std::string name;
  std::uint64_t size;
  std::uint32_t pageCount, maxPageSize;
  std::vector<std::uint32_t> pages;  // page numbers, each at start offset 0
};

// The sample with a new section map and page map appended and the header pointing at them: page 1
// covers the original file, page 2 is the section map, page 3 the page map. firstPageSize
// overrides page 1's size.
FileBytes withMaps(const std::vector<SectionDesc>& sections, std::uint32_t count, std::uint64_t firstPageSize = 0) {
  // Section map layout: a 20-byte head holding count, 2 and 0x7400, then a 0x60-byte descriptor
  // per section. Each descriptor is followed by 16-byte page entries (the page number, 32 at +4,
  // the rest zero). count is written separately from sections.size(), so it can disagree with
  // them.
  FileBytes file = smallPagedSample();
  std::vector<std::uint8_t> map(20, 0);
  put32(map.data(), count);
  put32(map.data() + 4, 2);
  put32(map.data() + 8, 0x7400);
  for (const SectionDesc& d : sections) {
    std::vector<std::uint8_t> desc(0x60, 0);
    put32(desc.data(), static_cast<std::uint32_t>(d.size));
    // The size is split into low and high words: a section of 1 << 40 bytes stores 0 and 0x100.
    put32(desc.data() + 4, static_cast<std::uint32_t>(d.size >> 32));
    put32(desc.data() + 8, d.pageCount);
    put32(desc.data() + 12, d.maxPageSize);
    put32(desc.data() + 20, 1);  // not compressed
    // The name goes at offset 32, which leaves 64 bytes; the names used here are far shorter.
    std::memcpy(desc.data() + 32, d.name.data(), d.name.size());
    map.insert(map.end(), desc.begin(), desc.end());
    for (std::uint32_t page : d.pages) {
      std::vector<std::uint8_t> entry(16, 0);
      put32(entry.data(), page);
      put32(entry.data() + 4, 32);
      map.insert(map.end(), entry.begin(), entry.end());
    }
  }
  const FileBytes sectionMap = systemPage(0x4163003B, map);
  // at is the original length, where the new pages begin.
  const std::uint64_t at = file.size();
  // The page map holds three (number, size) pairs. Pages are laid end to end from 0x100, so a page
  // 1 of at - 0x100 bytes puts page 2 exactly at at. A firstPageSize of 0x7FFFFF00 places it far
  // beyond the file.
  std::vector<std::uint8_t> pages(24, 0);
  put32(pages.data(), 1);
  put32(pages.data() + 4, static_cast<std::uint32_t>(firstPageSize ? firstPageSize : at - 0x100));
  put32(pages.data() + 8, 2);
  put32(pages.data() + 12, static_cast<std::uint32_t>(sectionMap.size()));
  put32(pages.data() + 16, 3);
  put32(pages.data() + 20, 64);
  const FileBytes pageMap = systemPage(0x41630E3B, pages);
  file.insert(file.end(), sectionMap.begin(), sectionMap.end());
  file.insert(file.end(), pageMap.begin(), pageMap.end());
  // Example: for a 0x9000-byte sample and a 0x80-byte section map, the page map starts at 0x9080
  // and 0x54 stores 0x8F80. 0x5C names page 2 as the section map, the same field the first test
  // sets to 0xFFFF.
  editHeader(file, [&](std::uint8_t* h) {
    put32(h + 0x54, static_cast<std::uint32_t>(at + sectionMap.size() - 0x100));
    put32(h + 0x58, 0);
    put32(h + 0x5C, 2);
  });
  return file;
}

// Each file is built once by withMaps. Structural nonsense gives a read error, while well-formed
// maps that lack the header section give eDwgNeedsRecovery instead.
TEST(DwgR2004Container, HostileSectionMapsAreRefused) {
  SKIP_WITHOUT_SAMPLES();
  struct Case {
    const char* what;
    FileBytes file;
    int code;
  };
  const Case cases[] = {
      {"huge section count", withMaps({}, 0x7FFFFFFF), eDwgObjectImproperlyRead},
      {"huge page count", withMaps({{"AcDb:Header", 64, 0x10000000, 0x7400, {1}}}, 1), eDwgObjectImproperlyRead},
      {"section of a terabyte", withMaps({{"AcDb:Header", 1ull << 40, 1, 0x7400, {1}}}, 1), eDwgObjectImproperlyRead},
      {"page size of zero", withMaps({{"AcDb:Header", 64, 1, 0, {1}}}, 1), eDwgObjectImproperlyRead},
      {"page the page map lacks", withMaps({{"AcDb:Header", 64, 1, 0x7400, {99}}}, 1), eDwgObjectImproperlyRead},
      {"page that is not a data page", withMaps({{"AcDb:Header", 64, 1, 0x7400, {2}}}, 1), eDwgObjectImproperlyRead},
      {"section map past the end", withMaps({}, 0, 0x7FFFFF00), eEndOfFile},
      {"no header section", withMaps({}, 0), eDwgNeedsRecovery},
  };
  // Page 2 is the section map itself, and 99 is not among the pages 1 to 3, so neither can serve
  // as a data page.
  for (const Case& c : cases) EXPECT_EQ(openCode(c.file), c.code) << c.what;
}

// A checksum or CRC mismatch alone is reported in the warnings and the drawing still opens.
TEST(DwgR2004Container, ChecksumMismatchesAreWarnings) {
  SKIP_WITHOUT_SAMPLES();
  FileBytes bytes = smallPagedSample();
  // editHeader encrypts again, so the header still decrypts and only its CRC disagrees.
  editHeader(bytes, [](std::uint8_t* h) { h[0x68] ^= 0x01; });  // the header's CRC-32
  const std::uint64_t map = pageMapAddress(bytes);
  bytes[map + 0x10] = static_cast<char>(bytes[map + 0x10] ^ 0x01);  // the page map's checksum
  std::vector<std::string> warnings;
  ASSERT_EQ(openCode(bytes, &warnings), 0);
  auto has = [&](const char* text) {
    for (const std::string& w : warnings)
      if (w.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("file header CRC"));
  EXPECT_TRUE(has("page map checksum"));
}

// Only two things are required here: each damaged file either opens or raises OdError, and enough
// places are tried. How many open is not checked.
TEST(DwgR2004Container, ScribbledPagesNeverCrash) {
  SKIP_WITHOUT_SAMPLES();
  const FileBytes clean = smallPagedSample();
  int opened = 0, refused = 0;
  // Damage a run of bytes at many places: pages, maps and padding alike.
  for (std::size_t at = 0x100; at + 64 < clean.size(); at += clean.size() / 97) {
    FileBytes bytes = clean;
    // b * 31 + 7 changes every byte: with 31 odd, 30b + 7 is never a multiple of 256.
    for (std::size_t i = at; i < at + 64; ++i) bytes[i] = static_cast<char>(bytes[i] * 31 + 7);
    (openCode(bytes) == 0 ? opened : refused)++;
  }
  // (The end of the file holds only a copy of the header: a file cut there still opens.)
  for (double keep : {0.1, 0.5, 0.9}) {
    // Keeping 10, 50 or 90 percent of the file cuts away pages that are still needed, so the read
    // must fail.
    FileBytes bytes(clean.begin(), clean.begin() + static_cast<long>(clean.size() * keep));
    EXPECT_NE(openCode(bytes), 0) << keep;
  }
  // With a step of size / 97, a 10000-byte file is hit 94 times; the bound fails if the loop ran
  // far fewer.
  EXPECT_GT(opened + refused, 90);
}

TEST(DwgR2004Container, SectionsByName) {
  SKIP_WITHOUT_SAMPLES();
  const FileBytes bytes = smallPagedSample();
  const std::vector<std::uint8_t> file(bytes.begin(), bytes.end());
  DwgWarnings warnings(nullptr);
  // The container is used directly, without building a database, so sections can be fetched by
  // name.
  DwgR2004Container container(file, warnings);
  DwgSectionBytes data;
  for (const char* name : {"AcDb:Header", "AcDb:Classes", "AcDb:Handles", "AcDb:AcDbObjects"}) {
    ASSERT_TRUE(container.section(name, data, warnings)) << name;
    EXPECT_FALSE(data.empty()) << name;
  }
  // Header and classes start with their sentinels.
  container.section("AcDb:Header", data, warnings);
  // Only the header's first sentinel byte is checked here.
  EXPECT_EQ(data[0], 0xCF);
  // An unknown name returns false rather than throwing.
  EXPECT_FALSE(container.section("AcDb:NoSuchSection", data, warnings));
  EXPECT_TRUE(warnings.messages().empty());
}

TEST(DwgSamples, EveryPagedSampleOpensWithoutWarnings) {
  SKIP_WITHOUT_SAMPLES();
  int files = 0;
  for (const auto& f : sampleDwgFiles(true)) {
    const FileBytes bytes = readBytes(f);
    // Version strings compare as text: AC1014 and AC1015 are skipped, and AC1018 and later are
    // kept, 2007 and later included.
    if (std::memcmp(bytes.data(), "AC1015", 6) <= 0) continue;  // R13-2000 have their own test
    SCOPED_TRACE(f.string());
    ++files;
    OdDbDatabasePtr db;
    // An ASSERT inside the loop ends the whole test at the first file that throws.
    ASSERT_NO_THROW(db = readDwgBytes(bytes));
    EXPECT_FALSE(db->getModelSpaceId().isNull());
    EXPECT_FALSE(db->getLayerZeroId().isNull());
    EXPECT_GE(db->layoutIdsInTabOrder().size(), 2u);
    // Any warning fails the test, naming its text.
    for (const OdString& w : db->readWarnings()) ADD_FAILURE() << w.toUtf8();
  }
  EXPECT_GT(files, 50);
}

TEST(DwgSamples, Sample2018KeepsItsContent) {
  SKIP_WITHOUT_SAMPLES();
  OdDbDatabasePtr db = readDwgBytes(readBytes(samplesDir() / "acadsharp/samples/sample_AC1032.dwg"));
  EXPECT_EQ(db->originalFileVersion(), OdString("AC1032"));
  const OdDbEntityCounts c = odDbCountEntities(*db);
  // map::at throws if a kind is absent, so a missing kind fails the test.
  EXPECT_EQ(c.model.at("TEXT"), 29);
  // MTEXT is counted in model space and in blocks together.
  EXPECT_EQ(c.model.at("MTEXT") + c.blocks.at("MTEXT"), 36);
  EXPECT_EQ(c.model.at("MULTILEADER"), 15);
  EXPECT_EQ(c.paper.at("VIEWPORT"), 6);
  // Text of 2007 and later is UTF-16 in the file: non-ASCII characters arrive intact.
  bool nonAscii = false;
  auto check = [&](const OdString& text) {
    for (char16_t ch : text.str()) {
      // U+FFFD would mark a character that failed to decode.
      EXPECT_NE(ch, u'\uFFFD');
      nonAscii = nonAscii || ch > 0x7F;
    }
  };
  for (const OdDbObjectId& id : db->allObjectIds()) {
    // Both casts are tried on each object, so text and mtext are both checked.
    if (auto* t = dynamic_cast<OdDbText*>(db->object(id.getHandle()))) check(t->text);
    if (auto* m = dynamic_cast<OdDbMText*>(db->object(id.getHandle()))) check(m->contents);
  }
  EXPECT_TRUE(nonAscii);
}

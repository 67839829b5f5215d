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

using Bytes = std::vector<char>;

std::uint32_t u32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
void put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Rewrites the encrypted header at 0x80 after changing its plain form.
void editHeader(Bytes& file, const std::function<void(std::uint8_t*)>& edit) {
  std::uint8_t plain[0x6C];
  auto* at = reinterpret_cast<std::uint8_t*>(file.data()) + 0x80;
  dwgDecryptR2004Header(at, plain, sizeof plain);
  edit(plain);
  dwgDecryptR2004Header(plain, at, sizeof plain);  // the XOR sequence encrypts as it decrypts
}

std::uint64_t pageMapAddress(const Bytes& file) {
  std::uint8_t plain[0x6C];
  dwgDecryptR2004Header(reinterpret_cast<const std::uint8_t*>(file.data()) + 0x80, plain, sizeof plain);
  return u32(plain + 0x54) + 0x100;
}

// The error code of reading the bytes, 0 when they open.
int openCode(const Bytes& bytes, std::vector<std::string>* warnings = nullptr) {
  try {
    OdDbDatabasePtr db = readDwgBytes(bytes);
    if (warnings)
      for (const OdString& w : db->readWarnings()) warnings->push_back(w.toUtf8());
    return 0;
  } catch (const OdError& e) {
    return e.code();
  }
}

Bytes smallPagedSample() { return readBytes(samplesDir() / "ezdwg/test_dwg/line_2004.dwg"); }

}  // namespace

TEST(DwgR2004Container, DamagedHeadersAndMapsAreRefused) {
  SKIP_WITHOUT_SAMPLES();
  const Bytes clean = smallPagedSample();
  ASSERT_EQ(openCode(clean), 0);
  const std::uint64_t map = pageMapAddress(clean);
  ASSERT_LT(map + 0x14, clean.size());
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    int code;
  };
  const Case cases[] = {
      {"header that does not decrypt", [](Bytes& b) { b[0x80] = static_cast<char>(b[0x80] ^ 0x5A); }, eBadDwgHeader},
      {"page map far past the end",
       [](Bytes& b) { editHeader(b, [](std::uint8_t* h) { put32(h + 0x54, 0x7FFFFF00); }); }, eEndOfFile},
      {"section map missing from the page map",
       [](Bytes& b) { editHeader(b, [](std::uint8_t* h) { put32(h + 0x5C, 0xFFFF); }); }, eDwgObjectImproperlyRead},
      {"page map of the wrong type", [&](Bytes& b) { b[map] = static_cast<char>(b[map] ^ 1); }, eDwgObjectImproperlyRead},
      {"page map with a huge decompressed size",
       [&](Bytes& b) { put32(reinterpret_cast<std::uint8_t*>(b.data()) + map + 4, 0xFFFFFFF0u); },
       eDwgObjectImproperlyRead},
      {"page map running past the end",
       [&](Bytes& b) { put32(reinterpret_cast<std::uint8_t*>(b.data()) + map + 8, 0x7FFFFFF0u); }, eEndOfFile},
      {"file cut inside the first pages", [](Bytes& b) { b.resize(0x180); }, eEndOfFile},
      {"file shorter than its header", [](Bytes& b) { b.resize(0xF0); }, eEndOfFile},
  };
  for (const Case& c : cases) {
    Bytes bytes = clean;
    c.damage(bytes);
    EXPECT_EQ(openCode(bytes), c.code) << c.what;
  }
}

TEST(DwgR2004Container, ChecksumMismatchesAreWarnings) {
  SKIP_WITHOUT_SAMPLES();
  Bytes bytes = smallPagedSample();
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

TEST(DwgR2004Container, ScribbledPagesNeverCrash) {
  SKIP_WITHOUT_SAMPLES();
  const Bytes clean = smallPagedSample();
  int opened = 0, refused = 0;
  // Damage a run of bytes at many places: pages, maps and padding alike.
  for (std::size_t at = 0x100; at + 64 < clean.size(); at += clean.size() / 97) {
    Bytes bytes = clean;
    for (std::size_t i = at; i < at + 64; ++i) bytes[i] = static_cast<char>(bytes[i] * 31 + 7);
    (openCode(bytes) == 0 ? opened : refused)++;
  }
  // (The end of the file holds only a copy of the header: a file cut there still opens.)
  for (double keep : {0.1, 0.5, 0.9}) {
    Bytes bytes(clean.begin(), clean.begin() + static_cast<long>(clean.size() * keep));
    EXPECT_NE(openCode(bytes), 0) << keep;
  }
  EXPECT_GT(opened + refused, 90);
}

TEST(DwgR2004Container, SectionsByName) {
  SKIP_WITHOUT_SAMPLES();
  const Bytes bytes = smallPagedSample();
  const std::vector<std::uint8_t> file(bytes.begin(), bytes.end());
  DwgWarnings warnings(nullptr);
  DwgR2004Container container(file, warnings);
  std::vector<std::uint8_t> data;
  for (const char* name : {"AcDb:Header", "AcDb:Classes", "AcDb:Handles", "AcDb:AcDbObjects"}) {
    ASSERT_TRUE(container.section(name, data, warnings)) << name;
    EXPECT_FALSE(data.empty()) << name;
  }
  // Header and classes start with their sentinels.
  container.section("AcDb:Header", data, warnings);
  EXPECT_EQ(data[0], 0xCF);
  EXPECT_FALSE(container.section("AcDb:NoSuchSection", data, warnings));
  EXPECT_TRUE(warnings.messages().empty());
}

TEST(DwgSamples, EveryPagedSampleOpensWithoutWarnings) {
  SKIP_WITHOUT_SAMPLES();
  int files = 0;
  for (const auto& f : sampleDwgFiles(true)) {
    const Bytes bytes = readBytes(f);
    if (std::memcmp(bytes.data(), "AC1015", 6) <= 0) continue;  // R13-2000 have their own test
    SCOPED_TRACE(f.string());
    ++files;
    OdDbDatabasePtr db;
    ASSERT_NO_THROW(db = readDwgBytes(bytes));
    EXPECT_FALSE(db->getModelSpaceId().isNull());
    EXPECT_FALSE(db->getLayerZeroId().isNull());
    EXPECT_GE(db->layoutIdsInTabOrder().size(), 2u);
    for (const OdString& w : db->readWarnings()) ADD_FAILURE() << w.toUtf8();
  }
  EXPECT_GT(files, 50);
}

TEST(DwgSamples, Sample2018KeepsItsContent) {
  SKIP_WITHOUT_SAMPLES();
  OdDbDatabasePtr db = readDwgBytes(readBytes(samplesDir() / "acadsharp/samples/sample_AC1032.dwg"));
  EXPECT_EQ(db->originalFileVersion(), OdString("AC1032"));
  const OdDbEntityCounts c = odDbCountEntities(*db);
  EXPECT_EQ(c.model.at("TEXT"), 29);
  EXPECT_EQ(c.model.at("MTEXT") + c.blocks.at("MTEXT"), 36);
  EXPECT_EQ(c.model.at("MULTILEADER"), 15);
  EXPECT_EQ(c.paper.at("VIEWPORT"), 6);
  // Text of 2007 and later is UTF-16 in the file: non-ASCII characters arrive intact.
  bool nonAscii = false;
  auto check = [&](const OdString& text) {
    for (char16_t ch : text.str()) {
      EXPECT_NE(ch, u'\uFFFD');
      nonAscii = nonAscii || ch > 0x7F;
    }
  };
  for (const OdDbObjectId& id : db->allObjectIds()) {
    if (auto* t = dynamic_cast<OdDbText*>(db->object(id.getHandle()))) check(t->text);
    if (auto* m = dynamic_cast<OdDbMText*>(db->object(id.getHandle()))) check(m->contents);
  }
  EXPECT_TRUE(nonAscii);
}

// BLOCKS and ENTITIES parsed in pieces on several threads give the database of a read one record
// after the other: the same objects by handle and class, the same read warnings in the same order
// (their line numbers included), the same entities in each block, and per entity the same
// properties and the same drawn geometry. A damaged file fails with the same error.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "kit/db/OdDbBlockReference.h"
#include "kit/db/OdDbObject.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/dxf/DxfParallelSection.h"
#include "kit/dxf/DxfReader.h"
#include "kit/gs/GsVectorizer.h"
#include "tests/common/SameDatabase.h"
#include "tests/common/TestPaths.h"

namespace {

// Pieces of a few hundred bytes cut a sample in many places: inside records, polylines, blocks.
constexpr std::size_t kSmallPieces = 700;

// Under the sanitizers every sample read twice and drawn twice costs minutes; the small samples
// already cut records, polylines and blocks in every way, so the big ones are left to the
// optimised build.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::uintmax_t kLargestSample = 256 * 1024;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::uintmax_t kLargestSample = 256 * 1024;
#else
constexpr std::uintmax_t kLargestSample = UINTMAX_MAX;
#endif
#else
constexpr std::uintmax_t kLargestSample = UINTMAX_MAX;
#endif

std::string readText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(DxfParallelRead, EverySampleGivesTheDatabaseOfAOneAfterTheOtherRead) {
  SKIP_WITHOUT_SAMPLES();
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(samplesDir())) {
    std::string ext = entry.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!entry.is_regular_file() || ext != ".dxf" || entry.file_size() > kLargestSample) continue;
    SCOPED_TRACE(entry.path().string());
    const std::string data = readText(entry.path());
    OdDbDatabasePtr one, many;
    try {
      one = odReadDxfData(data, nullptr, 1);
    } catch (const OdError& e) {
      try {
        dxfReadInPieces(data, 4, kSmallPieces);
        ADD_FAILURE() << "read in pieces, one after the other: " << e.what();
      } catch (const OdError& f) {
        EXPECT_STREQ(e.what(), f.what());
      }
      continue;
    }
    ++files;
    ASSERT_NO_THROW(many = dxfReadInPieces(data, 4, kSmallPieces));
    same_database::expectSameDatabase(*one, *many);
  }
  EXPECT_GT(files, 0);
}

// A drawing that takes every path of a cut section: blocks with attribute definitions, entities
// without handles, some layers missing from the layer table (made while reading, in file order),
// polylines with vertices, inserts with attributes, comments, a number that is not finite, and
// records without their owner.
std::string testDrawing() {
  std::string s = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n";
  s += "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLTYPE\n70\n1\n0\nLTYPE\n2\nByLayer\n70\n0\n0\nENDTAB\n";
  s += "0\nTABLE\n2\nLAYER\n70\n1\n";
  for (const char* layer : {"0", "V0", "V1", "V2"}) s += std::string("0\nLAYER\n2\n") + layer + "\n70\n0\n62\n7\n";
  for (int i = 0; i < 30; ++i) s += "0\nLAYER\n2\nL" + std::to_string(i) + "\n70\n0\n62\n7\n";
  s += "0\nENDTAB\n0\nENDSEC\n";
  s += "0\nSECTION\n2\nBLOCKS\n";
  for (int b = 0; b < 12; ++b) {
    const std::string n = std::to_string(b);
    s += "0\nBLOCK\n8\n0\n2\nB" + n + "\n70\n2\n10\n0\n20\n0\n30\n0\n";
    s += "0\nATTDEF\n8\nBL" + n + "\n10\n0\n20\n0\n40\n1\n1\n\n3\nTAG?\n2\nTAG\n70\n0\n";
    for (int i = 0; i < 6; ++i)
      s += "0\nLINE\n8\nBL" + std::to_string((b + i) % 5) + "\n10\n" + std::to_string(i) + "\n20\n0\n11\n1\n21\n" + n +
           "\n";
    s += "0\nENDBLK\n8\n0\n";
  }
  s += "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n";  // outside any block
  s += "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < 1500; ++i) {
    const std::string n = std::to_string(i);
    const std::string layer = "8\nL" + std::to_string(i % 41) + "\n";
    const std::string handle = i % 3 ? "5\n" + std::to_string(1000 + i) + "\n" : "";
    switch (i % 6) {
      case 0: s += "0\nLINE\n" + handle + layer + "10\n" + n + "\n20\n0\n11\n" + n + "\n21\n5\n"; break;
      case 1:
        s += "0\nPOLYLINE\n" + handle + layer + "66\n1\n70\n1\n";
        for (int v = 0; v < 3; ++v)
          s += "0\nVERTEX\n8\nV" + std::to_string(v) + "\n10\n" + std::to_string(v) + "\n20\n" + n + "\n";
        s += "0\nSEQEND\n8\n0\n";
        break;
      case 2:
        s += "0\nINSERT\n" + handle + layer + "66\n1\n2\nB" + std::to_string(i % 12) + "\n10\n" + n + "\n20\n1\n";
        for (int a = 0; a < 2; ++a)
          s += "0\nATTRIB\n8\nA" + std::to_string(a) + "\n10\n0\n20\n0\n40\n1\n1\nvalue " + n + "\n2\nTAG\n70\n0\n";
        s += "0\nSEQEND\n8\n0\n";
        break;
      case 3:
        s += "0\nCIRCLE\n" + handle + layer + "10\n" + (i % 60 == 3 ? "nan" : n) + "\n20\n2\n40\n" +
             (i % 90 == 9 ? "1e999" : "3") + "\n";
        break;
      case 4:
        s += "999\ncomment " + n + "\n0\nTEXT\n" + handle + layer + "10\n" + n + "\n20\n3\n40\n1\n1\nT" + n + "\n";
        break;
      default: s += i % 250 == 5 ? "0\nVERTEX\n8\n0\n10\n0\n20\n0\n" : "0\nPOINT\n8\n0\n10\n" + n + "\n20\n4\n"; break;
    }
  }
  return s + "0\nENDSEC\n0\nEOF\n";
}

TEST(DxfParallelRead, CutsAnywhereGiveTheDatabaseOfAOneAfterTheOtherRead) {
  const std::string data = testDrawing();
  const OdDbDatabasePtr one = odReadDxfData(data, nullptr, 1);
  ASSERT_GT(one->readWarnings().size(), 10u);
  for (std::size_t piece : {97, 700, 4096, 40000}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    const OdDbDatabasePtr many = dxfReadInPieces(data, 5, piece);
    same_database::expectSameDatabase(*one, *many);
  }
}

// Records far longer than a piece (a polyline of many vertices, a text of one very long line):
// most pieces then hold no record start at all, and the record is read by the piece it starts in.
TEST(DxfParallelRead, RecordsLongerThanManyPiecesGiveTheDatabaseOfAOneAfterTheOtherRead) {
  // The layer and linetype tables let the section be read in pieces at all.
  std::string s =
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLTYPE\n70\n1\n0\nLTYPE\n2\nCONTINUOUS\n70\n0\n3\nSolid\n72\n65\n73\n0\n"
      "40\n0.0\n0\nENDTAB\n0\nTABLE\n2\nLAYER\n70\n1\n0\nLAYER\n2\n0\n70\n0\n62\n7\n6\nCONTINUOUS\n0\nENDTAB\n0\nENDSEC\n";
  s += "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n";
  s += "0\nLWPOLYLINE\n8\n0\n90\n5000\n70\n0\n";
  for (int v = 0; v < 5000; ++v) s += "10\n" + std::to_string(v) + "\n20\n" + std::to_string(v % 7) + "\n";
  s += "0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n1\n1\n" + std::string(30000, 'x') + "\n";
  for (int i = 0; i < 50; ++i) s += "0\nPOINT\n8\n0\n10\n" + std::to_string(i) + "\n20\n0\n";
  s += "0\nENDSEC\n0\nEOF\n";
  const OdDbDatabasePtr one = odReadDxfData(s, nullptr, 1);
  for (std::size_t piece : {97, 256, 4096}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    const OdDbDatabasePtr many = dxfReadInPieces(s, 3, piece);
    same_database::expectSameDatabase(*one, *many);
  }
}

TEST(DxfParallelRead, ADamagedFileFailsWithTheErrorOfAOneAfterTheOtherRead) {
  const std::string good = testDrawing();
  std::vector<std::string> damaged;
  for (std::size_t ninths = 3; ninths < 9; ++ninths) damaged.push_back(good.substr(0, good.size() * ninths / 9));
  for (std::size_t at : {good.size() / 2, good.size() * 4 / 5}) {
    std::string bad = good;
    const std::size_t line = bad.find("\n10\n", at);
    bad.replace(line, 4, "\nx0\n");  // a group code that is no number
    damaged.push_back(bad);
  }
  for (const std::string& data : damaged) {
    SCOPED_TRACE("file of " + std::to_string(data.size()) + " bytes");
    std::string expected;
    try {
      odReadDxfData(data, nullptr, 1);
    } catch (const OdError& e) {
      expected = e.what();
    }
    ASSERT_FALSE(expected.empty());
    try {
      dxfReadInPieces(data, 5, 997);
      ADD_FAILURE() << "read in pieces; one after the other: " << expected;
    } catch (const OdError& e) {
      EXPECT_EQ(expected, e.what());
    }
  }
}

}  // namespace

// Entities that name objects the file lacks are checked on all cores: each missing handle is
// warned once, in the order of the entities' handles (not the file's) and, within an entity, plot
// style before material, as a walk on one thread warns them; the entities fall back to none.
TEST(DxfParallelRead, ReferencesToMissingObjectsAreWarnedInHandleOrderOnAnyThreads) {
  constexpr int kLines = 20000;
  std::string s = "0\nSECTION\n2\nENTITIES\n";
  auto hex = [](unsigned v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", v);
    return std::string(buf);
  };
  auto plotStyleOf = [](int i) { return 0xF000u + unsigned(i * 7 % 40); };
  auto materialOf = [](int i) { return 0xF100u + unsigned(i * 11 % 60); };
  // Handles fall along the file, so the file's order is the reverse of the handles'.
  for (int i = kLines - 1; i >= 0; --i)
    s += "0\nLINE\n5\n" + hex(0x100 + unsigned(i)) + "\n8\n0\n390\n" + hex(plotStyleOf(i)) + "\n347\n" +
         hex(materialOf(i)) + "\n10\n0\n20\n0\n11\n1\n21\n1\n";
  s += "0\nENDSEC\n0\nEOF\n";
  std::vector<std::string> wanted;
  std::set<unsigned> warned;
  for (int i = 0; i < kLines; ++i) {
    if (warned.insert(plotStyleOf(i)).second)
      wanted.push_back("plot style " + hex(plotStyleOf(i)) + " not in the file: the default is used");
    if (warned.insert(materialOf(i)).second)
      wanted.push_back("material " + hex(materialOf(i)) + " not in the file: the default is used");
  }
  for (unsigned threads : {1u, 8u}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    const OdDbDatabasePtr db = odReadDxfData(s, nullptr, threads);
    std::vector<std::string> got;
    for (const OdString& w : db->readWarnings())
      if (w.toUtf8().find("not in the file") != std::string::npos) got.push_back(w.toUtf8());
    EXPECT_EQ(got, wanted);
    const auto line = db->getOdDbObjectId(0x100 + kLines / 2).openAs<OdDbEntity>();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->plotStyleNameHandle(), 0u);
    EXPECT_EQ(line->materialHandle(), 0u);
  }
}

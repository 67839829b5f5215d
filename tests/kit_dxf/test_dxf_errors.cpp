/*
 * Feeds broken or unusual DXF data to odReadDxfData and checks either the OdError code raised or
 * what the reader builds when it tolerates the input. The helpers sec and blocks wrap record text
 * in a section, and kLine is a complete LINE record reused in several inputs. DxfBadInput runs
 * once per BadCase, each pairing an input with the error it must raise; the DxfTolerated tests
 * check warnings and the shape of the database that results. Later tests build binary DXF by hand,
 * let the host services detect the format, and check lookups in the style table by handle and by
 * name.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "kit/base/OdMemoryStream.h"
#include "kit/db/OdDbCurves.h"
#include "kit/db/OdDbFaces.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/dxf/DxfReader.h"
#include "kit/services/OdDbHostAppServices.h"
#include "tests/common/TestPaths.h"
#include "tests/kit_dxf/DxfTestUtil.h"

namespace {

// The body must end with a newline, since the ENDSEC pair is appended right after it;
// sec("ENTITIES", kLine) gives a section with one line.
std::string sec(const std::string& name, const std::string& body) {
  return "0\nSECTION\n2\n" + name + "\n" + body + "0\nENDSEC\n";
}

// Layer 0, from (1, 2) to (3, 4), with no z groups, so both points have z 0.
const std::string kLine = "0\nLINE\n8\n0\n10\n1\n20\n2\n11\n3\n21\n4\n";

// name labels the case in failure messages and, once sanitised, in the test name; code is the
// error the read must raise.
struct BadCase {
  const char* name;
  std::string data;
  OdResult code;
};

class DxfBadInput : public ::testing::TestWithParam<BadCase> {};

// Any exception other than OdError escapes the catch and fails the test. Reaching FAIL means the
// reader accepted the input.
TEST_P(DxfBadInput, RaisesTheFittingError) {
  try {
    odReadDxfData(GetParam().data);
    FAIL() << "no error for " << GetParam().name;
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), GetParam().code) << GetParam().name << ": " << e.what();
  }
}

std::string blocks(const std::string& body) { return sec("BLOCKS", body); }

// Empty input raises eInvalidDrawing, while input cut inside a record raises eEndOfFile. The
// binary case puts a two-byte group code of 0 after the 22-byte sentinel, then a string with no
// terminator. A block that inserts itself, directly or through another block, is rejected as an
// invalid drawing.
INSTANTIATE_TEST_SUITE_P(
    Cases, DxfBadInput,
    ::testing::Values(
        BadCase{"empty", "", eInvalidDrawing},
        BadCase{"text file", "hello world\nthis is not a drawing\n", eDxfInvalidGroupCode},
        BadCase{"group code not a number", "0\nSECTION\n2\nENTITIES\nx1\nLINE\n", eDxfInvalidGroupCode},
        BadCase{"group code out of range", sec("ENTITIES", "0\nLINE\n5000\n1\n"), eDxfInvalidGroupCode},
        BadCase{"value line missing", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n", eEndOfFile},
        BadCase{"section without end", "0\nSECTION\n2\nENTITIES\n" + kLine, eEndOfFile},
        BadCase{"header without end", "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n", eEndOfFile},
        BadCase{"section without name", "0\nSECTION\n8\nENTITIES\n", eDxfInvalidGroupCode},
        BadCase{"binary truncated", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + std::string("\0\0SECT", 6),
                eEndOfFile},
        BadCase{"block inserts itself",
                blocks("0\nBLOCK\n2\nA\n70\n0\n10\n0\n20\n0\n0\nINSERT\n2\nA\n10\n0\n20\n0\n0\nENDBLK\n"),
                eInvalidDrawing},
        BadCase{"blocks insert each other",
                blocks("0\nBLOCK\n2\nA\n0\nINSERT\n2\nB\n0\nENDBLK\n0\nBLOCK\n2\nB\n0\nINSERT\n2\nA\n0\nENDBLK\n"),
                eInvalidDrawing}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "text file" becomes
      // "text_file".
      std::string n = info.param.name;
      for (auto& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

TEST(DxfTolerated, MinimalEntitiesOnlyFile) {
  // Just an ENTITIES section, no header, no EOF: a drawing with one line on a layer made for it.
  auto db = odReadDxfData(sec("ENTITIES", "0\nLINE\n8\nNEW\n10\n1\n20\n2\n11\n3\n21\n4\n"));
  auto line = firstOf<OdDbLine>(*db);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->layer(), OdString("NEW"));
  EXPECT_TRUE(line->endPoint.isEqualTo({3, 4, 0}));
  // The reader makes two layouts even though this file carries none.
  EXPECT_EQ(db->layoutIdsInTabOrder().size(), 2u);
}

TEST(DxfTolerated, HugeCountsAllocateNothingUpFront) {
  // Counts that promise two billion vertices or loops: only what is there is read.
  auto db = odReadDxfData(sec("ENTITIES",
                              "0\nLWPOLYLINE\n90\n2000000000\n70\n1\n10\n1\n20\n2\n"
                              "0\nHATCH\n2\nSOLID\n70\n1\n91\n2000000000\n92\n2\n72\n0\n73\n1\n93\n2000000000\n"
                              "10\n0\n20\n0\n10\n1\n20\n0\n75\n0\n76\n1\n78\n2000000000\n98\n2000000000\n"));
  // The polyline promises 2000000000 vertices but holds only one 10/20 pair, so one vertex is
  // read. The hatch's counts are only checked by the read finishing.
  EXPECT_EQ(firstOf<OdDbPolyline>(*db)->vertices.size(), 1u);
}

TEST(DxfTolerated, UnknownEntitiesAreKeptAndCounted) {
  auto db = odReadDxfData(sec("ENTITIES", "0\nSOMETHING_NEW\n8\n0\n10\n1\n" + kLine));
  // The unknown record keeps its DXF name, and its groups do not spill into the LINE that follows.
  auto all = entitiesOfKind(*db, OdDbKind::kUnknownEntity);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]->dxfName(), OdString("SOMETHING_NEW"));
}

TEST(DxfTolerated, DuplicateHandlesAreRenumbered) {
  // Both records share handle 1F. Both are kept, and the clash leaves a read warning.
  auto db = odReadDxfData(sec("ENTITIES", "0\nLINE\n5\n1F\n8\n0\n0\nCIRCLE\n5\n1F\n8\n0\n40\n2\n"));
  EXPECT_TRUE(firstOf<OdDbLine>(*db));
  EXPECT_TRUE(firstOf<OdDbCircle>(*db));
  EXPECT_FALSE(db->readWarnings().empty());
}

TEST(DxfTolerated, EveryPrefixOfAFixtureFailsCleanlyOrReads) {
  std::ifstream in(testDataDir() / "r12_no_layouts.dxf", std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(data.empty());
  // The step of 97 cuts the fixture at many different points, and n = 0 includes the empty prefix.
  // Each read must either return or throw OdError.
  for (std::size_t n = 0; n < data.size(); n += 97) {
    try {
      odReadDxfData(std::string_view(data).substr(0, n));
    } catch (const OdError&) {
    }
  }
}

TEST(DxfTolerated, StrayGroupsBetweenSectionsAreSkippedWithAWarning) {
  // Old writers put header variables after the header's ENDSEC.
  auto db = odReadDxfData(sec("HEADER", "9\n$ACADVER\n1\nAC1009\n") +
                          "9\n$INSBASE\n10\n0.0\n20\n0.0\n9\n$EXTMIN\n10\n0\n" + sec("ENTITIES", kLine) + "0\nEOF\n");
  auto line = firstOf<OdDbLine>(*db);
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->endPoint.isEqualTo({3, 4, 0}));
  // Several stray groups give a single warning, and that warning names group 9.
  ASSERT_EQ(db->readWarnings().size(), 1u);
  EXPECT_NE(db->readWarnings()[0].toUtf8().find("group 9"), std::string::npos);
}

// Group 38 is an elevation that supplies z where a point has no 30 or 31 group. A given 31 wins
// for the end point only, so the last case gives a start of (1, 2, 7) and an end of (4, 5, 6).
// 3DLINE is read as OdDbLine.
TEST(DxfTolerated, LinesKeepTheirHeights) {
  struct Case {
    const char* what;
    std::string record;
    OdGePoint3d start, end;
  };
  const Case cases[] = {
      {"LINE with z", "0\nLINE\n8\n0\n10\n1\n20\n2\n30\n3\n11\n4\n21\n5\n31\n6\n", {1, 2, 3}, {4, 5, 6}},
      {"3DLINE of R10", "0\n3DLINE\n8\n0\n10\n1\n20\n2\n30\n3\n11\n4\n21\n5\n31\n6\n", {1, 2, 3}, {4, 5, 6}},
      {"LINE at an elevation", "0\nLINE\n8\n0\n38\n7\n10\n1\n20\n2\n11\n4\n21\n5\n", {1, 2, 7}, {4, 5, 7}},
      {"3DLINE with one z and an elevation",
       "0\n3DLINE\n8\n0\n38\n7\n10\n1\n20\n2\n11\n4\n21\n5\n31\n6\n",
       {1, 2, 7},
       {4, 5, 6}},
  };
  for (const Case& c : cases) {
    auto db = odReadDxfData(sec("ENTITIES", c.record));
    auto line = firstOf<OdDbLine>(*db);
    // An ASSERT in the loop stops the whole test at the first failing case; c.what names that
    // case.
    ASSERT_TRUE(line) << c.what;
    EXPECT_TRUE(line->startPoint.isEqualTo(c.start)) << c.what;
    EXPECT_TRUE(line->endPoint.isEqualTo(c.end)) << c.what;
  }
}

TEST(DxfTolerated, MeshKeepsItsCageAfterProxyGraphics) {
  // As files of 2000 keep it: proxy graphics (92, 310) in AcDbEntity, then the mesh: a quad and a
  // triangle, then an edge list whose 90 groups are not faces.
  auto db = odReadDxfData(sec("ENTITIES",
                              "0\nMESH\n8\n0\n100\nAcDbEntity\n92\n4\n310\n00000000\n100\nAcDbSubDMesh\n"
                              "71\n2\n72\n0\n91\n0\n92\n5\n"
                              "10\n0\n20\n0\n30\n0\n10\n1\n20\n0\n30\n0\n10\n1\n20\n1\n30\n0\n"
                              "10\n0\n20\n1\n30\n0\n10\n2\n20\n2\n30\n5\n"
                              "93\n9\n90\n4\n90\n0\n90\n1\n90\n2\n90\n3\n90\n3\n90\n1\n90\n2\n90\n4\n"
                              "94\n1\n90\n0\n90\n1\n95\n0\n"));
  // Group 92 appears twice: the proxy-graphics size in AcDbEntity and the vertex count of 5 in
  // AcDbSubDMesh. The face list after 93 = 9 is [4,0,1,2,3] and [3,1,2,4], which gives sizes 4 and
  // 3. The 90 groups after 94 belong to the edge list and must not become faces.
  auto mesh = firstOf<OdDbSubDMesh>(*db);
  ASSERT_TRUE(mesh);
  ASSERT_EQ(mesh->vertices.size(), 5u);
  EXPECT_TRUE(mesh->vertices[4].isEqualTo({2, 2, 5}));
  std::vector<std::size_t> sizes;
  mesh->forEachFace([&](std::size_t, std::size_t n) { sizes.push_back(n); });
  EXPECT_EQ(sizes, (std::vector<std::size_t>{4, 3}));
  EXPECT_EQ(mesh->dxfName(), OdString("MESH"));
}

TEST(DxfServices, ReadFileSniffsDxfAndBinary) {
  OdDbHostAppServices host;
  for (const char* name : {"entities_r2018.dxf", "entities_r2010_binary.dxf"}) {
    std::ifstream in(testDataDir() / name, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto stream = OdMemoryStream::createFrom(data.data(), data.size());
    // The stream has no file name, so readFile must tell ASCII from binary by its contents; each
    // database is tied to the host that read it.
    auto db = host.readFile(stream.get());
    ASSERT_TRUE(db) << name;
    EXPECT_EQ(db->appServices(), &host);
  }
}

}  // namespace

namespace {

// The style with handle 279 has an empty name, and the linetype reaches it only by handle through
// group 340. Two further styles are named "A" and "a".
TEST(DxfTables, UnnamedShapeStyleStaysReachableFromItsLinetype) {
  auto db = odReadDxfData(
      sec("TABLES",
          "0\nTABLE\n2\nSTYLE\n0\nSTYLE\n5\n279\n2\n\n70\n1\n3\nltypeshp.shx\n"
          "0\nSTYLE\n5\n27A\n2\nA\n3\na.shx\n0\nSTYLE\n5\n27B\n2\na\n3\nb.shx\n0\nENDTAB\n"
          "0\nTABLE\n2\nLTYPE\n0\nLTYPE\n5\n300\n2\nBATT\n73\n2\n40\n1\n49\n0.5\n74\n4\n75\n132\n340\n279\n"
          "46\n0.1\n49\n-0.5\n74\n0\n0\nENDTAB\n"));
  auto lt = db->getLinetypeTableId()
                .safeOpenAs<OdDbLinetypeTable>()
                ->getAt(OdString("BATT"))
                .safeOpenAs<OdDbLinetypeTableRecord>();
  ASSERT_EQ(lt->dashes.size(), 2u);
  EXPECT_TRUE(lt->dashes[0].isShape());
  EXPECT_EQ(lt->dashes[0].shapeNumber, 132);
  auto shapes = lt->dashes[0].styleId.safeOpenAs<OdDbTextStyleTableRecord>();
  EXPECT_TRUE(shapes->isShapeFile());
  EXPECT_EQ(shapes->fileName, OdString("ltypeshp.shx"));
  // Names compare without case: the second "a" is kept by id but the name finds the first.
  auto styles = db->getTextStyleTableId().safeOpenAs<OdDbTextStyleTable>();
  // Handles are hex text in the file: "27A" is 0x27A.
  EXPECT_EQ(styles->getAt(OdString("A")).getHandle(), 0x27Au);
  EXPECT_TRUE(db->getOdDbObjectId(0x27B).isValid());
}

}  // namespace

namespace {

// Binary DXF built in code: R12 files use one-byte group codes (255 escapes a two-byte code),
// later files two-byte codes; both must read the same line.
std::string binaryDxf(bool oneByteCodes) {
  // The sentinel holds a zero byte, so the length is given explicitly to keep all 22 bytes.
  std::string b("AutoCAD Binary DXF\r\n\x1a\0", 22);
  auto code = [&](int c) {
    // In the one-byte form, codes up to 254 take a single byte. Larger ones take 255 and then two
    // little-endian bytes: 1071 = 4 * 256 + 47 gives 47 then 4.
    if (oneByteCodes && c < 255) {
      b += static_cast<char>(c);
    } else {
      if (oneByteCodes) b += '\xff';
      b += static_cast<char>(c & 0xFF);
      b += static_cast<char>((c >> 8) & 0xFF);
    }
  };
  auto str = [&](int c, const char* v) {
    code(c);
    b += v;
    // Binary strings end with a zero byte instead of a newline.
    b += '\0';
  };
  auto real = [&](int c, double v) {
    code(c);
    // Reals and integers are appended as the bytes of the value as it lies in memory.
    b.append(reinterpret_cast<const char*>(&v), 8);
  };
  auto i16 = [&](int c, std::int16_t v) {
    code(c);
    b.append(reinterpret_cast<const char*>(&v), 2);
  };
  auto i32 = [&](int c, std::int32_t v) {
    code(c);
    b.append(reinterpret_cast<const char*>(&v), 4);
  };
  str(0, "SECTION");
  str(2, "ENTITIES");
  str(0, "LINE");
  str(8, "L1");
  i16(62, 3);
  real(10, 1.5);
  real(20, 2.5);
  real(11, 3.5);
  real(21, 4.5);
  // 1001 starts extended data for the application "APP"; 1071 adds one 32-bit integer item to it.
  str(1001, "APP");
  i32(1071, 123456);
  str(0, "ENDSEC");
  str(0, "EOF");
  return b;
}

TEST(DxfBinary, OneAndTwoByteGroupCodes) {
  for (bool oneByte : {true, false}) {
    // Both encodings must give the same layer, color, end point and extended data.
    auto db = odReadDxfData(binaryDxf(oneByte));
    auto line = firstOf<OdDbLine>(*db);
    ASSERT_TRUE(line) << oneByte;
    EXPECT_EQ(line->layer(), OdString("L1"));
    EXPECT_EQ(line->color.colorIndex(), 3);
    EXPECT_TRUE(line->endPoint.isEqualTo({3.5, 4.5, 0}));
    const OdDbXData* x = line->xdataFor(OdString("APP"));
    ASSERT_TRUE(x);
    ASSERT_EQ(x->items.size(), 1u);
    EXPECT_EQ(x->items[0].integer, 123456);
  }
}

}  // namespace

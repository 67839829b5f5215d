// Entities of classes the kit does not know show the graphics the file stores for them.
#include <gtest/gtest.h>

#include "GsDxfFixture.h"
#include "kit/base/OdMemoryStream.h"
#include "kit/db/OdDbProxyEntity.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/dwg/DwgReader.h"
#include "kit/gs/GsProxyGraphics.h"
#include "tests/common/TestFiles.h"
#include "tests/common/TestPaths.h"

namespace {

// A graphics stream: total size and record count, then records of size, type and data.
struct GraphicsStream {
  std::string records;
  int count = 0;
  // Each record is an int32 size counting its own eight head bytes plus the data, an int32 type,
  // then the data; 20 data bytes give a size of 28.
  GraphicsStream& add(int type, const LeBytes& data) {
    LeBytes r;
    r.rl(std::int32_t(data.bytes.size() + 8)).rl(type).raw(data.bytes);
    records += r.bytes;
    ++count;
    return *this;
  }
  // The head's size likewise counts its own eight bytes plus all records, and its count is the
  // number of add calls, so bytes() can be called again after more records are added.
  std::string bytes() const {
    LeBytes head;
    head.rl(std::int32_t(records.size() + 8)).rl(count);
    return head.bytes + records;
  }
};


// Group 92 gives the stream's byte length before its hex chunks, and group 62 sets the entity's
// own colour, 3 unless told otherwise.
std::string proxyEntity(const std::string& graphics, int aci = 3) {
  return "0\nACAD_PROXY_ENTITY\n5\n30\n100\nAcDbEntity\n8\n0\n62\n" + std::to_string(aci) +
         "\n100\nAcDbProxyEntity\n90\n498\n91\n500\n92\n" + std::to_string(graphics.size()) + "\n" +
         dxfHexChunks(graphics) + "93\n0\n";
}

// An object of another program's class, its graphics in the common part as such programs write them.
std::string customEntity(const std::string& graphics) {
  // The stream sits in the entity part, before the class's own subclass marker, with colour 1.
  return "0\nAEC_WALL\n5\n31\n100\nAcDbEntity\n8\n0\n62\n1\n92\n" + std::to_string(graphics.size()) + "\n" +
         dxfHexChunks(graphics) + "100\nAecDbWall\n";
}

// The checked rectangles read world (x, y) at pixel (2x, 200 - 2y): the line at y = 10 lands on
// row 180, and the circle's sides at x = 40 and 60 land on columns 80 and 120.
TEST(GsStoredGraphics, ProxiesAndOtherProgramsObjectsDrawTheirRecordsWhereTheySay) {
  // A line along y = 10 from x 10 to 90, a circle of radius 10 round (50, 50).
  GraphicsStream g;
  // Type 6 holds a point count, then the points.
  g.add(6, LeBytes().rl(2).pt(10, 10).pt(90, 10));
  // Type 2 holds a centre, a radius and a normal.
  g.add(2, LeBytes().pt(50, 50).rd(10).pt(0, 0, 1));
  struct Case {
    const char* name;
    std::string entity;
    unsigned rgb;
  } cases[] = {
      {"proxy entity, green by its own colour", proxyEntity(g.bytes(), 3), 0x00FF00},
      {"custom class, red", customEntity(g.bytes()), 0xFF0000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage img = renderSquare100(c.entity);
    ASSERT_FALSE(img.isNull());
    EXPECT_GT(countColour(img, QRect(30, 178, 140, 4), c.rgb), 100) << "the line at y = 10";
    EXPECT_GT(countColour(img, QRect(118, 78, 4, 44), c.rgb), 2) << "the circle's right side at x = 60";
    EXPECT_GT(countColour(img, QRect(78, 78, 4, 44), c.rgb), 2) << "its left side at x = 40";
    // Pixels 88..112 are world 44..56, well inside the radius of 10.
    EXPECT_EQ(inkIn(img, QRect(88, 88, 24, 24)), 0) << "nothing inside the circle";
  }
}

TEST(GsStoredGraphics, RecordsSetColourFillTransformsAndText) {
  GraphicsStream g;
  // A red arc, a quarter from +x counter-clockwise round (20, 20), radius 10.
  g.add(22, LeBytes().rl(std::int32_t(0xC2FF0000u)));
  // The arc record holds a centre, a radius, a normal, the start direction, the sweep in radians
  // and a closing int32.
  g.add(4, LeBytes().pt(20, 20).rd(10).pt(0, 0, 1).pt(1, 0, 0).rd(3.14159265358979 / 2).rl(0));
  // A filled blue square (60..80, 10..30).
  g.add(14, LeBytes().rl(5));
  // The 1 here and the 0 after the square bracket the polygon that is filled.
  g.add(20, LeBytes().rl(1));
  g.add(7, LeBytes().rl(4).pt(60, 10).pt(80, 10).pt(80, 30).pt(60, 30));
  g.add(20, LeBytes().rl(0));
  // A yellow line from (0, 0) to (10, 0), moved by (40, 70) and scaled by two: (40, 70)-(60, 70).
  g.add(14, LeBytes().rl(2));
  LeBytes m;
  // The matrix is row-major, with scale 2 on the diagonal and the move in the last column, so (10,
  // 0) becomes (2 * 10 + 40, 70) = (60, 70).
  const double xf[16] = {2, 0, 0, 40, 0, 2, 0, 70, 0, 0, 2, 0, 0, 0, 0, 1};
  for (double v : xf) m.rd(v);
  g.add(29, m);
  g.add(6, LeBytes().rl(2).pt(0, 0).pt(10, 0));
  // The text check expects (10, 85) unmoved, so this empty record must end the transform's reach;
  // under it the text would land at (60, 240), out of sight.
  g.add(31, LeBytes());
  // White text "HH" at (10, 85), 8 high.
  g.add(14, LeBytes().rl(7));
  // The text record holds a position, a normal, a direction, a height, a width factor and an
  // oblique angle, then the string padded with zeros to four bytes.
  g.add(10, LeBytes().pt(10, 85).pt(0, 0, 1).pt(1, 0, 0).rd(8).rd(1).rd(0).raw(std::string("HH\0\0", 4)));
  QImage img = renderSquare100(proxyEntity(g.bytes()));
  ASSERT_FALSE(img.isNull());
  // (30, 20) maps to pixel (60, 160), and (20, 30) to (40, 140).
  EXPECT_GT(countColour(img, QRect(56, 150, 6, 12), 0xFF0000), 2) << "the arc starts at (30, 20)";
  EXPECT_GT(countColour(img, QRect(36, 136, 12, 6), 0xFF0000), 2) << "and ends at (20, 30)";
  EXPECT_EQ(countColour(img, QRect(20, 156, 10, 10), 0xFF0000), 0) << "a quarter only";
  EXPECT_GT(countColour(img, QRect(124, 144, 32, 32), 0x0000FF), 900) << "the square is filled";
  EXPECT_GT(countColour(img, QRect(82, 58, 36, 4), 0xFFFF00), 30) << "the line placed by the transform";
  // Untransformed, the line would lie along row 200.
  EXPECT_EQ(countColour(img, QRect(0, 196, 30, 4), 0xFFFF00), 0) << "not where it was before the transform";
  EXPECT_GT(countColour(img, QRect(18, 10, 30, 24), 0xFFFFFF), 20) << "the text";
}

TEST(GsStoredGraphics, EncodedPolylinesDrawTheirVertices) {
  // The format's own bit coding: flags 512 (closed), three points, the later ones as
  // differences from the one before (here: whole values, code 3).
  std::string bits;
  // Writes n bits as '0' and '1' characters, the most significant first.
  auto put = [&](std::uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i) bits.push_back(((v >> i) & 1) ? '1' : '0');
  };
  // Writes the bytes low first, each byte's bits high first.
  auto putLe = [&](std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) put((v >> (8 * i)) & 0xFF, 8);
  };
  auto putRd = [&](double d) {
    std::uint64_t b;
    std::memcpy(&b, &d, 8);
    putLe(b, 8);
  };
  put(0, 2), putLe(512, 2);  // BS flags
  put(1, 2), put(3, 8);      // BL three points
  putRd(10), putRd(40);      // (10, 40)
  put(3, 2), putRd(90), put(3, 2), putRd(40);  // (90, 40)
  put(3, 2), putRd(50), put(3, 2), putRd(90);  // (50, 90)
  while (bits.size() % 8) bits.push_back('0');
  std::string data;
  // The zeros appended above fill the last byte, so every eight characters pack into one byte.
  for (std::size_t i = 0; i < bits.size(); i += 8) data.push_back(char(std::stoi(bits.substr(i, 8), nullptr, 2)));
  GraphicsStream g;
  // The record holds the encoded length, the bits, then three zero bytes.
  g.add(33, LeBytes().rl(std::int32_t(data.size())).raw(data).raw(std::string(3, '\0')));
  QImage img = renderSquare100(proxyEntity(g.bytes(), 4));
  ASSERT_FALSE(img.isNull());
  EXPECT_GT(countColour(img, QRect(30, 118, 140, 4), 0x00FFFF), 100) << "(10, 40) to (90, 40)";
  EXPECT_GT(countColour(img, QRect(96, 16, 8, 8), 0x00FFFF), 1) << "the apex (50, 90)";
  // The side from (50, 90) back to (10, 40) crosses (30, 65), which is pixel (60, 70).
  EXPECT_GT(countColour(img, QRect(56, 66, 8, 8), 0x00FFFF), 1) << "the closing side through (30, 65)";
}

TEST(GsStoredGraphics, DamagedStreamsKeepTheRecordsBeforeTheDamage) {
  GraphicsStream good;
  good.add(6, LeBytes().rl(2).pt(10, 10).pt(90, 10));
  const std::string whole = good.bytes();
  struct Case {
    const char* name;
    std::string bytes;
    // lineDrawn is true when the first, intact record still yields its line despite the damage
    // after it.
    bool lineDrawn;
  } cases[] = {
      {"cut inside the second record", whole + LeBytes().rl(40).rl(6).rl(5).bytes, true},
      {"a count far beyond the record", GraphicsStream().add(6, LeBytes().rl(0x7FFFFFFF).pt(1, 1)).bytes(), false},
      {"a record claiming to be larger than the stream", whole + LeBytes().rl(1 << 30).rl(2).bytes, true},
      {"a record smaller than its head", whole + LeBytes().rl(3).rl(2).bytes, true},
      {"a string without its end", GraphicsStream().add(10, LeBytes().pt(0, 0).pt(0, 0, 1).pt(1, 0).rd(1).rd(1).rd(0).raw("ABC")).bytes(), false},
      {"not a number", GraphicsStream().add(2, LeBytes().pt(50, 50).rd(0.0 / 0.0).pt(0, 0, 1)).bytes(), false},
      {"empty", std::string(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<OdDbEntityPtr> made;
    // No database is passed, and every damaged stream must come back as a result rather than an
    // exception.
    ASSERT_NO_THROW(made = gsProxyGraphicsEntities(c.bytes, nullptr));
    EXPECT_EQ(made.size(), c.lineDrawn ? 1u : 0u);
  }
  // Output stays bounded however many records a small file repeats.
  GraphicsStream many;
  for (int i = 0; i < 5000; ++i) many.add(6, LeBytes().rl(2).pt(0, i).pt(1, i));
  GsProxyGraphicsLimits limits;
  limits.maxEntities = 1000;
  // 5000 records against a limit of 1000 must give exactly 1000 entities, neither fewer nor all.
  EXPECT_EQ(gsProxyGraphicsEntities(many.bytes(), nullptr, 0, limits).size(), 1000u);
}

TEST(GsStoredGraphics, AnArchitectureProgramsSampleShowsItsObjects) {
  SKIP_WITHOUT_SAMPLES();
  const auto path = samplesDir() / "acadsharp/samples/aec_objects/AecObjects.dwg";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "sample missing";
  const std::string bytes = readAll(path);
  auto stream = OdMemoryStream::createFrom(bytes.data(), bytes.size());
  OdDbDatabasePtr db = odReadDwg(stream.get(), nullptr);
  ASSERT_TRUE(db);
  int withGraphics = 0;
  // Model space is reached through its handle, since object lookup here takes handles.
  auto* model = dynamic_cast<const OdDbBlockTableRecord*>(db->object(db->getModelSpaceId().getHandle()));
  ASSERT_TRUE(model);
  for (const OdDbObjectId& id : model->entities) {
    auto* u = dynamic_cast<const OdDbUnknownEntity*>(db->object(id.getHandle()));
    // An entity counts only if it is unknown to the kit and its stored stream yields at least one
    // entity.
    if (u && !u->graphicsData.empty() && !gsProxyGraphicsEntities(u->graphicsData, db.get()).empty()) ++withGraphics;
  }
  EXPECT_GT(withGraphics, 0) << "the walls and openings store graphics";
}

}  // namespace

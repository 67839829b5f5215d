// Solids, regions, bodies and surfaces show the edges of their ACIS models.
#include <gtest/gtest.h>

#include "GsDxfFixture.h"
#include "kit/db/OdDbAcisWireframe.h"

namespace {

// A model as a DXF file keeps it: each line a group 1, every character but the space mirrored.
std::string modelerGroups(const std::string& sat) {
  std::string out, line;
  auto flush = [&] {
    std::string stored = line;
    for (char& c : stored)
      if (c != ' ') c = char(159 - static_cast<unsigned char>(c));
    out += "1\n" + stored + "\n";
    line.clear();
  };
  for (char c : sat) {
    if (c == '\n')
      flush();
    else
      line.push_back(c);
  }
  return out;
}

std::string region(const std::string& sat) {
  return "0\nREGION\n5\n70\n100\nAcDbEntity\n8\n0\n62\n3\n100\nAcDbModelerGeometry\n70\n1\n" + modelerGroups(sat);
}

// A straight edge (10, 10)-(90, 10), a whole circle round (50, 50) of radius 20 and the lower half
// of a circle round (30, 70): its edge runs against the curve, from (40, 70) to (20, 70).
const char* kEdges =
    "700 0 1 0\n"
    "@7 Tessary @12 ACIS 7.0 NT @24 Mon Dec 14 10:00:00 2026\n"
    "1 9.9999999999999995e-07 1e-10\n"
    "body $-1 $1 $-1 $-1 #\n"
    "lump $-1 $-1 $2 $0 #\n"
    "shell $-1 $-1 $-1 $-1 $-1 $1 #\n"
    "edge $-1 $4 0 $5 80 $-1 $8 forward #\n"
    "vertex $-1 $3 $6 #\n"
    "vertex $-1 $3 $7 #\n"
    "point $-1 10 10 0 #\n"
    "point $-1 90 10 0 #\n"
    "straight-curve $-1 10 10 0 1 0 0 I I #\n"
    "edge $-1 $10 0 $10 6.2831853 $-1 $12 forward #\n"
    "vertex $-1 $9 $11 #\n"
    "point $-1 70 50 0 #\n"
    "ellipse-curve $-1 50 50 0 0 0 1 20 0 0 1 I I #\n"
    "edge $-1 $14 0 $15 3.14159 $-1 $18 reversed #\n"
    "vertex $-1 $13 $16 #\n"
    "vertex $-1 $13 $17 #\n"
    "point $-1 40 70 0 #\n"
    "point $-1 20 70 0 #\n"
    "ellipse-curve $-1 30 70 0 0 0 1 10 0 0 1 I I #\n"
    "End-of-ACIS-data #\n";

TEST(GsAcisWireframe, EdgesOfTheModelAreDrawnAsLinesCirclesAndArcs) {
  OdDbDatabasePtr db = odReadDxfData(dxfWithEntities(region(kEdges)));
  QImage img = renderModelWindow(db.get(), 200, 200, 0, 0, 100, 100);
  ASSERT_FALSE(img.isNull());
  struct Probe {
    double x, y;
    bool ink;
    const char* what;
  } probes[] = {
      {50, 10, true, "the straight edge"},        {95, 10, false, "not past its end"},
      {50, 70, true, "the circle's top"},         {30, 50, true, "its left"},
      {50, 50, false, "not its centre"},          {30, 60, true, "the lower half of the arc"},
      {30, 80, false, "not the upper half"},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.what);
    if (p.ink)
      EXPECT_GT(countColour(img, QRect(int(p.x * 2) - 2, 200 - int(p.y * 2) - 2, 5, 5), 0x00FF00), 0);
    else
      EXPECT_EQ(inkAtSquare100(img, p.x, p.y), 0);
  }
  EXPECT_TRUE(db->readWarnings().empty());
}

TEST(GsAcisWireframe, AModelThatCannotBeReadDrawsNothingAndIsNamed) {
  OdDbDatabasePtr db = odReadDxfData(dxfWithEntities(region("not a model\n")));
  QImage img = renderModelWindow(db.get(), 200, 200, 0, 0, 100, 100);
  EXPECT_EQ(inkIn(img, img.rect()), 0);
  std::string warnings;
  for (const OdString& w : db->readWarnings()) warnings += w.toUtf8() + "\n";
  EXPECT_NE(warnings.find("REGION 70"), std::string::npos) << warnings;
}

TEST(GsAcisWireframe, DamagedModelsGiveWhatTheyHoldAndNoMore) {
  const std::string whole = kEdges;
  struct Case {
    const char* name;
    std::string sat;
    bool readable;
  } cases[] = {
      {"cut in the middle of a record", whole.substr(0, whole.find("ellipse-curve $-1 30")) + "ellipse-curve $-1 30", true},
      {"pointers past the records", "700 0 1 0\nx\n1 1 1\nedge $-1 $99 0 $-5 1 $-1 $123456789012 forward #\n", true},
      {"a vertex pointing at itself", "700 0 1 0\nx\n1 1 1\nedge $-1 $1 0 $1 1 $-1 $2 forward #\nvertex $-1 $0 $1 #\n", true},
      {"a counted string longer than the text", "700 0 1 0\nx\n1 1 1\nbody @99999999999 #\n", true},
      {"no header", "edge $-1 #\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<OdDbEntityPtr> out;
    EXPECT_EQ(odDbAcisWireframe(c.sat, out), c.readable);
    EXPECT_LE(out.size(), 3u);
  }
}

}  // namespace

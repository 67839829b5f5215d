// Solids, regions, bodies and surfaces show the edges of their ACIS models.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "GsDxfFixture.h"
#include "kit/db/OdDbProxyEntity.h"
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
    "400 0 1 0\n"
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

// The same edges in the binary form, as drawings from 2007 on carry them: tagged values, records
// from version 700 on headed by an attribute pointer, an id and a pattern pointer.
class SabWriter {
public:
  SabWriter() {
    m_b = "ACIS BinaryFile";
    for (std::int32_t v : {21800, 0, 1, 12}) int32(v);
    str("Tessary").str("ACIS 218.00 NT").str("Mon Dec 14 10:00:00 2026");
    for (double d : {1.0, 1e-6, 1e-10}) num(d);
  }
  // A record's name: its parts but the last tagged as parts ("straight" "curve").
  SabWriter& name(const std::string& n) {
    std::size_t from = 0;
    for (std::size_t dash; (dash = n.find('-', from)) != std::string::npos; from = dash + 1)
      part(0x0E, n.substr(from, dash - from));
    return part(0x0D, n.substr(from));
  }
  SabWriter& head(const std::string& n) { return name(n).ptr(-1).tagged(0x04).int32(-1).ptr(-1); }
  SabWriter& ptr(std::int32_t v) { return tagged(0x0C).int32(v); }
  SabWriter& num(double d) { return tagged(0x06).dbl(d); }
  SabWriter& vec(std::uint8_t tag, double x, double y, double z) { return tagged(tag).dbl(x).dbl(y).dbl(z); }
  SabWriter& flag(bool b) { return tagged(b ? 0x0A : 0x0B); }
  SabWriter& integer(std::int32_t v) { return tagged(0x04).int32(v); }
  SabWriter& enumeration(std::int32_t v) { return tagged(0x15).int32(v); }
  SabWriter& open() { return tagged(0x0F); }
  SabWriter& close() { return tagged(0x10); }
  SabWriter& str(const std::string& s) { return part(0x07, s); }
  SabWriter& end() { return tagged(0x11); }
  std::string finish() { return name("End-of-ACIS-data").m_b; }

private:
  SabWriter& tagged(std::uint8_t t) {
    m_b.push_back(char(t));
    return *this;
  }
  SabWriter& part(std::uint8_t t, const std::string& s) {
    tagged(t).m_b.push_back(char(s.size()));
    m_b += s;
    return *this;
  }
  SabWriter& int32(std::int32_t v) {
    for (int i = 0; i < 4; ++i) m_b.push_back(char((std::uint32_t(v) >> (8 * i)) & 0xFF));
    return *this;
  }
  SabWriter& dbl(double d) {
    char raw[8];
    std::memcpy(raw, &d, 8);
    m_b.append(raw, 8);
    return *this;
  }
  std::string m_b;
};

std::string sabEdges() {
  SabWriter w;
  w.head("body").ptr(1).ptr(-1).ptr(-1).end();
  w.head("lump").ptr(-1).ptr(2).ptr(0).end();
  w.head("shell").ptr(-1).ptr(-1).ptr(1).end();
  auto edge = [&](int v0, double t0, int v1, double t1, int curve, bool reversed) {
    w.head("edge").ptr(v0).num(t0).ptr(v1).num(t1).ptr(-1).ptr(curve).flag(reversed).str("unknown").end();
  };
  auto vertex = [&](int e, int point) { w.head("vertex").ptr(e).ptr(point).end(); };
  auto point = [&](double x, double y) { w.head("point").vec(0x13, x, y, 0).end(); };
  auto ellipse = [&](double x, double y, double r) {
    w.head("ellipse-curve").vec(0x13, x, y, 0).vec(0x14, 0, 0, 1).vec(0x14, r, 0, 0).num(1).flag(false).flag(false).end();
  };
  edge(4, 0, 5, 80, 8, false);  // 3
  vertex(3, 6);
  vertex(3, 7);
  point(10, 10);
  point(90, 10);
  w.head("straight-curve").vec(0x13, 10, 10, 0).vec(0x14, 1, 0, 0).flag(false).flag(false).end();  // 8
  edge(10, 0, 10, 6.2831853, 12, false);  // 9
  vertex(9, 11);
  point(70, 50);
  ellipse(50, 50, 20);  // 12
  edge(14, 0, 15, 3.14159, 18, true);  // 13
  vertex(13, 16);
  vertex(13, 17);
  point(40, 70);
  point(20, 70);
  ellipse(30, 70, 10);  // 18
  return w.finish();
}

// A drawing of one region whose model is `model` as the reader keeps it (decoded).
OdDbDatabasePtr regionWithModel(const std::string& model) {
  OdDbDatabasePtr db = odReadDxfData(dxfWithEntities(region(kEdges)));
  for (const OdDbObjectId& id : db->allObjectIds())
    if (auto* u = dynamic_cast<OdDbUnknownEntity*>(db->object(id.getHandle()))) u->modelerData = model;
  return db;
}

// A DXF file from 2013 on: its regions' models (binary) in the ACDSDATA section after the
// entities, each under its entity's handle; region 71's model is missing.
std::string dxfWithDataSection(const std::string& sab) {
  const std::string regions =
      "0\nREGION\n5\n70\n100\nAcDbEntity\n8\n0\n62\n3\n100\nAcDbModelerGeometry\n290\n0\n2\n{00000000-0000-0000-0000-000000000000}\n"
      "0\nREGION\n5\n71\n100\nAcDbEntity\n8\n0\n62\n3\n100\nAcDbModelerGeometry\n290\n0\n2\n{00000000-0000-0000-0000-000000000000}\n";
  std::string dxf = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1027\n0\nENDSEC\n";
  dxf += "0\nSECTION\n2\nENTITIES\n" + regions + "0\nENDSEC\n";
  dxf += "0\nSECTION\n2\nACDSDATA\n70\n2\n71\n6\n0\nACDSSCHEMA\n90\n0\n1\nAcDb3DSolid_ASM_Data\n2\nAcDbDs::ID\n280\n10\n91\n8\n"
         "2\nASM_Data\n280\n15\n91\n0\n101\nACDSRECORD\n95\n0\n90\n2\n"
         "0\nACDSRECORD\n90\n0\n2\nAcDbDs::ID\n280\n10\n320\n70\n2\nASM_Data\n280\n15\n94\n" +
         std::to_string(sab.size()) + "\n" + dxfHexChunks(sab) + "0\nENDSEC\n0\nEOF\n";
  return dxf;
}

TEST(GsAcisWireframe, EdgesOfTheModelAreDrawnAsLinesCirclesAndArcs) {
  struct Form {
    const char* name;
    OdDbDatabasePtr db;
  } forms[] = {
      {"text, as a DXF file stores it", odReadDxfData(dxfWithEntities(region(kEdges)))},
      {"binary", regionWithModel(sabEdges())},
      {"binary, in a DXF file's data section", odReadDxfData(dxfWithDataSection(sabEdges()))},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.name);
    QImage img = renderModelWindow(f.db.get(), 200, 200, 0, 0, 100, 100);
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
    std::string warnings;
    for (const OdString& w : f.db->readWarnings()) warnings += w.toUtf8() + "\n";
    if (std::string(f.name).find("data section") != std::string::npos)
      EXPECT_NE(warnings.find("REGION 71: its ACIS model is not in the file's data section"), std::string::npos) << warnings;
    else
      EXPECT_EQ(warnings, "");
  }
}

// Ink at world points of the square (0, 0)-(100, 100) drawn into 200 x 200 pixels.
void expectInk(const QImage& img, std::initializer_list<std::pair<double, double>> ink,
               std::initializer_list<std::pair<double, double>> clear) {
  for (auto [x, y] : ink) EXPECT_GT(inkAtSquare100(img, x, y), 0) << "ink at " << x << ", " << y;
  for (auto [x, y] : clear) EXPECT_EQ(inkAtSquare100(img, x, y), 0) << "no ink at " << x << ", " << y;
}

constexpr double kAcisQuarter = 1.5707963267948966;

const char* kSatHead =
    "400 0 1 0\n"
    "@7 Tessary @12 ACIS 4.0 NT @24 Mon Dec 14 10:00:00 2026\n"
    "1 9.9999999999999995e-07 1e-10\n";

TEST(GsAcisWireframe, SplineEdgesFollowTheirCurve) {
  // A quadratic arch from (10, 30) to (90, 30) pulled towards (50, 90): through (50, 60) halfway.
  // The second edge takes the stretch of a longer spline from its parameter 1 to 2 only: a line
  // from (10, 80) to (30, 80) of a spline running on to (90, 80).
  const std::string sat = std::string(kSatHead) +
                          "body $-1 $-1 $-1 $-1 #\n"
                          "edge $-1 $2 $3 $-1 $6 forward #\n"
                          "vertex $-1 $1 $4 #\n"
                          "vertex $-1 $1 $5 #\n"
                          "point $-1 10 30 0 #\n"
                          "point $-1 90 30 0 #\n"
                          "intcurve-curve $-1 forward { exactcur nubs 2 open 2 0 2 1 2 10 30 0 50 90 0 90 30 0 "
                          "null_surface null_surface nullbs nullbs } I I #\n"
                          "edge $-1 $8 1 $9 2 $-1 $12 forward #\n"
                          "vertex $-1 $7 $10 #\n"
                          "vertex $-1 $7 $11 #\n"
                          "point $-1 10 80 0 #\n"
                          "point $-1 30 80 0 #\n"
                          "intcurve-curve $-1 forward { exactcur nubs 1 open 5 0 1 1 1 2 1 3 1 4 1 "
                          "-10 80 0 10 80 0 30 80 0 50 80 0 90 80 0 } I I #\n"
                          "End-of-ACIS-data\n";
  OdDbDatabasePtr db = odReadDxfData(dxfWithEntities(region(sat)));
  QImage img = renderModelWindow(db.get(), 200, 200, 0, 0, 100, 100);
  expectInk(img, {{10, 30}, {50, 60}, {90, 30}, {30, 52}, {20, 80}},
            {{50, 90}, {50, 30}, {50, 75}, {5, 80}, {40, 80}, {70, 80}});
}

// A face round the axis (0, 1, 0) from y = 20 to y = 80, bounded by circles of radius 20 at
// y = 20 and `top` at y = 80: a cylinder or a cone.
std::string coneFace(double sine, double cosine, double top) {
  char surface[160], upper[120], point[80];
  std::snprintf(surface, sizeof surface, "cone-surface $-1 50 20 0 0 1 0 20 0 0 1 I I %.9g %.9g 20 forward I I I I #\n",
                sine, cosine);
  std::snprintf(upper, sizeof upper, "ellipse-curve $-1 50 80 0 0 1 0 %.9g 0 0 1 I I #\n", top);
  std::snprintf(point, sizeof point, "point $-1 %.9g 80 0 #\n", 50 + top);
  return std::string(kSatHead) +
         "body $-1 $1 $-1 $-1 #\n"
         "lump $-1 $-1 $2 $0 #\n"
         "shell $-1 $-1 $-1 $3 $1 #\n"
         "face $-1 $-1 $4 $2 $-1 $5 forward single #\n"
         "loop $-1 $-1 $6 $3 #\n" +
         surface +
         "coedge $-1 $7 $7 $-1 $8 forward $4 $-1 #\n"
         "coedge $-1 $6 $6 $-1 $11 reversed $4 $-1 #\n"
         "edge $-1 $9 $9 $6 $14 forward #\n"
         "vertex $-1 $8 $10 #\n"
         "point $-1 70 20 0 #\n"
         "edge $-1 $12 $12 $7 $15 forward #\n"
         "vertex $-1 $11 $13 #\n" +
         point + "ellipse-curve $-1 50 20 0 0 1 0 20 0 0 1 I I #\n" + upper + "End-of-ACIS-data\n";
}

TEST(GsAcisWireframe, CylindersAndConesShowTheirIsolines) {
  // Seen along z, the isolines at 0, 90, 180 and 270 degrees round the axis are lines along it
  // at x = 70, 50 (twice) and 30 for the cylinder; the cone narrows to radius 10 at the top, so
  // its lines lean in, at 35 and 65 halfway up. The circles show as lines across at y = 20 and 80.
  const double sine = 1 / std::sqrt(37.0), cosine = 6 / std::sqrt(37.0);
  struct Case {
    const char* name;
    std::string sat;
    std::initializer_list<std::pair<double, double>> ink, clear;
  } cases[] = {
      {"cylinder", coneFace(0, 1, 20), {{30, 50}, {50, 50}, {70, 50}, {40, 80}, {40, 20}}, {{40, 50}, {60, 50}, {30, 90}, {30, 10}}},
      {"cone", coneFace(sine, cosine, 10), {{35, 50}, {50, 50}, {65, 50}, {30, 20}, {40, 80}, {60, 80}},
       {{30, 50}, {70, 50}, {30, 80}, {50, 90}}},
      {"cylinder where the drawing asks for no isolines", coneFace(0, 1, 20), {{40, 80}, {40, 20}}, {{30, 50}, {50, 50}, {70, 50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string header = std::string(c.name).find("no isolines") != std::string::npos ? "9\n$ISOLINES\n70\n0\n" : "";
    OdDbDatabasePtr db = odReadDxfData(dxfWithEntities(region(c.sat), header));
    expectInk(renderModelWindow(db.get(), 200, 200, 0, 0, 100, 100), c.ink, c.clear);
  }
}

TEST(GsAcisWireframe, APartOfACylinderShowsOnlyItsOwnIsolines) {
  // A quarter of the cylinder above, from 0 to 90 degrees round its axis (x = 70 to z = -20):
  // the isolines at 0 and 90 degrees (x = 70 and 50), not those at 180 and 270 (x = 30, 50).
  const std::string sat = std::string(kSatHead) +
                          "body $-1 $1 $-1 $-1 #\n"
                          "lump $-1 $-1 $2 $0 #\n"
                          "shell $-1 $-1 $-1 $3 $1 #\n"
                          "face $-1 $-1 $4 $2 $-1 $5 forward single #\n"
                          "loop $-1 $-1 $6 $3 #\n"
                          "cone-surface $-1 50 20 0 0 1 0 20 0 0 1 I I 0 1 20 forward I I I I #\n"
                          "coedge $-1 $7 $9 $-1 $10 forward $4 $-1 #\n"
                          "coedge $-1 $8 $6 $-1 $11 forward $4 $-1 #\n"
                          "coedge $-1 $9 $7 $-1 $12 reversed $4 $-1 #\n"
                          "coedge $-1 $6 $8 $-1 $13 forward $4 $-1 #\n"
                          "edge $-1 $14 $15 $6 $18 forward #\n"
                          "edge $-1 $15 $16 $7 $19 forward #\n"
                          "edge $-1 $17 $16 $8 $20 forward #\n"
                          "edge $-1 $17 $14 $9 $21 forward #\n"
                          "vertex $-1 $10 $22 #\n"
                          "vertex $-1 $10 $23 #\n"
                          "vertex $-1 $11 $24 #\n"
                          "vertex $-1 $12 $25 #\n"
                          "ellipse-curve $-1 50 20 0 0 1 0 20 0 0 1 I I #\n"
                          "straight-curve $-1 50 20 -20 0 1 0 I I #\n"
                          "ellipse-curve $-1 50 80 0 0 1 0 20 0 0 1 I I #\n"
                          "straight-curve $-1 70 20 0 0 1 0 I I #\n"
                          "point $-1 70 20 0 #\n"
                          "point $-1 50 20 -20 #\n"
                          "point $-1 50 80 -20 #\n"
                          "point $-1 70 80 0 #\n"
                          "End-of-ACIS-data\n";
  OdDbDatabasePtr db = odReadDxfData(dxfWithEntities(region(sat)));
  expectInk(renderModelWindow(db.get(), 200, 200, 0, 0, 100, 100), {{70, 50}, {50, 50}, {60, 20}, {60, 80}},
            {{30, 50}, {40, 20}, {60, 50}});
}

TEST(GsAcisWireframe, AHoleInACylinderCutsTheLinesThroughIt) {
  // The cylinder above with a window cut round its line at 0 degrees (x = 70): from 35 degrees
  // one way to 35 the other and from y = 45 to 55, as where a branch joins a pipe. That line
  // stops at the window's edges; the line at 180 degrees (x = 30) runs whole.
  std::string sat = coneFace(0, 1, 20);
  sat.replace(sat.find("loop $-1 $-1 $6 $3 #"), 20, "loop $-1 $16 $6 $3 #");
  const double x = 50 + 20 * std::cos(0.6108652381980153), z = 20 * std::sin(0.6108652381980153);
  char corners[4][80];
  std::snprintf(corners[0], 80, "point $-1 %.9g 45 %.9g #\n", x, z);
  std::snprintf(corners[1], 80, "point $-1 %.9g 45 %.9g #\n", x, -z);
  std::snprintf(corners[2], 80, "point $-1 %.9g 55 %.9g #\n", x, -z);
  std::snprintf(corners[3], 80, "point $-1 %.9g 55 %.9g #\n", x, z);
  // Loop 16: coedges 17-20 on edges 21-24 (arc, line, arc against its curve, line), vertices
  // 25-28 at the corners 29-32, curves 33-36.
  std::string window = "loop $-1 $-1 $17 $3 #\n";
  for (int i = 0; i < 4; ++i)
    window += "coedge $-1 $" + std::to_string(17 + (i + 1) % 4) + " $" + std::to_string(17 + (i + 3) % 4) + " $-1 $" +
              std::to_string(21 + i) + " forward $16 $-1 #\n";
  for (int i = 0; i < 4; ++i)
    window += "edge $-1 $" + std::to_string(25 + i) + " $" + std::to_string(25 + (i + 1) % 4) + " $" +
              std::to_string(17 + i) + " $" + std::to_string(33 + i) + (i == 2 ? " reversed #\n" : " forward #\n");
  for (int i = 0; i < 4; ++i) window += "vertex $-1 $" + std::to_string(21 + i) + " $" + std::to_string(29 + i) + " #\n";
  for (const char* c : corners) window += c;
  char curves[4][120];
  std::snprintf(curves[0], 120, "ellipse-curve $-1 50 45 0 0 1 0 20 0 0 1 I I #\n");
  std::snprintf(curves[1], 120, "straight-curve $-1 %.9g 45 %.9g 0 1 0 I I #\n", x, -z);
  std::snprintf(curves[2], 120, "ellipse-curve $-1 50 55 0 0 1 0 20 0 0 1 I I #\n");
  std::snprintf(curves[3], 120, "straight-curve $-1 %.9g 55 %.9g 0 -1 0 I I #\n", x, z);
  for (const char* c : curves) window += c;
  sat.insert(sat.find("End-of-ACIS-data"), window);
  OdDbDatabasePtr db = odReadDxfData(dxfWithEntities(region(sat)));
  expectInk(renderModelWindow(db.get(), 200, 200, 0, 0, 100, 100), {{70, 30}, {70, 70}, {30, 50}, {68, 45}}, {{70, 50}});
}

// A body of one face on `surface` (record 5), bounded by the loops that follow from record 6 on:
// the face's loop is record 4 and points to its first coedge, record 6, and to a next loop when
// `records` hold one at $7 (as the loops' own records say).
std::string oneFace(const std::string& faceSense, const std::string& surface, const std::string& loops,
                    const std::string& records) {
  return std::string(kSatHead) +
         "body $-1 $1 $-1 $-1 #\n"
         "lump $-1 $-1 $2 $0 #\n"
         "shell $-1 $-1 $-1 $3 $1 #\n"
         "face $-1 $-1 " + (loops.empty() ? "$-1" : "$4") + " $2 $-1 $5 " + faceSense + " single #\n" +
         (loops.empty() ? "point $-1 0 0 0 #\n" : loops) + surface + records + "End-of-ACIS-data\n";
}

OdDbDatabasePtr regionDrawing(const std::string& sat, int isolines = 4) {
  return odReadDxfData(dxfWithEntities(region(sat), "9\n$ISOLINES\n70\n" + std::to_string(isolines) + "\n"));
}

TEST(GsAcisWireframe, SpheresShowTheirMeridiansAndEquator) {
  // A sphere round (50, 50) of radius 30, its pole along z: seen from above, its meridians are
  // spokes from the centre and its latitudes circles. Four isolines give four meridians and the
  // equator; eight give the diagonal meridians too and the latitudes at 45 degrees (radius 21.2).
  const std::string sphere =
      oneFace("forward", "sphere-surface $-1 50 50 0 30 1 0 0 0 0 1 forward_v I I I I #\n", "", "");
  const double c45 = std::cos(kAcisQuarter / 2);
  struct Case {
    int isolines;
    std::initializer_list<std::pair<double, double>> ink, clear;
  } cases[] = {
      {4, {{80, 50}, {35, 50}, {50, 35}, {50, 65}, {50 + 30 * c45, 50 + 30 * c45}},
       {{50 + 15 * c45, 50 + 15 * c45}, {50 + 21.2 * 0.866, 50 + 21.2 * 0.5}, {30, 90}}},
      {8, {{80, 50}, {50 + 15 * c45, 50 + 15 * c45}, {50 + 21.2 * 0.866, 50 + 21.2 * 0.5}},
       {{50 + 10 * 0.866, 50 + 10 * 0.5}, {50 + 26 * 0.866, 50 + 26 * 0.5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.isolines);
    OdDbDatabasePtr db = regionDrawing(sphere, c.isolines);
    expectInk(renderModelWindow(db.get(), 200, 200, 0, 0, 100, 100), c.ink, c.clear);
  }
}

TEST(GsAcisWireframe, APartOfASphereShowsOnlyItsOwnLines) {
  // The same sphere with its pole along y, seen from the side, cut at the equator (an edge round
  // the pole, drawn as the line y = 50). The face lies left of its loop seen from outside: a loop
  // going round the pole the way u grows keeps the northern half; turning it, or the face,
  // keeps the southern. The halves' outlines and the meridian seen end on (x = 50) show which.
  struct Case {
    const char* name;
    const char* faceSense;
    const char* loopSense;
    bool north;
  } cases[] = {
      {"northern half", "forward", "forward", true},
      {"southern half", "forward", "reversed", false},
      {"northern half of a face turned inside out", "reversed", "reversed", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string sat =
        oneFace(c.faceSense, "sphere-surface $-1 50 50 0 30 1 0 0 0 1 0 forward_v I I I I #\n",
                "loop $-1 $-1 $6 $3 #\n",
                std::string("coedge $-1 $6 $6 $-1 $7 ") + c.loopSense +
                    " $4 $-1 #\n"
                    "edge $-1 $8 $8 $6 $10 forward #\n"
                    "vertex $-1 $7 $9 #\n"
                    "point $-1 80 50 0 #\n"
                    "ellipse-curve $-1 50 50 0 0 1 0 30 0 0 1 I I #\n");
    const std::pair<double, double> north[] = {{65, 50 + 25.98}, {50, 65}}, south[] = {{65, 50 - 25.98}, {50, 35}};
    QImage img = renderModelWindow(regionDrawing(sat).get(), 200, 200, 0, 0, 100, 100);
    EXPECT_GT(inkAtSquare100(img, 35, 50), 0) << "the edge";
    for (auto [x, y] : c.north ? north : south) EXPECT_GT(inkAtSquare100(img, x, y), 0) << "ink at " << x << ", " << y;
    for (auto [x, y] : c.north ? south : north) EXPECT_EQ(inkAtSquare100(img, x, y), 0) << "no ink at " << x << ", " << y;
  }
}

TEST(GsAcisWireframe, ToriShowRingsAndTubeCirclesOfTheirFace) {
  // A torus round (50, 50) about z, 30 to the tube's middle, the tube 10 thick: from above, rings
  // of radius 40, 30 (its top and bottom) and 20, and the tube circles at 0, 90, 180 and 270
  // degrees as spokes from 20 to 40. A quarter of it (an elbow) is bounded by the tube circles at
  // 0 and 90 degrees; its loops turned give the other three quarters.
  auto at = [](double r, double degrees) {
    const double a = degrees * kAcisQuarter / 90;
    return std::pair<double, double>(50 + r * std::cos(a), 50 + r * std::sin(a));
  };
  auto elbow = [](const char* sense0, const char* sense90) {
    return oneFace("forward", "torus-surface $-1 50 50 0 0 0 1 30 10 1 0 0 forward_v I I I I #\n",
                   "loop $-1 $7 $6 $3 #\n",
                   std::string("coedge $-1 $6 $6 $-1 $9 ") + sense0 +
                       " $4 $-1 #\n"
                       "loop $-1 $-1 $8 $3 #\n"
                       "coedge $-1 $8 $8 $-1 $10 " + sense90 +
                       " $7 $-1 #\n"
                       "edge $-1 $11 $11 $6 $13 forward #\n"
                       "edge $-1 $12 $12 $8 $14 forward #\n"
                       "vertex $-1 $9 $15 #\n"
                       "vertex $-1 $10 $16 #\n"
                       "ellipse-curve $-1 80 50 0 0 -1 0 10 0 0 1 I I #\n"
                       "ellipse-curve $-1 50 80 0 1 0 0 0 10 0 1 I I #\n"
                       "point $-1 90 50 0 #\n"
                       "point $-1 50 90 0 #\n");
  };
  struct Case {
    const char* name;
    std::string sat;
    std::vector<std::pair<double, double>> ink, clear;
  } cases[] = {
      {"whole torus",
       oneFace("forward", "torus-surface $-1 50 50 0 0 0 1 30 10 1 0 0 forward_v I I I I #\n", "", ""),
       {at(40, 45), at(30, 45), at(20, 45), at(40, 225), at(25, 0), at(35, 90), at(25, 180), at(35, 270)},
       {at(25, 45), at(35, 45), at(10, 0), at(45, 0), {50, 50}}},
      {"elbow", elbow("reversed", "forward"), {at(40, 45), at(30, 45), at(20, 45), at(25, 0), at(35, 90)},
       {at(40, 135), at(30, 225), at(20, 315), at(25, 180), at(35, 270)}},
      {"the rest of the torus", elbow("forward", "reversed"), {at(40, 135), at(30, 225), at(20, 315), at(25, 180)},
       {at(40, 45), at(30, 45), at(20, 45)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage img = renderModelWindow(regionDrawing(c.sat).get(), 200, 200, 0, 0, 100, 100);
    for (auto [x, y] : c.ink) EXPECT_GT(inkAtSquare100(img, x, y), 0) << "ink at " << x << ", " << y;
    for (auto [x, y] : c.clear) EXPECT_EQ(inkAtSquare100(img, x, y), 0) << "no ink at " << x << ", " << y;
  }
}

// A flat B-spline patch over (20, 20)-(80, 80): u along x, v along y. Trimmed, its face is the
// left half, bounded by straight edges and, at x = 50, a spline edge.
const char* kPatch =
    "spline-surface $-1 forward { exactsur nubs 1 1 open open none none 2 2 0 1 1 1 0 1 1 1 "
    "20 20 0 80 20 0 20 80 0 80 80 0 0 } I I I I #\n";

std::string trimmedPatch() {
  std::string records;
  const double corners[4][2] = {{20, 20}, {50, 20}, {50, 80}, {20, 80}};
  // Coedges 6-9, edges 10-13, vertices 14-17, points 18-21, curves 22-25.
  for (int i = 0; i < 4; ++i)
    records += "coedge $-1 $" + std::to_string(6 + (i + 1) % 4) + " $" + std::to_string(6 + (i + 3) % 4) + " $-1 $" +
               std::to_string(10 + i) + " forward $4 $-1 #\n";
  for (int i = 0; i < 4; ++i)
    records += "edge $-1 $" + std::to_string(14 + i) + " $" + std::to_string(14 + (i + 1) % 4) + " $" +
               std::to_string(6 + i) + " $" + std::to_string(22 + i) + " forward #\n";
  for (int i = 0; i < 4; ++i) records += "vertex $-1 $" + std::to_string(10 + i) + " $" + std::to_string(18 + i) + " #\n";
  char line[160];
  for (const auto& p : corners) {
    std::snprintf(line, sizeof line, "point $-1 %g %g 0 #\n", p[0], p[1]);
    records += line;
  }
  for (int i = 0; i < 4; ++i) {
    const double* a = corners[i];
    const double* b = corners[(i + 1) % 4];
    if (i == 1)
      std::snprintf(line, sizeof line,
                    "intcurve-curve $-1 forward { exactcur nubs 1 open 2 0 1 1 1 %g %g 0 %g %g 0 "
                    "null_surface null_surface nullbs nullbs } I I #\n",
                    a[0], a[1], b[0], b[1]);
    else
      std::snprintf(line, sizeof line, "straight-curve $-1 %g %g 0 %g %g 0 I I #\n", a[0], a[1], b[0] - a[0], b[1] - a[1]);
    records += line;
  }
  return oneFace("forward", kPatch, "loop $-1 $-1 $6 $3 #\n", records);
}

// The trimmed patch in the binary form, record for record.
std::string trimmedPatchSab() {
  SabWriter w;
  w.head("body").ptr(1).ptr(-1).ptr(-1).end();
  w.head("lump").ptr(-1).ptr(2).ptr(0).end();
  w.head("shell").ptr(-1).ptr(-1).ptr(3).ptr(1).end();
  w.head("face").ptr(-1).ptr(4).ptr(2).ptr(-1).ptr(5).flag(false).flag(false).end();
  w.head("loop").ptr(-1).ptr(6).ptr(3).end();
  w.head("spline-surface").flag(false).open().str("exactsur").str("nubs").integer(1).integer(1);
  w.enumeration(0).enumeration(0).enumeration(0).enumeration(0).integer(2).integer(2);
  for (int direction = 0; direction < 2; ++direction) w.num(0).integer(1).num(1).integer(1);
  for (auto [x, y] : {std::pair{20, 20}, {80, 20}, {20, 80}, {80, 80}}) w.vec(0x13, x, y, 0);
  w.num(0).close().flag(false).flag(false).flag(false).flag(false).end();
  const double corners[4][2] = {{20, 20}, {50, 20}, {50, 80}, {20, 80}};
  for (int i = 0; i < 4; ++i)
    w.head("coedge").ptr(6 + (i + 1) % 4).ptr(6 + (i + 3) % 4).ptr(-1).ptr(10 + i).flag(false).ptr(4).ptr(-1).end();
  for (int i = 0; i < 4; ++i)
    w.head("edge").ptr(14 + i).num(0).ptr(14 + (i + 1) % 4).num(1).ptr(6 + i).ptr(22 + i).flag(false).str("unknown").end();
  for (int i = 0; i < 4; ++i) w.head("vertex").ptr(10 + i).ptr(18 + i).end();
  for (const auto& p : corners) w.head("point").vec(0x13, p[0], p[1], 0).end();
  for (int i = 0; i < 4; ++i) {
    const double* a = corners[i];
    const double* b = corners[(i + 1) % 4];
    if (i == 1) {
      w.head("intcurve-curve").flag(false).open().str("exactcur").str("nubs").integer(1).enumeration(0).integer(2);
      w.num(0).integer(1).num(1).integer(1).vec(0x13, a[0], a[1], 0).vec(0x13, b[0], b[1], 0);
      w.str("null_surface").str("null_surface").str("nullbs").str("nullbs").close().flag(false).flag(false).end();
    } else {
      w.head("straight-curve").vec(0x13, a[0], a[1], 0).vec(0x14, b[0] - a[0], b[1] - a[1], 0).flag(false).flag(false).end();
    }
  }
  return w.finish();
}

TEST(GsAcisWireframe, SplineSurfacesShowTheirIsolinesWithinTheFace) {
  // Four isolines each way cut the patch into fifths: x and y = 32, 44, 56 and 68. The trimmed
  // face keeps those left of x = 50, whose edge is a spline.
  struct Case {
    const char* name;
    OdDbDatabasePtr db;
    std::initializer_list<std::pair<double, double>> ink, clear;
  } cases[] = {
      {"whole patch", regionDrawing(oneFace("forward", kPatch, "", "")),
       {{32, 25}, {44, 75}, {56, 50}, {68, 38}, {25, 56}, {75, 68}},
       {{38, 50}, {62, 50}, {50, 38}, {50, 62}, {10, 32}, {90, 32}}},
      {"trimmed, text", regionDrawing(trimmedPatch()),
       {{32, 25}, {44, 75}, {50, 50}, {25, 56}, {47, 68}, {35, 20}},
       {{56, 50}, {68, 50}, {75, 56}, {62, 32}, {38, 50}}},
      {"trimmed, binary", regionWithModel(trimmedPatchSab()),
       {{32, 25}, {44, 75}, {50, 50}, {25, 56}, {47, 68}, {35, 20}},
       {{56, 50}, {68, 50}, {75, 56}, {62, 32}, {38, 50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectInk(renderModelWindow(c.db.get(), 200, 200, 0, 0, 100, 100), c.ink, c.clear);
  }
}

// One edge from (10, 30) to (90, 30) on a curve of intersection saved without its spline, in
// the binary form.
std::string sabProceduralEdge() {
  SabWriter w;
  w.head("body").ptr(-1).ptr(-1).ptr(-1).end();
  w.head("edge").ptr(2).num(0).ptr(3).num(1).ptr(-1).ptr(6).flag(false).str("unknown").end();
  w.head("vertex").ptr(1).ptr(4).end();
  w.head("vertex").ptr(1).ptr(5).end();
  w.head("point").vec(0x13, 10, 30, 0).end();
  w.head("point").vec(0x13, 90, 30, 0).end();
  w.head("intcurve-curve").flag(false).open().str("surfintcur").str("nullbs").str("null_surface").str("null_surface");
  w.str("nullbs").str("nullbs").close().flag(false).flag(false).end();
  return w.finish();
}

TEST(GsAcisWireframe, EdgesOnCurvesWithoutSplineDataAreDrawnStraightAndNamed) {
  // A curve of intersection saved without its spline, and a curve of a kind this reader does not
  // know: their edges run straight from end to end, and the read warnings say so.
  const std::string sat = std::string(kSatHead) +
                          "body $-1 $-1 $-1 $-1 #\n"
                          "edge $-1 $2 $3 $-1 $6 forward #\n"
                          "vertex $-1 $1 $4 #\n"
                          "vertex $-1 $1 $5 #\n"
                          "point $-1 10 30 0 #\n"
                          "point $-1 90 30 0 #\n"
                          "intcurve-curve $-1 forward { surfintcur nullbs null_surface null_surface nullbs nullbs } I I #\n"
                          "edge $-1 $8 $9 $-1 $12 forward #\n"
                          "vertex $-1 $7 $10 #\n"
                          "vertex $-1 $7 $11 #\n"
                          "point $-1 10 70 0 #\n"
                          "point $-1 90 70 0 #\n"
                          "helix-curve $-1 50 70 0 0 0 1 40 0 0 #\n"
                          "End-of-ACIS-data\n";
  struct Case {
    const char* name;
    OdDbDatabasePtr db;
    std::initializer_list<std::pair<double, double>> ink, clear;
    const char* warning;
  } cases[] = {
      {"text", odReadDxfData(dxfWithEntities(region(sat))), {{20, 30}, {50, 30}, {80, 70}}, {{50, 50}, {5, 30}},
       "REGION 70: 2 edges on curves without spline data (surfintcur, helix-curve) drawn as straight lines between "
       "their ends"},
      {"binary, in a DXF file's data section", odReadDxfData(dxfWithDataSection(sabProceduralEdge())),
       {{20, 30}, {50, 30}}, {{50, 50}, {5, 30}},
       "REGION 70: 1 edge on curves without spline data (surfintcur) drawn as straight lines between their ends"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectInk(renderModelWindow(c.db.get(), 200, 200, 0, 0, 100, 100), c.ink, c.clear);
    std::string warnings;
    for (const OdString& w : c.db->readWarnings()) warnings += w.toUtf8() + "\n";
    EXPECT_NE(warnings.find(c.warning), std::string::npos) << warnings;
  }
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

/*
 * Pixel tests for the vectorizer. Each case builds entities in a fresh default database, renders
 * model space zoomed to its extents into a 100 x 100 bitmap, and checks chosen rectangles for ink
 * or its absence. The add helper creates an entity on layer 0, lets a lambda fill in its fields,
 * and appends it to model space or to a given block. A second suite fills a 10 x 10 square with a
 * gradient hatch of each kind and checks the red channel of single pixels against bounds.
 */
#include <functional>

#include <gtest/gtest.h>

#include "GsTestUtil.h"
#include "kit/db/OdDbBlockReference.h"
#include "kit/db/OdDbCurves.h"
#include "kit/db/OdDbDimension.h"
#include "kit/db/OdDbFaces.h"
#include "kit/db/OdDbHatch.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/gs/OdGsLayoutHelper.h"

namespace {

// Renders a drawing's model space at its extents into w x h.
QImage render(OdDbDatabase& db, int w = 100, int h = 100) {
  OdGiContextForDbDatabase ctx;
  ctx.setDatabase(&db);
  OdGsDevicePtr dev = OdSmartPtr<OdGsBitmapDevice>::createObject();
  OdGsLayoutHelperPtr helper = OdDbGsManager::setupActiveLayoutViews(dev.get(), &ctx);
  // The device rectangle is set before the zoom, so the extents are fitted to the w x h frame.
  helper->onSize(OdGsDCRect(0, w, h, 0));
  gsZoomExtents(helper->viewAt(0));
  helper->update();
  return helper->frame();
}

// Creates a T, puts it on layer 0, lets set fill in its fields, then adds it to block, or to model
// space when block is the null id (the default).
template <class T>
OdSmartPtr<T> add(OdDbDatabase& db, std::function<void(T&)> set, const OdDbObjectId& block = OdDbObjectId()) {
  auto e = T::createObject();
  // The layer is set before set runs, so a lambda may still choose another layer.
  e->setLayerId(db.getLayerZeroId());
  set(*e);
  db.addEntity(block.isNull() ? db.getModelSpaceId() : block, e);
  return e;
}

// A block holding one filled unit square at its origin.
OdDbObjectId addUnitSquareBlock(OdDbDatabase& db, const char* name) {
  auto btr = OdDbBlockTableRecord::createObject();
  btr->name = OdString(name);
  // The record goes into the block table first, because add needs its id to put the square inside
  // it.
  OdDbObjectId bid = db.getBlockTableId().safeOpenAs<OdDbBlockTable>(OdDb::kForWrite)->add(btr);
  add<OdDbSolid>(
      db,
      [](OdDbSolid& s) {
        // The corners come in the SOLID order, where the third and fourth points cross over, so
        // this zig-zag gives the whole square and not a bow tie.
        s.points[0] = OdGePoint3d(0, 0, 0);
        s.points[1] = OdGePoint3d(1, 0, 0);
        s.points[2] = OdGePoint3d(0, 1, 0);
        s.points[3] = OdGePoint3d(1, 1, 0);
      },
      bid);
  return bid;
}

// A pixel rectangle and whether any ink is expected in it; what names the probe in failure
// messages.
struct Probe {
  const char* what;
  QRect area;
  bool inked;
};

// One scenario: its name, a builder that adds entities to an empty database, and the probes to
// check on the rendered frame.
struct Case {
  const char* name;
  std::function<void(OdDbDatabase&)> build;
  std::vector<Probe> probes;
};

// Lets gtest print a failing Case by its name instead of its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class GsEntities : public ::testing::TestWithParam<Case> {};

TEST_P(GsEntities, DrawsWhereTheGeometrySays) {
  const Case& c = GetParam();
  OdDbDatabasePtr db = OdDbDatabase::createWithDefaults();
  c.build(*db);
  QImage img = render(*db);
  ASSERT_FALSE(img.isNull());
  // A probe passes when "any ink in its area" matches inked, so one stray pixel is enough to fail
  // an empty probe.
  for (const Probe& p : c.probes) EXPECT_EQ(inkIn(img, p.area) > 0, p.inked) << c.name << ": " << p.what;
}

// Probes are in pixels with y pointing down. Because the frame is fitted to the extents, one world
// unit spans 100 pixels divided by the larger side of the extents.
const Case kCases[] = {
    {"quarter arc",
     [](OdDbDatabase& db) {
       add<OdDbArc>(db, [](OdDbArc& a) {
         a.radius = 10;
         a.startAngle = 0;
         // A quarter turn from 0 to pi/2 spans x 0..10 and y 0..10, at 10 px a unit. The start
         // (10, 0) lands at the bottom right and the end (0, 10) at the top left. The point at 45
         // degrees, (7.07, 7.07), falls near pixel (71, 29).
         a.endAngle = 1.5707963267948966;
       });
     },
     {{"start at the right end", QRect(92, 90, 8, 10), true},
      {"end at the top", QRect(0, 0, 10, 8), true},
      {"centre corner stays empty", QRect(0, 80, 20, 20), false},
      {"middle of the bow at 45 degrees", QRect(66, 25, 9, 9), true}}},
    {"bulged polyline segment bows below its chord",
     [](OdDbDatabase& db) {
       add<OdDbPolyline>(db, [](OdDbPolyline& p) {
         // A bulge of 1 makes a half circle of radius 5 about (5, 0). Going counterclockwise from
         // (0, 0) to (10, 0), it passes through (5, -5). In the 10 px a unit frame the 5 units of
         // height sit in the middle, with the chord near row 25 and the lowest point near row 75.
         p.vertices.push_back({OdGePoint2d(0, 0), 1.0});
         p.vertices.push_back({OdGePoint2d(10, 0), 0.0});
       });
     },
     {{"lowest point in the bottom middle", QRect(44, 70, 12, 30), true},
      {"chord middle stays empty", QRect(40, 20, 20, 20), false}}},
    {"minsert of 3 columns and 2 rows",
     [](OdDbDatabase& db) {
       OdDbObjectId bid = addUnitSquareBlock(db, "SQ");
       add<OdDbMInsertBlock>(db, [&](OdDbMInsertBlock& m) {
         m.blockTableRecord = bid;
         m.columns = 3;
         m.rows = 2;
         // Spacings are measured origin to origin, so the unit squares repeat every 2 units across
         // and every 4 units up.
         m.columnSpacing = 2;
         m.rowSpacing = 4;
       });
     },
     // 5 x 5 units wide: columns at x 0-1, 2-3, 4-5; rows at y 0-1 and 4-5 (frame 100 px for 5 units).
     {{"bottom-left copy", QRect(4, 84, 10, 10), true},
      {"bottom-right copy", QRect(86, 84, 10, 10), true},
      {"top-middle copy", QRect(45, 4, 10, 10), true},
      {"gap between rows", QRect(4, 40, 90, 20), false},
      {"gap between columns", QRect(25, 84, 10, 10), false}}},
    {"solid filled while FILLMODE is on",
     [](OdDbDatabase& db) {
       add<OdDbSolid>(db, [](OdDbSolid& s) {
         s.points[0] = OdGePoint3d(0, 0, 0);
         s.points[1] = OdGePoint3d(10, 0, 0);
         s.points[2] = OdGePoint3d(0, 10, 0);
         s.points[3] = OdGePoint3d(10, 10, 0);
       });
     },
     {{"interior", QRect(40, 40, 20, 20), true}}},
    {"solid outlined while FILLMODE is off",
     [](OdDbDatabase& db) {
       // The header flag is cleared before the solid is added, so it is drawn as its four sides
       // only.
       db.header().fillMode = false;
       add<OdDbSolid>(db, [](OdDbSolid& s) {
         s.points[0] = OdGePoint3d(0, 0, 0);
         s.points[1] = OdGePoint3d(10, 0, 0);
         s.points[2] = OdGePoint3d(0, 10, 0);
         s.points[3] = OdGePoint3d(10, 10, 0);
       });
     },
     {{"interior", QRect(40, 40, 20, 20), false}, {"edge", QRect(0, 40, 5, 20), true}}},
    {"ellipse of ratio one half",
     [](OdDbDatabase& db) {
       add<OdDbEllipse>(db, [](OdDbEllipse& e) {
         e.majorAxis = OdGeVector3d(10, 0, 0);
         // The ratio halves the minor axis to 5 units. At 5 px a unit, the ellipse's 10 units of
         // height sit in rows 25..75, so the top of the minor axis is near row 25.
         e.radiusRatio = 0.5;
       });
     },
     // 20 x 10 in a square frame: the ellipse spans the width and the middle half of the height.
     {{"left end", QRect(0, 45, 5, 10), true},
      {"top of the minor axis", QRect(45, 23, 10, 6), true},
      {"above the ellipse", QRect(0, 0, 100, 20), false}}},
    {"wide polyline is a filled band",
     [](OdDbDatabase& db) {
       add<OdDbPolyline>(db, [](OdDbPolyline& p) {
         // A width of 4 makes a band 2 units either side of the line. At 5 px a unit that is 20
         // px, centred between rows 40 and 60.
         p.constantWidth = 4;
         p.vertices.push_back({OdGePoint2d(0, 0), 0.0});
         p.vertices.push_back({OdGePoint2d(20, 0), 0.0});
       });
     },
     {{"band interior", QRect(40, 45, 20, 10), true}, {"outside the band", QRect(40, 0, 20, 30), false}}},
    {"multileader with framed text",
     [](OdDbDatabase& db) {
       // The 40-unit line sets the width of the extents and so gives the scale of 2.5 px a unit.
       add<OdDbLine>(db, [](OdDbLine& l) { l.endPoint = OdGePoint3d(40, 0, 0); });
       add<OdDbMLeader>(db, [&](OdDbMLeader& m) {
         m.leaders.emplace_back();
         m.leaders[0].lastLeaderLinePoint = OdGePoint3d(6, 8, 0);
         m.leaders[0].lines.push_back({{OdGePoint3d(2, 2, 0)}});
         m.text = OdString("HH");
         m.textLocation = OdGePoint3d(10, 10, 0);
         m.textHeight = 4;
         m.textStyleId = db.getTextStyleTableId().safeOpenAs<OdDbSymbolTable>()->getAt(OdString("Standard"));
         m.textFrame = true;
         m.landingGap = 3;
       });
     },
     // 40 x 13 units at 2.5 px a unit: the text's caps at x 10-17, y 6-10; the frame 3 units out.
     {{"text", QRect(26, 43, 14, 7), true},
      {"left side of the frame", QRect(17, 45, 4, 4), true},
      {"gap between frame and text", QRect(22, 45, 3, 4), false}}},
    {"multileader's text masks what lies behind it",
     [](OdDbDatabase& db) {
       add<OdDbLine>(db, [](OdDbLine& l) { l.endPoint = OdGePoint3d(40, 0, 0); });
       add<OdDbLine>(db, [](OdDbLine& l) {
         // The second line at y 8 runs through the text, so the mask has something to hide.
         l.startPoint = OdGePoint3d(0, 8, 0);
         l.endPoint = OdGePoint3d(40, 8, 0);
       });
       add<OdDbMLeader>(db, [&](OdDbMLeader& m) {
         m.leaders.emplace_back();
         m.leaders[0].lastLeaderLinePoint = OdGePoint3d(6, 8, 0);
         m.leaders[0].lines.push_back({{OdGePoint3d(2, 2, 0)}});
         m.text = OdString("HH");
         m.textLocation = OdGePoint3d(10, 10, 0);
         m.textHeight = 4;
         m.textStyleId = db.getTextStyleTableId().safeOpenAs<OdDbSymbolTable>()->getAt(OdString("Standard"));
         m.textBackgroundFlags = 3;  // in the background's colour, half a text height round the text
       });
     },
     // 40 x 12 units (y 0 to 12 with the mask) at 2.5 px a unit: the line at y 8 (pixel row 45)
     // crosses the text; the mask reaches two units left of its ink (x 10.8, pixel 27).
     {{"text", QRect(27, 40, 18, 9), true},
      {"the line under the mask, left of the text", QRect(23, 44, 3, 3), false},
      {"the line left of the mask", QRect(4, 44, 10, 3), true},
      {"the line beyond the mask", QRect(60, 44, 20, 3), true}}},
    {"multileader with a block as its content",
     [](OdDbDatabase& db) {
       OdDbObjectId bid = addUnitSquareBlock(db, "TAG");
       add<OdDbMLeader>(db, [&](OdDbMLeader& m) {
         m.leaders.emplace_back();
         m.leaders[0].lastLeaderLinePoint = OdGePoint3d(18, 18, 0);
         m.leaders[0].lines.push_back({{OdGePoint3d(0, 0, 0)}});
         m.contentType = 1;
         m.blockContentId = bid;
         m.blockPosition = OdGePoint3d(20, 20, 0);
         // A scale of 2 makes the unit square 2 x 2 from (20, 20) to (22, 22). At about 4.5 px a
         // unit, it covers roughly the last 9 pixels on the right and the first 9 from the top.
         m.blockScale = OdGeScale3d(2, 2, 2);
       });
     },
     // 22 x 22 units: the block's square covers the top-right corner.
     {{"block content", QRect(92, 2, 6, 6), true}, {"leader middle", QRect(45, 45, 10, 10), true}}},
    {"mesh shows the edges of its faces",
     [](OdDbDatabase& db) {
       add<OdDbSubDMesh>(db, [](OdDbSubDMesh& m) {
         // faceList holds, for each face, a vertex count followed by that many indices into
         // vertices.
         m.vertices = {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(10, 10, 0), OdGePoint3d(0, 10, 0),
                       OdGePoint3d(5, 5, 0)};
         m.faceList = {3, 0, 1, 4, 3, 2, 3, 4};  // two triangles meeting at the middle
       });
     },
     {{"bottom edge", QRect(40, 95, 20, 5), true},
      {"edge from a corner to the middle", QRect(22, 72, 6, 6), true},
      {"left edge belongs to no face", QRect(0, 40, 4, 20), false}}},
    {"3D face with every edge visible",
     [](OdDbDatabase& db) {
       // The inside probe stays empty, because the face is drawn as its edges and not filled.
       add<OdDbFace>(db, [](OdDbFace& f) {
         f.points[0] = OdGePoint3d(0, 0, 0);
         f.points[1] = OdGePoint3d(10, 0, 0);
         f.points[2] = OdGePoint3d(10, 10, 0);
         f.points[3] = OdGePoint3d(0, 10, 0);
       });
     },
     {{"bottom", QRect(40, 95, 20, 5), true},
      {"right", QRect(95, 40, 5, 20), true},
      {"top", QRect(40, 0, 20, 5), true},
      {"left", QRect(0, 40, 5, 20), true},
      {"inside", QRect(20, 20, 60, 60), false}}},
};

// Cases are named by index, because gtest parameter names may hold only letters, digits and
// underscores, and the case names have spaces.
INSTANTIATE_TEST_SUITE_P(Vectorizer, GsEntities, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return "case" + std::to_string(i.index); });

}  // namespace

namespace {

// Gradient kinds on a 10 x 10 square from blue (ACI 5) to yellow (ACI 2): the red channel tells
// how far a pixel is toward the second colour.
struct GradientCase {
  const char* kind;
  struct Probe {
    const char* what;
    QPoint at;
    // Inclusive bounds on the red channel of the pixel at at.
    int redMin, redMax;
  };
  std::vector<Probe> probes;
};

void PrintTo(const GradientCase& c, std::ostream* os) { *os << c.kind; }

class GsGradients : public ::testing::TestWithParam<GradientCase> {};

TEST_P(GsGradients, ColoursFollowTheKind) {
  const GradientCase& c = GetParam();
  OdDbDatabasePtr db = OdDbDatabase::createWithDefaults();
  add<OdDbHatch>(*db, [&](OdDbHatch& h) {
    h.isGradient = true;
    h.solidFill = true;
    h.gradientName = OdString(c.kind);
    h.gradientColors = {OdCmColor::fromIndex(5), OdCmColor::fromIndex(2)};
    OdDbHatch::Loop loop;
    // The one loop is the outer boundary, given as a polyline.
    loop.flags = OdDbHatch::kPolyline | OdDbHatch::kExternal;
    // Each corner has bulge 0, so the four sides are straight. The square fills the frame, so
    // pixel (3, 50) lies at the left edge and (96, 50) at the right.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{10, 0}, std::pair{10, 10}, std::pair{0, 10}})
      loop.polyline.push_back({OdGePoint2d(x, y), 0.0});
    h.loops.push_back(loop);
  });
  QImage img = render(*db);
  for (const auto& p : c.probes) {
    // Blue has no red and yellow has full red, so the red channel alone places a pixel between the
    // two colours.
    const int red = qRed(img.pixel(p.at));
    EXPECT_GE(red, p.redMin) << c.kind << ": " << p.what;
    EXPECT_LE(red, p.redMax) << c.kind << ": " << p.what;
  }
}

constexpr int kBlue = 90, kYellow = 200;  // reds below: first colour side; above: second colour side
const GradientCase kGradientCases[] = {
    {"LINEAR", {{"left", {3, 50}, 0, kBlue}, {"right", {96, 50}, kYellow, 255}}},
    {"CYLINDER", {{"left", {3, 50}, 0, kBlue}, {"right", {96, 50}, 0, kBlue}, {"top middle", {50, 3}, kYellow, 255}}},
    {"INVCYLINDER", {{"left", {3, 50}, kYellow, 255}, {"middle", {50, 50}, 0, kBlue}}},
    {"SPHERICAL",
     {{"centre", {50, 50}, kYellow, 255}, {"corner", {3, 3}, 0, kBlue}, {"top middle", {50, 3}, 0, kYellow - 1}}},
    {"INVSPHERICAL", {{"centre", {50, 50}, 0, kBlue}, {"corner", {96, 96}, kYellow, 255}}},
    {"HEMISPHERICAL",
     {{"bottom middle", {50, 96}, kYellow, 255},
      {"top corner", {3, 3}, 0, kBlue},
      {"centre", {50, 50}, kBlue, kYellow}}},
    {"CURVED", {{"bottom middle", {50, 96}, kYellow, 255}, {"top middle", {50, 3}, 0, kBlue}}},
};

// The kind strings are plain upper-case words, so they serve directly as test names.
INSTANTIATE_TEST_SUITE_P(Vectorizer, GsGradients, ::testing::ValuesIn(kGradientCases),
                         [](const ::testing::TestParamInfo<GradientCase>& i) { return std::string(i.param.kind); });

}  // namespace

// Dimensions that come without their block are drawn from their own points and style.
#include <gtest/gtest.h>

#include "GsDxfFixture.h"
#include "kit/db/OdDbDimension.h"
#include "kit/db/OdDbSymbolTable.h"

namespace {

// Style overrides as a dimension keeps them: the scale 20 (arrows and text 3.6 high), no
// trailing zeros, and what the case adds.
std::string overrides(const std::string& more = std::string()) {
  // Everything sits inside one ACAD extended-data list opened by 1002 { and closed by 1002 }; each
  // 1070 code is followed by its value group, and `more` goes just before the closing brace so its
  // pairs join the same list.
  return "1001\nACAD\n1000\nDSTYLE\n1002\n{\n1070\n40\n1040\n20.0\n1070\n78\n1070\n8\n" + more + "1002\n}\n";
}

// Gives each dimension handle 40, layer 0 and colour 2 (yellow), its type in group 70, then its
// points, any extra groups and the overrides; `name` replaces the entity name for the kinds that
// have their own.
std::string dimension(int type, const std::string& points, const std::string& more = std::string(),
                      const std::string& name = "DIMENSION") {
  return "0\n" + name + "\n5\n40\n100\nAcDbEntity\n8\n0\n62\n2\n100\nAcDbDimension\n70\n" + std::to_string(type) +
         "\n" + points + more + overrides();
}

// Writes a point as `code`, `code` + 10 and `code` + 20 with z 0, so xyz(13, 20, 20) gives groups
// 13, 23 and 33; std::to_string prints six decimals, turning 48.28 into 48.280000.
std::string xyz(int code, double x, double y) {
  return std::to_string(code) + "\n" + std::to_string(x) + "\n" + std::to_string(code + 10) + "\n" +
         std::to_string(y) + "\n" + std::to_string(code + 20) + "\n0\n";
}


// One world point in the 100 x 100 square and whether ink is expected there.
struct Probe {
  double x, y;
  bool ink;
  const char* what;
};

// Each case renders one dimension through renderSquare100 and probes world points; probes that
// expect no ink guard against geometry the kind must not draw, such as a whole circle for a
// radius.
TEST(GsDimensionGeometry, DimensionsWithoutABlockDrawLinesArrowsAndText) {
  // In the three-point angular case the group-10 point (48.28, 48.28) lies 40 from the vertex (20,
  // 20), as do (60, 20) and (20, 60), so the probe at 22.5 degrees is (20 + 40 cos 22.5, 20 + 40
  // sin 22.5), about (56.96, 35.31).
  struct Case {
    const char* name;
    std::string entity;
    std::vector<Probe> probes;
  } cases[] = {
      {"rotated linear",
       dimension(0, xyz(10, 20, 40) + xyz(11, 50, 46) + xyz(13, 20, 20) + xyz(14, 80, 20)),
       {{50, 40, true, "dimension line"},
        {20, 32, true, "first extension line"},
        {80, 32, true, "second extension line"},
        {20, 18, false, "the gap at the first origin"},
        {23, 40.5, true, "the arrow's body beside its tip"},
        {50, 46, true, "the text"},
        {50, 60, false, "nothing above the text"}}},
      {"aligned, on a slope",
       dimension(1, xyz(10, 50, 70) + xyz(11, 24, 58) + xyz(13, 20, 20) + xyz(14, 60, 60)),
       {{30, 50, true, "dimension line from (10, 30) to (50, 70)"},
        {15, 25, true, "first extension line"},
        {40, 40, false, "nothing between the measured points"}}},
      {"radius",
       dimension(4, xyz(10, 50, 50) + xyz(11, 60, 56) + xyz(15, 80, 50)),
       {{65, 50, true, "from the centre to the circle"}, {50, 80, false, "no circle"}, {60, 56, true, "the text"}}},
      {"diameter",
       dimension(3, xyz(10, 20, 50) + xyz(11, 50, 56) + xyz(15, 80, 50)),
       {{30, 50, true, "across the circle"}, {75, 50, true, "to the other side"}}},
      {"angular by three points",
       dimension(5, xyz(10, 48.28, 48.28) + xyz(11, 52, 52) + xyz(13, 60, 20) + xyz(14, 20, 60) + xyz(15, 20, 20)),
       {{20 + 40 * 0.9239, 20 + 40 * 0.3827, true, "the arc at 22.5 degrees"},
        {20 + 40 * 0.3827, 20 + 40 * 0.9239, true, "and at 67.5"},
        {20 + 40 * 0.7071, 20 - 40 * 0.7071 + 40, false, "not on the other side"}}},
      {"angular between two lines, on the side of the arc's point",
       dimension(2, xyz(13, 50, 10) + xyz(14, 90, 10) + xyz(15, 50, 10) + xyz(10, 90, 42) + xyz(16, 66, 30) +
                        xyz(11, 40, 45)),
       {{50 - 12.8, 10 + 22.17, true, "the arc at 120 degrees"},
        {50 + 24.06, 10 + 8.76, false, "not between the lines' own ends"},
        {35, 10, true, "the extension line back through the vertex"}}},
      // 2018 files give these kinds type numbers of their own (8, 9): no linear dimension.
      {"arc length, round (20, 20) from 0 to 90 degrees at radius 60",
       dimension(8, xyz(10, 62.43, 62.43) + xyz(11, 69.5, 69.5),
                 "100\nAcDbArcDimension\n" + xyz(13, 60, 20) + xyz(14, 20, 60) + xyz(15, 20, 20) + "70\n0\n71\n0\n",
                 "ARC_DIMENSION"),
       {{20 + 60 * 0.9239, 20 + 60 * 0.3827, true, "the arc at 22.5 degrees"},
        {20 + 60 * 0.3827, 20 + 60 * 0.9239, true, "and at 67.5"},
        {68, 20, true, "the first extension line out from the measured arc"},
        {20, 68, true, "the second one"},
        {40, 40, false, "nothing across the chord"},
        {69.5, 69.5, true, "the text"}}},
      {"jogged radius of the arc round (-50, 50) through (80, 50)",
       dimension(9, xyz(10, -50, 50) + xyz(11, 70, 62),
                 "100\nAcDbRadialDimensionLarge\n" + xyz(13, 80, 50) + xyz(14, 30, 30) + xyz(15, 55, 40),
                 "LARGE_RADIAL_DIMENSION"),
       {{37, 30, true, "from the stand-in centre"},
        {55, 40, true, "the jog"},
        {72, 50, true, "along the radius to the arc"},
        {20, 50, false, "no line from the true centre"},
        {20, 43.3, false, "nor toward the jog"},
        {70, 62, true, "the text"}}},
  };
  // The case name and the probe text stack in SCOPED_TRACE, so a failing probe reports both.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage img = renderSquare100(c.entity);
    ASSERT_FALSE(img.isNull());
    for (const Probe& p : c.probes) {
      SCOPED_TRACE(p.what);
      if (p.ink)
        EXPECT_GT(inkAtSquare100(img, p.x, p.y), 0);
      else
        EXPECT_EQ(inkAtSquare100(img, p.x, p.y), 0);
    }
  }
}

// Type 136 and attachment 2 come before the subclass marker; the subclass data then reuses 40, 70
// and 71, and the entity must keep the earlier 136 and 2, not the later 1 and 1, along with its
// own DXF name.
TEST(GsDimensionGeometry, ArcAndJoggedDimensionsKeepTheirTypeAndAttachment) {
  // Their own data reuses the codes 40, 70 and 71 (partial arc, leader, jog angle).
  for (const char* name : {"ARC_DIMENSION", "LARGE_RADIAL_DIMENSION"}) {
    SCOPED_TRACE(name);
    const std::string subclass =
        std::string("100\n") + (name[0] == 'A' ? "AcDbArcDimension" : "AcDbRadialDimensionLarge") + "\n";
    OdDbDatabasePtr db = readDxfString(dxfWithEntities(
        dimension(136, xyz(10, 0, 0), "71\n2\n" + subclass + "40\n0.5\n70\n1\n71\n1\n", name)));
    ASSERT_TRUE(db);
    // The dimension is looked up by the handle 40 that dimension() writes.
    auto d = OdDbDimension::cast(db->object(0x40));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->dimType, 136);
    EXPECT_EQ(d->attachment, 2);
    EXPECT_EQ(d->dxfName(), OdString(name));
  }
}

// The plain measurement's ink is counted in a 60-pixel-wide band, the override in a 140-pixel
// band; more than twice the ink shows the words around the measurement that replaces <>, and a
// lone space as the override must leave no text at all.
TEST(GsDimensionGeometry, TheOverrideTextReplacesTheMeasurementAndASpaceHidesIt) {
  const std::string points = xyz(10, 20, 40) + xyz(11, 50, 50) + xyz(13, 20, 20) + xyz(14, 80, 20);
  const int measured = inkIn(renderSquare100(dimension(0, points)), QRect(70, 88, 60, 24));
  const int longer = inkIn(renderSquare100(dimension(0, points, "1\nTOTAL <> MM\n")), QRect(30, 88, 140, 24));
  const int hidden = inkIn(renderSquare100(dimension(0, points, "1\n \n")), QRect(30, 88, 140, 24));
  EXPECT_GT(measured, 0);
  EXPECT_GT(longer, 2 * measured) << "the override's words around the measurement";
  EXPECT_EQ(hidden, 0);
}

}  // namespace

namespace {

// A drawing with one dimension style "FILLED" whose own groups are `styleGroups` (after its
// flags), a green line through where the text goes and the rotated dimension over it, which adds
// `overrideGroups` to the overrides the other cases use.
std::string filledDimensionDrawing(const std::string& styleGroups, const std::string& overrideGroups) {
  // The green line runs from (30, 46) to (70, 46) through the text centre, so green pixels under
  // the text show that no fill covers it.
  const std::string line = "0\nLINE\n5\n30\n8\n0\n62\n3\n" + xyz(10, 30, 46) + xyz(11, 70, 46);
  const std::string dim = "0\nDIMENSION\n5\n40\n100\nAcDbEntity\n8\n0\n62\n2\n100\nAcDbDimension\n3\nFILLED\n70\n0\n" +
                          xyz(10, 20, 40) + xyz(11, 50, 46) + xyz(13, 20, 20) + xyz(14, 80, 20) + overrides(overrideGroups);
  // The style has handle A0; styleGroups follow its flags group 70, so a second 70 there is a
  // separate property.
  return "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nDIMSTYLE\n70\n1\n0\nDIMSTYLE\n105\nA0\n100\nAcDbSymbolTableRecord\n"
         "100\nAcDbDimStyleTableRecord\n2\nFILLED\n70\n0\n" +
         styleGroups + "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + line + dim + "0\nENDSEC\n0\nEOF\n";
}

}  // namespace

// The style's 69 and second 70, or the override pairs for 69 and 70, choose the fill; colour 0
// takes the dimension's own colour 2, yellow, and 256 takes layer 0's white, while the style's 178
// 5 must not affect the fill.
TEST(GsDimensionGeometry, TextFillCoversWhatLiesUnderTheTextInTheColourTheStyleAsks) {
  constexpr unsigned kGreen = 0x00FF00, kRed = 0xFF0000, kYellow = 0xFFFF00, kWhite = 0xFFFFFF;
  struct Case {
    const char* name;
    std::string style, overrideGroups;
    bool lineUnderText;
    unsigned fill;  // the colour that covers the box round the text; 0 none
  } cases[] = {
      {"no fill", "", "", true, 0},
      {"the drawing's background (an override)", "", "1070\n69\n1070\n1\n", false, 0},
      {"the fill colour of the style", "69\n2\n70\n1\n", "", false, kRed},
      {"an override's colour before the style's", "69\n2\n70\n1\n", "1070\n70\n1070\n3\n", false, kGreen},
      {"by block: the dimension's colour, not the text's", "69\n2\n70\n0\n178\n5\n", "", false, kYellow},
      {"by layer: the colour of layer 0", "69\n2\n70\n256\n178\n5\n", "", false, kWhite},
      {"a style fill switched off by an override", "69\n2\n70\n1\n", "1070\n69\n1070\n0\n", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbDatabasePtr db = readDxfString(filledDimensionDrawing(c.style, c.overrideGroups));
    ASSERT_TRUE(db);
    // World 0 to 100 on a 200 x 200 image is 2 pixels per unit with y flipped, so the text centre
    // (50, 46) falls at pixel (100, 108); underText spans 96 to 104 by 104 to 112 round it, and
    // besideText covers world x 32 to 36.5 on the line.
    const QImage img = renderModelWindow(db.get(), 200, 200, 0, 0, 100, 100);
    ASSERT_FALSE(img.isNull());
    // The text "60", 3.6 high, is centred on (50, 46): the box round it, and the line beside it.
    const QRect underText(96, 104, 9, 9), besideText(64, 106, 10, 5);
    EXPECT_GT(countColour(img, besideText, kGreen), 0) << "the line outside the box";
    if (c.lineUnderText) {
      EXPECT_GT(countColour(img, underText, kGreen), 0);
    } else if (c.fill != kGreen) {
      EXPECT_EQ(countColour(img, underText, kGreen), 0) << "the line is hidden under the text";
    }
    if (c.fill) {
      EXPECT_GT(countColour(img, underText, c.fill), 30) << "the fill between the letters";
    } else {
      // With no fill, the only ink under the text may be the green line and the yellow text of
      // colour 2; up to 4 other pixels are tolerated.
      EXPECT_LT(inkIn(img, underText) - countColour(img, underText, kGreen) - countColour(img, underText, kYellow), 5)
          << "nothing but the line and the yellow text";
    }
  }
  // The record keeps its flags: the fill colour is the second group 70.
  OdDbDatabasePtr db = readDxfString(filledDimensionDrawing("69\n2\n70\n97\n", ""));
  ASSERT_TRUE(db);
  auto* style = dynamic_cast<OdDbDimStyleTableRecord*>(db->object(0xA0));
  ASSERT_TRUE(style);
  EXPECT_EQ(style->flags, 0);
  EXPECT_EQ(style->integer(70, 0), 97);
  EXPECT_EQ(style->integer(69, 0), 2);
  // A style read from a DWG keeps true colours beside their nearest index colours.
  style->trueColors[70] = 0x367542;
  const QImage trueFill = renderModelWindow(db.get(), 200, 200, 0, 0, 100, 100);
  EXPECT_GT(countColour(trueFill, QRect(96, 104, 9, 9), 0x367542), 30);
}

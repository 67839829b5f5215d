// Block references cut by their clip boundaries (XCLIP), looked at as pixels.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/kit_gs/DxfRenderRig.h"

namespace {

// Writes each value as its own group-code pair, all under the same code, in std::to_string's
// six-decimal form.
std::string reals(const std::vector<double>& values, int code) {
  std::string s;
  for (double v : values) s += std::to_string(code) + "\n" + std::to_string(v) + "\n";
  return s;
}

// Emits each point as a 10/20 pair, adding a 30 code with zero only when with30 is set, since the
// round-trip record stores 3D points.
std::string points(const std::vector<std::pair<double, double>>& pts, bool with30) {
  std::string s;
  for (const auto& [x, y] : pts)
    s += "10\n" + std::to_string(x) + "\n20\n" + std::to_string(y) + "\n" + (with30 ? "30\n0\n" : "");
  return s;
}

// Block "Grid" (a red line along y 50 and a blue solid over y 0..20, both x 0..100) inserted at
// 200,0 and clipped to the world rectangle 220,-10 - 260,70: plainly, inverted (the filter's own
// boundary then a large frame, the hole in its round-trip record) or with clipping off.
std::string clippedDrawing(bool inverted, bool enabled) {
  // The clip rectangle in world coordinates; only the inverted case writes it, into the round-trip
  // record.
  const std::vector<std::pair<double, double>> hole = {{220, -10}, {260, -10}, {260, 70}, {220, 70}};
  // A plain clip gives two opposite corners (vertex count 2), while an inverted one gives the
  // four-point frame (count 4).
  std::string filterBoundary =
      inverted ? points({{0, -50}, {400, -50}, {400, 150}, {0, 150}}, false) : points({{220, -10}, {260, 70}}, false);
  std::string s =
      "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$HANDSEED\n5\nFFFF\n0\nENDSEC\n"
      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n5\n20\n8\n0\n2\nGrid\n70\n0\n10\n0\n20\n0\n30\n0\n"
      "0\nLINE\n5\n21\n8\n0\n62\n1\n10\n0\n20\n50\n30\n0\n11\n100\n21\n50\n31\n0\n"
      "0\nSOLID\n5\n22\n8\n0\n62\n5\n10\n0\n20\n0\n30\n0\n11\n100\n21\n0\n31\n0\n12\n0\n22\n20\n32\n0\n13\n100\n23\n20"
      "\n33\n0\n"
      "0\nENDBLK\n5\n23\n8\n0\n0\nENDSEC\n"
      "0\nSECTION\n2\nENTITIES\n"
      "0\nINSERT\n5\n50\n102\n{ACAD_XDICTIONARY\n360\n60\n102\n}\n8\n0\n2\nGrid\n10\n200\n20\n0\n30\n0\n"
      "0\nENDSEC\n"
      "0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\nC\n330\n0\n"
      "0\nDICTIONARY\n5\n60\n330\n50\n3\nACAD_FILTER\n360\n61\n"
      "0\nDICTIONARY\n5\n61\n330\n60\n3\nSPATIAL\n360\n62\n"
      "0\nSPATIAL_FILTER\n5\n62\n" +
      std::string(inverted ? "102\n{ACAD_XDICTIONARY\n360\n63\n102\n}\n" : "") +
      "330\n61\n100\nAcDbFilter\n100\nAcDbSpatialFilter\n70\n" + (inverted ? "4" : "2") + "\n" + filterBoundary +
      "210\n0\n220\n0\n230\n1\n11\n0\n21\n0\n31\n0\n71\n" + (enabled ? "1" : "0") + "\n72\n0\n73\n0\n" +
      reals({1, 0, 0, -200, 0, 1, 0, 0, 0, 0, 1, 0}, 40) + reals({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 40);
  // For an inverted clip, the filter's extension dictionary points to an XRECORD that holds the
  // hole plus a copy of the frame for comparison.
  if (inverted)
    s += "0\nDICTIONARY\n5\n63\n330\n62\n3\nACAD_XREC_ROUNDTRIP\n350\n64\n"
         "0\nXRECORD\n5\n64\n330\n63\n100\nAcDbXrecord\n280\n1\n102\nACAD_INVERTEDCLIP_ROUNDTRIP\n" +
         points(hole, true) + "102\nACAD_INVERTEDCLIP_ROUNDTRIP_COMPARE\n" +
         points({{0, -50}, {400, -50}, {400, 150}, {0, 150}}, true);
  // Closes the OBJECTS section opened above and ends the file.
  return s + "0\nENDSEC\n0\nEOF\n";
}

TEST(BlockClipping, ClipBoundariesCutWhatTheReferenceDraws) {
  struct Case {
    const char* what;
    bool inverted, enabled;
    bool inside, outside;  // drawn inside the boundary, outside it
  };
  // With the block placed at x 200, its line and solid span world x 200 to 300, so they reach both
  // inside and outside the 220 to 260 clip.
  const std::vector<Case> cases = {
      {"a clip", false, true, true, false},
      {"an inverted clip", true, true, false, true},
      {"a clip switched off", false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbDatabasePtr db = readDxfString(clippedDrawing(c.inverted, c.enabled));
    const QImage img = renderWorldWindow(db.get(), 120, 100, 190, -20, 1);
    ASSERT_FALSE(img.isNull());
    // Each probe uses the same window origin and scale as the render, so world points map to the
    // pixels that were drawn.
    auto at = [&](double x, double y, unsigned colour) { return colourNearWorld(img, x, y, 190, -20, 1, colour); };
    EXPECT_EQ(at(240, 50, 0xFF0000), c.inside) << "the line inside";
    EXPECT_EQ(at(240, 10, 0x0000FF), c.inside) << "the solid inside";
    // x 280 lies past the clip's right edge at 260 but still inside the block.
    EXPECT_EQ(at(280, 50, 0xFF0000), c.outside) << "the line outside";
    EXPECT_EQ(at(280, 10, 0x0000FF), c.outside) << "the solid outside";
    // x 205 checks the part left of the clip, where the line begins.
    EXPECT_EQ(at(205, 50, 0xFF0000), c.outside) << "the line's start outside";
  }
}

}  // namespace

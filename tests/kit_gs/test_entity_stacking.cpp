// What lies over what: draw order tables, looked at as the pixels where entities overlap.
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/TestFiles.h"
#include "tests/common/TestPaths.h"
#include "tests/kit_gs/DxfRenderRig.h"

namespace {

// A world point and the RGB colour expected near it; what names it in failures.
struct StackPoint {
  const char* what;
  double x, y;
  unsigned colour;
};

TEST(EntityStacking, DrawOrderTablePutsEntitiesBehindOrInFront) {
  OdDbDatabasePtr db = readDxfString(readAll(testDataDir() / "draw_order_r2018.dxf"));
  // The same origin (-20, -20) and scale 1 go to every colourNearWorld call, so world points map
  // to the pixels of this frame.
  const QImage img = renderWorldWindow(db.get(), 340, 140, -20, -20, 1);
  ASSERT_FALSE(img.isNull());
  const std::vector<StackPoint> points = {
      {"a hatch sent to back, away from the lines", 50, 10, 0xFF0000},
      {"a line drawn before the hatch sent to back", 50, 30, 0x00FF00},
      {"a line drawn after the hatch sent to back", 50, 70, 0xFFFF00},
      {"a hatch brought to front over a later line", 250, 50, 0x0000FF},
  };
  for (const StackPoint& p : points) EXPECT_TRUE(colourNearWorld(img, p.x, p.y, -20, -20, 1, p.colour)) << p.what;
  // At (250, 50) the green line would show if the hatch were not drawn in front of it.
  EXPECT_FALSE(colourNearWorld(img, 250, 50, -20, -20, 1, 0x00FF00)) << "the line under the hatch in front";
}

// Half of the red over the green below: red 127, green 128.
bool halfRedOverGreen(unsigned rgb) {
  // Splits a 0xRRGGBB value into its channels.
  const int r = int((rgb >> 16) & 0xFF), g = int((rgb >> 8) & 0xFF), b = int(rgb & 0xFF);
  // A tolerance of 3 absorbs rounding in the half blend.
  return std::abs(r - 127) <= 3 && std::abs(g - 128) <= 3 && b == 0;
}

TEST(EntityStacking, TransparentEntitiesLetWhatLiesBelowShowThrough) {
  OdDbDatabasePtr db = readDxfString(readAll(testDataDir() / "transparency_r2018.dxf"));
  const QImage img = renderWorldWindow(db.get(), 1000, 120, -10, -10, 1);
  ASSERT_FALSE(img.isNull());
  const std::vector<std::pair<const char*, double>> cells = {
      {"a hatch's own transparency", 50},      {"a SOLID's own transparency", 250},
      {"a hatch on a transparent layer", 450}, {"a hatch by block in a transparent insert", 650},
      {"a wide polyline's own transparency", 850},
  };
  for (const auto& [what, x] : cells) {
    SCOPED_TRACE(what);
    // At y 25 the transparent red lies over the green. At y 75 there is only green, which shows
    // the blend is not simply a darker green.
    const unsigned mixed = colourAtWorld(img, x, 25, -10, -10, 1);
    EXPECT_TRUE(halfRedOverGreen(mixed)) << std::hex << mixed;
    EXPECT_EQ(colourAtWorld(img, x, 75, -10, -10, 1), 0x00FF00u) << "the green alone";
  }
}

// A green SOLID per cell, each under an MTEXT whose mask (twice the text height, top-left at
// the cell's x + 10, 60) has the given flags, transparencies and colour.
struct MaskCell {
  const char* what;
  int flags;                      // 1 a colour of its own, 3 the background's
  const char* entityTransparency;  // group 440, or null
  const char* maskTransparency;    // group 441, or null
  // Predicate the pixel in the mask's border must satisfy.
  bool (*expected)(unsigned rgb);
};

// Builds a minimal DXF text: a header with version and handle seed, then per cell i a SOLID from x
// i*100 to i*100+100 and y 0 to 100, plus an MTEXT of height 10 at (i*100+10, 60). For example,
// cell 2 has its solid at x 200..300 and its text at x 210.
std::string maskedTextDrawing(const std::vector<MaskCell>& cells) {
  std::string s = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1032\n9\n$HANDSEED\n5\nFFFF\n0\nENDSEC\n"
                  "0\nSECTION\n2\nENTITIES\n";
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const std::string x0 = std::to_string(i * 100), x1 = std::to_string(i * 100 + 100);
    const std::string tx = std::to_string(i * 100 + 10);
    // Corners 10 and 11 lie along the bottom and 12 and 13 along the top, so the SOLID covers the
    // whole cell.
    s += "0\nSOLID\n8\n0\n62\n3\n10\n" + x0 + "\n20\n0\n30\n0\n11\n" + x1 + "\n21\n0\n31\n0\n12\n" + x0 +
         "\n22\n100\n32\n0\n13\n" + x1 + "\n23\n100\n33\n0\n";
    s += "0\nMTEXT\n8\n0\n62\n7\n";
    // The entity's transparency is written among its common groups, before the AcDbMText subclass
    // marker.
    if (cells[i].entityTransparency) s += std::string("440\n") + cells[i].entityTransparency + "\n";
    s += "100\nAcDbMText\n10\n" + tx + "\n20\n60\n30\n0\n40\n10\n71\n1\n1\nHH\n90\n" +
         std::to_string(cells[i].flags) + "\n63\n1\n45\n2\n";
    if (cells[i].maskTransparency) s += std::string("441\n") + cells[i].maskTransparency + "\n";
  }
  return s + "0\nENDSEC\n0\nEOF\n";
}

bool pureRed(unsigned rgb) { return rgb == 0xFF0000u; }
// Half of black over the green: green 128 (or 127).
bool halfBlackOverGreen(unsigned rgb) {
  return ((rgb >> 16) & 0xFF) == 0 && std::abs(int((rgb >> 8) & 0xFF) - 128) <= 3 && (rgb & 0xFF) == 0;
}

TEST(EntityStacking, TextMasksAreAsTransparentAsTheirTextOrTheirOwnSetting) {
  const std::vector<MaskCell> cells = {
      {"an opaque mask of its own colour", 1, nullptr, nullptr, pureRed},
      {"a mask's own transparency", 1, nullptr, "33554559", halfRedOverGreen},  // 0x0200007F
      {"a mask of a transparent text", 1, "33554559", nullptr, halfRedOverGreen},
      {"a background mask of a transparent text", 3, "33554559", nullptr, halfBlackOverGreen},
  };
  OdDbDatabasePtr db = readDxfString(maskedTextDrawing(cells));
  const QImage img = renderWorldWindow(db.get(), 420, 120, -10, -10, 1);
  ASSERT_FALSE(img.isNull());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE(cells[i].what);
    // In the mask's border above the text, and the green beside the mask.
    const unsigned masked = colourAtWorld(img, i * 100.0 + 12, 62.5, -10, -10, 1);
    EXPECT_TRUE(cells[i].expected(masked)) << std::hex << masked;
    // The point at x + 90, y 20 lies away from the mask, where the solid's green must show
    // unchanged.
    EXPECT_EQ(colourAtWorld(img, i * 100.0 + 90, 20, -10, -10, 1), 0x00FF00u) << "the green alone";
  }
}

}  // namespace

// Feature control frames (TOLERANCE) and helices draw what they stand for.
#include <gtest/gtest.h>

#include "GsDxfFixture.h"

namespace {

// The frame at the origin with the default style (text 0.18 high, gap 0.09: rows 0.36 high),
// seen over (-0.5, -2)-(3.5, 2) in 400 x 400 pixels: (x, y) lands on (100x + 50, 200 - 100y).
QImage renderFrame(const std::string& text, double x0 = -0.5, double y0 = -2, double x1 = 3.5, double y1 = 2) {
  const std::string entity = "0\nTOLERANCE\n5\n50\n100\nAcDbEntity\n8\n0\n100\nAcDbFcf\n10\n0\n20\n0\n30\n0\n1\n" + text +
                             "\n11\n1\n21\n0\n31\n0\n";
  OdDbDatabasePtr db = odReadDxfData(dxfWithEntities(entity));
  return renderModelWindow(db.get(), 400, 400, x0, y0, x1, y1);
}

int inkAtFrame(const QImage& img, double x, double y, int r = 2) {
  return inkIn(img, QRect(int(std::lround(100 * x + 50)) - r, int(std::lround(200 - 100 * y)) - r, 2 * r + 1, 2 * r + 1));
}

// Columns of the row's middle line (y = 0) that have ink from top to bottom: the frame's sides.
std::vector<int> fullHeightColumns(const QImage& img, double top, double bottom) {
  std::vector<int> cols;
  const int y0 = int(std::lround(200 - 100 * top)) + 3, y1 = int(std::lround(200 - 100 * bottom)) - 3;
  for (int x = 0; x < img.width(); ++x) {
    bool full = true;
    for (int y = y0; y <= y1 && full; ++y) full = !isBackground(img.pixel(x, y));
    if (full && (cols.empty() || x > cols.back() + 1)) cols.push_back(x);
  }
  return cols;
}

TEST(GsTolerance, RowsOfCellsAreFramedWithSeparators) {
  QImage img = renderFrame("{\\Fgdt;j}%%v0.5%%vA^J{\\Fgdt;b}%%v0.1");
  ASSERT_FALSE(img.isNull());
  const std::vector<int> first = fullHeightColumns(img, 0.18, -0.18);
  ASSERT_EQ(first.size(), 4u) << "left side, two separators, right side of the first row";
  EXPECT_NEAR(first[0], 50, 2) << "the frame starts at the insertion point";
  EXPECT_GT(inkAtFrame(img, 0.05, 0.18, 1), 0) << "top line";
  EXPECT_GT(inkAtFrame(img, 0.05, -0.18, 1), 0) << "bottom line";
  const std::vector<int> second = fullHeightColumns(img, -0.18, -0.54);
  ASSERT_EQ(second.size(), 3u) << "the second row below the first, with two cells";
  EXPECT_EQ(inkIn(img, QRect(0, 0, 400, 140)), 0) << "nothing above the first row";
}

TEST(GsTolerance, SymbolsOfTheGdtFontAreDrawnInTheirCells) {
  // Seen closer: (-0.1, -0.3)-(0.5, 0.3) in 400 x 400 pixels. Position: a circle (radius 0.054)
  // round a cross, in the symbol cell after the gap, 0.18 wide, its middle at (0.18, 0).
  auto ink = [](const QImage& img, double x, double y) {
    return inkIn(img, QRect(int(std::lround((x + 0.1) / 0.6 * 400)) - 1, int(std::lround((0.3 - y) / 0.6 * 400)) - 1, 3, 3));
  };
  QImage img = renderFrame("{\\Fgdt;j}", -0.1, -0.3, 0.5, 0.3);
  ASSERT_FALSE(img.isNull());
  EXPECT_GT(ink(img, 0.18, 0), 0) << "the cross's middle";
  EXPECT_GT(ink(img, 0.18 + 0.054, 0), 0) << "the circle on the cross's arm";
  EXPECT_GT(ink(img, 0.18, 0.054), 0) << "and on its upright";
  EXPECT_GT(ink(img, 0.18 + 0.038, 0.038), 0) << "and between them";
  EXPECT_EQ(ink(img, 0.18 + 0.02, 0.02), 0) << "nothing inside between cross and circle";
  QImage plain = renderFrame("j", -0.1, -0.3, 0.5, 0.3);
  EXPECT_EQ(ink(plain, 0.18 + 0.054, 0), 0) << "without the font switch: the letter j, not the symbol";
}

TEST(GsHelix, AHelixIsDrawnAsItsSplineAndItsAxisDataAddsNothing) {
  const std::string helix =
      "0\nHELIX\n5\n60\n100\nAcDbEntity\n8\n0\n62\n1\n100\nAcDbSpline\n70\n0\n71\n3\n72\n8\n73\n4\n74\n0\n"
      "40\n0\n40\n0\n40\n0\n40\n0\n40\n1\n40\n1\n40\n1\n40\n1\n"
      "10\n10\n20\n10\n30\n0\n10\n30\n20\n90\n30\n0\n10\n70\n20\n90\n30\n0\n10\n90\n20\n10\n30\n0\n"
      "100\nAcDbHelix\n90\n29\n91\n63\n10\n50\n20\n40\n30\n0\n11\n70\n21\n40\n31\n0\n12\n0\n22\n0\n32\n1\n"
      "40\n20\n41\n1\n42\n0\n290\n1\n280\n1\n";
  QImage img = renderSquare100(helix);
  ASSERT_FALSE(img.isNull());
  EXPECT_GT(countColour(img, QRect(96, 56, 9, 9), 0xFF0000), 0) << "the curve's middle at (50, 70)";
  EXPECT_GT(countColour(img, QRect(16, 176, 9, 9), 0xFF0000), 0) << "its start at (10, 10)";
  EXPECT_EQ(inkIn(img, QRect(90, 110, 40, 20)), 0) << "no point from the axis data at (50, 40) or (70, 40)";
}

}  // namespace

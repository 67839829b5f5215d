// The sheet of a paper layout: where its paper lies against what is drawn on it, what shows
// through its viewports and the colour its masks take.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GsTestUtil.h"
#include "tests/kit_gs/DxfRenderRig.h"

namespace {

struct PaperSetup {
  double width = 100, height = 50;  // millimetres
  double scaleNum = 1, scaleDen = 1;
  double originX = 0, originY = 0;  // plot origin, millimetres
  double imageX = 0, imageY = 0;    // paper image origin
  int units = 1;                    // millimetres
};

// A drawing whose only paper layout "Sheet" has the given page and these paper space entities;
// model space holds a green circle of radius 10 at 500,500.
std::string sheetDrawing(const PaperSetup& p, const std::string& paperEntities) {
  auto n = [](double v) { return std::to_string(v); };
  return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$TILEMODE\n70\n0\n9\n$HANDSEED\n5\nFFFF\n0\nENDSEC\n"
         "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nBLOCK_RECORD\n5\n1\n330\n0\n70\n2\n"
         "0\nBLOCK_RECORD\n5\n1F\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\n*Model_Space\n"
         "0\nBLOCK_RECORD\n5\n1B\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\n*Paper_Space\n"
         "0\nENDTAB\n0\nENDSEC\n"
         "0\nSECTION\n2\nENTITIES\n"
         "0\nCIRCLE\n5\n30\n330\n1F\n8\n0\n62\n3\n10\n500\n20\n500\n30\n0\n40\n10\n" +
         paperEntities +
         "0\nENDSEC\n"
         "0\nSECTION\n2\nOBJECTS\n"
         "0\nDICTIONARY\n5\nC\n330\n0\n3\nACAD_LAYOUT\n350\n1A\n"
         "0\nDICTIONARY\n5\n1A\n330\nC\n3\nModel\n350\n22\n3\nSheet\n350\n1E\n"
         "0\nLAYOUT\n5\n22\n330\n1A\n100\nAcDbPlotSettings\n70\n1024\n100\nAcDbLayout\n1\nModel\n70\n1\n71\n0\n330\n1F"
         "\n"
         "0\nLAYOUT\n5\n1E\n330\n1A\n100\nAcDbPlotSettings\n40\n0\n41\n0\n42\n0\n43\n0\n44\n" +
         n(p.width) + "\n45\n" + n(p.height) + "\n46\n" + n(p.originX) + "\n47\n" + n(p.originY) + "\n70\n0\n72\n" +
         std::to_string(p.units) + "\n142\n" + n(p.scaleNum) + "\n143\n" + n(p.scaleDen) + "\n148\n" + n(p.imageX) +
         "\n149\n" + n(p.imageY) +
         "\n100\nAcDbLayout\n1\nSheet\n70\n1\n71\n1\n330\n1B\n"
         "0\nENDSEC\n0\nEOF\n";
}

// A red rectangle in paper space.
std::string frame(double x0, double y0, double x1, double y1) {
  auto n = [](double v) { return std::to_string(v); };
  return "0\nLWPOLYLINE\n5\n40\n330\n1B\n67\n1\n8\n0\n62\n1\n100\nAcDbEntity\n100\nAcDbPolyline\n90\n4\n70\n1\n"
         "10\n" +
         n(x0) + "\n20\n" + n(y0) + "\n10\n" + n(x1) + "\n20\n" + n(y0) + "\n10\n" + n(x1) + "\n20\n" + n(y1) +
         "\n10\n" + n(x0) + "\n20\n" + n(y1) + "\n";
}

// Pixels of a colour: their bounding box.
QRect boxOf(const QImage& img, unsigned rgb) {
  QRect box;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFFu) == rgb) box |= QRect(x, y, 1, 1);
  return box;
}

constexpr unsigned kScreenSheet = 0x202020;  // the sheet on the black screen

TEST(LayoutPaper, TheSheetLiesWhereThePageSetupPutsIt) {
  struct Case {
    const char* what;
    PaperSetup page;
    double x0, y0, x1, y1;  // the paper's edge in paper space
  };
  PaperSetup inches;
  inches.scaleNum = 25.4;  // a drawing in inches on millimetre paper
  PaperSetup half;
  half.scaleNum = 1, half.scaleDen = 2;
  PaperSetup image;
  image.imageX = 10, image.imageY = 5;
  PaperSetup offset;
  offset.originX = 20, offset.originY = 10;
  const std::vector<Case> cases = {
      {"1:1 in millimetres", PaperSetup(), 0, 0, 100, 50},
      {"25.4 millimetres of paper a drawing unit", inches, 0, 0, 100 / 25.4, 50 / 25.4},
      {"1:2", half, 0, 0, 200, 100},
      {"a paper image origin", image, -10, -5, 90, 45},
      {"a plot origin's offset", offset, -20, -10, 80, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbDatabasePtr db = readDxfString(sheetDrawing(c.page, frame(c.x0, c.y0, c.x1, c.y1)));
    const QImage img = renderNamedLayout(db.get(), "Sheet", 200, 120);
    ASSERT_FALSE(img.isNull());
    const QRect paper = boxOf(img, kScreenSheet);
    const QRect drawn = boxOf(img, 0xFF0000);
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_LE(std::abs(paper.left() - drawn.left()), 2) << "left edge";
    EXPECT_LE(std::abs(paper.right() - drawn.right()), 2) << "right edge";
    EXPECT_LE(std::abs(paper.top() - drawn.top()), 2) << "top edge";
    EXPECT_LE(std::abs(paper.bottom() - drawn.bottom()), 2) << "bottom edge";
  }
}

TEST(LayoutPaper, AMaskTakesThePapersColourAndEveryViewportOfALayoutWithoutViewportOneShowsTheModel) {
  // An MTEXT with a mask of the background colour over a red line, and a viewport numbered 2
  // looking at the model's circle.
  const std::string mtext =
      "0\nMTEXT\n5\n41\n330\n1B\n67\n1\n8\n0\n100\nAcDbEntity\n100\nAcDbMText\n10\n20\n20\n30\n30\n0\n40\n5\n"
      "71\n5\n1\nWWWW\n90\n3\n45\n1.5\n";
  const std::string line = "0\nLINE\n5\n42\n330\n1B\n67\n1\n8\n0\n62\n1\n10\n0\n20\n30\n30\n0\n11\n60\n21\n30\n31\n0\n";
  const std::string viewport =
      "0\nVIEWPORT\n5\n43\n330\n1B\n67\n1\n8\n0\n100\nAcDbViewport\n10\n80\n20\n25\n30\n0\n40\n30\n41\n30\n68\n1\n69\n2"
      "\n"
      "12\n500\n22\n500\n45\n30\n90\n0\n";
  OdDbDatabasePtr db = readDxfString(sheetDrawing(PaperSetup(), line + mtext + viewport + frame(0, 0, 100, 50)));
  const QImage img = renderNamedLayout(db.get(), "Sheet", 200, 120);
  ASSERT_FALSE(img.isNull());
  const QRect paper = boxOf(img, 0xFF0000).adjusted(2, 2, -2, -2);
  ASSERT_FALSE(paper.isEmpty());
  EXPECT_GT(countColour(img, paper, 0xFFFFFF), 10) << "the text";
  EXPECT_EQ(countColour(img, paper, 0x000000), 0) << "no black mask on the paper";
  EXPECT_GT(countColour(img, img.rect(), 0x00FF00), 20) << "the model's circle through viewport 2";
}

}  // namespace

// Hatch boundaries of DXF files, looked at as the pixels of their fills.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/TestFiles.h"
#include "tests/common/TestPaths.h"
#include "tests/kit_gs/DxfRenderRig.h"

namespace {

struct HatchPoint {
  const char* what;
  double x, y;
  unsigned colour;  // 0 for the background
};

// The cells of hatch_edges_*.dxf (tools/gen_gs_fixtures.py), one world point each.
const std::vector<HatchPoint> kHatchPoints = {
    {"a spline edge's square, right of its diagonal", 70, 30, 0xFF0000},
    {"a spline edge's square, left of its diagonal: the edges after the spline", 30, 70, 0xFF0000},
    {"a clockwise arc's quarter disc", 230, 30, 0x00FF00},
    {"below a clockwise arc's chord", 230, -50, 0},
    {"left of a clockwise arc's centre", 150, -30, 0},
    {"a hatch around its hole", 405, 50, 0x0000FF},
    {"a hole", 420, 50, 0},
    {"the text box inside the hole, above its text", 450, 58, 0},
};

TEST(HatchBoundaries, EdgesArcsAndTextBoxesOfEveryVersion) {
  for (const char* file : {"hatch_edges_r2000.dxf", "hatch_edges_r2018.dxf"}) {
    SCOPED_TRACE(file);
    OdDbDatabasePtr db = readDxfString(readAll(testDataDir() / file));
    // x -20..530, y -120..120 at 1 pixel per unit.
    const QImage img = renderWorldWindow(db.get(), 550, 240, -20, -120, 1);
    ASSERT_FALSE(img.isNull());
    for (const HatchPoint& p : kHatchPoints)
      EXPECT_EQ(colourAtWorld(img, p.x, p.y, -20, -120, 1), p.colour) << p.what;
  }
}

}  // namespace

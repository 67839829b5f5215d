// What lies over what: draw order tables, looked at as the pixels where entities overlap.
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/TestFiles.h"
#include "tests/common/TestPaths.h"
#include "tests/kit_gs/DxfRenderRig.h"

namespace {

struct StackPoint {
  const char* what;
  double x, y;
  unsigned colour;
};

TEST(EntityStacking, DrawOrderTablePutsEntitiesBehindOrInFront) {
  OdDbDatabasePtr db = readDxfString(readAll(testDataDir() / "draw_order_r2018.dxf"));
  const QImage img = renderWorldWindow(db.get(), 340, 140, -20, -20, 1);
  ASSERT_FALSE(img.isNull());
  const std::vector<StackPoint> points = {
      {"a hatch sent to back, away from the lines", 50, 10, 0xFF0000},
      {"a line drawn before the hatch sent to back", 50, 30, 0x00FF00},
      {"a line drawn after the hatch sent to back", 50, 70, 0xFFFF00},
      {"a hatch brought to front over a later line", 250, 50, 0x0000FF},
  };
  for (const StackPoint& p : points) EXPECT_TRUE(colourNearWorld(img, p.x, p.y, -20, -20, 1, p.colour)) << p.what;
  EXPECT_FALSE(colourNearWorld(img, 250, 50, -20, -20, 1, 0x00FF00)) << "the line under the hatch in front";
}

}  // namespace

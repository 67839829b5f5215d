// What lies over what: draw order tables, looked at as the pixels where entities overlap.
#include <cstdlib>
#include <utility>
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

// Half of the red over the green below: red 127, green 128.
bool halfRedOverGreen(unsigned rgb) {
  const int r = int((rgb >> 16) & 0xFF), g = int((rgb >> 8) & 0xFF), b = int(rgb & 0xFF);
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
    const unsigned mixed = colourAtWorld(img, x, 25, -10, -10, 1);
    EXPECT_TRUE(halfRedOverGreen(mixed)) << std::hex << mixed;
    EXPECT_EQ(colourAtWorld(img, x, 75, -10, -10, 1), 0x00FF00u) << "the green alone";
  }
}

}  // namespace

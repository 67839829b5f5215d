// Wide polylines, looked at where their segments meet.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/kit_gs/DxfRenderRig.h"

namespace {

// One red LWPOLYLINE of constant width 20 through the vertices (x, y), closed when asked.
std::string widePolyline(const std::vector<std::pair<double, double>>& vertices, bool closed) {
  std::string s =
      "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n5\n40\n8\n0\n62\n1\n100\nAcDbEntity\n100\nAcDbPolyline\n90\n" +
      std::to_string(vertices.size()) + "\n70\n" + (closed ? "1" : "0") + "\n43\n20\n";
  for (const auto& [x, y] : vertices) s += "10\n" + std::to_string(x) + "\n20\n" + std::to_string(y) + "\n";
  return s + "0\nENDSEC\n0\nEOF\n";
}

TEST(WidePolylines, CornersAreMitred) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> vertices;
    bool closed;
    double x, y;  // a point of the outer corner that only a mitre covers
  };
  const std::vector<Case> cases = {
      {"a right angle", {{0, 0}, {100, 0}, {100, 100}}, false, 106, -6},
      {"the closing corner of a closed square", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true, -6, -6},
      {"an obtuse angle", {{0, 0}, {100, 0}, {150, 100}}, false, 106, -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbDatabasePtr db = readDxfString(widePolyline(c.vertices, c.closed));
    const QImage img = renderWorldWindow(db.get(), 200, 150, -25, -25, 1);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(colourAtWorld(img, c.x, c.y, -25, -25, 1), 0xFF0000u);
    EXPECT_EQ(colourAtWorld(img, 50, 0, -25, -25, 1), 0xFF0000u) << "the band itself";
    EXPECT_EQ(colourAtWorld(img, 50, 15, -25, -25, 1), 0u) << "beside the band";
  }
}

}  // namespace

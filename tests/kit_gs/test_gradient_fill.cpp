// Gradient fills, looked at as the runs of colour along them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/kit_gs/DxfRenderRig.h"

namespace {

// A red-to-blue gradient hatch over x 0..192, y 0..48, at the given angle (degrees).
std::string gradientDrawing(const char* name, double angle) {
  return std::string(
             "0\nSECTION\n2\nENTITIES\n0\nHATCH\n5\n40\n8\n0\n62\n1\n100\nAcDbEntity\n100\nAcDbHatch\n10\n0\n20\n0\n30"
             "\n0\n"
             "210\n0\n220\n0\n230\n1\n2\nSOLID\n70\n1\n71\n0\n91\n1\n92\n3\n72\n0\n73\n1\n93\n4\n"
             "10\n0\n20\n0\n10\n192\n20\n0\n10\n192\n20\n48\n10\n0\n20\n48\n97\n0\n75\n1\n76\n1\n98\n0\n"
             "450\n1\n451\n0\n452\n0\n453\n2\n460\n") +
         std::to_string(angle * 3.14159265358979 / 180) + "\n461\n0\n462\n0\n470\n" + name +
         "\n463\n0\n63\n1\n421\n16711680\n463\n1\n63\n5\n421\n255\n0\nENDSEC\n0\nEOF\n";
}

// The runs of one colour along a row of pixels: their lengths, the background left out.
std::vector<int> runs(const QImage& img, int row) {
  std::vector<int> out;
  unsigned last = 0;
  for (int x = 0; x < img.width(); ++x) {
    const unsigned c = img.pixel(x, row) & 0xFFFFFFu;
    if (c == 0) continue;
    if (out.empty() || c != last) out.push_back(0);
    ++out.back();
    last = c;
  }
  return out;
}

TEST(GradientFill, EveryBandOfALinearGradientIsAsWideAsTheOthers) {
  OdDbDatabasePtr db = readDxfString(gradientDrawing("LINEAR", 0));
  const QImage img = renderWorldWindow(db.get(), 208, 64, -8, -8, 1);
  ASSERT_FALSE(img.isNull());
  const std::vector<int> widths = runs(img, 32);
  ASSERT_EQ(widths.size(), 48u) << "a band of each colour";
  int total = 0;
  for (int w : widths) total += w;
  // The same boundary filled solid: the gradient covers exactly its pixels.
  OdDbDatabasePtr solid =
      readDxfString(gradientDrawing("LINEAR", 0).replace(gradientDrawing("LINEAR", 0).find("450\n1\n"), 6, "450\n0\n"));
  const std::vector<int> solidRuns = runs(renderWorldWindow(solid.get(), 208, 64, -8, -8, 1), 32);
  ASSERT_EQ(solidRuns.size(), 1u);
  EXPECT_EQ(total, solidRuns[0]) << "the fill covers its boundary and no more";
  // 192 units in 48 bands at a pixel a unit: 4 pixels each, the edge's own pixel at most beside.
  for (std::size_t i = 0; i < widths.size(); ++i)
    EXPECT_LE(std::abs(widths[i] - 4), i + 1 == widths.size() ? 1 : 0) << "band " << i;
}

}  // namespace

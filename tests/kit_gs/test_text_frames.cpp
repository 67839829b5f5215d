// MTEXT text frames (background flag 0x10) and the box that frames and masks share.
#include <string>

#include <gtest/gtest.h>

#include "kit/db/OdDbCurves.h"
#include "tests/common/TestFiles.h"
#include "tests/common/TestPaths.h"
#include "tests/kit_gs/DxfRenderRig.h"

namespace {

constexpr unsigned kWhite = 0xFFFFFF, kRed = 0xFF0000;

// "HH", 2 high, in a box 30 wide whose top left corner is (10, 50), attached at `attachment`.
std::string framedText(int attachment, const std::string& background) {
  const double x = attachment == 2 ? 25 : attachment == 3 ? 40 : 10;
  return "0\nSECTION\n2\nENTITIES\n0\nMTEXT\n5\n40\n8\n0\n62\n7\n100\nAcDbMText\n10\n" + std::to_string(x) +
         "\n20\n50\n30\n0\n40\n2\n41\n30\n71\n" + std::to_string(attachment) + "\n1\nHH\n" + background +
         "0\nENDSEC\n0\nEOF\n";
}

TEST(MTextFrames, AFramedTextIsOutlinedOnTheEdgeOfItsMaskInItsColour) {
  struct Case {
    const char* name;
    int attachment;
    std::string background;
    double pad;       // how far the frame lies outside the box; 0 no frame
    bool redBetween;  // a red mask between the letters and the frame
  } cases[] = {
      {"frame only: half a text height out", 1, "90\n16\n", 1, false},
      {"frame and mask of twice the text height", 1, "90\n17\n63\n1\n45\n2\n", 2, true},
      {"centred on its point", 2, "90\n16\n", 1, false},
      {"right of its point", 3, "90\n16\n45\n1.5\n", 1, false},
      {"a mask without a frame", 1, "90\n1\n63\n1\n45\n1.5\n", 0, true},
      {"neither", 1, "", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbDatabasePtr db = readDxfString(framedText(c.attachment, c.background));
    ASSERT_TRUE(db);
    const QImage img = renderWorldWindow(db.get(), 500, 200, 0, 35, 10);
    ASSERT_FALSE(img.isNull());
    auto frameAt = [&](double x, double y) { return colourNearWorld(img, x, y, 0, 35, 10, kWhite); };
    for (double pad : {1.0, 2.0}) {
      const bool expected = pad == c.pad;
      EXPECT_EQ(frameAt(10 - pad, 49), expected) << "left side " << pad << " out";
      EXPECT_EQ(frameAt(40 + pad, 49), expected) << "right side, across the box's whole width";
      EXPECT_EQ(frameAt(30, 50 + pad), expected) << "top side";
    }
    EXPECT_EQ(colourAtWorld(img, 35, 49, 0, 35, 10) == kRed, c.redBetween) << "inside the box, right of the text";
  }
}

TEST(MTextFrames, TheFrameLiesWhereTheCadProgramDrewItsOwn) {
  SKIP_WITHOUT_SAMPLES();
  // A framed MTEXT 30 wide at (12.39, 5.53), 1 high, saved with the polyline that older versions
  // draw as its frame: hidden here, its edges are where the frame must be.
  OdDbDatabasePtr db =
      readDxfString(readAll(samplesDir() / "ezdxf/integration_tests/data/mtext_text_frame.dxf"));
  ASSERT_TRUE(db);
  auto* old = dynamic_cast<OdDbPolyline*>(db->object(0x9F));
  ASSERT_TRUE(old);
  ASSERT_EQ(old->vertices.size(), 4u);
  const double left = old->vertices[0].point.x, right = old->vertices[1].point.x, top = old->vertices[0].point.y;
  old->visibility = OdDb::kInvisible;
  const QImage img = renderWorldWindow(db.get(), 400, 100, 8, -2, 10);
  ASSERT_FALSE(img.isNull());
  EXPECT_TRUE(colourNearWorld(img, left, 4, 8, -2, 10, kWhite)) << "left side at " << left;
  EXPECT_TRUE(colourNearWorld(img, right, 4, 8, -2, 10, kWhite)) << "right side at " << right;
  EXPECT_TRUE(colourNearWorld(img, 40, top, 8, -2, 10, kWhite)) << "top side at " << top;
  EXPECT_FALSE(colourNearWorld(img, right + 0.5, 4, 8, -2, 10, kWhite)) << "nothing beyond it";
}

}  // namespace

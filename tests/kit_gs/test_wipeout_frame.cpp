// Wipeouts show their frames when the drawing's wipeout setting asks for them.
#include <gtest/gtest.h>

#include "GsDxfFixture.h"

namespace {

// A red wipeout over (20, 20)-(80, 80) across a white line at y = 50, and the drawing's wipeout
// variables (none: the setting is off).
std::string wipeoutDrawing(int frameSetting) {
  const std::string entities =
      "0\nLINE\n5\n20\n8\n0\n10\n0\n20\n50\n30\n0\n11\n100\n21\n50\n31\n0\n"
      "0\nWIPEOUT\n5\n30\n100\nAcDbEntity\n8\n0\n62\n1\n100\nAcDbWipeout\n90\n0\n10\n20\n20\n20\n30\n0\n11\n60\n21\n0\n"
      "31\n0\n12\n0\n22\n60\n32\n0\n13\n1\n23\n1\n70\n7\n280\n1\n71\n2\n91\n5\n14\n-0.5\n24\n0.5\n14\n0.5\n24\n0.5\n"
      "14\n0.5\n24\n-0.5\n14\n-0.5\n24\n-0.5\n14\n-0.5\n24\n0.5\n";
  std::string objects;
  if (frameSetting >= 0)
    objects = "0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\nC\n330\n0\n3\nACAD_WIPEOUT_VARS\n350\nD\n"
              "0\nWIPEOUTVARIABLES\n5\nD\n330\nC\n100\nAcDbWipeoutVariables\n70\n" +
              std::to_string(frameSetting) + "\n0\nENDSEC\n";
  std::string dxf = dxfWithEntities(entities);
  return dxf.insert(dxf.size() - std::string("0\nEOF\n").size(), objects);
}

TEST(GsWipeoutFrame, TheFrameShowsWhenTheDrawingAsksAndPlotsOnlyWhenItSaysSo) {
  struct Case {
    const char* name;
    int setting;
    bool plot;
    bool frame;
  } cases[] = {
      {"no wipeout variables", -1, false, false}, {"frames off", 0, false, false},
      {"frames on", 1, false, true},              {"frames on, plotted", 1, true, true},
      {"shown but not plotted: on screen", 2, false, true}, {"shown but not plotted: plotted", 2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbDatabasePtr db = odReadDxfData(wipeoutDrawing(c.setting));
    QImage img = renderModelWindow(db.get(), 200, 200, 0, 0, 100, 100, c.plot);
    ASSERT_FALSE(img.isNull());
    const int frameInk = countColour(img, QRect(50, 36, 100, 6), 0xFF0000) + countColour(img, QRect(36, 50, 6, 100), 0xFF0000);
    if (c.frame)
      EXPECT_GT(frameInk, 150) << "the top and left sides of the frame at y = 80 and x = 20";
    else
      EXPECT_EQ(frameInk, 0);
    const unsigned line = c.plot ? 0x000000 : 0xFFFFFF;
    EXPECT_EQ(countColour(img, QRect(50, 98, 100, 4), line), 0) << "the wipeout still hides the line";
    EXPECT_GT(countColour(img, QRect(2, 98, 30, 4), line), 20) << "the line outside it";
  }
}

}  // namespace

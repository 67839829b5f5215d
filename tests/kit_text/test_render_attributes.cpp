#include <string>

#include <gtest/gtest.h>

#include "kit/db/OdDbBlockReference.h"
#include "kit/db/OdDbText.h"
#include "kit/dxf/DxfReader.h"
#include "tests/kit_text/RenderRig.h"
#include "tests/kit_text/ShxBuilder.h"

using namespace shxbuild;
using namespace rendertest;

namespace {

// An INSERT of an empty block with one attribute; `attribute` is the attribute's own part.
std::string drawingWithAttribute(const std::string& attribute) {
  return "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nSTYLE\n0\nSTYLE\n2\nDUAL\n70\n0\n40\n0\n41\n1\n3\ndual.shx\n0\nENDTAB\n"
         "0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB\n70\n2\n10\n0\n20\n0\n30\n0\n3\nB\n0\nENDBLK\n8\n0\n"
         "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n5\n30\n8\n0\n66\n1\n2\nB\n10\n0\n20\n0\n30\n0\n"
         "0\nATTRIB\n5\n31\n100\nAcDbEntity\n8\n0\n100\nAcDbText\n10\n10\n20\n80\n30\n0\n40\n10\n1\nLL\n7\nDUAL\n"
         "100\nAcDbAttribute\n2\nTAG\n70\n0\n" +
         attribute + "0\nSEQEND\n5\n32\n8\n0\n0\nENDSEC\n0\nEOF\n";
}

}  // namespace

// A multi-line attribute keeps its text in an embedded MTEXT: "LL\PLL" at the top-left corner
// (10, 90), 10 high, lands on two lines 50/3 apart. The attribute part's 71 and 72 flag the
// multi-line form and never turn the text backwards.
TEST(TextAttributes, MultiLineAttributeLandsOnTwoLines) {
  Rig r;
  r.host.put("dual.shx", dualFont());
  r.db = odReadDxfData(drawingWithAttribute("280\n0\n71\n2\n72\n0\n11\n10\n21\n80\n31\n0\n101\nEmbedded Object\n"
                                            "10\n10\n20\n90\n30\n0\n40\n10\n41\n0\n46\n0\n71\n1\n72\n5\n"
                                            "1\nLL\\PLL\n73\n1\n44\n1.0\n"),
                       &r.host);
  ASSERT_TRUE(r.db);
  auto a = OdDbObjectId(r.db.get(), 0x31).openAs<OdDbAttribute>();
  ASSERT_TRUE(a);
  ASSERT_TRUE(a->mtext);
  EXPECT_FALSE(a->mirroredInX);
  EXPECT_EQ(a->horizontalMode, OdDb::kTextLeft);
  EXPECT_EQ(a->mtext->textStyleId, a->textStyleId) << "the style comes from the attribute";
  QImage img = r.render(100, 100, 0, 0, 1);
  EXPECT_TRUE(ink(img, col(10, 0, 1), row(img, 85, 0, 1)));
  EXPECT_TRUE(ink(img, col(10, 0, 1), row(img, 85 - 50.0 / 3, 0, 1)));
  EXPECT_EQ(inkIn(img, QRect(0, row(img, 50, 0, 1), 100, 50)), 0) << "nothing below the second line";
}

// Without the multi-line flag (or without the embedded part) the attribute is one line as before.
TEST(TextAttributes, SingleLineAttributesStayOneLine) {
  for (const std::string& part : {std::string("280\n0\n"), std::string("71\n2\n")}) {
    Rig r;
    r.host.put("dual.shx", dualFont());
    r.db = odReadDxfData(drawingWithAttribute(part), &r.host);
    ASSERT_TRUE(r.db);
    auto a = OdDbObjectId(r.db.get(), 0x31).openAs<OdDbAttribute>();
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->mtext);
    QImage img = r.render(100, 100, 0, 0, 1);
    // "LL" on the base line at y = 80.
    EXPECT_TRUE(ink(img, col(10, 0, 1), row(img, 85, 0, 1))) << part;
    EXPECT_EQ(inkIn(img, QRect(0, row(img, 78, 0, 1), 100, 78)), 0) << part;
  }
}

#include <string>

#include <QDir>

#include <gtest/gtest.h>

#include "kit/db/OdDbDimension.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/dxf/DxfReader.h"
#include "tests/kit_text/RenderRig.h"
#include "tests/kit_text/ShxBuilder.h"

using namespace rendertest;
using namespace shxbuild;

namespace {

// A leader from (10, 10) up to (30, 30) with its hook line to (40, 30), annotated by text 20
// wide; its dimension style puts the text above the line (DIMTAD 1) or centred on it (0). Drawn
// 4 pixels per unit over [0, 100] x [0, 100].
QImage drawLeader(int textAbove, bool hookLine) {
  Rig r;
  auto ds = OdDbDimStyleTableRecord::createObject();
  ds->name = OdString("ISO");
  ds->ints[77] = textAbove;
  ds->reals[147] = 0.625;
  ds->reals[40] = 1;
  auto* table = dynamic_cast<OdDbSymbolTable*>(r.db->object(r.db->getDimStyleTableId().getHandle()));
  const OdDbObjectId style = table->add(ds);
  auto l = OdDbLeader::createObject();
  l->vertices = {OdGePoint3d(10, 10, 0), OdGePoint3d(30, 30, 0), OdGePoint3d(40, 30, 0)};
  l->hasArrowHead = false;
  l->hasHookLine = hookLine;
  l->annotationType = 0;
  l->textWidth = 20;
  l->textHeight = 5;
  l->dimStyleId = style;
  r.add(l);
  return r.render(400, 400, 0, 0, 4);
}

// The hook line of a leader whose text stands above it runs on under the text: the gap and the
// text's width past the last vertex. Centred text, or a leader without a hook line, ends there.
TEST(TextLeaders, HookLineRunsUnderTextAboveIt) {
  struct Case {
    const char* what;
    int textAbove;
    bool hookLine, extended;
  };
  const Case cases[] = {
      {"text above", 1, true, true},
      {"text centred", 0, true, false},
      {"no hook line", 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QImage img = drawLeader(c.textAbove, c.hookLine);
    EXPECT_TRUE(ink(img, col(35, 0, 4), row(img, 30, 0, 4))) << "the hook line";
    bool under = true;
    for (double x = 42; x <= 60; x += 0.5) under = under && ink(img, col(x, 0, 4), row(img, 30, 0, 4));
    EXPECT_EQ(under, c.extended);
    EXPECT_FALSE(ink(img, col(62, 0, 4), row(img, 30, 0, 4))) << "not past the text";
  }
}

// A block's constant attribute (which its inserts do not repeat) shows its value where the block
// is inserted; an ordinary attribute definition of the block shows nothing there.
TEST(TextLeaders, ConstantAttributeOfABlockShowsItsValue) {
  Rig r;
  r.host.put("hand.shx", shapes({{'L', letterL()}}));
  auto attdef = [](const char* x, int flags) {
    return std::string("0\nATTDEF\n8\n0\n100\nAcDbEntity\n100\nAcDbText\n10\n") + x +
           "\n20\n0\n30\n0\n40\n10\n1\nLL\n7\nHAND\n100\nAcDbAttributeDefinition\n3\nP\n2\nLLLL\n70\n" +
           std::to_string(flags) + "\n";
  };
  const std::string dxf =
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nSTYLE\n0\nSTYLE\n2\nHAND\n70\n0\n40\n0\n41\n1\n3\nhand.shx\n0\nENDTAB\n"
      "0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB\n70\n2\n10\n0\n20\n0\n30\n0\n3\nB\n" +
      attdef("0", 2) + attdef("40", 0) + attdef("60", 3) +
      "0\nENDBLK\n8\n0\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n5\n30\n8\n0\n2\nB\n10\n10\n20\n50\n30\n0\n"
      "0\nENDSEC\n0\nEOF\n";
  r.db = odReadDxfData(dxf, &r.host);
  ASSERT_TRUE(r.db);
  const QImage img = r.render(400, 400, 0, 0, 4);
  const QString folder = qEnvironmentVariable("TESSARY_SHOTS");
  if (!folder.isEmpty()) img.save(QDir(folder).filePath(QStringLiteral("constant-attribute.png")));
  // "LL" of the constant one at (10, 50): two stems and feet 20 wide, not the tag's four.
  EXPECT_TRUE(ink(img, col(10, 0, 4), row(img, 55, 0, 4)));
  EXPECT_TRUE(ink(img, col(20, 0, 4), row(img, 55, 0, 4)));
  EXPECT_EQ(inkIn(img, QRect(col(29, 0, 4), 0, 400, 400)), 0) << "neither its tag nor the other definitions";
}

}  // namespace

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>

#include "kit/db/OdDbText.h"
#include "kit/dxf/DxfReader.h"
#include "kit/services/OdDbHostAppServices.h"
#include "kit/text/TextLayout.h"
#include "tests/common/TestPaths.h"
#include "tests/kit_text/RenderRig.h"
#include "tests/kit_text/ShxBuilder.h"

using namespace shxbuild;
using namespace rendertest;

namespace {

// 'L' (3 wide, 4 high, advance 4) and a space of advance 4 in a font with vertical forms.

OdDbMText* addMText(Rig& r, const char* contents, OdDbObjectId style, double height) {
  auto m = OdDbMText::createObject();
  m->location = OdGePoint3d(10, 90, 0);
  m->textHeight = height;
  m->textStyleId = style;
  m->contents = OdString(contents);
  return r.add(m);
}

}  // namespace

// A long MTEXT in columns 30 wide with a gutter of 10: with text 10 high every word "LL" takes a
// line (stems at 0 and 10 past the line start) and the lines flow from one column to the next.
// Which of the column boxes at x = 10, 50, 90 hold ink on the first and second line.
TEST(TextColumns, LinesFlowIntoTheColumnBoxes) {
  struct Case {
    const char* name;
    const char* contents;
    std::function<void(OdDbMText&)> setUp;
    std::vector<bool> firstLine, secondLine;  // per column box
  };
  const std::vector<Case> cases = {
      {"no columns: one column of four lines", "LL LL LL LL", [](OdDbMText&) {}, {1, 0, 0}, {1, 0, 0}},
      {"static, full at 40: two lines in each of two columns",
       "LL LL LL LL",
       [](OdDbMText& m) {
         m.columnType = OdDbMText::kStaticColumns;
         m.columnCount = 2;
         m.definedHeight = 40;
       },
       {1, 1, 0},
       {1, 1, 0}},
      {"static, the last column takes what is left",
       "LL LL LL LL LL LL",
       [](OdDbMText& m) {
         m.columnType = OdDbMText::kStaticColumns;
         m.columnCount = 2;
         m.definedHeight = 20;
       },
       {1, 1, 0},
       {0, 1, 0}},
      {"dynamic with auto height: as many columns as the text needs",
       "LL LL LL LL LL",
       [](OdDbMText& m) {
         m.columnType = OdDbMText::kDynamicColumns;
         m.columnAutoHeight = true;
         m.definedHeight = 40;
       },
       {1, 1, 1},
       {1, 1, 0}},
      {"dynamic with a height per column",
       "LL LL LL LL",
       [](OdDbMText& m) {
         m.columnType = OdDbMText::kDynamicColumns;
         m.columnHeights = {20, 40};
       },
       {1, 1, 0},
       {0, 1, 0}},
      {"a column break without a height",
       "LL\\NLL",
       [](OdDbMText& m) {
         m.columnType = OdDbMText::kStaticColumns;
         m.columnCount = 2;
       },
       {1, 1, 0},
       {0, 0, 0}},
      {"a column break in text without columns is a new paragraph", "LL\\NLL", [](OdDbMText&) {}, {1, 0, 0}, {1, 0, 0}},
      {"flow reversed: the first column on the right",
       "LL LL LL",
       [](OdDbMText& m) {
         m.columnType = OdDbMText::kStaticColumns;
         m.columnCount = 2;
         m.definedHeight = 20;
         m.columnFlowReversed = true;
       },
       {1, 1, 0},
       {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    r.host.put("dual.shx", dualFont());
    OdDbMText* m = addMText(r, c.contents, addStyle(r.db.get(), "DUAL", "dual"), 10);
    m->width = 60;  // the column width decides where lines wrap
    m->columnWidth = 30;
    m->columnGutter = 10;
    c.setUp(*m);
    if (!m->hasColumns()) m->width = 30;
    QImage img = r.render(130, 100, 0, 0, 1);
    for (int box = 0; box < 3; ++box) {
      const int x = col(10 + 40 * box, 0, 1);
      EXPECT_EQ(ink(img, x, row(img, 85, 0, 1)), c.firstLine[std::size_t(box)]) << "first line, box " << box;
      EXPECT_EQ(ink(img, x, row(img, 85 - 50.0 / 3, 0, 1)), c.secondLine[std::size_t(box)])
          << "second line, box " << box;
      EXPECT_EQ(inkIn(img, QRect(x + 21, 0, 17, 100)), 0) << "gutter after box " << box;
    }
  }
}

// Files before R2018 keep the further columns as MTEXT entities of their own, listed in the
// first one's xdata: each wraps at the column width and none flows into the others' places.
TEST(TextColumns, LinkedColumnEntitiesOfOlderFiles) {
  const std::string info =
      "1001\nACAD\n1000\nACAD_MTEXT_COLUMN_INFO_BEGIN\n1070\n75\n1070\n1\n1070\n79\n1070\n0\n1070\n76\n1070\n2\n"
      "1070\n78\n1070\n0\n1070\n48\n1040\n30\n1070\n49\n1040\n10\n1000\nACAD_MTEXT_COLUMN_INFO_END\n"
      "1000\nACAD_MTEXT_COLUMNS_BEGIN\n1070\n47\n1070\n2\n1005\n2B\n1000\nACAD_MTEXT_COLUMNS_END\n"
      "1000\nACAD_MTEXT_DEFINED_HEIGHT_BEGIN\n1070\n46\n1040\n25\n1000\nACAD_MTEXT_DEFINED_HEIGHT_END\n";
  const std::string dxf =
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nSTYLE\n0\nSTYLE\n2\nDUAL\n70\n0\n40\n0\n41\n1\n3\ndual.shx\n0\nENDTAB\n"
      "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
      "0\nMTEXT\n5\n2A\n8\n0\n10\n10\n20\n90\n40\n10\n41\n70\n7\nDUAL\n71\n1\n1\nLL LL\n" +
      info +
      "0\nMTEXT\n5\n2B\n8\n0\n10\n50\n20\n90\n40\n10\n41\n70\n7\nDUAL\n71\n1\n1\nLL LL\n"
      "0\nENDSEC\n0\nEOF\n";
  Rig r;
  r.host.put("dual.shx", dualFont());
  r.db = odReadDxfData(dxf, &r.host);
  ASSERT_TRUE(r.db);
  auto first = OdDbObjectId(r.db.get(), 0x2A).openAs<OdDbMText>();
  auto second = OdDbObjectId(r.db.get(), 0x2B).openAs<OdDbMText>();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->columnType, OdDbMText::kStaticColumns);
  EXPECT_EQ(first->columnCount, 2);
  EXPECT_DOUBLE_EQ(first->columnWidth, 30);
  EXPECT_DOUBLE_EQ(first->columnGutter, 10);
  EXPECT_DOUBLE_EQ(first->definedHeight, 25);
  ASSERT_EQ(first->linkedColumns.size(), 1u);
  EXPECT_EQ(first->linkedColumns[0].getHandle(), 0x2Bu);
  EXPECT_EQ(second->columnOwner.getHandle(), 0x2Au);
  QImage img = r.render(130, 100, 0, 0, 1);
  // Both entities wrap "LL LL" at 30 into two lines; neither puts text in a third box.
  for (int box = 0; box < 2; ++box) {
    EXPECT_TRUE(ink(img, col(10 + 40 * box, 0, 1), row(img, 85, 0, 1))) << box;
    EXPECT_TRUE(ink(img, col(10 + 40 * box, 0, 1), row(img, 85 - 50.0 / 3, 0, 1))) << box;
  }
  EXPECT_EQ(inkIn(img, QRect(col(88, 0, 1), 0, 40, 100)), 0);
}

// R2018 files: the column groups of the entity and the embedded object after group 101.
TEST(TextColumns, ColumnGroupsOfR2018Files) {
  auto read = [](const std::string& groups) {
    OdDbDatabasePtr db = odReadDxfData(
        "0\nSECTION\n2\nENTITIES\n0\nMTEXT\n5\n2A\n100\nAcDbEntity\n8\n0\n100\nAcDbMText\n"
        "10\n0\n20\n0\n40\n1\n41\n20\n1\nA\n" +
        groups + "0\nENDSEC\n0\nEOF\n");
    return db ? OdDbObjectId(db.get(), 0x2A).openAs<OdDbMText>() : OdSmartPtr<OdDbMText>();
  };
  auto embedded = read(
      "46\n50\n101\nEmbedded Object\n70\n1\n10\n1\n20\n0\n30\n0\n11\n0\n21\n0\n31\n0\n40\n20\n41\n50\n"
      "42\n62\n43\n30\n71\n2\n72\n3\n44\n20\n45\n1\n73\n0\n74\n1\n46\n20\n46\n30\n46\n0\n");
  ASSERT_TRUE(embedded);
  EXPECT_EQ(embedded->columnType, OdDbMText::kDynamicColumns);
  EXPECT_EQ(embedded->columnCount, 3);
  EXPECT_DOUBLE_EQ(embedded->columnWidth, 20);
  EXPECT_DOUBLE_EQ(embedded->columnGutter, 1);
  EXPECT_FALSE(embedded->columnAutoHeight);
  EXPECT_TRUE(embedded->columnFlowReversed);
  EXPECT_EQ(embedded->columnHeights, (std::vector<double>{20, 30, 0}));
  EXPECT_DOUBLE_EQ(embedded->definedHeight, 50);

  // Auto height stores no count: the total width tells it.
  auto autoHeight = read("101\nEmbedded Object\n42\n62\n71\n2\n72\n0\n44\n20\n45\n1\n73\n1\n");
  ASSERT_TRUE(autoHeight);
  EXPECT_EQ(autoHeight->columnCount, 3);
  EXPECT_TRUE(autoHeight->columnAutoHeight);

  // The groups of the reference; 50 after them counts the heights (before them it is the rotation).
  auto direct = read("50\n0.5\n75\n2\n76\n2\n78\n0\n79\n0\n48\n15\n49\n2\n50\n2\n50\n12\n50\n8\n");
  ASSERT_TRUE(direct);
  EXPECT_EQ(direct->columnType, OdDbMText::kDynamicColumns);
  EXPECT_EQ(direct->columnCount, 2);
  EXPECT_DOUBLE_EQ(direct->columnWidth, 15);
  EXPECT_EQ(direct->columnHeights, (std::vector<double>{12, 8}));
  EXPECT_NEAR(direct->direction.y, std::sin(0.5), 1e-12);

  // Damaged values stay in bounds.
  auto damaged = read("75\n9\n76\n-4\n48\nnan\n");
  ASSERT_TRUE(damaged);
  EXPECT_EQ(damaged->columnType, OdDbMText::kDynamicColumns);
  EXPECT_EQ(damaged->columnCount, 0);
  EXPECT_EQ(damaged->columnWidth, 0);
}

// Vertical styles stack the glyphs downwards: a font with vertical forms uses them (cells 2 text
// heights apart here), others centre the upright glyphs 1.5 text heights apart.
TEST(TextVertical, TextGlyphsStackDownwards) {
  struct Case {
    const char* name;
    bool dual;
    std::vector<double> inkY, gapY;  // on the stem (x = 40) / between cells
  };
  const std::vector<Case> cases = {
      {"vertical forms", true, {180, 140, 100}, {160, 120}},
      {"upright glyphs centred", false, {180, 150, 120}, {165, 135}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    // Loaded fonts are shared by path: each case has its own file name.
    const char* file = c.dual ? "vdual" : "vupright";
    r.host.put(std::string(file) + ".shx", c.dual ? dualFont() : shapes({{'L', letterL()}}));
    OdDbObjectId style = addStyle(r.db.get(), "V", file);
    style.openAs<OdDbTextStyleTableRecord>(OdDb::kForWrite)->flags |= 4;
    auto t = OdDbText::createObject();
    t->text = OdString("LLL");
    t->height = 20;  // 5 units per font unit: the stem 10 left of the column's axis at x = 50
    t->position = OdGePoint3d(50, 190, 0);
    t->textStyleId = style;
    r.add(t);
    QImage img = r.render(100, 200, 0, 0, 1);
    for (double y : c.inkY) EXPECT_TRUE(ink(img, col(40, 0, 1), row(img, y, 0, 1))) << y;
    for (double y : c.gapY) EXPECT_FALSE(ink(img, col(40, 0, 1), row(img, y, 0, 1))) << y;
    EXPECT_EQ(inkIn(img, QRect(col(58, 0, 1), 0, 50, 200)), 0);       // nothing to the right
    EXPECT_EQ(inkIn(img, QRect(0, 0, 100, row(img, 192, 0, 1))), 0);  // nothing above the point
  }
}

// MTEXT of a vertical style: each line a column going down, the lines from right to left.
TEST(TextVertical, MTextLinesRunRightToLeft) {
  Rig r;
  r.host.put("dual.shx", dualFont());
  OdDbObjectId style = addStyle(r.db.get(), "DUAL", "dual");
  style.openAs<OdDbTextStyleTableRecord>(OdDb::kForWrite)->flags |= 4;
  OdDbMText* m = addMText(r, "LL\\PLL", style, 20);
  m->location = OdGePoint3d(10, 190, 0);
  QImage img = r.render(100, 200, 0, 0, 1);
  // Pitch 5/3 x 20 between the axes; the box's left edge at the location.
  const double firstStem = 10 + 10 + 100.0 / 3 - 10, secondStem = 10;
  for (double x : {firstStem, secondStem})
    for (double y : {180.0, 140.0}) EXPECT_TRUE(ink(img, col(x, 0, 1), row(img, y, 0, 1))) << x << "," << y;
  EXPECT_FALSE(ink(img, col(34, 0, 1), row(img, 180, 0, 1)));         // between the two lines
  EXPECT_EQ(inkIn(img, QRect(0, row(img, 105, 0, 1), 100, 100)), 0);  // two cells down and no more
}

// A SHAPE draws the shape of that name from a shape-file style, scaled so that the file's
// "above" height (4) is its size.
TEST(TextShape, NamedShapeLandsWhereItsBytesSay) {
  Rig r;
  r.host.put("hand_shapes.shx", shapes({{'L', letterL()}}));  // the builder names shape 76 "S76"
  OdDbObjectId style = addStyle(r.db.get(), "", "hand_shapes");
  style.openAs<OdDbTextStyleTableRecord>(OdDb::kForWrite)->flags |= 1;
  for (const char* name : {"s76", "NONE"}) {
    auto s = OdDbShape::createObject();
    s->name = OdString(name);
    s->size = 40;
    s->position = OdGePoint3d(10, 10, 0);
    r.add(s);
  }
  QImage img = r.render(100, 100, 0, 0, 1);
  EXPECT_TRUE(ink(img, col(10, 0, 1), row(img, 30, 0, 1)));   // on the stem
  EXPECT_TRUE(ink(img, col(30, 0, 1), row(img, 10, 0, 1)));   // on the foot
  EXPECT_FALSE(ink(img, col(25, 0, 1), row(img, 25, 0, 1)));  // inside the corner
  EXPECT_EQ(inkIn(img, QRect(0, 0, 100, row(img, 52, 0, 1))), 0);
}

// A sample drawing whose shape-file style names test_shape.shx by its author's folder: the file
// beside the drawing is found and its SHAPE drawn with it.
TEST(TextShape, SampleShapeFileBesideTheDrawing) {
  SKIP_WITHOUT_SAMPLES();
  const auto dxf = samplesDir() / "acadsharp/samples/sample_AC1015_ascii.dxf";
  if (!std::filesystem::exists(dxf) || !std::filesystem::exists(dxf.parent_path() / "test_shape.shx"))
    GTEST_SKIP() << "sample missing";
  std::ifstream in(dxf, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  OdDbHostAppServices host;
  auto strokesOfShapes = [&](bool named) {
    OdDbDatabasePtr db = odReadDxfData(data, &host);
    if (named) db->setFilename(OdString(dxf.string()));
    TextFontResolver fonts(db.get());
    std::size_t n = 0;
    for (const OdDbObjectId& id : db->getModelSpaceId().safeOpenAs<OdDbBlockTableRecord>()->entities)
      if (auto s = id.openAs<OdDbShape>())
        for (const auto& run : layoutShape(*s, fonts).runs) n += run.strokes.size();
    return n;
  };
  EXPECT_GT(strokesOfShapes(true), 0u);
  EXPECT_EQ(strokesOfShapes(false), 0u);  // read from memory: no folder to look in
}

// Layouts found in DXF files whose objects are not where a CAD program writes them, checked by
// what their sheets draw.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GsTestUtil.h"
#include "kit/db/OdDbLayout.h"
#include "tests/kit_gs/DxfRenderRig.h"

namespace {

// Tables and blocks of a drawing with model space, two paper space blocks and a circle in each
// paper block (the first at 0,0, the second at 100,0 so they are told apart).
std::string twoSheetDrawing(const std::string& objects) {
  return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$HANDSEED\n5\nFFFF\n0\nENDSEC\n"
         "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nBLOCK_RECORD\n5\n1\n330\n0\n70\n3\n"
         "0\nBLOCK_RECORD\n5\n1F\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\n*Model_Space\n"
         "0\nBLOCK_RECORD\n5\n1B\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\n*Paper_Space\n"
         "0\nBLOCK_RECORD\n5\n3B\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\n*Paper_Space0\n"
         "0\nENDTAB\n0\nENDSEC\n"
         "0\nSECTION\n2\nBLOCKS\n"
         "0\nBLOCK\n5\n20\n330\n1F\n8\n0\n2\n*Model_"
         "Space\n70\n0\n10\n0\n20\n0\n30\n0\n0\nENDBLK\n5\n21\n330\n1F\n8\n0\n"
         "0\nBLOCK\n5\n1C\n330\n1B\n67\n1\n8\n0\n2\n*Paper_"
         "Space\n70\n0\n10\n0\n20\n0\n30\n0\n0\nENDBLK\n5\n1D\n330\n1B\n8\n0\n"
         "0\nBLOCK\n5\n3C\n330\n3B\n67\n1\n8\n0\n2\n*Paper_Space0\n70\n0\n10\n0\n20\n0\n30\n0\n"
         "0\nCIRCLE\n5\n3E\n330\n3B\n67\n1\n8\n0\n62\n3\n10\n100\n20\n0\n30\n0\n40\n10\n"
         "0\nENDBLK\n5\n3D\n330\n3B\n8\n0\n0\nENDSEC\n"
         "0\nSECTION\n2\nENTITIES\n"
         "0\nLINE\n5\n30\n330\n1F\n8\n0\n62\n1\n10\n0\n20\n0\n30\n0\n11\n50\n21\n0\n31\n0\n"
         "0\nCIRCLE\n5\n31\n330\n1B\n67\n1\n8\n0\n62\n1\n10\n0\n20\n0\n30\n0\n40\n10\n"
         "0\nENDSEC\n"
         "0\nSECTION\n2\nOBJECTS\n" +
         objects + "0\nENDSEC\n0\nEOF\n";
}

std::string layoutObject(const char* handle, const char* owner, const char* name, int tab, const char* block) {
  return std::string("0\nLAYOUT\n5\n") + handle + "\n330\n" + owner + "\n100\nAcDbPlotSettings\n70\n0\n" +
         "100\nAcDbLayout\n1\n" + name + "\n70\n1\n71\n" + std::to_string(tab) + "\n330\n" + block + "\n";
}

std::vector<std::string> layoutNames(OdDbDatabase& db) {
  std::vector<std::string> names;
  for (const OdDbObjectId& id : db.layoutIdsInTabOrder())
    names.push_back(id.safeOpenAs<OdDbLayout>()->getLayoutName().toUtf8());
  return names;
}

// Green (colour 3) ink of the second sheet's circle, red of the first's.
int greenInk(const QImage& img) { return countColour(img, img.rect(), 0x00FF00); }
int redInk(const QImage& img) { return countColour(img, img.rect(), 0xFF0000); }

TEST(DxfLayoutLists, TheRootIsTheOwnerlessDictionaryWithTheStandardEntriesWhereverItStands) {
  // A converter's order: a dictionary of its own (no owner) and an owned one before the root.
  const std::string objects =
      "0\nDICTIONARY\n5\nA0\n330\n0\n3\nCONVERTER_DATA\n350\nA1\n"
      "0\nDICTIONARY\n5\nA1\n330\nA0\n3\nACAD_LAYOUT\n350\nA2\n"
      "0\nDICTIONARY\n5\nA2\n330\nA1\n"
      "0\nDICTIONARY\n5\nC\n330\n0\n3\nACAD_GROUP\n350\nD\n3\nACAD_LAYOUT\n350\n1A\n"
      "0\nDICTIONARY\n5\nD\n330\nC\n"
      "0\nDICTIONARY\n5\n1A\n330\nC\n3\nModel\n350\n22\n3\nSheet A\n350\n1E\n3\nSheet B\n350\n3F\n" +
      layoutObject("22", "1A", "Model", 0, "1F") + layoutObject("1E", "1A", "Sheet A", 1, "1B") +
      layoutObject("3F", "1A", "Sheet B", 2, "3B");
  OdDbDatabasePtr db = readDxfString(twoSheetDrawing(objects));
  EXPECT_EQ(layoutNames(*db), (std::vector<std::string>{"Model", "Sheet A", "Sheet B"}));
  const QImage model = renderNamedLayout(db.get(), "Model", 120, 80);
  ASSERT_FALSE(model.isNull()) << "the model layout renders by name";
  EXPECT_GT(redInk(model), 40) << "the model's line";
  const QImage a = renderNamedLayout(db.get(), "Sheet A", 120, 80);
  const QImage b = renderNamedLayout(db.get(), "Sheet B", 120, 80);
  ASSERT_FALSE(a.isNull());
  ASSERT_FALSE(b.isNull());
  EXPECT_GT(redInk(a), 20) << "sheet A draws its own circle";
  EXPECT_EQ(greenInk(a), 0);
  EXPECT_GT(greenInk(b), 20) << "sheet B draws its own circle";
  EXPECT_EQ(redInk(b), 0);
}

TEST(DxfLayoutLists, WithoutALayoutDictionaryEveryPaperSpaceBlockIsASheet) {
  const std::vector<std::string> cases = {
      // No dictionary names the layouts.
      "0\nDICTIONARY\n5\nC\n330\n0\n3\nACAD_GROUP\n350\nD\n0\nDICTIONARY\n5\nD\n330\nC\n",
      // No OBJECTS content at all.
      "",
  };
  for (const std::string& objects : cases) {
    SCOPED_TRACE(objects);
    OdDbDatabasePtr db = readDxfString(twoSheetDrawing(objects));
    EXPECT_EQ(layoutNames(*db), (std::vector<std::string>{"Model", "Layout1", "Layout2"}));
    const QImage first = renderNamedLayout(db.get(), "Layout1", 120, 80);
    const QImage second = renderNamedLayout(db.get(), "Layout2", 120, 80);
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull()) << "the second paper block has its layout";
    EXPECT_GT(redInk(first), 20);
    EXPECT_EQ(greenInk(first), 0);
    EXPECT_GT(greenInk(second), 20);
    EXPECT_EQ(redInk(second), 0);
  }
}

}  // namespace

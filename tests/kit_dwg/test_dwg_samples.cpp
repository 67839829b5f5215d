/*
 * Reads sample drawings and checks what the database keeps: entity counts per space, layouts in
 * tab order, layer flags, shape-file text styles, attributes on inserts, text decoded from the
 * drawing's code page, and how cut or damaged files end. Each test returns early through
 * SKIP_WITHOUT_SAMPLES when no samples are present. The two helpers turn entity counts and layout
 * ids into plain values that the expectations compare. A cut file must throw end of file, while
 * scribbled object data must still open, with fewer entities and with warnings.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "kit/base/OdError.h"
#include "kit/db/OdDbBlockReference.h"
#include "kit/db/OdDbEntityNames.h"
#include "kit/db/OdDbLayout.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/db/OdDbText.h"
#include "kit/db/OdDbViewport.h"
#include "tests/kit_dwg/DwgTestFiles.h"

namespace {

// Adds up the counts of every entity name in one map, so an empty map gives 0.
long total(const std::map<std::string, long>& m) {
  long n = 0;
  for (const auto& [k, v] : m) n += v;
  return n;
}

// Layout names in tab order; an id that does not open as a layout is left out, so the list can be
// shorter than the ids.
std::vector<std::string> layoutNames(const OdDbDatabase& db) {
  std::vector<std::string> names;
  for (const OdDbObjectId& id : db.layoutIdsInTabOrder())
    if (auto l = id.openAs<OdDbLayout>()) names.push_back(l->getLayoutName().toUtf8());
  return names;
}

}  // namespace

// Every sample must open without throwing and have some entity in model or paper space, a model
// space, a layer zero and at least two layouts.
TEST(DwgSamples, EveryR13ToR2000SampleOpens) {
  SKIP_WITHOUT_SAMPLES();
  const auto files = sampleDwgFiles();
  ASSERT_FALSE(files.empty());
  for (const auto& f : files) {
    SCOPED_TRACE(f.string());
    OdDbDatabasePtr db;
    ASSERT_NO_THROW(db = readDwgBytes(readBytes(f)));
    const OdDbEntityCounts c = odDbCountEntities(*db);
    EXPECT_GT(total(c.model) + total(c.paper), 0);
    EXPECT_FALSE(db->getModelSpaceId().isNull());
    EXPECT_GE(layoutNames(*db).size(), 2u);
    EXPECT_FALSE(db->getLayerZeroId().isNull());
  }
}

TEST(DwgSamples, Sample2000HasItsEntitiesLayoutsAndLayerStates) {
  SKIP_WITHOUT_SAMPLES();
  OdDbDatabasePtr db = readDwgBytes(readBytes(samplesDir() / "acadsharp/samples/sample_AC1015.dwg"));
  EXPECT_EQ(db->originalFileVersion(), OdString("AC1015"));
  EXPECT_EQ(db->header().dwgCodePage, OdString("ANSI_1252"));
  const OdDbEntityCounts c = odDbCountEntities(*db);
  // at() throws std::out_of_range when a name was never counted, so a missing LINE fails the test
  // instead of being read as 0.
  EXPECT_EQ(c.model.at("LINE") + c.blocks.at("LINE"), 98);
  EXPECT_EQ(c.model.at("TEXT"), 29);
  EXPECT_EQ(c.model.at("HATCH"), 8);
  EXPECT_EQ(c.model.at("DIMENSION"), 11);
  EXPECT_EQ(c.paper.at("VIEWPORT"), 6);
  EXPECT_EQ(layoutNames(*db), (std::vector<std::string>{"Model", "Layout1", "Layout2", "MyLayout"}));

  auto layers = db->getLayerTableId().openAs<OdDbLayerTable>();
  auto layer = [&](const char* name) { return layers->getAt(OdString(name)).openAs<OdDbLayerTableRecord>(); };
  // These four layers are checked to open before their flags are read below.
  ASSERT_TRUE(layer("Layer_Off") && layer("Layer_Freeze") && layer("Layer_Lock") && layer("Layer_lw_035"));
  EXPECT_TRUE(layer("Layer_Off")->isOff);
  EXPECT_FALSE(layer("Layer1")->isOff);
  EXPECT_TRUE(layer("Layer_Freeze")->isFrozen());
  EXPECT_TRUE(layer("Layer_Lock")->isLocked());
  EXPECT_FALSE(layer("Layer_NoPlot")->isPlottable);
  EXPECT_EQ(layer("Layer_lw_035")->lineWeight, OdDb::kLnWt035);
  EXPECT_EQ(layer("Layer_color_80")->color.colorIndex(), 80);

  // Shape files are text styles with flag 1 (and no name).
  int shapeFiles = 0;
  auto styles = db->getTextStyleTableId().openAs<OdDbTextStyleTable>();
  for (const OdDbObjectId& id : styles->recordIds()) {
    auto st = id.openAs<OdDbTextStyleTableRecord>();
    // find gives a negative value when the text is absent, so this picks styles whose file name
    // holds ".shx" and whose own name is empty.
    if (st->fileName.find(OdString(".shx")) >= 0 && st->name.isEmpty()) {
      EXPECT_TRUE(st->isShapeFile());
      EXPECT_FALSE(st->isVertical());
      ++shapeFiles;
    }
  }
  EXPECT_EQ(shapeFiles, 2);

  // Inserts carry their attributes; every entity names a layer that exists.
  int attributes = 0;
  for (const OdDbObjectId& id : db->allObjectIds()) {
    // dynamic_cast gives null for objects that are not entities, and those are passed over.
    auto* e = dynamic_cast<OdDbEntity*>(db->object(id.getHandle()));
    if (!e) continue;
    EXPECT_TRUE(e->layerId().openAs<OdDbLayerTableRecord>()) << std::hex << id.getHandle();
    if (auto* ref = dynamic_cast<OdDbBlockReference*>(e)) {
      EXPECT_TRUE(ref->blockTableRecord.openAs<OdDbBlockTableRecord>());
      attributes += static_cast<int>(ref->attributes.size());
    }
  }
  EXPECT_EQ(attributes, 4);
}

TEST(DwgSamples, R14AndR13SamplesKeepTheirContent) {
  SKIP_WITHOUT_SAMPLES();
  OdDbDatabasePtr r14 = readDwgBytes(readBytes(samplesDir() / "acadsharp/samples/sample_AC1014.dwg"));
  const OdDbEntityCounts c14 = odDbCountEntities(*r14);
  EXPECT_EQ(c14.model.at("MTEXT") + c14.blocks.at("MTEXT"), 36);
  EXPECT_EQ(c14.model.at("LWPOLYLINE") + c14.blocks.at("LWPOLYLINE"), 23);
  EXPECT_EQ(c14.paper.at("VIEWPORT"), 6);
  // Before 2000 layers keep on/off, frozen and locked in single bits; entities have no lineweight.
  auto layers = r14->getLayerTableId().openAs<OdDbLayerTable>();
  EXPECT_TRUE(layers->getAt(OdString("Layer_Off")).openAs<OdDbLayerTableRecord>()->isOff);
  EXPECT_FALSE(layers->getAt(OdString("Layer1")).openAs<OdDbLayerTableRecord>()->isOff);
  EXPECT_TRUE(layers->getAt(OdString("Layer_Freeze")).openAs<OdDbLayerTableRecord>()->isFrozen());
  // Paper space viewports of R14 take their view from their extended data.
  auto vp = r14->getOdDbObjectId(0x245).openAs<OdDbViewport>();
  ASSERT_TRUE(vp);
  EXPECT_NEAR(vp->viewHeight, 9.22871, 1e-4);
  EXPECT_NEAR(vp->viewCenter.x, 6.0, 1e-9);
  EXPECT_NEAR(vp->viewCenter.y, 4.5, 1e-9);

  OdDbDatabasePtr r13 = readDwgBytes(readBytes(samplesDir() / "libredwg/test/test-data/example_r13.dwg"));
  const OdDbEntityCounts c13 = odDbCountEntities(*r13);
  long lines = 0;
  // find is used instead of at() because any of the three maps may hold no LINE at all.
  for (const auto* m : {&c13.model, &c13.paper, &c13.blocks})
    if (auto it = m->find("LINE"); it != m->end()) lines += it->second;
  EXPECT_EQ(lines, 1367);
}

TEST(DwgSamples, CyrillicTextDecodedFromTheDrawingCodePage) {
  SKIP_WITHOUT_SAMPLES();
  for (const char* name : {"ezdwg/test_dwg/text_2000.dwg", "ezdwg/test_dwg/text_2004.dwg"}) {
    SCOPED_TRACE(name);
    OdDbDatabasePtr db = readDwgBytes(readBytes(samplesDir() / name));
    EXPECT_EQ(db->header().dwgCodePage, OdString("ANSI_1251"));
    auto ms = db->getModelSpaceId().openAs<OdDbBlockTableRecord>();
    ASSERT_EQ(ms->entities.size(), 1u);
    auto text = ms->entities[0].openAs<OdDbText>();
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->text.isEmpty());
    // A U+FFFD replacement character would mean a byte had no match in the drawing's code page.
    for (char16_t ch : text->text.str()) EXPECT_NE(ch, u'\uFFFD');
  }
}

TEST(DwgSamples, TruncatedFilesRaiseEndOfFile) {
  SKIP_WITHOUT_SAMPLES();
  const auto bytes = readBytes(samplesDir() / "libopencad/tests/data/r2000/triple_circles.dwg");
  // Keeps a share of the file; for a 10,000-byte file that is 200, 3000 and 6000 bytes, and each
  // cut must throw eEndOfFile rather than open.
  for (double keep : {0.02, 0.3, 0.6}) {
    // The cast drops the fraction, so 10,000 × 0.3 keeps exactly 3000 bytes.
    std::vector<char> cut(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() * keep));
    try {
      readDwgBytes(cut);
      ADD_FAILURE() << "no error at " << keep;
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), eEndOfFile) << keep;
    }
  }
}

TEST(DwgSamples, DamagedObjectsAreSkippedWithWarnings) {
  SKIP_WITHOUT_SAMPLES();
  auto bytes = readBytes(samplesDir() / "libopencad/tests/data/r2000/24127_circles_128_lines.dwg");
  OdDbDatabasePtr clean = readDwgBytes(bytes);
  const long before = total(odDbCountEntities(*clean).model);
  // Scribble over a stretch in the middle of the object data.
  for (std::size_t i = bytes.size() / 3; i < bytes.size() / 3 + 400; ++i) bytes[i] = static_cast<char>(0xA5 ^ i);
  OdDbDatabasePtr db;
  ASSERT_NO_THROW(db = readDwgBytes(bytes));
  const long after = total(odDbCountEntities(*db).model);
  // Some entities must be lost, but fewer than 200, so the damage is skipped object by object
  // instead of ending the read.
  EXPECT_LT(after, before);
  EXPECT_GT(after, before - 200);
  ASSERT_FALSE(db->readWarnings().empty());
  // The warning count must equal the number of messages kept.
  EXPECT_EQ(db->readWarningCount(), db->readWarnings().size());
}

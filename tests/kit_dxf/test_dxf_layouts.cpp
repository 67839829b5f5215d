/*
 * Reads the layout fixtures and checks plot settings field by field, the tab order of layouts, and
 * the links between layouts, their blocks and viewports. It also checks the Model and Layout1
 * layouts made for an R12 file that has none, and that aborting a transaction restores page-setup
 * changes while ending one keeps them. layoutNamed looks up a layout by name through the database
 * and opens it.
 */
#include <gtest/gtest.h>

#include "kit/db/OdDbBlockReference.h"
#include "kit/db/OdDbCurves.h"
#include "kit/db/OdDbDictionary.h"
#include "kit/db/OdDbLayout.h"
#include "kit/db/OdDbViewport.h"
#include "tests/kit_dxf/DxfTestUtil.h"

namespace {

OdDbLayoutPtr layoutNamed(OdDbDatabase& db, const char* name) {
  return db.findLayoutNamed(OdString(name)).safeOpenAs<OdDbLayout>();
}

TEST(DxfLayouts, PlotSettingsAreReadFieldByField) {
  auto db = readFixture("layouts_r2000.dxf");
  auto l = layoutNamed(*db, "Layout1");
  EXPECT_EQ(l->getPlotSettingsName(), OdString("MySetup"));
  EXPECT_EQ(l->getPlotCfgName(), OdString("DWG To PDF.pc3"));
  EXPECT_EQ(l->getCanonicalMediaName(), OdString("ISO_A3_(420.00_x_297.00_MM)_(420.00_x_297.00_MM)"));
  EXPECT_EQ(l->getPlotViewName(), OdString("View1"));
  EXPECT_EQ(l->getCurrentStyleSheet(), OdString("monochrome.ctb"));
  // The same four doubles receive the output of each getter in turn.
  double a, b, c, d;
  l->getPlotPaperMargins(a, b, c, d);
  EXPECT_DOUBLE_EQ(a, 13);  // left
  EXPECT_DOUBLE_EQ(b, 12);  // bottom
  EXPECT_DOUBLE_EQ(c, 11);  // right
  EXPECT_DOUBLE_EQ(d, 10);  // top
  l->getPlotPaperSize(a, b);
  EXPECT_DOUBLE_EQ(a, 420);
  EXPECT_DOUBLE_EQ(b, 297);
  l->getPlotOrigin(a, b);
  EXPECT_DOUBLE_EQ(a, 3);
  EXPECT_DOUBLE_EQ(b, 4);
  l->getPlotWindowArea(a, b, c, d);
  EXPECT_DOUBLE_EQ(a, 1.5);
  EXPECT_DOUBLE_EQ(b, 2.5);
  EXPECT_DOUBLE_EQ(c, 100.5);
  EXPECT_DOUBLE_EQ(d, 200.5);
  l->getCustomPrintScale(a, b);
  EXPECT_DOUBLE_EQ(a, 1);
  EXPECT_DOUBLE_EQ(b, 50);
  EXPECT_EQ(l->plotPaperUnits(), OdDbPlotSettings::kMillimeters);
  EXPECT_EQ(l->plotRotation(), OdDbPlotSettings::k90degrees);
  EXPECT_EQ(l->plotType(), OdDbPlotSettings::kWindow);
  EXPECT_EQ(l->stdScaleType(), 16);
  EXPECT_EQ(l->shadePlot(), OdDbPlotSettings::kHidden);
  EXPECT_EQ(l->shadePlotResLevel(), OdDbPlotSettings::kPresentation);
  EXPECT_EQ(l->shadePlotCustomDPI(), 150);
  EXPECT_TRUE(l->getPaperImageOrigin().isEqualTo({7, 8}));
  EXPECT_TRUE(l->showPlotStyles());
  EXPECT_TRUE(l->plotCentered());
  EXPECT_TRUE(l->plotHidden());
  EXPECT_TRUE(l->plotPlotStyles());
  EXPECT_TRUE(l->printLineweights());
  EXPECT_FALSE(l->useStandardScale());
  EXPECT_FALSE(l->modelType());
}

TEST(DxfLayouts, TabOrderBlocksAndViewports) {
  auto db = readFixture("layouts_r2000.dxf");
  std::vector<std::string> names;
  for (const auto& id : db->layoutIdsInTabOrder())
    names.push_back(id.safeOpenAs<OdDbLayout>()->getLayoutName().toUtf8());
  // Model comes first in tab order, then the paper layouts in their tab order.
  EXPECT_EQ(names, (std::vector<std::string>{"Model", "Layout1", "Second"}));
  auto model = layoutNamed(*db, "Model");
  EXPECT_TRUE(model->modelType());
  EXPECT_EQ(model->getBlockTableRecordId(), db->getModelSpaceId());
  // The link goes both ways: the layout names its block and the block names its layout.
  EXPECT_EQ(db->getModelSpaceId().safeOpenAs<OdDbBlockTableRecord>()->getLayoutId(), model->objectId());
  // The second paper layout lives in its own block with its circle.
  auto second = layoutNamed(*db, "Second");
  auto block = second->getBlockTableRecordId().safeOpenAs<OdDbBlockTableRecord>();
  EXPECT_TRUE(block->isPaperSpace());
  EXPECT_EQ(block->getLayoutId(), second->objectId());
  // The circle is found by passing the Second layout's block, not model space.
  EXPECT_EQ(entitiesOfKind(*db, OdDbKind::kCircle, block->objectId()).size(), 1u);
  // The active paper layout's overall viewport.
  auto l1 = layoutNamed(*db, "Layout1");
  EXPECT_FALSE(l1->overallVportId().isNull());
  // The overall viewport of the paper layout has number 1.
  EXPECT_EQ(l1->overallVportId().safeOpenAs<OdDbViewport>()->number, 1);
}

TEST(DxfLayouts, R12FileGetsModelAndPaperLayouts) {
  auto db = readFixture("r12_no_layouts.dxf");
  auto ids = db->layoutIdsInTabOrder();
  // R12 has no layout objects, so exactly two are made: Model on model space and Layout1 on paper
  // space.
  ASSERT_EQ(ids.size(), 2u);
  auto model = ids[0].safeOpenAs<OdDbLayout>();
  auto paper = ids[1].safeOpenAs<OdDbLayout>();
  EXPECT_EQ(model->getLayoutName(), OdString("Model"));
  EXPECT_TRUE(model->modelType());
  EXPECT_EQ(paper->getLayoutName(), OdString("Layout1"));
  EXPECT_FALSE(paper->modelType());
  EXPECT_EQ(db->currentLayoutId(), model->objectId());
  EXPECT_EQ(paper->getBlockTableRecordId(), db->getPaperSpaceId());
  // What an R12 file has: handles, a layer made by its entity, attributes after the insert.
  auto line = firstOf<OdDbLine>(*db);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->layer(), OdString("Lines"));
  auto insert = firstOf<OdDbBlockReference>(*db);
  ASSERT_EQ(insert->attributes.size(), 1u);
  // Layer 0 and the Continuous linetype exist after reading, whether or not the file defines them.
  EXPECT_FALSE(db->getLayerZeroId().isNull());
  EXPECT_FALSE(db->getLinetypeContinuousId().isNull());
}

TEST(DxfLayouts, AbortUndoesPageSetupChanges) {
  auto db = readFixture("layouts_r2000.dxf");
  // With TILEMODE false the active layout block is a paper layout, whose layout is then opened for
  // write.
  db->setTILEMODE(false);
  db->startTransaction();
  auto btr = db->getActiveLayoutBTRId().safeOpenAs<OdDbBlockTableRecord>();
  auto layout = btr->getLayoutId().safeOpenAs<OdDbLayout>(OdDb::kForWrite);
  layout->setPlotRotation(OdDbPlotSettings::k180degrees);
  layout->setCurrentStyleSheet(OdString("other.ctb"));
  layout->setPlotHidden(false);
  // The three changes made inside the transaction are undone, and the same layout pointer then
  // reads the fixture's values again.
  db->abortTransaction();
  EXPECT_EQ(layout->plotRotation(), OdDbPlotSettings::k90degrees);
  EXPECT_EQ(layout->getCurrentStyleSheet(), OdString("monochrome.ctb"));
  EXPECT_TRUE(layout->plotHidden());

  db->startTransaction();
  layout->setPlotRotation(OdDbPlotSettings::k270degrees);
  // Ending the transaction rather than aborting it keeps the change.
  db->endTransaction();
  EXPECT_EQ(layout->plotRotation(), OdDbPlotSettings::k270degrees);
}

}  // namespace

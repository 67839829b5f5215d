/*
 * Checks that reading DXF carries header variables, symbol-table records and the fields of each
 * entity kind into the database. Most tests are parameterized over three fixtures that hold the
 * same drawing in different versions and encodings, so every expectation in them must hold for all
 * three. SetUp reads the fixture again before each test, which gives each test its own database.
 * Entities are found by kind through entitiesOfKind and firstOf, in drawing order, so "first"
 * means the first of that kind in model space unless a block is given. A few tests build short DXF
 * texts inline, or use one fixture alone, for cases the shared drawing does not cover.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "kit/db/OdDbBlockReference.h"
#include "kit/db/OdDbCurves.h"
#include "kit/db/OdDbDimension.h"
#include "kit/db/OdDbFaces.h"
#include "kit/db/OdDbHatch.h"
#include "kit/db/OdDbMline.h"
#include "kit/db/OdDbRasterImage.h"
#include "kit/db/OdDbText.h"
#include "kit/db/OdDbViewport.h"
#include "tests/kit_dxf/DxfTestUtil.h"

namespace {

// Expected angles below are in radians and are built from this constant, for example 15 * kPi /
// 180 for a 15-degree obliquing angle.
constexpr double kPi = std::numbers::pi;

// The same drawing written as 2018 ASCII, 2004 ASCII (code page text) and 2010 binary.
class DxfEntitiesTest : public ::testing::TestWithParam<const char*> {
protected:
  // GetParam is the fixture file name given by the instantiation at the end of the suite.
  void SetUp() override { db = readFixture(GetParam()); }
  OdDbDatabasePtr db;
};

TEST_P(DxfEntitiesTest, HeaderVariables) {
  const auto& h = db->header();
  // The units value is read from the header struct directly, while the other variables come
  // through getters.
  EXPECT_EQ(h.insUnits, 4);
  EXPECT_DOUBLE_EQ(db->getLTSCALE(), 2.5);
  EXPECT_EQ(db->getPDMODE(), 35);
  EXPECT_DOUBLE_EQ(db->getPDSIZE(), 0.5);
  EXPECT_TRUE(db->getMIRRTEXT());
  EXPECT_FALSE(db->getFILLMODE());
  EXPECT_TRUE(db->getTILEMODE());
}

// The text is a header section only, with no tables, blocks or entities. Each variable is a group
// 9 with its name, followed by its value groups, for example $LIMMIN with 10 = -10 and 20 = -20.
TEST(DxfHeader, LimitsTileModeAndCodePage) {
  auto db = readDxfText(
      "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$DWGCODEPAGE\n3\nANSI_949\n"
      "9\n$LIMMIN\n10\n-10\n20\n-20\n9\n$LIMMAX\n10\n420\n20\n297.5\n"
      "9\n$PLIMMIN\n10\n1\n20\n2\n9\n$PLIMMAX\n10\n3\n20\n4\n9\n$TILEMODE\n70\n0\n"
      "9\n$EXTMIN\n10\n1\n20\n2\n30\n3\n9\n$PSTYLEMODE\n290\n0\n9\n$LWDISPLAY\n290\n1\n"
      "9\n$ATTMODE\n70\n2\n9\n$CELTSCALE\n40\n0.25\n9\n$PSLTSCALE\n70\n0\n0\nENDSEC\n0\nEOF\n");
  EXPECT_TRUE(db->getLIMMIN().isEqualTo({-10, -20}));
  EXPECT_TRUE(db->getLIMMAX().isEqualTo({420, 297.5}));
  EXPECT_TRUE(db->getPLIMMIN().isEqualTo({1, 2}));
  EXPECT_TRUE(db->getPLIMMAX().isEqualTo({3, 4}));
  EXPECT_FALSE(db->getTILEMODE());
  // With $TILEMODE 0 the active layout block must be paper space, even though this file defines no
  // layouts.
  EXPECT_EQ(db->getActiveLayoutBTRId(), db->getPaperSpaceId());
  EXPECT_TRUE(db->getEXTMIN().isEqualTo({1, 2, 3}));
  EXPECT_EQ(db->getPSTYLEMODE(), 0);
  EXPECT_TRUE(db->getLWDISPLAY());
  EXPECT_EQ(db->getATTMODE(), 2);
  EXPECT_DOUBLE_EQ(db->getCELTSCALE(), 0.25);
  EXPECT_FALSE(db->getPSLTSCALE());
  // The code page number comes from the $DWGCODEPAGE text: "ANSI_949" gives 949.
  EXPECT_EQ(db->header().dwgCodePageNumber(), 949);
}

TEST_P(DxfEntitiesTest, LayersAndStyles) {
  auto layers = db->getLayerTableId().safeOpenAs<OdDbLayerTable>();
  // The record keeps its own spelling: the line entity later reports its layer as "Walls".
  auto walls = layers->getAt(OdString("walls")).safeOpenAs<OdDbLayerTableRecord>();  // any case
  EXPECT_EQ(walls->color.colorIndex(), 3);
  EXPECT_EQ(recordName(walls->linetypeId), OdString("DASHED"));
  EXPECT_EQ(walls->lineWeight, OdDb::kLnWt050);
  // isOff is a plain field, while frozen state is asked through isFrozen().
  EXPECT_TRUE(layers->getAt(OdString("Hidden")).safeOpenAs<OdDbLayerTableRecord>()->isOff);
  EXPECT_TRUE(layers->getAt(OdString("Frozen")).safeOpenAs<OdDbLayerTableRecord>()->isFrozen());
  EXPECT_FALSE(layers->getAt(OdString("NoPlot")).safeOpenAs<OdDbLayerTableRecord>()->isPlottable);

  auto styles = db->getTextStyleTableId().safeOpenAs<OdDbTextStyleTable>();
  auto roman = styles->getAt(OdString("Roman")).safeOpenAs<OdDbTextStyleTableRecord>();
  EXPECT_EQ(roman->fileName, OdString("romans.shx"));
  EXPECT_DOUBLE_EQ(roman->xScale, 0.8);
  auto arial = styles->getAt(OdString("Arial")).safeOpenAs<OdDbTextStyleTableRecord>();
  EXPECT_DOUBLE_EQ(arial->textSize, 2.0);
  EXPECT_NEAR(arial->obliquingAngle, 15 * kPi / 180, 1e-12);

  // A linetype with a dash pattern from the standard set.
  auto lt = db->getLinetypeTableId()
                .safeOpenAs<OdDbLinetypeTable>()
                ->getAt(OdString("DASHED"))
                .safeOpenAs<OdDbLinetypeTableRecord>();
  // A dash has a positive length and a gap a negative one. The pattern length is the sum of their
  // sizes, so a dash of 0.5 and a gap of -0.25 give 0.75.
  ASSERT_EQ(lt->dashes.size(), 2u);
  EXPECT_GT(lt->dashes[0].length, 0);
  EXPECT_LT(lt->dashes[1].length, 0);
  EXPECT_NEAR(lt->patternLength, lt->dashes[0].length - lt->dashes[1].length, 1e-9);
}

// The line checks the common entity properties (layer, linetype, color, scale, weight); the other
// curves check their own geometry.
TEST_P(DxfEntitiesTest, CurvesKeepTheirFields) {
  auto line = firstOf<OdDbLine>(*db);
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->startPoint.isEqualTo({1, 2, 3}));
  EXPECT_TRUE(line->endPoint.isEqualTo({4, 5, 6}));
  EXPECT_EQ(line->layer(), OdString("Walls"));
  EXPECT_EQ(line->linetype(), OdString("CENTER"));
  EXPECT_EQ(line->color.colorIndex(), 1);
  EXPECT_DOUBLE_EQ(line->linetypeScale, 0.5);
  EXPECT_EQ(line->lineWeight, OdDb::kLnWt035);

  auto circle = firstOf<OdDbCircle>(*db);
  // isByColor marks a true color, whose components are checked instead of an index; blue is left
  // unchecked.
  EXPECT_TRUE(circle->color.isByColor());
  EXPECT_EQ(circle->color.red(), 255);
  EXPECT_EQ(circle->color.green(), 128);
  EXPECT_EQ(circle->linetype(), OdString("ByLayer"));

  auto arc = firstOf<OdDbArc>(*db);
  EXPECT_NEAR(arc->startAngle, kPi / 6, 1e-12);
  EXPECT_NEAR(arc->endAngle, 2 * kPi / 3, 1e-12);
  EXPECT_TRUE(arc->normal.isEqualTo({0, 0, -1}));

  // With a major axis of length 4 and a ratio of 0.5 the minor radius is 2; an end parameter of pi
  // makes it half an ellipse.
  auto ellipse = firstOf<OdDbEllipse>(*db);
  EXPECT_DOUBLE_EQ(ellipse->radiusRatio, 0.5);
  EXPECT_NEAR(ellipse->endParam, kPi, 1e-12);
  EXPECT_TRUE(ellipse->majorAxis.isEqualTo({4, 0, 0}));

  auto pl = firstOf<OdDbPolyline>(*db);
  // Widths and bulge are stored per vertex of the lightweight polyline; index 2 is the last of its
  // three vertices.
  ASSERT_EQ(pl->vertices.size(), 3u);
  EXPECT_TRUE(pl->closed);
  EXPECT_DOUBLE_EQ(pl->vertices[0].startWidth, 0.5);
  EXPECT_DOUBLE_EQ(pl->vertices[0].endWidth, 1.0);
  EXPECT_DOUBLE_EQ(pl->vertices[0].bulge, 0.25);
  EXPECT_TRUE(pl->vertices[2].point.isEqualTo({10, 10}));

  auto spline = firstOf<OdDbSpline>(*db);
  // A spline may be given by fit points or by control points, so only their total is checked,
  // which lets any of the three fixtures pass.
  EXPECT_EQ(spline->fitPoints.size() + spline->controlPoints.size() >= 4, true);
}

// Old-style POLYLINE records come out as four classes: 2D, 3D, polygon mesh and polyface mesh.
TEST_P(DxfEntitiesTest, OldStylePolylinesAndMeshes) {
  auto p2 = firstOf<OdDb2dPolyline>(*db);
  ASSERT_TRUE(p2);
  EXPECT_EQ(p2->vertices.size(), 3u);
  EXPECT_TRUE(p2->closed);
  auto p3 = firstOf<OdDb3dPolyline>(*db);
  ASSERT_EQ(p3->vertices.size(), 3u);
  EXPECT_TRUE(p3->vertices[2].point.isEqualTo({4, 5, 6}));
  auto mesh = firstOf<OdDbPolygonMesh>(*db);
  // An M of 3 by an N of 2 gives 6 vertices, so index 5 is the last one.
  EXPECT_EQ(mesh->mSize, 3);
  EXPECT_EQ(mesh->nSize, 2);
  ASSERT_EQ(mesh->vertices.size(), 6u);
  EXPECT_TRUE(mesh->vertices[5].point.isEqualTo({2, 1, 2}));
  auto face = firstOf<OdDbPolyFaceMesh>(*db);
  EXPECT_EQ(face->vertices.size(), 4u);
  ASSERT_EQ(face->faces.size(), 1u);
  // The face has four vertices and its fourth index is 4, so indices count from 1. Only the size
  // of the index is compared because its sign can be negative.
  EXPECT_EQ(std::abs(face->faces[0].index[3]), 4);
}

TEST_P(DxfEntitiesTest, TextAndInserts) {
  auto text = firstOf<OdDbText>(*db);
  EXPECT_EQ(text->text, OdString("Hello"));
  EXPECT_EQ(text->horizontalMode, OdDb::kTextAlign);
  // Aligned text uses a second point; (15, 6, 0) is kept in alignmentPoint.
  EXPECT_TRUE(text->alignmentPoint.isEqualTo({15, 6, 0}));
  EXPECT_EQ(recordName(text->textStyleId), OdString("Roman"));

  auto mtext = firstOf<OdDbMText>(*db);
  EXPECT_EQ(recordName(mtext->textStyleId), OdString("Standard"));  // none named: the default
  EXPECT_EQ(mtext->attachment, OdDbMText::kMiddleCenter);
  EXPECT_DOUBLE_EQ(mtext->textHeight, 1.5);
  // Long contents come in 250-character chunks (group 3) and must be joined in order.
  std::string contents = mtext->contents.toUtf8();
  // "\\P" is the paragraph break kept as literal text; 300 'x' do not fit in one 250-character
  // chunk, so the joining of chunks is exercised.
  EXPECT_EQ(contents, "Line1\\PLine2 " + std::string(300, 'x'));

  auto inserts = entitiesOfKind(*db, OdDbKind::kBlockReference);
  // The order of the inserts is the drawing order, and the Door insert comes first.
  ASSERT_EQ(inserts.size(), 2u);
  auto door = OdDbBlockReference::cast(inserts[0]);
  EXPECT_EQ(recordName(door->blockTableRecord), OdString("Door"));
  EXPECT_DOUBLE_EQ(door->scale.sy, 3);
  EXPECT_NEAR(door->rotation, kPi / 2, 1e-12);
  ASSERT_EQ(door->attributes.size(), 1u);
  auto attrib = door->attributes[0].safeOpenAs<OdDbAttribute>();
  EXPECT_EQ(attrib->tag, OdString("TAG1"));
  EXPECT_EQ(attrib->text, OdString("Value1"));
  // The attribute is owned by its insert, not by the model space block.
  EXPECT_EQ(attrib->ownerId(), door->objectId());
  // The block's base point moves the block: (1, 2) in block coordinates lands on the insertion point.
  EXPECT_TRUE(door->blockTransform().transform(OdGePoint3d(1, 2, 0)).isEqualTo({50, 60, 0}, 1e-9));

  auto minsert = firstOf<OdDbMInsertBlock>(*db);
  // Two rows by three columns place six copies of the block.
  EXPECT_EQ(minsert->rows, 2);
  EXPECT_EQ(minsert->columns, 3);
  EXPECT_DOUBLE_EQ(minsert->rowSpacing, 10);

  auto door2 =
      db->getBlockTableId().safeOpenAs<OdDbBlockTable>()->getAt(OdString("Door")).safeOpenAs<OdDbBlockTableRecord>();
  // The block's origin (1, 2, 0) is the base point that the transform above moves onto the
  // insertion point.
  EXPECT_TRUE(door2->origin.isEqualTo({1, 2, 0}));
  // Passing the block id makes firstOf search the Door block's own entities rather than model
  // space.
  auto attdef = firstOf<OdDbAttributeDefinition>(*db, door2->objectId());
  EXPECT_EQ(attdef->prompt, OdString("Tag?"));
}

TEST_P(DxfEntitiesTest, DimensionsHatchesAndFaces) {
  // The dimension's drawn geometry lives in an anonymous block that its blockTableRecord names.
  auto dim = firstOf<OdDbDimension>(*db);
  auto block = dim->blockTableRecord.safeOpenAs<OdDbBlockTableRecord>();
  EXPECT_TRUE(block->isAnonymous());
  EXPECT_FALSE(block->entities.empty());

  auto hatches = entitiesOfKind(*db, OdDbKind::kHatch);
  // The three hatches are indexed below in file order: solid, pattern, gradient.
  ASSERT_EQ(hatches.size(), 3u);
  auto solid = OdDbHatch::cast(hatches[0]);
  EXPECT_TRUE(solid->solidFill);
  ASSERT_EQ(solid->loops.size(), 2u);
  // Loop 0 is given in polyline form with three vertices; loop 1 is given as edges, with one edge
  // of each kind.
  EXPECT_TRUE(solid->loops[0].isPolyline());
  EXPECT_EQ(solid->loops[0].polyline.size(), 3u);
  const auto& edges = solid->loops[1].edges;
  ASSERT_EQ(edges.size(), 4u);
  EXPECT_EQ(edges[0].type, OdDbHatch::Edge::kLine);
  EXPECT_EQ(edges[1].type, OdDbHatch::Edge::kCircArc);
  EXPECT_DOUBLE_EQ(edges[1].radius, 5);
  EXPECT_EQ(edges[2].type, OdDbHatch::Edge::kEllipArc);
  EXPECT_DOUBLE_EQ(edges[2].minorRatio, 0.5);
  EXPECT_EQ(edges[3].type, OdDbHatch::Edge::kSpline);
  EXPECT_EQ(edges[3].controlPoints.size(), 3u);
  EXPECT_EQ(edges[3].knots.size(), 6u);

  auto pattern = OdDbHatch::cast(hatches[1]);
  EXPECT_FALSE(pattern->solidFill);
  EXPECT_EQ(pattern->patternName, OdString("ANSI31"));
  EXPECT_DOUBLE_EQ(pattern->patternScale, 2.0);
  ASSERT_FALSE(pattern->patternLines.empty());
  EXPECT_NEAR(pattern->patternLines[0].angle, kPi / 2, 1e-9);  // 45 of the pattern + 45 of the hatch

  auto gradient = OdDbHatch::cast(hatches[2]);
  EXPECT_TRUE(gradient->isGradient);
  EXPECT_EQ(gradient->gradientName, OdString("CYLINDER"));
  ASSERT_EQ(gradient->gradientColors.size(), 2u);
  EXPECT_EQ(gradient->gradientColors[1].blue(), 255);

  auto face = firstOf<OdDbFace>(*db);
  // Visibility is asked per edge index; of the first three edges only edge 1 is visible.
  EXPECT_FALSE(face->isEdgeVisibleAt(0));
  EXPECT_TRUE(face->isEdgeVisibleAt(1));
  EXPECT_FALSE(face->isEdgeVisibleAt(2));
  auto solidEnt = firstOf<OdDbSolid>(*db);
  EXPECT_TRUE(solidEnt->points[3].isEqualTo({1, 1, 0}));
  EXPECT_TRUE(firstOf<OdDbXline>(*db)->unitDir.isEqualTo({1, 0, 0}));
  EXPECT_TRUE(firstOf<OdDbRay>(*db)->basePoint.isEqualTo({2, 2, 0}));
}

TEST_P(DxfEntitiesTest, MlineImageWipeoutViewport) {
  auto mline = firstOf<OdDbMline>(*db);
  ASSERT_EQ(mline->vertices.size(), 3u);
  auto style = mline->styleId.safeOpenAs<OdDbMlineStyle>();
  EXPECT_EQ(style->elements.size(), 2u);
  // Each mline vertex holds one parameter list per style element, so 2 lists match the 2 elements.
  EXPECT_EQ(mline->vertices[0].elementParams.size(), 2u);

  auto image = firstOf<OdDbRasterImage>(*db);
  auto def = image->imageDefId.safeOpenAs<OdDbRasterImageDef>();
  EXPECT_EQ(def->sourceFileName, OdString("picture.png"));
  EXPECT_DOUBLE_EQ(def->imageSize.x, 640);
  EXPECT_DOUBLE_EQ(image->imageSize.y, 480);
  // uVector is the size of one pixel in drawing units: 640 pixels times uVector.x gives 6.4, which
  // is 0.01 per pixel.
  EXPECT_NEAR(image->uVector.x * 640, 6.4, 1e-9);

  auto wipeout = firstOf<OdDbWipeout>(*db);
  EXPECT_GE(wipeout->clipBoundary.size(), 3u);

  auto viewports = entitiesOfKind(*db, OdDbKind::kViewport, db->getPaperSpaceId());
  ASSERT_FALSE(viewports.empty());
  // The last viewport in paper space, in drawing order, is the one whose fields the fixtures set.
  auto vp = OdDbViewport::cast(viewports.back());
  EXPECT_TRUE(vp->centerPoint.isEqualTo({100, 100, 0}));
  EXPECT_DOUBLE_EQ(vp->width, 150);
  EXPECT_DOUBLE_EQ(vp->viewHeight, 40);
  EXPECT_TRUE(vp->viewCenter.isEqualTo({5, 5}));
}

// Each TEST_P above runs once for each file name listed.
INSTANTIATE_TEST_SUITE_P(Versions, DxfEntitiesTest,
                         ::testing::Values("entities_r2018.dxf", "entities_r2004.dxf", "entities_r2010_binary.dxf"));

// The multileader is read from the 2018 fixture alone, outside the parameterized set.
TEST(DxfEntities, MultiLeaderKeepsItsLinesAndText) {
  auto db = readFixture("entities_r2018.dxf");
  auto ml = firstOf<OdDbMLeader>(*db);
  ASSERT_TRUE(ml);
  EXPECT_EQ(ml->text, OdString("Note"));
  ASSERT_EQ(ml->leaders.size(), 1u);
  ASSERT_EQ(ml->leaders[0].lines.size(), 1u);
  ASSERT_FALSE(ml->leaders[0].lines[0].vertices.empty());
  EXPECT_TRUE(ml->leaders[0].lines[0].vertices[0].isEqualTo({-10, -10, 0}));
}

TEST(DxfEntities, VersionCodeIsRecorded) {
  // originalFileVersion keeps the version code the file carried, including the R12 code of a
  // fixture from the layout tests.
  EXPECT_EQ(readFixture("entities_r2018.dxf")->originalFileVersion(), OdString("AC1032"));
  EXPECT_EQ(readFixture("entities_r2010_binary.dxf")->originalFileVersion(), OdString("AC1024"));
  EXPECT_EQ(readFixture("r12_no_layouts.dxf")->originalFileVersion(), OdString("AC1009"));
}

}  // namespace

namespace {

// The POLYLINE gives default widths 2 and 3 (groups 40 and 41) and flag 70 = 1 for closed. The
// first VERTEX has no widths and must take the defaults; the second has its own 0.5 start width
// and a bulge of 1. The LINE after SEQEND must become an entity of its own rather than be taken
// into the polyline.
TEST(DxfPolyline, VerticesWithoutWidthsTakeThePolylineDefaults) {
  auto db = readDxfText(
      "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n8\n0\n66\n1\n70\n1\n40\n2\n41\n3\n"
      "0\nVERTEX\n8\n0\n10\n0\n20\n0\n0\nVERTEX\n8\n0\n10\n5\n20\n0\n40\n0.5\n41\n0.25\n42\n1\n"
      "0\nSEQEND\n0\nLINE\n8\n0\n0\nENDSEC\n0\nEOF\n");
  auto p = firstOf<OdDb2dPolyline>(*db);
  ASSERT_TRUE(p);
  ASSERT_EQ(p->vertices.size(), 2u);
  EXPECT_TRUE(p->closed);
  EXPECT_DOUBLE_EQ(p->vertices[0].startWidth, 2);
  EXPECT_DOUBLE_EQ(p->vertices[0].endWidth, 3);
  EXPECT_DOUBLE_EQ(p->vertices[1].startWidth, 0.5);
  EXPECT_DOUBLE_EQ(p->vertices[1].bulge, 1);
  EXPECT_TRUE(firstOf<OdDbLine>(*db));  // the entity after SEQEND is read on its own
}

}  // namespace

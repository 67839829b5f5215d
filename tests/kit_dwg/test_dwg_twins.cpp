// The DWG and DXF readers give the same database for the same drawing: entity counts by type in
// model space, paper space and blocks, the layouts, and per entity its kind, layer and colour.
#include <gtest/gtest.h>

#include "kit/db/OdDbDimension.h"
#include "kit/db/OdDbEntityNames.h"
#include "kit/db/OdDbFaces.h"
#include "kit/db/OdDbLayout.h"
#include "kit/db/OdDbMline.h"
#include "kit/db/OdDbProxyEntity.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/db/OdDbText.h"
#include "kit/dxf/DxfReader.h"
#include "tests/kit_dwg/DwgTestFiles.h"

namespace {

OdDbDatabasePtr readDxfFile(const std::filesystem::path& p) {
  const auto bytes = readBytes(p);
  auto s = OdMemoryStream::createFrom(bytes.data(), bytes.size());
  return odReadDxf(s.get(), nullptr);
}

std::vector<std::string> layoutNames(const OdDbDatabase& db) {
  std::vector<std::string> names;
  for (const OdDbObjectId& id : db.layoutIdsInTabOrder())
    if (auto l = id.openAs<OdDbLayout>()) names.push_back(l->getLayoutName().toUtf8());
  return names;
}

// DXF twins: the same name, or with "_ascii"/"_binary" added.
std::vector<std::pair<std::filesystem::path, std::filesystem::path>> twins() {
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> out;
  for (const auto& dwg : sampleDwgFiles(true))
    for (const char* suffix : {"", "_ascii", "_binary"}) {
      auto dxf = dwg.parent_path() / (dwg.stem().string() + suffix + ".dxf");
      if (std::filesystem::exists(dxf)) out.emplace_back(dwg, dxf);
    }
  return out;
}

template <class A>
void checkAttribute(const A& a, const A& b) {
  SCOPED_TRACE(b.tag.toUtf8());
  if (a.mtext && !b.mtext) {
    // Before 2018 the multi-line text sits in a record of the extension dictionary, which the
    // DXF reader leaves alone: its twin has the one-line stand-in (and a stand-in tag).
    EXPECT_EQ(a.mtext->contents, b.text);
    EXPECT_TRUE(b.tag.str().starts_with(a.tag.str()));
    return;
  }
  EXPECT_EQ(a.tag, b.tag);
  EXPECT_EQ(a.text, b.text);
  EXPECT_EQ(a.flags, b.flags);
  ASSERT_EQ(bool(a.mtext), bool(b.mtext));
  if (!a.mtext) return;
  EXPECT_EQ(a.mtext->contents, b.mtext->contents);
  EXPECT_TRUE(a.mtext->location.isEqualTo(b.mtext->location));
  EXPECT_DOUBLE_EQ(a.mtext->textHeight, b.mtext->textHeight);
  EXPECT_EQ(a.mtext->attachment, b.mtext->attachment);
  EXPECT_EQ(a.mtext->textStyleId, a.textStyleId);  // a DXF twin may leave both unset (standard)
}

// The same drawing saved by each version (2007 included), as DWG and as ASCII DXF.
constexpr const char* kSavedVersions[] = {"AC1015", "AC1018", "AC1021", "AC1024", "AC1027", "AC1032"};
std::pair<OdDbDatabasePtr, OdDbDatabasePtr> sampleTwin(const char* version) {
  const std::string stem = std::string("acadsharp/samples/sample_") + version;
  return {readDwgBytes(readBytes(samplesDir() / (stem + ".dwg"))), readDxfFile(samplesDir() / (stem + "_ascii.dxf"))};
}

}  // namespace

TEST(DwgTwins, CountsAndLayoutsAgreeWithTheDxfTwin) {
  SKIP_WITHOUT_SAMPLES();
  const auto pairs = twins();
  ASSERT_FALSE(pairs.empty());
  for (const auto& [dwgPath, dxfPath] : pairs) {
    SCOPED_TRACE(dwgPath.string() + " / " + dxfPath.filename().string());
    OdDbDatabasePtr dwg = readDwgBytes(readBytes(dwgPath));
    OdDbDatabasePtr dxf = readDxfFile(dxfPath);
    const OdDbEntityCounts a = odDbCountEntities(*dwg);
    const OdDbEntityCounts b = odDbCountEntities(*dxf);
    EXPECT_EQ(a.model, b.model);
    EXPECT_EQ(a.paper, b.paper);
    // This twin was saved from another state of its dynamic block: it holds fewer anonymous
    // representations (*U blocks) and a block definition with two entities less.
    if (dwgPath.filename() != "BLOCKPOLARPARAMETER.dwg") {
      EXPECT_EQ(a.blocks, b.blocks);
    }
    const auto dxfLayouts = layoutNames(*dxf);
    if (!dxfLayouts.empty()) {
      EXPECT_EQ(layoutNames(*dwg), dxfLayouts);
    }
    EXPECT_EQ(dwg->header().visRetain, dxf->header().visRetain) << "whose settings references' layers take";
  }
}

TEST(DwgTwins, EntitiesMatchTheDxfTwinByHandle) {
  SKIP_WITHOUT_SAMPLES();
  for (const char* version : kSavedVersions) {
    SCOPED_TRACE(version);
    const auto [dwg, dxf] = sampleTwin(version);
    int compared = 0, differing = 0, missing = 0, shapes = 0, leaders = 0, meshes = 0;
    for (const OdDbObjectId& id : dxf->allObjectIds()) {
      auto* b = dynamic_cast<OdDbEntity*>(dxf->object(id.getHandle()));
      if (!b) continue;
      auto* a = dynamic_cast<OdDbEntity*>(dwg->object(id.getHandle()));
      if (!a) {
        ++missing;  // the DXF twin's writer made some entities anew (table cell blocks)
        continue;
      }
      ++compared;
      const bool same = a->dxfName() == b->dxfName() && a->color == b->color && a->lineWeight == b->lineWeight &&
                        a->linetypeHandle() == b->linetypeHandle() && a->visibility == b->visibility &&
                        a->ownerId().getHandle() == b->ownerId().getHandle();
      if (!same) {
        ++differing;
        ADD_FAILURE() << std::hex << id.getHandle() << " " << a->dxfName().toUtf8() << " colour "
                      << a->color.colorIndex() << "/" << b->color.colorIndex() << " " << a->color.isByColor()
                      << b->color.isByColor() << " lw " << a->lineWeight << "/" << b->lineWeight << " lt "
                      << a->linetypeHandle() << "/" << b->linetypeHandle() << " vis " << a->visibility << "/"
                      << b->visibility << " owner " << a->ownerId().getHandle() << "/" << b->ownerId().getHandle();
      }
      // MTEXT columns (2018: in the entity; earlier: in its extended data) and background fill.
      if (auto* ma = dynamic_cast<OdDbMText*>(a)) {
        auto* mb = dynamic_cast<OdDbMText*>(b);
        ASSERT_TRUE(mb);
        EXPECT_EQ(ma->columnType, mb->columnType) << std::hex << id.getHandle();
        EXPECT_EQ(ma->columnCount, mb->columnCount) << std::hex << id.getHandle();
        EXPECT_DOUBLE_EQ(ma->columnWidth, mb->columnWidth) << std::hex << id.getHandle();
        EXPECT_EQ(ma->columnHeights, mb->columnHeights) << std::hex << id.getHandle();
        EXPECT_EQ(ma->backgroundFlags, mb->backgroundFlags) << std::hex << id.getHandle();
      }
      // Attribute tags, and the text of multi-line attributes (2018: an embedded MTEXT).
      if (auto* ta = dynamic_cast<OdDbAttribute*>(a)) {
        auto* tb = dynamic_cast<OdDbAttribute*>(b);
        ASSERT_TRUE(tb);
        checkAttribute(*ta, *tb);
      }
      if (auto* ta = dynamic_cast<OdDbAttributeDefinition*>(a)) {
        auto* tb = dynamic_cast<OdDbAttributeDefinition*>(b);
        ASSERT_TRUE(tb);
        checkAttribute(*ta, *tb);
        EXPECT_EQ(ta->prompt, tb->prompt) << std::hex << id.getHandle();
      }
      if (auto* sa = dynamic_cast<OdDbShape*>(a)) {
        auto* sb = dynamic_cast<OdDbShape*>(b);
        ASSERT_TRUE(sb);
        ++shapes;
        EXPECT_TRUE(sa->position.isEqualTo(sb->position)) << std::hex << id.getHandle();
        EXPECT_DOUBLE_EQ(sa->size, sb->size);
        EXPECT_DOUBLE_EQ(sa->rotation, sb->rotation);
        EXPECT_DOUBLE_EQ(sa->widthFactor, sb->widthFactor);
        EXPECT_GT(sa->shapeNumber, 0);  // the DXF twin names it instead
      }
      // Multileaders of 2010 and later are read to their end (the style overrides included).
      if (auto* la = dynamic_cast<OdDbMLeader*>(a)) {
        auto* lb = dynamic_cast<OdDbMLeader*>(b);
        ASSERT_TRUE(lb);
        ++leaders;
        EXPECT_EQ(la->contentType, lb->contentType) << std::hex << id.getHandle();
        EXPECT_EQ(la->textStyleId.getHandle(), lb->textStyleId.getHandle()) << std::hex << id.getHandle();
        EXPECT_EQ(la->blockContentId.getHandle(), lb->blockContentId.getHandle()) << std::hex << id.getHandle();
        EXPECT_EQ(la->leaders.size(), lb->leaders.size()) << std::hex << id.getHandle();
        // What places and frames the text.
        EXPECT_EQ(la->textAttachment, lb->textAttachment) << std::hex << id.getHandle();
        EXPECT_EQ(la->textFrame, lb->textFrame) << std::hex << id.getHandle();
        EXPECT_EQ(la->textBackgroundFlags, lb->textBackgroundFlags) << std::hex << id.getHandle();
        if (la->textBackgroundFlags) {
          EXPECT_DOUBLE_EQ(la->textBackgroundScale, lb->textBackgroundScale) << std::hex << id.getHandle();
        }
        EXPECT_DOUBLE_EQ(la->landingGap, lb->landingGap) << std::hex << id.getHandle();
        EXPECT_DOUBLE_EQ(la->lineSpacingFactor, lb->lineSpacingFactor) << std::hex << id.getHandle();
      }
      // Meshes keep their cage; 3D faces their corners and invisible edges.
      if (auto* ma = dynamic_cast<OdDbSubDMesh*>(a)) {
        auto* mb = dynamic_cast<OdDbSubDMesh*>(b);
        ASSERT_TRUE(mb);
        ++meshes;
        ASSERT_EQ(ma->vertices.size(), mb->vertices.size()) << std::hex << id.getHandle();
        for (std::size_t i = 0; i < ma->vertices.size(); ++i)
          EXPECT_TRUE(ma->vertices[i].isEqualTo(mb->vertices[i], 1e-9)) << std::hex << id.getHandle();
        EXPECT_EQ(ma->faceList, mb->faceList) << std::hex << id.getHandle();
      }
      if (auto* fa = dynamic_cast<OdDbFace*>(a)) {
        auto* fb = dynamic_cast<OdDbFace*>(b);
        ASSERT_TRUE(fb);
        for (int i = 0; i < 4; ++i)
          EXPECT_TRUE(fa->points[i].isEqualTo(fb->points[i], 1e-9)) << std::hex << id.getHandle();
        EXPECT_EQ(fa->invisibleEdges, fb->invisibleEdges) << std::hex << id.getHandle();
      }
      // Layers agree except where the DXF twin's writer made a new layer of a clashing name.
      if (a->layerHandle() != b->layerHandle()) {
        EXPECT_FALSE(b->layerId().openAs<OdDbLayerTableRecord>() && dwg->object(b->layerHandle()))
            << std::hex << id.getHandle();
      }
    }
    // Linetype dashes: shape and text offsets.
    for (const OdDbObjectId& id : dxf->allObjectIds()) {
      auto* lb = dynamic_cast<OdDbLinetypeTableRecord*>(dxf->object(id.getHandle()));
      auto* la = lb ? dynamic_cast<OdDbLinetypeTableRecord*>(dwg->object(id.getHandle())) : nullptr;
      if (!la) continue;
      ASSERT_EQ(la->dashes.size(), lb->dashes.size()) << la->name.toUtf8();
      for (std::size_t i = 0; i < la->dashes.size(); ++i)
        EXPECT_TRUE(la->dashes[i].offset.isEqualTo(lb->dashes[i].offset)) << la->name.toUtf8() << " " << i;
    }
    // Multiline style elements: offsets and linetypes (2018 names them by handle).
    for (const OdDbObjectId& id : dxf->allObjectIds()) {
      auto* sb = dynamic_cast<OdDbMlineStyle*>(dxf->object(id.getHandle()));
      auto* sa = sb ? dynamic_cast<OdDbMlineStyle*>(dwg->object(id.getHandle())) : nullptr;
      if (!sa) continue;
      ASSERT_EQ(sa->elements.size(), sb->elements.size());
      for (std::size_t i = 0; i < sa->elements.size(); ++i) {
        EXPECT_DOUBLE_EQ(sa->elements[i].offset, sb->elements[i].offset);
        if (std::string_view(version) == "AC1032") {
          EXPECT_FALSE(sa->elements[i].linetypeId.isNull());
          EXPECT_EQ(sa->elements[i].linetypeId.getHandle(), sb->elements[i].linetypeId.getHandle());
          EXPECT_EQ(sa->elements[i].linetypeName.iCompare(sb->elements[i].linetypeName), 0);
        }
      }
    }
    EXPECT_GT(compared, 300);
    EXPECT_LE(missing, compared / 10);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(shapes, 1);
    EXPECT_GE(leaders, 10);
    EXPECT_EQ(meshes, 2);  // the gear and the sphere
  }
}

TEST(DwgTwins, DrawOrderAndClipBoundariesAgreeWithTheDxfTwin) {
  SKIP_WITHOUT_SAMPLES();
  // These drawings sort model space with a draw order table and clip one reference (XCLIP).
  for (const char* version : kSavedVersions) {
    SCOPED_TRACE(version);
    const auto [dwg, dxf] = sampleTwin(version);
    // Blocks draw their entities in the same order (the ones both files hold).
    int sorted = 0;
    for (const OdDbObjectId& id : dxf->allObjectIds()) {
      auto* b = dynamic_cast<OdDbBlockTableRecord*>(dxf->object(id.getHandle()));
      auto* a = b ? dynamic_cast<OdDbBlockTableRecord*>(dwg->object(id.getHandle())) : nullptr;
      if (!a) continue;
      std::vector<OdDbHandle> inA, inB;
      for (const OdDbObjectId& e : a->entities)
        if (dxf->object(e.getHandle())) inA.push_back(e.getHandle());
      for (const OdDbObjectId& e : b->entities)
        if (dwg->object(e.getHandle())) inB.push_back(e.getHandle());
      EXPECT_EQ(inA, inB) << a->name.toUtf8();
      sorted += !std::is_sorted(inB.begin(), inB.end());
    }
    EXPECT_GT(sorted, 0) << "a block out of handle order";
    int filters = 0;
    for (const OdDbObjectId& id : dxf->allObjectIds()) {
      auto* b = dynamic_cast<OdDbSpatialFilter*>(dxf->object(id.getHandle()));
      if (!b) continue;
      ++filters;
      auto* a = dynamic_cast<OdDbSpatialFilter*>(dwg->object(id.getHandle()));
      ASSERT_TRUE(a) << std::hex << id.getHandle();
      EXPECT_EQ(a->enabled, b->enabled);
      ASSERT_EQ(a->boundary.size(), b->boundary.size());
      for (std::size_t i = 0; i < a->boundary.size(); ++i)
        EXPECT_TRUE(a->boundary[i].isEqualTo(b->boundary[i], 1e-9)) << i;
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
          EXPECT_NEAR(a->inverseInsert.entry[r][c], b->inverseInsert.entry[r][c], 1e-9) << r << "," << c;
    }
    EXPECT_EQ(filters, 1);
  }
}

TEST(DwgTwins, DimensionStylesAgreeWithTheDxfTwin) {
  SKIP_WITHOUT_SAMPLES();
  // One style of these drawings fills its text (DIMTFILL 2) in a true colour near index 97, from
  // 2007 on; its other colours are true colours too, which the DXF twin gives as index colours.
  for (const char* version : kSavedVersions) {
    SCOPED_TRACE(version);
    const auto [dwg, dxf] = sampleTwin(version);
    int styles = 0, filled = 0;
    for (const OdDbObjectId& id : dxf->allObjectIds()) {
      auto* b = dynamic_cast<OdDbDimStyleTableRecord*>(dxf->object(id.getHandle()));
      if (!b) continue;
      SCOPED_TRACE(b->name.toUtf8());
      auto* a = dynamic_cast<OdDbDimStyleTableRecord*>(dwg->object(id.getHandle()));
      ASSERT_TRUE(a);
      ++styles;
      EXPECT_EQ(a->flags, b->flags);
      // Groups both readers keep hold the same values.
      for (const auto& [code, value] : b->ints)
        EXPECT_EQ(a->integer(code, value), value) << "group " << code;
      for (const auto& [code, value] : b->reals)
        EXPECT_DOUBLE_EQ(a->real(code, value), value) << "group " << code;
      if (b->integer(69, 0) == 2) {
        ++filled;
        EXPECT_EQ(a->integer(69, 0), 2);
        EXPECT_EQ(a->integer(70, 0), 97);
        EXPECT_EQ(b->integer(70, 0), 97);
        // The DWG keeps the true colour the CAD program filled its block's text with.
        ASSERT_EQ(a->trueColors.count(70), 1u);
        EXPECT_EQ(a->trueColors.at(70), 0x367542u);
      }
    }
    EXPECT_GT(styles, 1);
    EXPECT_EQ(filled, std::string_view(version) >= "AC1021" ? 1 : 0);
  }
}

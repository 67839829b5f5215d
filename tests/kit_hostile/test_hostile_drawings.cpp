#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "kit/base/OdError.h"
#include "kit/base/OdMemoryStream.h"
#include "kit/db/OdDbCurves.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/dxf/DxfReader.h"
#include "kit/gs/GsModule.h"
#include "kit/gs/GsVectorizer.h"
#include "kit/gs/GsViewPE.h"
#include "kit/gs/OdGsLayoutHelper.h"
#include "kit/services/OdDbHostAppServices.h"
#include "tools/hostile/HostileDrawings.h"

// Test names and failure messages show the drawing's name, not its bytes.
void PrintTo(const HostileDrawing& d, std::ostream* os) { *os << d.name; }

namespace {

// Small enough for a test, large enough for every drawing of the set that has no fan-out.
constexpr std::size_t kBudget = 200000;

OdDbDatabasePtr open(const HostileDrawing& d) {
  static OdDbHostAppServices host;
  auto stream = OdMemoryStream::createFrom(d.bytes.data(), d.bytes.size());
  return host.readFile(stream.get());
}

// Every layout into a small bitmap: zoom extents, pan, zoom far in and out, and pan again. True
// when a list stopped at the budget.
bool renderAll(OdDbDatabase* db) {
  bool partial = false;
  for (const OdDbObjectId& layout : db->layoutIdsInTabOrder()) {
    OdGiContextForDbDatabase ctx;
    ctx.setDatabase(db);
    ctx.setWorkBudget(kBudget);
    OdGsDevicePtr dev = OdSmartPtr<OdGsBitmapDevice>::createObject();
    OdGsLayoutHelperPtr helper = OdDbGsManager::setupLayoutViews(layout, dev.get(), &ctx);
    if (!helper || helper->numViews() == 0) continue;
    helper->onSize(OdGsDCRect(0, 64, 48, 0));
    OdGsView* view = helper->viewAt(0);
    gsZoomExtents(view);
    helper->update();
    view->dolly(10, -5, 0);
    view->zoom(1e6);
    helper->update();
    view->zoom(1e-12);
    view->dolly(1e300, 0, 0);
    helper->update();
    for (const GsDisplayListPtr& list : view->contents()) partial = partial || (list && list->isPartial());
  }
  return partial;
}

class HostileDrawings : public ::testing::TestWithParam<HostileDrawing> {
protected:
  static void SetUpTestSuite() { gsRegisterModules(); }
};

TEST_P(HostileDrawings, OpensAndRendersWithinItsBudgetOrIsRefusedClearly) {
  const HostileDrawing& d = GetParam();
  switch (d.outcome) {
    case HostileDrawing::kOpens: {
      OdDbDatabasePtr db;
      ASSERT_NO_THROW(db = open(d));
      ASSERT_TRUE(db);
      bool partial = false;
      EXPECT_NO_THROW(partial = renderAll(db.get()));
      // Only the fan-out of a line asks for more work than the budget allows.
      EXPECT_EQ(partial, d.name == "fanout_40_line.dxf");
      break;
    }
    case HostileDrawing::kUnsupported:
    case HostileDrawing::kBadGroup:
      try {
        open(d);
        FAIL() << "opened";
      } catch (const OdError& e) {
        const bool dwg = d.outcome == HostileDrawing::kUnsupported;
        EXPECT_EQ(e.code(), dwg ? eUnsupportedFileFormat : eDxfInvalidGroupCode) << e.what();
        if (dwg) {
          EXPECT_NE(std::string(e.what()).find("is not supported"), std::string::npos) << e.what();
        }
      }
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Set, HostileDrawings, ::testing::ValuesIn(hostileDrawings()), [](const auto& info) {
  std::string n = info.param.name;
  for (char& c : n)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

TEST(NonFiniteNumbers, CoordinatesSkipTheirEntityOtherValuesReadAsZero) {
  HostileDrawing d;
  for (const HostileDrawing& h : hostileDrawings())
    if (h.name == "non_finite_numbers.dxf") d = h;
  OdDbDatabasePtr db = open(d);
  auto* ms = dynamic_cast<const OdDbBlockTableRecord*>(db->object(db->getModelSpaceId().getHandle()));
  ASSERT_TRUE(ms);
  // Lines at "nan" and "1e999" go; the circle of radius "inf" stays with radius 0; "1e-999" is a
  // tiny number, read as 0, and its line stays.
  ASSERT_EQ(ms->entities.size(), 2u);
  auto* circle = dynamic_cast<const OdDbCircle*>(db->object(ms->entities[0].getHandle()));
  auto* line = dynamic_cast<const OdDbLine*>(db->object(ms->entities[1].getHandle()));
  ASSERT_TRUE(circle && line);
  EXPECT_EQ(circle->radius, 0);
  EXPECT_TRUE(line->endPoint.isEqualTo({2, 2, 0}));
  int skipped = 0, zeroed = 0;
  for (const OdString& w : db->readWarnings()) {
    const std::string text = w.toUtf8();
    if (text.find("not finite: skipped") != std::string::npos) ++skipped;
    if (text.find("not finite: read as 0") != std::string::npos) ++zeroed;
  }
  EXPECT_EQ(skipped, 2);
  EXPECT_EQ(zeroed, 1);
}

TEST(BlockFanOut, RenderStopsAtTheBudgetKeepingWhatItReachedAndTheWholeExtents) {
  // 2^39 copies of a line from (0,0) to (1,1), each level offset by 0 or 1 along x.
  OdDbDatabasePtr db = odReadDxfData(hostileNestedBlocks(40, 2, false));
  GsVectorizer::Options options;
  options.maxVisits = kBudget;
  GsVectorizer v(db.get(), options);
  GsDisplayListPtr list = v.vectorizeBlock(db->getModelSpaceId());
  EXPECT_TRUE(v.budgetExhausted());
  // What the list holds counts as work too: the points bound its memory, not only the walk.
  EXPECT_EQ(v.work(), v.visits() + list->points().size());
  EXPECT_GT(v.work(), kBudget);
  EXPECT_LE(v.work(), kBudget + 2) << "stopped within one line of the budget";
  EXPECT_TRUE(list->isPartial());
  EXPECT_GT(list->primitives().size(), 1000u) << "what was reached is drawn";
  // Extents are measured once per block: the whole fan-out, not only the part drawn.
  const OdGeExtents3d& e = list->extents();
  EXPECT_TRUE(e.minPoint().isEqualTo({0, 0, 0}, 1e-9));
  EXPECT_TRUE(e.maxPoint().isEqualTo({40, 1, 0}, 1e-9));
  EXPECT_TRUE(v.blockExtents(db->getModelSpaceId()) == e);
}

TEST(BlockFanOut, TheDefaultBudgetOfATinyFileBoundsItsListsMemory) {
  // A 5 KB file that asks for 2^39 lines: the list stops at the budget's floor, well inside the
  // memory a viewer can spare, instead of at the point cap (about 1.5 GB).
  OdDbDatabasePtr db = odReadDxfData(hostileNestedBlocks(40, 2, false));
  GsVectorizer v(db.get());
  GsDisplayListPtr list = v.vectorizeBlock(db->getModelSpaceId());
  EXPECT_TRUE(v.budgetExhausted());
  EXPECT_TRUE(list->isPartial());
  EXPECT_LE(v.work(), GsVectorizer::kWorkBudgetFloor + 2);
  EXPECT_LT(list->memoryBytes(), std::size_t(300) << 20);
}

TEST(BlockFanOut, EmptyFanOutAndDeepChainsCostLittle) {
  struct Case {
    int levels, fanout;
    bool emptyLeaf;
    bool drawsLine;
  };
  for (const Case c : {Case{40, 2, true, false}, Case{20000, 1, false, false}, Case{60, 1, false, true}}) {
    OdDbDatabasePtr db = odReadDxfData(hostileNestedBlocks(c.levels, c.fanout, c.emptyLeaf));
    GsVectorizer::Options options;
    options.maxVisits = kBudget;
    GsVectorizer v(db.get(), options);
    GsDisplayListPtr list = v.vectorizeBlock(db->getModelSpaceId());
    EXPECT_FALSE(v.budgetExhausted()) << c.levels;
    EXPECT_LT(v.visits(), 1000u) << c.levels;
    EXPECT_FALSE(list->isPartial()) << c.levels;
    EXPECT_EQ(list->primitives().size(), c.drawsLine ? 1u : 0u) << c.levels;
  }
}

}  // namespace

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "kit/db/OdCmColor.h"
#include "kit/db/OdDbCurves.h"
#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbHandleTable.h"

namespace {

// Values are indexes into a list of handles, as the DWG builder keeps them.
struct HandleAt {
  const std::vector<OdDbHandle>* handles;
  OdDbHandle operator()(std::uint32_t i) const { return (*handles)[i]; }
};
using Table = OdDbHandleTable<std::uint32_t, ~std::uint32_t(0), HandleAt>;
constexpr std::uint32_t kNone = ~std::uint32_t(0);

// Handles as files have them: a dense run, a far run, handle 0, one huge handle, strided ones.
std::vector<OdDbHandle> fileLikeHandles() {
  std::vector<OdDbHandle> hs;
  for (OdDbHandle h = 1; h < 300; ++h) hs.push_back(h);
  for (OdDbHandle h = 0x100000; h < 0x100000 + 3000; ++h) hs.push_back(h);
  hs.push_back(0);
  hs.push_back(~OdDbHandle(0));
  for (OdDbHandle k = 2; k < 500; ++k) hs.push_back(k << 20);
  return hs;
}

TEST(DbHandleTable, FindsWhatWasAddedAndNothingElseThroughGrowthAndRemoval) {
  const std::vector<OdDbHandle> hs = fileLikeHandles();
  Table t{HandleAt{&hs}};
  for (std::uint32_t i = 0; i < hs.size(); ++i) ASSERT_EQ(t.insert(hs[i], i), kNone) << hs[i];
  EXPECT_EQ(t.size(), hs.size());
  // A handle added again keeps its first value.
  EXPECT_EQ(t.insert(hs[5], 5), 5u);
  EXPECT_EQ(t.size(), hs.size());

  // Removing every third one must leave each remaining one reachable past the holes.
  std::mt19937 rng(7);
  std::vector<std::uint32_t> order(hs.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), rng);
  std::map<OdDbHandle, bool> removed;
  for (std::size_t k = 0; k < order.size(); k += 3) {
    EXPECT_EQ(t.erase(hs[order[k]]), order[k]);
    removed[hs[order[k]]] = true;
  }
  EXPECT_EQ(t.erase(hs[order[0]]), kNone);
  for (std::uint32_t i = 0; i < hs.size(); ++i) EXPECT_EQ(t.find(hs[i]), removed.count(hs[i]) ? kNone : i) << hs[i];
  for (OdDbHandle absent : {OdDbHandle(300), OdDbHandle(0x100000 + 3000), OdDbHandle(3) << 40})
    EXPECT_EQ(t.find(absent), kNone) << absent;
  std::size_t seen = 0;
  t.forEach([&](std::uint32_t i) {
    ++seen;
    EXPECT_FALSE(removed.count(hs[i]));
  });
  EXPECT_EQ(seen, hs.size() - removed.size());
  EXPECT_EQ(t.size(), seen);
}

TEST(DbHandleTable, DatabaseKeepsObjectsByHandleAndAnAbortTakesBackItsOwn) {
  auto db = OdDbDatabase::createWithDefaults();
  const std::size_t before = db->numObjects();
  std::vector<OdDbObjectId> kept;
  for (OdDbHandle h : {OdDbHandle(0x100000), OdDbHandle(0x7fffffffffffULL), OdDbHandle(0x100001)})
    kept.push_back(db->addEntity(db->getModelSpaceId(), OdDbLine::createObject(), h));
  db->startTransaction();
  OdDbObjectPtr added = OdDbLine::createObject();
  for (int i = 0; i < 2000; ++i) db->addEntity(db->getModelSpaceId(), OdDbLine::createObject());
  const OdDbObjectId last = db->addObject(added);
  db->abortTransaction();
  EXPECT_EQ(db->numObjects(), before + kept.size());
  EXPECT_FALSE(db->hasHandle(last.getHandle()));
  EXPECT_EQ(added->database(), nullptr);
  for (const OdDbObjectId& id : kept) EXPECT_TRUE(id.safeOpenAs<OdDbLine>()) << id.getHandle();
  EXPECT_EQ(db->allObjectIds().size(), db->numObjects());
  // An object held outside outlives its database without reaching back to it.
  OdDbObjectPtr outside = kept[1].openObject();
  db.release();
  EXPECT_EQ(outside->database(), nullptr);
}

TEST(DbCmColor, ANamedColourKeepsItsNameThroughCopiesAndComparesByIt) {
  OdCmColor named = OdCmColor::fromRgb(10, 20, 30);
  named.setColorName(OdString("RAL CLASSIC$RAL 1000"));
  OdCmColor copy = named;
  EXPECT_EQ(copy.colorName(), OdString("RAL CLASSIC$RAL 1000"));
  EXPECT_EQ(copy, named);
  OdCmColor plain = OdCmColor::fromRgb(10, 20, 30);
  EXPECT_NE(plain, named);
  plain = named;
  named.setColorName(OdString("OTHER$X"));
  EXPECT_EQ(plain.colorName(), OdString("RAL CLASSIC$RAL 1000"));
  named.setColorIndex(3);
  EXPECT_TRUE(named.colorName().isEmpty());
}

TEST(DbObjectXData, CopiesCarryTheirOwnListAndAnAbortRestoresIt) {
  auto db = OdDbDatabase::createWithDefaults();
  auto line = OdDbLine::createObject();
  db->addEntity(db->getModelSpaceId(), line);
  EXPECT_TRUE(line->xdata().empty());
  OdDbXData x;
  x.appName = OdString("APP");
  x.items.push_back(OdDbXDataItem{1000, OdString("before"), 0, 0, {}});
  line->setXData({x});
  OdDbObjectPtr copy = line->clone();
  line->mutableXData()[0].items[0].text = OdString("changed");
  EXPECT_EQ(copy->xdata()[0].items[0].text, OdString("before"));
  ASSERT_NE(copy->xdataFor(OdString("app")), nullptr);

  db->startTransaction();
  line->objectId().openObject(OdDb::kForWrite);
  line->setXData({});
  EXPECT_EQ(line->xdataFor(OdString("APP")), nullptr);
  db->abortTransaction();
  ASSERT_EQ(line->xdata().size(), 1u);
  EXPECT_EQ(line->xdata()[0].items[0].text, OdString("changed"));
  EXPECT_EQ(line->takeXData().size(), 1u);
  EXPECT_TRUE(line->xdata().empty());
}

// The extension dictionary lives apart with the extended data: each keeps its value whatever
// happens to the other, through copies and an aborted write.
TEST(DbObjectXData, TheExtensionDictionaryKeepsItsHandleBesideTheListThroughCopiesAndAbort) {
  auto db = OdDbDatabase::createWithDefaults();
  auto line = OdDbLine::createObject();
  db->addEntity(db->getModelSpaceId(), line);
  line->setExtensionDictionary(0);
  EXPECT_TRUE(line->extensionDictionary().isNull());
  line->setExtensionDictionary(0x55);
  EXPECT_TRUE(line->xdata().empty());
  OdDbXData x;
  x.appName = OdString("APP");
  line->setXData({x});
  EXPECT_EQ(line->takeXData().size(), 1u);
  EXPECT_EQ(line->extensionDictionary().getHandle(), 0x55u);
  line->setXData({x});
  line->setExtensionDictionary(0);
  EXPECT_EQ(line->xdata().size(), 1u);
  line->setExtensionDictionary(0x55);
  OdDbObjectPtr copy = line->clone();
  EXPECT_EQ(copy->extensionDictionary().getHandle(), 0x55u);
  EXPECT_EQ(copy->xdata().size(), 1u);

  db->startTransaction();
  line->objectId().openObject(OdDb::kForWrite);
  line->setExtensionDictionary(0);
  line->setXData({});
  db->abortTransaction();
  EXPECT_EQ(line->extensionDictionary().getHandle(), 0x55u);
  EXPECT_EQ(line->xdata().size(), 1u);
}

}  // namespace

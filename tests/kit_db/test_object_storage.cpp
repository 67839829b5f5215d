#include <gtest/gtest.h>

#include <map>
#include <memory>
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

// Adds the value of every handle (valueOf(i) has handle hs[i]), removes every third in a shuffled
// order and checks that each remaining one is found, each removed one is not, and that forEach
// gives exactly the remaining values.
template <class T, T kEmpty, class KeyOf, class ValueOf>
void expectFoundThroughGrowthAndRemoval(OdDbHandleTable<T, kEmpty, KeyOf>& t, const std::vector<OdDbHandle>& hs,
                                        ValueOf valueOf) {
  for (std::uint32_t i = 0; i < hs.size(); ++i) ASSERT_EQ(t.insert(hs[i], valueOf(i)), kEmpty) << hs[i];
  EXPECT_EQ(t.size(), hs.size());
  // A handle added again keeps its first value.
  EXPECT_EQ(t.insert(hs[5], valueOf(6)), valueOf(5));
  EXPECT_EQ(t.size(), hs.size());

  // Removing every third one must leave each remaining one reachable past the holes.
  std::mt19937 rng(7);
  std::vector<std::uint32_t> order(hs.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), rng);
  std::map<OdDbHandle, bool> removed;
  for (std::size_t k = 0; k < order.size(); k += 3) {
    EXPECT_EQ(t.erase(hs[order[k]]), valueOf(order[k]));
    removed[hs[order[k]]] = true;
  }
  EXPECT_EQ(t.erase(hs[order[0]]), kEmpty);
  for (std::uint32_t i = 0; i < hs.size(); ++i)
    EXPECT_EQ(t.find(hs[i]), removed.count(hs[i]) ? kEmpty : valueOf(i)) << hs[i];
  for (OdDbHandle absent : {OdDbHandle(300), OdDbHandle(0x100000 + 3000), OdDbHandle(3) << 40})
    EXPECT_EQ(t.find(absent), kEmpty) << absent;
  std::map<T, int> seen;
  t.forEach([&](T v) { ++seen[v]; });
  EXPECT_EQ(seen.size(), hs.size() - removed.size());
  for (std::uint32_t i = 0; i < hs.size(); ++i) {
    if (!removed.count(hs[i])) {
      EXPECT_EQ(seen[valueOf(i)], 1) << hs[i];
    }
  }
  EXPECT_EQ(t.size(), hs.size() - removed.size());
}

TEST(DbHandleTable, FindsWhatWasAddedAndNothingElseThroughGrowthAndRemoval) {
  const std::vector<OdDbHandle> hs = fileLikeHandles();
  Table t{HandleAt{&hs}};
  expectFoundThroughGrowthAndRemoval(t, hs, [](std::uint32_t i) { return i; });
}

// A table of pointers keeps hash bits in the pointers' top byte. A pointer that uses its top byte
// is stood for here by one whose key is read from the pointer's value itself, not from memory.
struct Item {
  OdDbHandle handle;
};
struct HandleOfItem {
  OdDbHandle operator()(const Item* p) const {
    const auto bits = reinterpret_cast<std::uintptr_t>(p);
    return bits >> 56 ? OdDbHandle(bits & 0xffffffffu) : p->handle;
  }
};
using ItemTable = OdDbHandleTable<const Item*, nullptr, HandleOfItem>;
const Item* highItem(OdDbHandle h) { return reinterpret_cast<const Item*>((std::uintptr_t(0xa5) << 56) | h); }

TEST(DbHandleTable, APointerTableFindsByHandleAlsoOnceAPointerUsesItsTopByte) {
  const std::vector<OdDbHandle> hs = fileLikeHandles();
  std::vector<Item> items;
  for (OdDbHandle h : hs) items.push_back({h});
  const auto itemAt = [&](std::uint32_t i) { return &items[i]; };
  {
    ItemTable t;
    expectFoundThroughGrowthAndRemoval(t, hs, itemAt);
  }
  // Once such a pointer comes, every key is read back; what was there before stays reachable,
  // through removal and growth too.
  for (std::size_t before : {std::size_t(0), std::size_t(13), hs.size() / 2}) {
    SCOPED_TRACE(before);
    ItemTable t;
    for (std::uint32_t i = 0; i < before; ++i) t.insert(hs[i], &items[i]);
    const OdDbHandle far = 0x12345;
    EXPECT_EQ(t.insert(far, highItem(far)), nullptr);
    EXPECT_EQ(t.find(far), highItem(far));
    for (std::uint32_t i = 0; i < before; ++i) ASSERT_EQ(t.find(hs[i]), &items[i]) << hs[i];
    for (std::uint32_t i = std::uint32_t(before); i < hs.size(); ++i) ASSERT_EQ(t.insert(hs[i], &items[i]), nullptr);
    EXPECT_EQ(t.erase(far), highItem(far));
    for (std::uint32_t i = 0; i < hs.size(); i += 2) EXPECT_EQ(t.erase(hs[i]), &items[i]);
    for (std::uint32_t i = 0; i < hs.size(); ++i) EXPECT_EQ(t.find(hs[i]), i % 2 ? &items[i] : nullptr) << hs[i];
    EXPECT_EQ(t.find(far), nullptr);
  }
}

// Nearly full small tables: runs wrap past the last slot, and removing from them must move the
// wrapped members back. Each table has its own seed, so many tables give many layouts.
TEST(DbHandleTable, RemovalFromNearlyFullTablesKeepsWrappedRunsReachable) {
  std::vector<Item> items;
  for (OdDbHandle h = 1; h <= 14; ++h) items.push_back({h * 0x10001});
  std::mt19937 rng(11);
  std::vector<std::unique_ptr<ItemTable>> tables;
  for (int n = 0; n < 300; ++n) {
    auto& t = *tables.emplace_back(std::make_unique<ItemTable>());
    t.reserve(14);
    for (const Item& it : items) ASSERT_EQ(t.insert(it.handle, &it), nullptr);
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<bool> gone(items.size());
    for (std::size_t k : order) {
      ASSERT_EQ(t.erase(items[k].handle), &items[k]);
      gone[k] = true;
      for (std::size_t i = 0; i < items.size(); ++i)
        ASSERT_EQ(t.find(items[i].handle), gone[i] ? nullptr : &items[i])
            << "table " << n << " handle " << items[i].handle;
    }
    EXPECT_TRUE(t.empty());
  }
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

// Few entities name a plot style or a material: the two handles live apart with the extension
// dictionary and the extended data, and each keeps its value whatever happens to the others,
// through copies and an aborted write.
TEST(DbObjectXData, PlotStyleAndMaterialHandlesKeepTheirValuesBesideTheOtherRareProperties) {
  auto db = OdDbDatabase::createWithDefaults();
  auto line = OdDbLine::createObject();
  db->addEntity(db->getModelSpaceId(), line);
  EXPECT_EQ(line->plotStyleNameHandle(), 0u);
  EXPECT_EQ(line->materialHandle(), 0u);
  line->setPlotStyleNameHandle(0x21);
  line->setMaterialHandle(0x22);
  OdDbXData x;
  x.appName = OdString("APP");
  line->setXData({x});
  EXPECT_EQ(line->takeXData().size(), 1u);
  line->setExtensionDictionary(0x55);
  line->setExtensionDictionary(0);
  line->setXData({});
  EXPECT_EQ(line->plotStyleNameId(), OdDbObjectId(db.get(), 0x21));
  EXPECT_EQ(line->materialId(), OdDbObjectId(db.get(), 0x22));
  line->setPlotStyleNameHandle(0);
  line->setXData({x});
  EXPECT_EQ(line->takeXData().size(), 1u);
  EXPECT_EQ(line->materialHandle(), 0x22u);
  line->setPlotStyleNameHandle(0x21);

  OdDbObjectPtr copy = line->clone();
  EXPECT_EQ(static_cast<const OdDbEntity&>(*copy).plotStyleNameHandle(), 0x21u);
  EXPECT_EQ(static_cast<const OdDbEntity&>(*copy).materialHandle(), 0x22u);
  db->startTransaction();
  line->objectId().openObject(OdDb::kForWrite);
  line->setPlotStyleNameHandle(0);
  line->setMaterialHandle(0);
  line->setXData({x});
  db->abortTransaction();
  EXPECT_EQ(line->plotStyleNameHandle(), 0x21u);
  EXPECT_EQ(line->materialHandle(), 0x22u);
  EXPECT_TRUE(line->xdata().empty());
}

}  // namespace

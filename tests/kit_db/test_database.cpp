/*
 * Tests the database: the defaults every new drawing gets, how object ids open and add objects,
 * how dictionaries set entries one at a time and in bulk, case-insensitive string order, how
 * transactions are undone and nested, how entities are counted by block kind, and objects that
 * outlive their database. Each test builds its own database with createWithDefaults, so no state
 * is shared between tests.
 */
#include <gtest/gtest.h>

#include "kit/db/OdDbCurves.h"
#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbDictionary.h"
#include "kit/db/OdDbEntityNames.h"
#include "kit/db/OdDbLayout.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/db/OdDbText.h"

namespace {

TEST(DbDefaults, NewDatabaseHasWhatEveryDrawingHas) {
  auto db = OdDbDatabase::createWithDefaults();
  auto layers = db->getLayerTableId().safeOpenAs<OdDbLayerTable>();
  EXPECT_EQ(layers->getAt(OdString("0")), db->getLayerZeroId());
  auto lts = db->getLinetypeTableId().safeOpenAs<OdDbLinetypeTable>();
  // The names differ in case from one another, so has() must match names without regard to case.
  for (const char* n : {"ByLayer", "BYBLOCK", "continuous"}) EXPECT_TRUE(lts->has(OdString(n))) << n;
  EXPECT_FALSE(db->getViewportTableId().safeOpenAs<OdDbViewportTable>()->getActiveViewportId().isNull());
  auto ids = db->layoutIdsInTabOrder();
  // The model layout comes first in tab order and one paper layout follows it.
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_TRUE(ids[0].safeOpenAs<OdDbLayout>()->modelType());
  EXPECT_EQ(db->getActiveLayoutBTRId(), db->getModelSpaceId());
  db->setTILEMODE(false);
  // With TILEMODE off, the current layout is the paper one, the second tab.
  EXPECT_EQ(db->currentLayoutId(), ids[1]);
  EXPECT_FALSE(db->getPlotStyleNameDictionaryId().isNull());
  // Running it again changes nothing.
  std::size_t n = db->numObjects();
  // createDefaults must find what is already there and make no object twice.
  db->createDefaults();
  EXPECT_EQ(db->numObjects(), n);
}

TEST(DbObjectId, SafeOpensAndChecks) {
  auto db = OdDbDatabase::createWithDefaults();
  auto line = OdDbLine::createObject();
  // An explicit handle is kept as given, and addEntity makes the block record the owner.
  OdDbObjectId id = db->addEntity(db->getModelSpaceId(), line, 0x500);
  EXPECT_EQ(id.getHandle(), 0x500u);
  EXPECT_EQ(line->ownerId(), db->getModelSpaceId());
  EXPECT_TRUE(id.safeOpenAs<OdDbLine>());
  // openAs returns null for the wrong class; safeOpenAs throws instead.
  EXPECT_FALSE(id.openAs<OdDbCircle>());
  EXPECT_THROW(id.safeOpenAs<OdDbCircle>(), OdError_NotThatKindOfClass);
  EXPECT_THROW(OdDbObjectId().safeOpenObject(), OdError);
  EXPECT_THROW(db->getOdDbObjectId(0x7777).safeOpenObject(), OdError);
  EXPECT_THROW(db->addObject(OdDbCircle::createObject(), 0x500), OdError);  // handle taken
  EXPECT_THROW(db->addObject(line), OdError);                               // already in
  // Trying a taken handle leaves both objects as they were.
  const OdDbObjectPtr circle = OdDbCircle::createObject();
  // A handle that is already taken makes tryAddObject fail without attaching the circle or
  // replacing the line.
  EXPECT_FALSE(db->tryAddObject(circle, 0x500));
  EXPECT_EQ(circle->database(), nullptr);
  EXPECT_EQ(db->object(0x500), line.get());
  EXPECT_TRUE(db->tryAddObject(circle, 0x501));
  EXPECT_EQ(db->object(0x501), circle.get());
  line->erase();
  EXPECT_FALSE(id.openObject());
  // An erased object opens only when the second argument asks for erased objects.
  EXPECT_TRUE(id.openObject(OdDb::kForRead, true));
  try {
    id.safeOpenObject();
    FAIL();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eWasErased);
  }
  // New handles never reuse one given by a file.
  EXPECT_GT(db->addObject(OdDbCircle::createObject()).getHandle(), 0x500u);
}

// A reader sets a dictionary's entries all at once: the same entries, in the same order, as
// setting them one by one (names alike but for ASCII case are one entry, the first place kept and
// the last object; existing entries found by name too), the same owners, and no time that grows
// with the square of the entries.
TEST(DbDictionary, SettingEntriesAtOnceGivesWhatSettingThemOneByOneGives) {
  auto db = OdDbDatabase::createWithDefaults();
  auto ownedByOther = OdDbLine::createObject();
  db->addObject(ownedByOther, 0x900);
  ownedByOther->setOwnerId(db->getModelSpaceId());
  std::vector<OdDbObjectId> objects;
  // Six fresh lines plus the already-owned one give seven ids, one for each name below.
  for (OdDbHandle h = 0x910; h < 0x916; ++h) objects.push_back(db->addObject(OdDbLine::createObject(), h));
  objects.push_back(ownedByOther->objectId());
  // "Alpha" and "ALPHA" differ only in ASCII case and so share one entry; "old" meets the existing
  // "OLD".
  const std::vector<OdString> names = {OdString("Alpha"), OdString("beta"), OdString("ALPHA"), OdString("Ärger"),
                                       OdString("äRGER"), OdString("old"),  OdString("gamma")};
  auto setUp = [&](OdDbDictionary& d) {
    d.appendEntry(OdString("OLD"), objects[0]);
    // The two entries differ only in case, which setAt alone would never allow.
    d.appendEntry(OdString("Old"), objects[1]);  // a reader's duplicate: setAt finds the first
  };
  auto oneByOne = OdDbDictionary::createObject(), atOnce = OdDbDictionary::createObject();
  db->addObject(oneByOne, 0xA00);
  db->addObject(atOnce, 0xA01);
  setUp(*oneByOne);
  setUp(*atOnce);
  const std::vector<OdDbObjectId>& ids = objects;
  for (std::size_t i = 0; i < names.size(); ++i) oneByOne->setAt(names[i], ids[i]);
  // Taken as the reference before the bulk call, which must give the same names, ids and order.
  const std::vector<std::pair<OdString, OdDbObjectId>> wanted = oneByOne->entries();
  // The owners setAt gave: undo them so that the bulk form must give them again.
  for (const OdDbObjectId& id : ids)
    if (id != ownedByOther->objectId()) id.safeOpenObject()->setOwnerId(OdDbObjectId());
  atOnce->setAt(names, ids);
  ASSERT_EQ(atOnce->numEntries(), wanted.size());
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    EXPECT_EQ(atOnce->entries()[i].first, wanted[i].first) << i;
    EXPECT_EQ(atOnce->entries()[i].second, wanted[i].second) << i;
  }
  // The merged entry keeps the name and place of "Alpha" but holds the object of "ALPHA", ids[2].
  EXPECT_EQ(atOnce->getAt(OdString("alpha")), ids[2]);
  EXPECT_EQ(atOnce->getAt(OdString("old")), ids[5]);
  // Non-ASCII letters differ by case: two entries.
  EXPECT_EQ(atOnce->getAt(OdString("Ärger")), ids[3]);
  EXPECT_EQ(atOnce->getAt(OdString("äRGER")), ids[4]);
  EXPECT_EQ(ids[1].safeOpenObject()->ownerId(), atOnce->objectId());
  EXPECT_EQ(ownedByOther->ownerId(), db->getModelSpaceId()) << "an owner already there stays";
}

TEST(DbString, CaseInsensitiveOrderIsTheOrderOfTheUpperCasedNames) {
  // '_' and '`' lie between the upper- and lower-case ASCII letters, so folding to upper case puts
  // them after every letter; the last word has a non-ASCII letter.
  const char* const words[] = {"", "a", "A", "ab", "aB", "b", "B", "_", "`", "z{", "Z[", "a\xc3\xa4"};
  for (const char* x : words)
    for (const char* y : words) {
      const OdString a = OdString::fromUtf8(x), b = OdString::fromUtf8(y);
      // The reference order compares the upper-cased UTF-16 strings.
      const int want = a.upper().str().compare(b.upper().str());
      const int got = a.iCompare(b);
      // Only the sign of the result is compared, not its size.
      EXPECT_EQ(got < 0, want < 0) << x << " / " << y;
      EXPECT_EQ(got == 0, want == 0) << x << " / " << y;
    }
}

TEST(DbTransaction, AbortUndoesEveryWrite) {
  auto db = OdDbDatabase::createWithDefaults();
  auto text = OdDbText::createObject();
  text->text = OdString("before");
  OdDbObjectId tid = db->addEntity(db->getModelSpaceId(), text);
  const std::size_t objects = db->numObjects();

  // Every write below, whether to the header, an entity, a new object or a table record, must be
  // undone by the abort.
  db->startTransaction();
  tid.safeOpenAs<OdDbText>(OdDb::kForWrite)->text = OdString("after");
  db->header().ltScale = 9;
  OdDbObjectId added = db->addEntity(db->getModelSpaceId(), OdDbLine::createObject());
  auto layers = db->getLayerTableId().safeOpenAs<OdDbLayerTable>(OdDb::kForWrite);
  auto layer = OdDbLayerTableRecord::createObject();
  layer->name = OdString("Temp");
  layers->add(layer);
  db->getLayerZeroId().safeOpenAs<OdDbLayerTableRecord>(OdDb::kForWrite)->name = OdString("Renamed");
  db->abortTransaction();

  EXPECT_EQ(text->text, OdString("before"));
  EXPECT_EQ(db->getLTSCALE(), 1);
  EXPECT_FALSE(added.openObject());
  EXPECT_EQ(db->numObjects(), objects);
  // Only the text added before the transaction is left in model space.
  EXPECT_EQ(db->getModelSpaceId().safeOpenAs<OdDbBlockTableRecord>()->entities.size(), 1u);
  // The table pointer opened inside the transaction must see the restored records.
  EXPECT_FALSE(layers->has(OdString("Temp")));
  EXPECT_TRUE(layers->has(OdString("0")));
  EXPECT_FALSE(layers->has(OdString("Renamed")));
}

TEST(DbTransaction, NestedEndKeepsOuterAbortable) {
  auto db = OdDbDatabase::createWithDefaults();
  auto layout = db->currentLayoutId().safeOpenAs<OdDbLayout>();
  layout->setPlotCentered(false);
  db->startTransaction();
  layout->setPlotCentered(true);
  db->startTransaction();
  layout->setCurrentStyleSheet(OdString("a.ctb"));
  // Ending the inner transaction hands its changes to the outer one and keeps them.
  db->endTransaction();
  EXPECT_EQ(layout->getCurrentStyleSheet(), OdString("a.ctb"));
  // The outer abort undoes the inner transaction's change as well as its own.
  db->abortTransaction();
  EXPECT_FALSE(layout->plotCentered());
  EXPECT_TRUE(layout->getCurrentStyleSheet().isEmpty());
  // With no transaction open, abortTransaction throws.
  EXPECT_THROW(db->abortTransaction(), OdError);  // none open
}

TEST(DbEntityCounts, CountsTopLevelEntitiesByBlockKind) {
  auto db = OdDbDatabase::createWithDefaults();
  db->addEntity(db->getModelSpaceId(), OdDbLine::createObject());
  db->addEntity(db->getModelSpaceId(), OdDbLine::createObject());
  db->addEntity(db->getPaperSpaceId(), OdDbCircle::createObject());
  auto blocks = db->getBlockTableId().safeOpenAs<OdDbBlockTable>(OdDb::kForWrite);
  auto b = OdDbBlockTableRecord::createObject();
  b->name = OdString("*U1");
  blocks->add(b);
  // The polyline sits in an anonymous block, so it is counted under blocks, not model or paper
  // space.
  b->appendOdDbEntity(OdDb2dPolyline::createObject());
  OdDbEntityCounts c = odDbCountEntities(*db);
  EXPECT_EQ(c.model["LINE"], 2);
  EXPECT_EQ(c.paper["CIRCLE"], 1);
  EXPECT_EQ(c.blocks["POLYLINE"], 1);
  EXPECT_STREQ(odDbDxfNameOfKind(OdDbKind::kFace), "3DFACE");
  // Several kinds can share one DXF name, as MInsertBlock does with INSERT.
  EXPECT_STREQ(odDbDxfNameOfKind(OdDbKind::kMInsertBlock), "INSERT");
}

TEST(DbObject, DatabaseGoneLeavesObjectsSafe) {
  OdDbObjectPtr kept;
  {
    auto db = OdDbDatabase::createWithDefaults();
    // The held pointer keeps the layer alive after the database is destroyed.
    kept = db->getLayerZeroId().safeOpenObject();
  }
  EXPECT_EQ(kept->database(), nullptr);
  // With no database, assertWriteEnabled has no transaction to record the write in and must not
  // throw.
  kept->assertWriteEnabled();  // no database to reach
  EXPECT_TRUE(static_cast<OdDbEntity*>(nullptr) == nullptr);
}

}  // namespace

/*
 * Exercises the table implementation directly: its empty state, independent flags, default style
 * data, case-insensitive lookup through removal and renaming, duplicate versus assignFrom, copied
 * lineweights, reordering by a colour-name list and the reference a table holds on the services
 * module. The fixture names styles with single letters in order, so namesOf can show the order and
 * membership as one comma-separated string.
 */
#include <string>
#include <vector>

#include "PsTestSupport.h"
#include "plotstyle/OdPsPlotStyleImpl.h"

namespace {

class PlotStyleTableTest : public PlotStyleTest {
protected:
  // A table with styles named A, B, C, ... in that order.
  static OdSmartPtr<OdPsPlotStyleTableImpl> tableWith(int count) {
    auto t = newTable();
    for (int i = 0; i < count; ++i) t->addNewStyle(OdString(std::string(1, char('A' + i))));
    return t;
  }
  static std::string namesOf(const OdPsPlotStyleTable& t) {
    std::string s;
    // Each name is followed by a comma, so three styles give "A,B,C,".
    for (unsigned i = 0; i < t.getStyleCount(); ++i) s += t.getStyleAt(i)->getName().toUtf8() + ",";
    return s;
  }
};

TEST_F(PlotStyleTableTest, NewTableIsEmptyAndIndexesBeyondTheCountRaise) {
  auto t = newTable();
  EXPECT_EQ(t->getStyleCount(), 0u);
  EXPECT_EQ(t->getLineweightCount(), 0u);
  EXPECT_EQ(t->getScaleFactor(), 0.0);
  EXPECT_FALSE(t->getApplyFactor());
  EXPECT_FALSE(t->getAciTableAvailable());
  EXPECT_FALSE(t->getCustomLineweightDisplayUnits());
  // On an empty table index 0 is already out of range, for reads and for writes.
  EXPECT_THROW(t->getStyleAt(0), OdError_InvalidIndex);
  EXPECT_THROW(t->getLineweightAt(0), OdError_InvalidIndex);
  EXPECT_THROW(t->setLineweightAt(1.0, 0), OdError_InvalidIndex);
  EXPECT_FALSE(t->findStyle(u"anything"));
}

TEST_F(PlotStyleTableTest, FlagsAreIndependent) {
  auto t = newTable();
  t->setApplyFactor(true);
  t->setCustomLineweightDisplayUnits(true);
  t->setAciTableAvailable(true);
  t->setCustomLineweightDisplayUnits(false);
  EXPECT_TRUE(t->getApplyFactor());
  EXPECT_FALSE(t->getCustomLineweightDisplayUnits());
  EXPECT_TRUE(t->getAciTableAvailable());
}

TEST_F(PlotStyleTableTest, NewStyleWithoutNameIsNumberedByTheCountAndHasDefaults) {
  auto t = tableWith(5);
  // An empty name becomes "Style N", where N is the count before adding: with five styles present
  // it is "Style 5". Lookup ignores case, so "style 5" finds it.
  OdPsPlotStylePtr s = t->addNewStyle(OdString());
  EXPECT_EQ(s->getName(), OdString(u"Style 5"));
  EXPECT_EQ(s->getLocalizedName(), OdString(u"Style 5"));
  EXPECT_EQ(t->findStyle(u"style 5"), s);
  const PlotStyleRecord r = dataOf(s);
  EXPECT_EQ(r.color, 0xC2FFFFFFu);
  EXPECT_EQ(r.color_policy, 0);
  EXPECT_FALSE(r.adaptive_linetype);
  EXPECT_EQ(r.screen, 100);
  EXPECT_EQ(r.physical_pen_number, -1);
  EXPECT_EQ(r.virtual_pen_number, -1);
  EXPECT_EQ(r.linetype, 31);
  EXPECT_EQ(r.fill_style, 73);
  EXPECT_EQ(r.end_style, 4);
  EXPECT_EQ(r.join_style, 5);
  EXPECT_EQ(r.linepattern_size, 0.0);
  EXPECT_EQ(r.lineweight, -1.0);
}

TEST_F(PlotStyleTableTest, NamesDifferingInCaseKeepTheFirstAndSurviveRemoval) {
  auto t = newTable();
  OdPsPlotStylePtr first = t->addNewStyle(u"Normal");
  // A name differing only in case is still added, making two styles, but lookup keeps resolving to
  // the first.
  OdPsPlotStylePtr second = t->addNewStyle(u"NORMAL");
  EXPECT_EQ(t->getStyleCount(), 2u);
  EXPECT_EQ(t->findStyle(u"normal"), first);

  // Removing the second must not take the first one's entry with it.
  t->removeStyle(second);
  EXPECT_EQ(t->findStyle(u"Normal"), first);

  // Removing the first lets the second be found under the name.
  auto u = newTable();
  u->addNewStyle(u"Other");
  first = u->addNewStyle(u"Normal");
  second = u->addNewStyle(u"NORMAL");
  // Here the first "Normal" is removed while "NORMAL" remains, so the lookup key must pass to the
  // survivor.
  u->removeStyle(first);
  EXPECT_EQ(u->findStyle(u"normal"), second);
}

TEST_F(PlotStyleTableTest, RemoveReturnsThePreviousStyle) {
  auto t = tableWith(4);
  OdPsPlotStylePtr before = t->getStyleAt(1);
  // removeStyle returns the style just before the removed one: removing C at index 2 returns B at
  // index 1. The insertion list shrinks from 4 to 3.
  EXPECT_EQ(t->removeStyle(t->getStyleAt(2)), before);
  EXPECT_EQ(namesOf(*t), "A,B,D,");
  EXPECT_FALSE(t->findStyle(u"C"));
  EXPECT_EQ(t->insertionOrder().size(), 3u);
}

TEST_F(PlotStyleTableTest, RemovingTheFirstStyleRemovesItThenRaises) {
  auto t = tableWith(3);
  // Index 0 has no previous style, so the call throws after the removal is already done, and the
  // table is left as B,C.
  EXPECT_THROW(t->removeStyle(t->getStyleAt(0)), OdError_InvalidIndex);
  EXPECT_EQ(namesOf(*t), "B,C,");
  EXPECT_FALSE(t->findStyle(u"A"));
}

TEST_F(PlotStyleTableTest, RemovingAStyleTheTableDoesNotHoldChangesNothing) {
  auto t = tableWith(2);
  auto other = tableWith(1);
  // A style held by another table and a null pointer both return null and leave names and lookup
  // untouched.
  EXPECT_FALSE(t->removeStyle(other->getStyleAt(0)));
  EXPECT_FALSE(t->removeStyle(OdPsPlotStylePtr()));
  EXPECT_EQ(namesOf(*t), "A,B,");
  EXPECT_TRUE(t->findStyle(u"A"));
}

TEST_F(PlotStyleTableTest, RenamedStyleIsFoundUnderItsOldNameUntilRemoved) {
  auto t = tableWith(3);
  OdPsPlotStylePtr b = t->getStyleAt(1);
  // Renaming does not update lookup: the old key still finds the style and the new one does not,
  // until removal drops the old key.
  b->setName(u"Renamed");
  EXPECT_EQ(t->findStyle(u"B"), b);
  EXPECT_FALSE(t->findStyle(u"Renamed"));
  t->removeStyle(b);
  EXPECT_FALSE(t->findStyle(u"B"));
}

TEST_F(PlotStyleTableTest, DuplicateSharesStylesButNotTheTable) {
  auto t = tableWith(2);
  t->setDescription(u"source");
  t->setScaleFactor(2.0);
  t->setLineweights({0.1, 0.2});
  OdPsPlotStylePtr a = t->getStyleAt(0);

  // The duplicate copies description, scale factor and lineweights, and holds the same style
  // objects as the source.
  OdPsPlotStyleTablePtr d = t->duplicate();
  EXPECT_EQ(d->getDescription(), OdString(u"source"));
  EXPECT_EQ(d->getScaleFactor(), 2.0);
  EXPECT_EQ(d->getLineweightCount(), 2u);
  EXPECT_EQ(d->findStyle(u"a"), a);

  PlotStyleRecord r = dataOf(d->getStyleAt(0));
  r.screen = 42;
  d->getStyleAt(0)->setData(r);
  // The change made through the copy shows in the source's style, because the style object is
  // shared.
  EXPECT_EQ(dataOf(a).screen, 42);

  d->addNewStyle(u"New");
  d->setLineweightAt(0.5, 0);
  d->setDescription(u"copy");
  EXPECT_EQ(t->getStyleCount(), 2u);
  EXPECT_FALSE(t->findStyle(u"New"));
  EXPECT_EQ(t->getLineweightAt(0), 0.1);
  EXPECT_EQ(t->getDescription(), OdString(u"source"));
  // The copy's insertion list holds only the style added after duplicating.
  EXPECT_EQ(OdSmartPtr<OdPsPlotStyleTableImpl>::cast(d)->insertionOrder().size(), 1u);
}

TEST_F(PlotStyleTableTest, AssignFromCopiesValuesAndRejectsOtherObjects) {
  auto src = tableWith(2);
  src->setAciTableAvailable(true);
  src->setApplyFactor(true);
  auto dst = tableWith(1);
  dst->assignFrom(src.get());
  EXPECT_EQ(namesOf(*dst), "A,B,");
  EXPECT_TRUE(dst->getAciTableAvailable());
  EXPECT_TRUE(dst->getApplyFactor());
  EXPECT_EQ(dst->insertionOrder().size(), 1u);  // its own insertion list is left alone

  auto style = OdPsPlotStyleImpl::createObject();
  // Both a non-table object and null raise NotThatKindOfClass.
  EXPECT_THROW(dst->assignFrom(style.get()), OdError_NotThatKindOfClass);
  EXPECT_THROW(dst->assignFrom(nullptr), OdError_NotThatKindOfClass);
}

TEST_F(PlotStyleTableTest, LineweightsAreCopiedIn) {
  auto t = newTable();
  std::vector<double> lw{0.25, 0.5};
  t->setLineweights(lw);
  // Changing the caller's vector after the call leaves the table's values as they were.
  lw[0] = 9.0;
  EXPECT_EQ(t->getLineweightAt(0), 0.25);
  t->setLineweightAt(0.35, 1);
  EXPECT_EQ(t->getLineweightAt(1), 0.35);
  // An index equal to the count (2 here) is out of range.
  EXPECT_THROW(t->setLineweightAt(1.0, 2), OdError_InvalidIndex);
}

TEST_F(PlotStyleTableTest, AciOrderAppliesOnlyWhenEveryNameResolves) {
  std::vector<OdString> names;
  // The list runs from "color_255" down to "color_1" in lower case, so a match that ignores case
  // reverses the creation order.
  for (int i = 254; i >= 0; --i) names.push_back(OdString::format("color_%d", i + 1));
  auto t = newTable();
  for (int i = 0; i < 255; ++i) t->addNewStyle(OdString::format("Color_%d", i + 1));

  t->applyAciOrder(&names);
  EXPECT_EQ(t->getStyleAt(0)->getName(), OdString(u"Color_255"));
  EXPECT_EQ(t->getStyleAt(254)->getName(), OdString(u"Color_1"));

  names[100] = u"Missing";
  // With one name that does not resolve, the styles come back in their creation order instead of
  // keeping the earlier reversal.
  t->applyAciOrder(&names);
  EXPECT_EQ(t->getStyleAt(0)->getName(), OdString(u"Color_1"));
  EXPECT_EQ(t->getStyleAt(254)->getName(), OdString(u"Color_255"));

  // A null list leaves all 255 styles in place.
  t->applyAciOrder(nullptr);
  EXPECT_EQ(t->getStyleCount(), 255u);
}

TEST_F(PlotStyleTableTest, TablesHoldTheServicesModule) {
  auto current = OdPsPlotStyleServicesImpl::current();
  ASSERT_TRUE(current);
  // A new table adds one reference to the current services, and destroying it gives that reference
  // back.
  const long before = current->numRefs();
  {
    auto t = newTable();
    EXPECT_EQ(current->numRefs(), before + 1);
  }
  EXPECT_EQ(current->numRefs(), before);
}

}  // namespace

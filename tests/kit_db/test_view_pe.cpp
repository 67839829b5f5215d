/*
 * Checks that the abstract-view protocol extension reads views from a paper-space viewport and a
 * viewport table record, and that setView writes values the getters then return.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "kit/db/OdAbstractViewPE.h"
#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/db/OdDbViewport.h"

namespace {

TEST(DbViewPE, PaperViewportReadsItsView) {
  auto vp = OdDbViewport::createObject();
  vp->viewTarget = {10, 20, 0};
  vp->viewCenter = {5, 5};
  vp->viewHeight = 40;
  vp->width = 150;
  vp->height = 100;
  auto pe = odDbAbstractViewPE(vp.get());
  // The target is viewTarget shifted by viewCenter: (10+5, 20+5, 0).
  EXPECT_TRUE(pe->target(vp.get()).isEqualTo({15, 25, 0}));  // the centre of what it shows
  EXPECT_DOUBLE_EQ(pe->fieldHeight(vp.get()), 40);
  // The width follows the viewport's proportions: 40 * 150 / 100 = 60.
  EXPECT_DOUBLE_EQ(pe->fieldWidth(vp.get()), 60);
  EXPECT_TRUE(pe->upVector(vp.get()).isEqualTo({0, 1, 0}));
  EXPECT_TRUE(pe->worldToEye(vp.get()).transform(OdGePoint3d(15, 25, 0)).isEqualTo({0, 0, 0}, 1e-12));
}

TEST(DbViewPE, TwistTurnsTheUpVectorAndSetViewRoundTrips) {
  auto vt = OdDbViewportTableRecord::createObject();
  vt->viewTwist = std::numbers::pi / 2;
  vt->height = 10;
  vt->aspectRatio = 2;
  auto pe = odDbAbstractViewPE(vt.get());
  EXPECT_TRUE(pe->upVector(vt.get()).isEqualTo({1, 0, 0}, 1e-12));
  // The width is height times aspect ratio: 10 * 2 = 20.
  EXPECT_DOUBLE_EQ(pe->fieldWidth(vt.get()), 20);
  pe->setView(vt.get(), {1, 2, 3}, {0, 0, 1}, {0, 1, 0}, 8, 4, false);
  EXPECT_NEAR(vt->viewTwist, 0, 1e-12);
  EXPECT_TRUE(pe->target(vt.get()).isEqualTo({1, 2, 3}));
  EXPECT_DOUBLE_EQ(pe->fieldWidth(vt.get()), 8);
  // A layer record gets no view extension, so the lookup throws.
  EXPECT_THROW(odDbAbstractViewPE(OdDbLayerTableRecord::createObject().get()), OdError_NotThatKindOfClass);
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "kit/base/OdError.h"
#include "kit/ge/OdGeExtents3d.h"
#include "kit/ge/OdGePlane.h"

namespace {

constexpr double kPi = std::numbers::pi;

TEST(GeMatrix, ComposesInTheRightOrder) {
  // a * b applies b first: scale then translate.
  OdGeMatrix3d m = OdGeMatrix3d::translation({10, 0, 0}) * OdGeMatrix3d::scaling(2);
  EXPECT_TRUE(m.transform(OdGePoint3d(1, 1, 1)).isEqualTo({12, 2, 2}));
  OdGeMatrix3d r = OdGeMatrix3d::rotation(kPi / 2, OdGeVector3d::kZAxis, {1, 1, 0});
  EXPECT_TRUE(r.transform(OdGePoint3d(2, 1, 0)).isEqualTo({1, 2, 0}, 1e-12));
  // Vectors ignore the translation.
  EXPECT_TRUE(m.transform(OdGeVector3d(1, 0, 0)).isEqualTo({2, 0, 0}));
}

TEST(GeMatrix, InverseUndoesAndSingularRaises) {
  OdGeMatrix3d m = OdGeMatrix3d::rotation(0.3, {1, 2, 3}, {4, 5, 6}) * OdGeMatrix3d::scaling(OdGeScale3d(2, -3, 0.5)) *
                   OdGeMatrix3d::translation({7, 8, 9});
  EXPECT_TRUE((m * m.inverse()).isIdentity(1e-9));
  EXPECT_NEAR(m.det(), 2 * -3 * 0.5, 1e-9);
  OdGeMatrix3d flat = OdGeMatrix3d::scaling(OdGeScale3d(1, 1, 0));
  EXPECT_THROW(flat.inverse(), OdError);
}

TEST(GeMatrix, InverseOfFarTransformsKeepsTheirScale) {
  // A view or insert moved far away is still an ordinary transform: its translation says nothing
  // about whether its linear part can be inverted.
  struct Case {
    double offset, scale;
  };
  for (Case c : {Case{1e14, 1}, Case{-1e15, 1e-3}, Case{1e300, 2}, Case{1e20, 1}}) {
    const OdGeVector3d t(c.offset, -c.offset, c.offset / 2);
    const OdGeMatrix3d m =
        OdGeMatrix3d::translation(-t) * OdGeMatrix3d::rotation(0.7, {0, 0, 1}) * OdGeMatrix3d::scaling(c.scale);
    OdGeMatrix3d inv;
    ASSERT_NO_THROW(inv = m.inverse()) << c.offset;
    const OdGePoint3d p(c.offset, 0, 0);
    const OdGePoint3d back = inv.transform(m.transform(p));
    EXPECT_NEAR(back.x, p.x, std::fabs(c.offset) * 1e-12) << c.offset;
    // Vectors (pans in eye coordinates) map back exactly up to rounding.
    EXPECT_TRUE(inv.transform(m.transform(OdGeVector3d(1, 2, 0))).isEqualTo({1, 2, 0}, 1e-9)) << c.offset;
  }
  // Axes of very different scales (a view's huge field beside its unit depth) invert too.
  const OdGeMatrix3d anisotropic = OdGeMatrix3d::scaling(OdGeScale3d(2e-286, 1e-286, 1));
  EXPECT_TRUE((anisotropic * anisotropic.inverse()).isIdentity(1e-12));
  // Singular stays singular however small the translation, and an overflowing one raises.
  EXPECT_THROW((OdGeMatrix3d::translation({1e-3, 0, 0}) * OdGeMatrix3d::scaling(OdGeScale3d(1, 0, 1))).inverse(),
               OdError);
  EXPECT_THROW((OdGeMatrix3d::translation({1e300, 0, 0}) * OdGeMatrix3d::scaling(1e-300)).inverse(), OdError);
}

TEST(GeMatrix, ObjectCoordinateSystems) {
  // The z axis keeps world coordinates; (0,0,-1) mirrors x (arbitrary axis rule).
  EXPECT_TRUE(OdGeMatrix3d::planeToWorld({0, 0, 1}).isIdentity());
  OdGeMatrix3d m = OdGeMatrix3d::planeToWorld({0, 0, -1});
  EXPECT_TRUE(m.transform(OdGePoint3d(1, 2, 3)).isEqualTo({-1, 2, -3}, 1e-12));
  // Near the z axis the x axis comes from world y, else from world z.
  EXPECT_TRUE(odGeOcsXAxis({1, 0, 0}).isEqualTo({0, 1, 0}, 1e-12));
  EXPECT_TRUE(odGeOcsXAxis({0.001, 0, 1})
                  .isEqualTo(OdGeVector3d(0, 1, 0).crossProduct(OdGeVector3d(0.001, 0, 1).normal()).normal(), 1e-12));
  OdGeVector3d n(1, 1, 1);
  OdGeMatrix3d w = OdGeMatrix3d::worldToPlane(n) * OdGeMatrix3d::planeToWorld(n);
  EXPECT_TRUE(w.isIdentity(1e-12));
}

TEST(GeExtents, GrowAndTransform) {
  OdGeExtents3d e;
  EXPECT_FALSE(e.isValidExtents());
  e.addPoint({1, 2, 3}).addPoint({-1, 0, 5});
  EXPECT_TRUE(e.minPoint().isEqualTo({-1, 0, 3}));
  EXPECT_TRUE(e.maxPoint().isEqualTo({1, 2, 5}));
  e.transformBy(OdGeMatrix3d::rotation(kPi / 2, OdGeVector3d::kZAxis));
  EXPECT_TRUE(e.minPoint().isEqualTo({-2, -1, 3}, 1e-12));
  EXPECT_TRUE(e.maxPoint().isEqualTo({0, 1, 5}, 1e-12));
  OdGeExtents3d invalid;
  e.addExt(invalid);  // an empty box adds nothing
  EXPECT_TRUE(e.maxPoint().isEqualTo({0, 1, 5}, 1e-12));
  // Points beyond the empty box's markers, at either end of the double range.
  for (double far : {1e300, -1e300, 1.7e308}) {
    OdGeExtents3d one;
    one.addPoint({far, far, far});
    EXPECT_TRUE(one.minPoint() == OdGePoint3d(far, far, far)) << far;
    EXPECT_TRUE(one.maxPoint() == OdGePoint3d(far, far, far)) << far;
    OdGeExtents2d flat;
    flat.addPoint({far, -far});
    EXPECT_TRUE(flat.minPoint() == OdGePoint2d(far, -far)) << far;
  }
}

TEST(GePlane, Projections) {
  OdGePlane p({0, 0, 5}, {0, 0, 2});
  EXPECT_TRUE(p.project(OdGePoint3d(1, 2, 9)).isEqualTo({1, 2, 5}));
  OdGePoint3d hit;
  ASSERT_TRUE(p.project({0, 0, 0}, {1, 0, 1}, hit));
  EXPECT_TRUE(hit.isEqualTo({5, 0, 5}));
  EXPECT_FALSE(p.project({0, 0, 0}, {1, 0, 0}, hit));
  OdGeMatrix3d m = OdGeMatrix3d::projection({0, 0, 5}, {0, 0, 1}, {1, 0, 1});
  EXPECT_TRUE(m.transform(OdGePoint3d(0, 0, 0)).isEqualTo({5, 0, 5}));
}

}  // namespace

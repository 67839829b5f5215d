#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "util/Formulas.h"
#include "util/Rounding.h"

namespace {

struct RoundCase {
  double x;
  int n;
  double halfUp, up, down;
};

// Exact comparisons: the results must be the same doubles with every compiler.
TEST(Rounding, HalfUpUpAndDownTable) {
  const RoundCase cases[] = {
      {2.5, 0, 3.0, 3.0, 2.0},
      {-2.5, 0, -2.0, -2.0, -3.0},  // ties go toward plus infinity
      {2.25, 1, 2.3, 2.3, 2.2},
      {1.005, 2, 1.0, 1.01, 1.0},  // the double below 1.005 is what is rounded
      {-1.25, 1, -1.2, -1.2, -1.3},
      {1234.0, -2, 1200.0, 1300.0, 1200.0},
      {1250.0, -2, 1300.0, 1300.0, 1200.0},
      {0.0, 3, 0.0, 0.0, 0.0},
      {7.0, 0, 7.0, 7.0, 7.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " n=" << c.n);
    EXPECT_EQ(RoundHalfUp(c.x, c.n), c.halfUp);
    EXPECT_EQ(RoundUp(c.x, c.n), c.up);
    EXPECT_EQ(RoundDown(c.x, c.n), c.down);
  }
}

TEST(Rounding, HalfIsAddedBeforeScaling) {
  // Same expression, evaluated in the same order: the result is bit-exact.
  const double x = 0.285;
  EXPECT_EQ(RoundHalfUp(x, 2), std::floor((x + 5.0 * std::pow(10.0, -3.0)) * 100.0) / 100.0);
}

TEST(Rounding, ExtremeDecimalCountsStayDefined) {
  // -(n + 1) must not overflow; the result is whatever the floating formula gives, not a trap.
  const int big = std::numeric_limits<int>::max();
  EXPECT_TRUE(std::isnan(RoundHalfUp(1.5, big)));  // (1.5 + 0) × inf / inf
  EXPECT_TRUE(std::isnan(RoundHalfUp(1.5, std::numeric_limits<int>::min())));
  EXPECT_TRUE(std::isnan(RoundHalfUp(std::nan(""), 2)));
}

TEST(Rounding, PointAndVectorRoundEachCoordinate) {
  const CPoint2D p = RoundPoint(CPoint2D{1.25, -1.25}, 1);
  EXPECT_EQ(p.x, 1.3);
  EXPECT_EQ(p.y, -1.2);
  const CVector v = RoundVector(CVector(0.449, 0.45, -0.45), 1);
  EXPECT_EQ(v.x, 0.4);
  EXPECT_EQ(v.y, 0.5);
  EXPECT_EQ(v.z, -0.4);
}

TEST(Formulas, CeilSqrtTwiceMaxUsesTheLargerValue) {
  EXPECT_EQ(CeilSqrtTwiceMax(2, 8), 4.0);
  EXPECT_EQ(CeilSqrtTwiceMax(8, 2), 4.0);
  EXPECT_EQ(CeilSqrtTwiceMax(4.5, 1), 3.0);
  EXPECT_EQ(CeilSqrtTwiceMax(5, 1), 4.0);  // sqrt(10) rounds up
}

TEST(Formulas, EvalFormulaKinds) {
  struct Case {
    double a, b;
    int kind;
    double expected;
  } cases[] = {
      {3, 1, 0, 5.0}, {2, 8, 1, 2.0},  {10, 1000, 2, 3.0},
      {2, 8, 2, 3.0}, {0, 5, 0, 0.0},  {5, 0, 1, 0.0},  // a zero argument gives 0 before any division
      {3, 1, 3, 0.0}, {3, 1, -1, 0.0},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(EvalFormula(c.a, c.b, c.kind), c.expected) << c.a << " " << c.b << " " << c.kind;
}

TEST(Formulas, SortDoublesIsAscendingAndStable) {
  double v[] = {3.0, -1.0, 2.0, -0.0, 0.0, 2.0, -5.5};
  SortDoubles(v, 7);
  const double expected[] = {-5.5, -1.0, -0.0, 0.0, 2.0, 2.0, 3.0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(v[i], expected[i]) << i;
  // -0.0 and 0.0 compare equal: their order is kept.
  EXPECT_TRUE(std::signbit(v[2]));
  EXPECT_FALSE(std::signbit(v[3]));

  double one[] = {1.0};
  SortDoubles(one, 1);
  SortDoubles(one, 0);
  SortDoubles(one, -3);
  SortDoubles(nullptr, 4);
  EXPECT_EQ(one[0], 1.0);
}

}  // namespace

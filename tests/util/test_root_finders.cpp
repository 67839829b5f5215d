#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "util/RootFinders.h"

namespace {

double SquareMinusTwo(double x) { return x * x - 2.0; }
double TwiceX(double x) { return 2.0 * x; }
double Line(double x) { return 2.0 * x - 3.0; }
double Zero(double) { return 0.0; }
double Flat(double) { return 1.0; }
double Cubic(double x) { return x * x * x - x - 2.0; }
double CubicSlope(double x) { return 3.0 * x * x - 1.0; }
// A root near 5e6, where neighbouring doubles lie about 1e-9 apart.
double FarRoot(double x) { return x - 5000000.123456789; }
// Very steep on one side: plain false position creeps from one end.
double Steep(double x) { return std::exp(10.0 * x) - 2.0; }
// A jump with no root: the bracket closes on the jump and one end stays put for good.
double Jump(double x) { return x < 0.3 ? -1.0 : 1.0; }
double NotANumber(double) { return std::numeric_limits<double>::quiet_NaN(); }

const double kSqrt2 = std::sqrt(2.0);

void ExpectOutcome(int steps, bool converged) {
  EXPECT_EQ(g_nSolverSteps, steps);
  EXPECT_EQ(g_bSolverConverged, converged);
}

TEST(ToleranceTests, NearZeroAndTiny) {
  EXPECT_FALSE(IsNotNearZero(1e-10));
  EXPECT_FALSE(IsNotNearZero(-1e-10));
  EXPECT_TRUE(IsNotNearZero(-1.1e-10));
  EXPECT_TRUE(IsNotNearZero(1.1e-10));
  EXPECT_FALSE(IsNotNearZero(0.0));
  EXPECT_FALSE(IsTiny(1e-100));
  EXPECT_FALSE(IsTiny(-1e-100));
  EXPECT_TRUE(IsTiny(9.9e-101));
  EXPECT_TRUE(IsTiny(-0.0));
}

TEST(CompareWithTolerance, OperatorTexts) {
  const struct {
    double a, b;
    const char* op;
    double tol;
    bool result;
  } cases[] = {
      {1, 1.00001, "=", 0.0001, true}, {1, 1.001, "=", 0.0001, false}, {1, 1, ">", 0, false},
      {2, 1, ">=", 0, true},           {1, 1, ">=", 0, true},          {0.99995, 1, ">=", 0.0001, true},
      {0.9, 1, ">=", 0.0001, false},   {1, 2, "<", 0.5, true},         {1, 1.2, "<", 0.5, false},
      {1, 1.2, "<>", 0.1, true},       {1, 1.05, "<>", 0.1, false},    {1, 2, "", 0, false},
      {1, 1, "==", 0, true},           {1, 1, "eq", 0, false},         {3, 1, "=>", 0, true},
  };
  for (const auto& c : cases) EXPECT_EQ(CompareWithTolerance(c.a, c.b, c.op, c.tol), c.result) << c.a << c.op << c.b;
}

TEST(Bisection, FindsSqrtTwoIn35Steps) {
  EXPECT_NEAR(SolveBisection(SquareMinusTwo, 0, 2), kSqrt2, 1e-10);
  ExpectOutcome(35, true);
}

TEST(Bisection, SameSignBracketIsRefused) {
  EXPECT_EQ(SolveBisection(SquareMinusTwo, 2, 3), 2.0);
  ExpectOutcome(0, false);
}

TEST(Bisection, EndsWhenTheBracketCannotShrinkFurther) {
  // Near 5e6 no two doubles lie within 1e-10 of each other: the search must still end.
  const double root = SolveBisection(FarRoot, 0, 1e7);
  EXPECT_NEAR(root, 5000000.123456789, 2e-9);
  EXPECT_TRUE(g_bSolverConverged);
  EXPECT_LT(g_nSolverSteps, 100);
  // An infinite end ends it at once as well, without a claim of success; so does a NaN end.
  SolveBisection(Line, -std::numeric_limits<double>::infinity(), 10);
  ExpectOutcome(0, false);
  SolveBisection(Line, std::nan(""), 10);
  ExpectOutcome(0, false);
}

TEST(Bisection, AnEndThatIsARootIsAccepted) {
  EXPECT_NEAR(SolveBisection(Line, 1.5, 4), 1.5, 1e-10);
  EXPECT_TRUE(g_bSolverConverged);
}

TEST(RegulaFalsi, StraightLineTakesOneStep) {
  EXPECT_EQ(SolveRegulaFalsi(Line, 0, 5), 1.5);
  ExpectOutcome(1, true);
  EXPECT_EQ(SolveRegulaFalsi(Line, 5, 0), 1.5);
  ExpectOutcome(1, true);
}

TEST(RegulaFalsi, ConvergesAndRefuses) {
  EXPECT_NEAR(SolveRegulaFalsi(SquareMinusTwo, 0, 2), kSqrt2, 1e-9);
  EXPECT_TRUE(g_bSolverConverged);
  EXPECT_GT(g_nSolverSteps, 1);
  EXPECT_EQ(SolveRegulaFalsi(SquareMinusTwo, 2, 3), 2.0);
  ExpectOutcome(0, false);
}

TEST(RegulaFalsi, StartsFromTheFirstEnd) {
  // The first end is a root: no step, converged, that end returned.
  EXPECT_EQ(SolveRegulaFalsi(Line, 1.5, 4), 1.5);
  ExpectOutcome(0, true);
  // Every point is a root of the zero function; a NaN function has none.
  EXPECT_EQ(SolveRegulaFalsi(Zero, 0, 1), 0.0);
  ExpectOutcome(0, true);
  EXPECT_EQ(SolveRegulaFalsi(NotANumber, 0, 1), 0.0);
  ExpectOutcome(0, false);
}

TEST(RegulaFalsi, StepLimit) {
  // Steep exponential: plain false position moves one end only and creeps.
  SolveRegulaFalsi(Steep, -1, 3);
  ExpectOutcome(2000, false);
}

TEST(Illinois, ConvergesFasterThanPlainFalsePosition) {
  const double root = std::log(2.0) / 10.0;
  EXPECT_NEAR(SolveIllinois(Steep, -1, 3), root, 1e-10);
  EXPECT_TRUE(g_bSolverConverged);
  EXPECT_LT(g_nSolverSteps, 100);
  EXPECT_NEAR(SolveIllinois(SquareMinusTwo, 0, 2), kSqrt2, 1e-9);
  EXPECT_TRUE(g_bSolverConverged);
}

TEST(Illinois, LineExactRootAndRefusal) {
  // The exact root is found in the first step: it stops there without counting it.
  EXPECT_EQ(SolveIllinois(Line, 0, 5), 1.5);
  ExpectOutcome(0, true);
  EXPECT_EQ(SolveIllinois(Line, 5, 0), 1.5);
  ExpectOutcome(0, true);
  EXPECT_EQ(SolveIllinois(SquareMinusTwo, 2, 3), 2.0);
  ExpectOutcome(0, false);
  EXPECT_EQ(SolveIllinois(Zero, 0, 1), 0.0);
  ExpectOutcome(0, true);
}

TEST(Illinois, LongOneSidedRunsStayDefined) {
  // Once the ends are neighbouring doubles the same end is replaced step after step and its
  // partner's divisor doubles each time, far beyond any int, until the step limit.
  EXPECT_NEAR(SolveIllinois(Jump, 0, 1), 0.3, 1e-12);
  ExpectOutcome(2000, false);
}

TEST(Secant, ConvergesAndStops) {
  EXPECT_NEAR(SolveSecant(SquareMinusTwo, 1, 2), kSqrt2, 1e-12);
  EXPECT_TRUE(g_bSolverConverged);
  EXPECT_GT(g_nSolverSteps, 3);
  EXPECT_LT(g_nSolverSteps, 20);
  // Equal starts: x0 without a step; converged only when x0 is a root.
  EXPECT_EQ(SolveSecant(SquareMinusTwo, 5, 5), 5.0);
  ExpectOutcome(0, false);
  EXPECT_EQ(SolveSecant(Line, 1.5, 1.5), 1.5);
  ExpectOutcome(0, true);
  // Equal function values: zero denominator.
  EXPECT_EQ(SolveSecant(Flat, 0, 1), 0.0);
  ExpectOutcome(0, false);
}

TEST(Newton, SqrtTwoInFiveSteps) {
  EXPECT_NEAR(SolveNewton(SquareMinusTwo, TwiceX, 1), kSqrt2, 1e-12);
  ExpectOutcome(5, true);
  EXPECT_NEAR(SolveNewton(Cubic, CubicSlope, 1.5), 1.5213797068045676, 1e-12);
  EXPECT_TRUE(g_bSolverConverged);
}

TEST(Newton, ZeroDerivativeAndUnmovableStart) {
  SolveNewton(SquareMinusTwo, Zero, 1);
  ExpectOutcome(0, false);
  // 2e-10 added to 1e8 changes nothing: no step, and 1e8 is no root.
  EXPECT_EQ(SolveNewton(SquareMinusTwo, TwiceX, 1e8), 1e8);
  ExpectOutcome(0, false);
}

TEST(Newton, StepLimit) {
  // x² + 1 has no real root: Newton wanders until the step limit.
  SolveNewton([](double x) { return x * x + 1.0; }, TwiceX, 0.5);
  EXPECT_EQ(g_nSolverSteps, 2000);
  EXPECT_FALSE(g_bSolverConverged);
}

}  // namespace

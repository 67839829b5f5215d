#include "util/RootFinders.h"

#include <cmath>

int g_nSolverSteps = 0;
bool g_bSolverConverged = false;

namespace {

constexpr double kTolerance = 1e-10;
constexpr int kMaxSteps = 2000;

// |v| <= tolerance, false for NaN.
bool WithinTolerance(double v) { return v >= -kTolerance && v <= kTolerance; }

// The flag of the iterating methods. A loop that made no step has no denominator to judge by: it
// reports whether the value it returns is a root within the function tolerance.
bool Converged(bool stoppedOnTinyDenominator, double valueAtResult) {
  if (stoppedOnTinyDenominator || g_nSolverSteps >= kMaxSteps) return false;
  if (g_nSolverSteps == 0) return WithinTolerance(valueAtResult);
  return true;
}

}  // namespace

bool IsNotNearZero(double x) { return x > kTolerance || x < -kTolerance; }

bool IsTiny(double x) { return x > -1e-100 && x < 1e-100; }

double SolveBisection(SolverFunction f, double a, double b) {
  g_nSolverSteps = 0;
  double fa = f(a);
  if (fa * f(b) > 0.0) {
    g_bSolverConverged = false;
    return a;
  }
  // Far from zero neighbouring doubles lie more than 1e-10 apart; the bracket then ends when its
  // midpoint is one of its ends, which also ends it for infinite or NaN ends.
  bool atResolution = false;
  while (std::fabs(a - b) > kTolerance) {
    const double m = (a + b) / 2.0;
    const double lo = a < b ? a : b;
    const double hi = a < b ? b : a;
    if (!(m > lo && m < hi)) {
      atResolution = std::isfinite(a) && std::isfinite(b) && std::isfinite(m);
      break;
    }
    const double fm = f(m);
    if (fa * fm > 0.0) {
      a = m;
      fa = fm;
    } else {
      b = m;
    }
    ++g_nSolverSteps;
  }
  g_bSolverConverged = std::fabs(a - b) <= kTolerance || atResolution;
  return (a + b) / 2.0;
}

double SolveRegulaFalsi(SolverFunction f, double a, double b) {
  g_nSolverSteps = 0;
  double fa = f(a);
  double fb = f(b);
  if (fa * fb > 0.0) {
    g_bSolverConverged = false;
    return a;
  }
  // The estimate starts at a, so an end that is already a root ends the search at once.
  double x = a;
  double fx = fa;
  bool tiny = false;
  while (IsNotNearZero(fx) && g_nSolverSteps < kMaxSteps) {
    const double d = fb - fa;
    if (IsTiny(d)) {
      tiny = true;
      break;
    }
    x = (fb * a - fa * b) / d;
    fx = f(x);
    if (fa * fx > 0.0) {
      a = x;
      fa = fx;
    } else {
      b = x;
      fb = fx;
    }
    ++g_nSolverSteps;
  }
  g_bSolverConverged = Converged(tiny, fx);
  return x;
}

double SolveIllinois(SolverFunction f, double a, double b) {
  g_nSolverSteps = 0;
  double fa = f(a);
  double fb = f(b);
  if (fa * fb > 0.0) {
    g_bSolverConverged = false;
    return a;
  }
  // Divisors of the end values; doubles, so that a long run of one-sided steps cannot overflow.
  double wa = 1.0;
  double wb = 1.0;
  int side = 0;  // > 0: b replaced that many times in a row; < 0: a replaced
  double x = a;
  double fx = fa;
  bool tiny = false;
  while (IsNotNearZero(fx) && g_nSolverSteps < kMaxSteps) {
    const double d = fb / wb - fa / wa;
    if (IsTiny(d)) {
      tiny = true;
      break;
    }
    x = (fb * a / wb - fa * b / wa) / d;
    fx = f(x);
    if (fa * fx < 0.0) {
      side = side >= 0 ? side + 1 : 0;
      b = x;
      fb = fx;
    } else {
      if (fx == 0.0) break;
      side = side > 0 ? 0 : side - 1;
      a = x;
      fa = fx;
    }
    ++g_nSolverSteps;
    if (side >= 2) {
      wa *= 2.0;
      wb = 1.0;
    } else if (side <= -2) {
      wa = 1.0;
      wb *= 2.0;
    } else {
      wa = wb = 1.0;
    }
  }
  g_bSolverConverged = Converged(tiny, fx);
  return x;
}

double SolveSecant(SolverFunction f, double x0, double x1) {
  g_nSolverSteps = 0;
  double result = x0;
  bool tiny = false;
  while (std::fabs(x0 - x1) > kTolerance && g_nSolverSteps < kMaxSteps) {
    const double f0 = f(x0);
    const double d = f(x1) - f0;
    if (IsTiny(d)) {
      tiny = true;
      break;
    }
    result = x0 - f0 * (x1 - x0) / d;
    x0 = x1;
    x1 = result;
    ++g_nSolverSteps;
  }
  g_bSolverConverged = Converged(tiny, g_nSolverSteps == 0 && !tiny ? f(result) : 0.0);
  return result;
}

double SolveNewton(SolverFunction f, SolverFunction df, double x0) {
  g_nSolverSteps = 0;
  double x = x0 + 2e-10;
  double p = x0;
  bool tiny = false;
  while (std::fabs(p - x) > kTolerance && g_nSolverSteps < kMaxSteps) {
    p = x;
    const double d = df(p);
    if (IsTiny(d)) {
      tiny = true;
      break;
    }
    x = p - f(p) / d;
    ++g_nSolverSteps;
  }
  g_bSolverConverged = Converged(tiny, g_nSolverSteps == 0 && !tiny ? f(x) : 0.0);
  return x;
}

bool CompareWithTolerance(double a, double b, const std::string& op, double tolerance) {
  bool result = false;
  if (op.find('=') != std::string::npos && std::fabs(a - b) <= tolerance) result = true;
  if (op.find('>') != std::string::npos && a - b > tolerance) result = true;
  if (op.find('<') != std::string::npos && b - a > tolerance) result = true;
  return result;
}

#include "util/Rounding.h"

#include <cmath>

namespace {
// 10^e as a double; e is taken as a double so that extreme n cannot overflow an int.
double PowerOfTen(double e) { return std::pow(10.0, e); }
}  // namespace

double RoundHalfUp(double x, int n) {
  const double scale = PowerOfTen(n);
  const double half = 5.0 * PowerOfTen(-(static_cast<double>(n) + 1.0));
  return std::floor((x + half) * scale) / scale;
}

double RoundUp(double x, int n) {
  const double scale = PowerOfTen(n);
  return std::ceil(x * scale) / scale;
}

double RoundDown(double x, int n) {
  const double scale = PowerOfTen(n);
  return std::floor(x * scale) / scale;
}

CPoint2D RoundPoint(const CPoint2D& p, int n) { return CPoint2D{RoundHalfUp(p.x, n), RoundHalfUp(p.y, n)}; }

CVector RoundVector(const CVector& v, int n) {
  return CVector(RoundHalfUp(v.x, n), RoundHalfUp(v.y, n), RoundHalfUp(v.z, n));
}

double CeilSqrtTwiceMax(double a, double b) {
  const double m = a > b ? a : b;
  return RoundUp(std::sqrt(2.0 * m), 0);
}

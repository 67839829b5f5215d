#pragma once

// Cutting values to a number of decimals. n is the number of decimals (negative n rounds to tens,
// hundreds, ...).

#include "util/Point2D.h"
#include "util/Vector.h"

// floor((x + 5 × 10^-(n+1)) × 10^n) / 10^n: ties go toward plus infinity, and the half is added
// before scaling, so 1.005 rounds to 1.0 at two decimals (the double below 1.005 is what is
// rounded).
double RoundHalfUp(double x, int n);
// ceil(x × 10^n) / 10^n
double RoundUp(double x, int n);
// floor(x × 10^n) / 10^n
double RoundDown(double x, int n);

CPoint2D RoundPoint(const CPoint2D& p, int n);
CVector RoundVector(const CVector& v, int n);

// ceil(sqrt(2 × m)), m the larger of a and b.
double CeilSqrtTwiceMax(double a, double b);

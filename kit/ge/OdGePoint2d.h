/*
 * Defines the 2-D position type and its arithmetic with 2-D vectors: a point plus a vector is a
 * point, and a point minus a point is a vector.
 */
#pragma once

#include "kit/ge/OdGeVector2d.h"

// A 2-D position.
class OdGePoint2d {
public:
  double x = 0, y = 0;

  constexpr OdGePoint2d() = default;
  constexpr OdGePoint2d(double ax, double ay) : x(ax), y(ay) {}

  static const OdGePoint2d kOrigin;

  // Uses std::hypot, which avoids overflow in the squares for very large coordinates.
  double distanceTo(const OdGePoint2d& p) const { return std::hypot(x - p.x, y - p.y); }
  OdGeVector2d asVector() const { return {x, y}; }

  OdGePoint2d operator+(const OdGeVector2d& v) const { return {x + v.x, y + v.y}; }
  OdGePoint2d operator-(const OdGeVector2d& v) const { return {x - v.x, y - v.y}; }
  OdGeVector2d operator-(const OdGePoint2d& p) const { return {x - p.x, y - p.y}; }
  OdGePoint2d& operator+=(const OdGeVector2d& v) {
    x += v.x;
    y += v.y;
    return *this;
  }
  OdGePoint2d& operator-=(const OdGeVector2d& v) {
    x -= v.x;
    y -= v.y;
    return *this;
  }
  bool operator==(const OdGePoint2d&) const = default;
  // Tests each coordinate on its own, so two points match when x and y each differ by at most tol;
  // the accepted region is a square, not a circle.
  bool isEqualTo(const OdGePoint2d& p, double tol = 1e-10) const {
    return std::fabs(x - p.x) <= tol && std::fabs(y - p.y) <= tol;
  }
};

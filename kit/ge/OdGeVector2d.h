/*
 * Defines the 2-D vector type: arithmetic, dot and cross products, length, angle from the x axis,
 * unit vector, perpendicular and rotation.
 */
#pragma once

#include <cmath>

// A 2-D direction or displacement.
class OdGeVector2d {
public:
  double x = 0, y = 0;

  constexpr OdGeVector2d() = default;
  constexpr OdGeVector2d(double ax, double ay) : x(ax), y(ay) {}

  static const OdGeVector2d kXAxis, kYAxis;

  // length uses hypot; lengthSqrd skips the square root when only comparing sizes.
  double length() const { return std::hypot(x, y); }
  double lengthSqrd() const { return x * x + y * y; }
  double dotProduct(const OdGeVector2d& v) const { return x * v.x + y * v.y; }
  // The z of the 3-D cross product. It is positive when v turns counter-clockwise from this
  // vector, e.g. x axis × y axis = 1.
  double crossProduct(const OdGeVector2d& v) const { return x * v.y - y * v.x; }
  // Angle from the x axis, in [0, 2*pi).
  double angle() const;
  // This vector scaled to length 1; the zero vector stays zero.
  OdGeVector2d normal() const;
  OdGeVector2d& normalize() {
    *this = normal();
    return *this;
  }
  // A quarter turn counter-clockwise: (1, 0) becomes (0, 1).
  OdGeVector2d perpVector() const { return {-y, x}; }
  OdGeVector2d& rotateBy(double angle);

  OdGeVector2d operator-() const { return {-x, -y}; }
  OdGeVector2d operator+(const OdGeVector2d& v) const { return {x + v.x, y + v.y}; }
  OdGeVector2d operator-(const OdGeVector2d& v) const { return {x - v.x, y - v.y}; }
  OdGeVector2d operator*(double s) const { return {x * s, y * s}; }
  // Has no guard, so dividing by zero gives infinities or NaNs.
  OdGeVector2d operator/(double s) const { return {x / s, y / s}; }
  OdGeVector2d& operator+=(const OdGeVector2d& v) {
    x += v.x;
    y += v.y;
    return *this;
  }
  OdGeVector2d& operator-=(const OdGeVector2d& v) {
    x -= v.x;
    y -= v.y;
    return *this;
  }
  OdGeVector2d& operator*=(double s) {
    x *= s;
    y *= s;
    return *this;
  }
  bool operator==(const OdGeVector2d&) const = default;
  // The tolerance applies to each component, not to the distance between the vectors.
  bool isEqualTo(const OdGeVector2d& v, double tol = 1e-10) const {
    return std::fabs(x - v.x) <= tol && std::fabs(y - v.y) <= tol;
  }
};

inline OdGeVector2d operator*(double s, const OdGeVector2d& v) { return v * s; }

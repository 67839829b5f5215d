/*
 * Defines the 3-D position type with the same vector arithmetic as the 2-D one. It converts to and
 * from the 2-D type by dropping z or supplying it.
 */
#pragma once

#include "kit/ge/OdGePoint2d.h"
#include "kit/ge/OdGeVector3d.h"

// A 3-D position.
class OdGePoint3d {
public:
  double x = 0, y = 0, z = 0;

  constexpr OdGePoint3d() = default;
  constexpr OdGePoint3d(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
  // Lifts a 2-D point into 3-D at height az, which defaults to zero.
  constexpr OdGePoint3d(const OdGePoint2d& p, double az = 0) : x(p.x), y(p.y), z(az) {}

  static const OdGePoint3d kOrigin;

  // Takes the length of the difference vector, a plain square root of the summed squares, unlike
  // the 2-D hypot.
  double distanceTo(const OdGePoint3d& p) const { return (*this - p).length(); }
  OdGeVector3d asVector() const { return {x, y, z}; }
  OdGePoint2d convert2d() const { return {x, y}; }

  OdGePoint3d operator+(const OdGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  OdGePoint3d operator-(const OdGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  OdGeVector3d operator-(const OdGePoint3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
  OdGePoint3d& operator+=(const OdGeVector3d& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  OdGePoint3d& operator-=(const OdGeVector3d& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  bool operator==(const OdGePoint3d&) const = default;
  // Each coordinate is tested within tol on its own, which gives a cube-shaped test region.
  bool isEqualTo(const OdGePoint3d& p, double tol = 1e-10) const {
    return std::fabs(x - p.x) <= tol && std::fabs(y - p.y) <= tol && std::fabs(z - p.z) <= tol;
  }
};

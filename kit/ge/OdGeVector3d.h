#pragma once

#include <cmath>

// A 3-D direction or displacement.
class OdGeVector3d {
public:
  double x = 0, y = 0, z = 0;

  constexpr OdGeVector3d() = default;
  constexpr OdGeVector3d(double ax, double ay, double az) : x(ax), y(ay), z(az) {}

  static const OdGeVector3d kXAxis, kYAxis, kZAxis, kIdentity;

  double length() const { return std::sqrt(x * x + y * y + z * z); }
  double lengthSqrd() const { return x * x + y * y + z * z; }
  double dotProduct(const OdGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
  OdGeVector3d crossProduct(const OdGeVector3d& v) const {
    return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
  }
  // This vector scaled to length 1; the zero vector stays zero.
  OdGeVector3d normal() const;
  OdGeVector3d& normalize() {
    *this = normal();
    return *this;
  }
  bool isZeroLength(double tol = 1e-12) const { return lengthSqrd() <= tol * tol; }
  // A vector perpendicular to this one (the arbitrary axis rule of drawing files for its x axis).
  OdGeVector3d perpVector() const;
  // Angle between the two vectors, in [0, pi].
  double angleTo(const OdGeVector3d& v) const;
  // Rotation about the axis by the angle (right hand).
  OdGeVector3d& rotateBy(double angle, const OdGeVector3d& axis);

  OdGeVector3d operator-() const { return {-x, -y, -z}; }
  OdGeVector3d operator+(const OdGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  OdGeVector3d operator-(const OdGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  OdGeVector3d operator*(double s) const { return {x * s, y * s, z * s}; }
  OdGeVector3d operator/(double s) const { return {x / s, y / s, z / s}; }
  OdGeVector3d& operator+=(const OdGeVector3d& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  OdGeVector3d& operator-=(const OdGeVector3d& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  OdGeVector3d& operator*=(double s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  bool operator==(const OdGeVector3d&) const = default;
  bool isEqualTo(const OdGeVector3d& v, double tol = 1e-10) const {
    return std::fabs(x - v.x) <= tol && std::fabs(y - v.y) <= tol && std::fabs(z - v.z) <= tol;
  }
};

inline OdGeVector3d operator*(double s, const OdGeVector3d& v) { return v * s; }

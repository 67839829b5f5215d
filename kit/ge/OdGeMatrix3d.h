#pragma once

#include "kit/ge/OdGePoint3d.h"
#include "kit/ge/OdGeScale3d.h"

// A 4x4 affine or projective transform of 3-D space, row-major: entry[row][col]; points are
// column vectors (p' = M * p), so a * b applies b first.
class OdGeMatrix3d {
public:
  double entry[4][4];

  OdGeMatrix3d();  // identity
  static const OdGeMatrix3d kIdentity;

  OdGeMatrix3d& setToIdentity();
  bool isIdentity(double tol = 1e-12) const;
  double det() const;
  // Raises OdError(eInvalidInput) when the matrix is singular.
  OdGeMatrix3d inverse() const;
  OdGeMatrix3d& invert() {
    *this = inverse();
    return *this;
  }
  OdGeMatrix3d transpose() const;
  // Scale factor of lengths in the xy plane (the largest of the axis scales).
  double scale() const;

  OdGeMatrix3d operator*(const OdGeMatrix3d& m) const;
  OdGeMatrix3d& operator*=(const OdGeMatrix3d& m) {
    *this = *this * m;
    return *this;
  }
  OdGeMatrix3d& preMultBy(const OdGeMatrix3d& m) {
    *this = m * *this;
    return *this;
  }
  OdGeMatrix3d& postMultBy(const OdGeMatrix3d& m) {
    *this = *this * m;
    return *this;
  }
  bool operator==(const OdGeMatrix3d& m) const;
  bool isEqualTo(const OdGeMatrix3d& m, double tol = 1e-10) const;

  OdGePoint3d transform(const OdGePoint3d& p) const;    // with the perspective divide
  OdGeVector3d transform(const OdGeVector3d& v) const;  // no translation

  OdGeVector3d translation() const { return {entry[0][3], entry[1][3], entry[2][3]}; }

  // Builders (each returns a new matrix).
  static OdGeMatrix3d translation(const OdGeVector3d& v);
  static OdGeMatrix3d scaling(double s, const OdGePoint3d& center = OdGePoint3d::kOrigin);
  static OdGeMatrix3d scaling(const OdGeScale3d& s, const OdGePoint3d& center = OdGePoint3d::kOrigin);
  static OdGeMatrix3d rotation(double angle, const OdGeVector3d& axis,
                               const OdGePoint3d& center = OdGePoint3d::kOrigin);
  static OdGeMatrix3d mirroring(const OdGePoint3d& origin, const OdGeVector3d& normal);
  // Maps the world axes onto the given coordinate system.
  static OdGeMatrix3d alignCoordSys(const OdGePoint3d& fromOrigin, const OdGeVector3d& fromX, const OdGeVector3d& fromY,
                                    const OdGeVector3d& fromZ, const OdGePoint3d& toOrigin, const OdGeVector3d& toX,
                                    const OdGeVector3d& toY, const OdGeVector3d& toZ);
  // The object coordinate system of an extrusion direction (arbitrary axis rule) to world:
  // maps OCS points onto WCS points. Identity for (0, 0, 1).
  static OdGeMatrix3d planeToWorld(const OdGeVector3d& normal);
  static OdGeMatrix3d worldToPlane(const OdGeVector3d& normal);
  // Projects onto the plane through origin with normal along the direction (parallel projection).
  static OdGeMatrix3d projection(const OdGePoint3d& origin, const OdGeVector3d& normal, const OdGeVector3d& direction);
  // The coordinate system: columns are the axes and the origin.
  OdGeMatrix3d& setCoordSystem(const OdGePoint3d& origin, const OdGeVector3d& x, const OdGeVector3d& y,
                               const OdGeVector3d& z);
  void getCoordSystem(OdGePoint3d& origin, OdGeVector3d& x, OdGeVector3d& y, OdGeVector3d& z) const;
};

// The x axis of the object coordinate system for an extrusion direction (arbitrary axis rule).
OdGeVector3d odGeOcsXAxis(const OdGeVector3d& normal);

inline OdGePoint3d operator*(const OdGeMatrix3d& m, const OdGePoint3d& p) { return m.transform(p); }
inline OdGeVector3d operator*(const OdGeMatrix3d& m, const OdGeVector3d& v) { return m.transform(v); }

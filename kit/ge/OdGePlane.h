#pragma once

#include "kit/ge/OdGeMatrix3d.h"

// An infinite plane through a point with a normal; projects points onto itself.
class OdGePlane {
public:
  OdGePlane() = default;
  OdGePlane(const OdGePoint3d& origin, const OdGeVector3d& normal) : m_origin(origin), m_normal(normal.normal()) {}

  static const OdGePlane kXYPlane;

  const OdGePoint3d& pointOnPlane() const { return m_origin; }
  const OdGeVector3d& normal() const { return m_normal; }
  double signedDistanceTo(const OdGePoint3d& p) const { return (p - m_origin).dotProduct(m_normal); }
  // Orthogonal projection.
  OdGePoint3d project(const OdGePoint3d& p) const { return p - m_normal * signedDistanceTo(p); }
  // Projection along a direction; false when the direction is parallel to the plane.
  bool project(const OdGePoint3d& p, const OdGeVector3d& dir, OdGePoint3d& result) const;
  // The plane's own 2-D coordinates of a point (axes from the arbitrary axis rule).
  OdGePoint2d toPlaneCoords(const OdGePoint3d& p) const;

private:
  OdGePoint3d m_origin;
  OdGeVector3d m_normal{0, 0, 1};
};

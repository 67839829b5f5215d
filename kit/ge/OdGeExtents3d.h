/*
 * Holds axis-aligned boxes in 3-D and 2-D as a min and a max corner. A new box has min at 1e20 and
 * max at -1e20, so isValidExtents is false until addPoint replaces both corners with the first
 * point. Later points only widen the box. The 3-D box can also merge with other boxes, be
 * transformed by a matrix, and test whether it contains a point or overlaps another box.
 */
#pragma once

#include "kit/ge/OdGeMatrix3d.h"

// An axis-aligned box; starts invalid (min > max) until a point is added.
class OdGeExtents3d {
public:
  OdGeExtents3d() = default;
  OdGeExtents3d(const OdGePoint3d& mn, const OdGePoint3d& mx) : m_min(mn), m_max(mx) {}

  static const OdGeExtents3d kInvalid;

  const OdGePoint3d& minPoint() const { return m_min; }
  const OdGePoint3d& maxPoint() const { return m_max; }
  void set(const OdGePoint3d& mn, const OdGePoint3d& mx) {
    m_min = mn;
    m_max = mx;
  }
  // Valid means min <= max on every axis, so a box holding a single point is valid and has zero
  // size.
  bool isValidExtents() const { return m_min.x <= m_max.x && m_min.y <= m_max.y && m_min.z <= m_max.z; }
  OdGeExtents3d& addPoint(const OdGePoint3d& p);
  OdGeExtents3d& addExt(const OdGeExtents3d& e);
  OdGePoint3d center() const;
  bool contains(const OdGePoint3d& p, double tol = 0) const;
  bool intersects(const OdGeExtents3d& e) const;
  // The box around the eight transformed corners.
  OdGeExtents3d& transformBy(const OdGeMatrix3d& m);
  void expandBy(const OdGeVector3d& v);
  bool operator==(const OdGeExtents3d&) const = default;

private:
  // These are inverted sentinel corners: the first real point replaces them rather than being
  // compared with them.
  OdGePoint3d m_min{1e20, 1e20, 1e20};
  OdGePoint3d m_max{-1e20, -1e20, -1e20};
};

// The 2-D counterpart (plot windows, limits).
class OdGeExtents2d {
public:
  OdGeExtents2d() = default;
  OdGeExtents2d(const OdGePoint2d& mn, const OdGePoint2d& mx) : m_min(mn), m_max(mx) {}

  const OdGePoint2d& minPoint() const { return m_min; }
  const OdGePoint2d& maxPoint() const { return m_max; }
  void set(const OdGePoint2d& mn, const OdGePoint2d& mx) {
    m_min = mn;
    m_max = mx;
  }
  bool isValidExtents() const { return m_min.x <= m_max.x && m_min.y <= m_max.y; }
  OdGeExtents2d& addPoint(const OdGePoint2d& p);
  bool operator==(const OdGeExtents2d&) const = default;

private:
  OdGePoint2d m_min{1e20, 1e20};
  OdGePoint2d m_max{-1e20, -1e20};
};

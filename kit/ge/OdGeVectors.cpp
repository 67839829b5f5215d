/*
 * Defines the shared constants of the geometry types and the out-of-line vector, extents and plane
 * methods. perpVector and OdGePlane::toPlaneCoords both rest on odGeOcsXAxis, the arbitrary axis
 * rule that picks an x axis for a normal. The extents methods keep the rule that an inverted box
 * is empty and is replaced by its first point, never widened.
 */
#include <cmath>
#include <numbers>

#include "kit/ge/OdGeExtents3d.h"
#include "kit/ge/OdGePlane.h"

const OdGeVector2d OdGeVector2d::kXAxis(1, 0);
const OdGeVector2d OdGeVector2d::kYAxis(0, 1);
const OdGePoint2d OdGePoint2d::kOrigin(0, 0);
const OdGeVector3d OdGeVector3d::kXAxis(1, 0, 0);
const OdGeVector3d OdGeVector3d::kYAxis(0, 1, 0);
const OdGeVector3d OdGeVector3d::kZAxis(0, 0, 1);
const OdGeVector3d OdGeVector3d::kIdentity(1, 1, 1);
const OdGePoint3d OdGePoint3d::kOrigin(0, 0, 0);
// Default constructed, so it carries the inverted sentinel corners.
const OdGeExtents3d OdGeExtents3d::kInvalid;
const OdGePlane OdGePlane::kXYPlane;

double OdGeVector2d::angle() const {
  double a = std::atan2(y, x);
  // atan2 returns (-pi, pi], and adding 2*pi moves negative results into [0, 2*pi). For example,
  // (0, -1) gives 3*pi/2.
  if (a < 0) a += 2 * std::numbers::pi;
  return a;
}

OdGeVector2d OdGeVector2d::normal() const {
  double l = length();
  // A zero vector returns zero instead of dividing by its zero length.
  return l > 0 ? OdGeVector2d(x / l, y / l) : OdGeVector2d();
}

OdGeVector2d& OdGeVector2d::rotateBy(double a) {
  double c = std::cos(a), s = std::sin(a);
  *this = {x * c - y * s, x * s + y * c};
  return *this;
}

OdGeVector3d OdGeVector3d::normal() const {
  double l = length();
  return l > 0 ? OdGeVector3d(x / l, y / l, z / l) : OdGeVector3d();
}

OdGeVector3d OdGeVector3d::perpVector() const { return odGeOcsXAxis(*this); }

double OdGeVector3d::angleTo(const OdGeVector3d& v) const {
  // atan2 of |a×b| and a·b stays accurate near 0 and pi, where acos of the dot product loses
  // precision.
  return std::atan2(crossProduct(v).length(), dotProduct(v));
}

OdGeVector3d& OdGeVector3d::rotateBy(double a, const OdGeVector3d& axis) {
  *this = OdGeMatrix3d::rotation(a, axis).transform(*this);
  return *this;
}

OdGeVector3d odGeOcsXAxis(const OdGeVector3d& normal) {
  OdGeVector3d n = normal.normal();
  if (n.isZeroLength()) return OdGeVector3d::kXAxis;
  // The drawing files' arbitrary axis rule: near the z axis use world y, else world z.
  const double limit = 1.0 / 64.0;
  // A normal counts as near the z axis when both its x and y are below 1/64. For example, the
  // normal (0, 0, 1) gives y × z = (1, 0, 0).
  OdGeVector3d ax = (std::fabs(n.x) < limit && std::fabs(n.y) < limit) ? OdGeVector3d::kYAxis.crossProduct(n)
                                                                       : OdGeVector3d::kZAxis.crossProduct(n);
  return ax.normal();
}

OdGeExtents3d& OdGeExtents3d::addPoint(const OdGePoint3d& p) {
  // The empty box's corners are only markers: a point beyond them must not keep one.
  if (!isValidExtents()) {
    m_min = m_max = p;
    return *this;
  }
  // fmin and fmax return the other argument when one is NaN, so a NaN coordinate in p does not
  // replace a finite bound.
  m_min = {std::fmin(m_min.x, p.x), std::fmin(m_min.y, p.y), std::fmin(m_min.z, p.z)};
  m_max = {std::fmax(m_max.x, p.x), std::fmax(m_max.y, p.y), std::fmax(m_max.z, p.z)};
  return *this;
}

OdGeExtents3d& OdGeExtents3d::addExt(const OdGeExtents3d& e) {
  // An empty box adds nothing, so its sentinel corners never reach this one.
  if (e.isValidExtents()) {
    addPoint(e.m_min);
    addPoint(e.m_max);
  }
  return *this;
}

OdGePoint3d OdGeExtents3d::center() const {
  return {(m_min.x + m_max.x) / 2, (m_min.y + m_max.y) / 2, (m_min.z + m_max.z) / 2};
}

bool OdGeExtents3d::contains(const OdGePoint3d& p, double tol) const {
  return p.x >= m_min.x - tol && p.x <= m_max.x + tol && p.y >= m_min.y - tol && p.y <= m_max.y + tol &&
         p.z >= m_min.z - tol && p.z <= m_max.z + tol;
}

bool OdGeExtents3d::intersects(const OdGeExtents3d& e) const {
  return isValidExtents() && e.isValidExtents() && m_min.x <= e.m_max.x && e.m_min.x <= m_max.x &&
         m_min.y <= e.m_max.y && e.m_min.y <= m_max.y && m_min.z <= e.m_max.z && e.m_min.z <= m_max.z;
}

OdGeExtents3d& OdGeExtents3d::transformBy(const OdGeMatrix3d& m) {
  if (!isValidExtents()) return *this;
  OdGeExtents3d r;
  for (int i = 0; i < 8; ++i) {
    OdGePoint3d c((i & 1) ? m_max.x : m_min.x, (i & 2) ? m_max.y : m_min.y, (i & 4) ? m_max.z : m_min.z);
    // r starts empty, so the first corner sets it. Bits 0, 1 and 2 of i pick min or max on x, y
    // and z, which covers all eight corners.
    r.addPoint(m.transform(c));
  }
  *this = r;
  return *this;
}

void OdGeExtents3d::expandBy(const OdGeVector3d& v) {
  if (!isValidExtents()) return;
  // Adds both corners shifted by v and keeps the union, so the box grows only on the side v points
  // to. For example, (0,0,0)-(1,1,1) expanded by (2,0,0) becomes (0,0,0)-(3,1,1).
  addPoint(m_min + v);
  addPoint(m_max + v);
}

OdGeExtents2d& OdGeExtents2d::addPoint(const OdGePoint2d& p) {
  if (!isValidExtents()) {
    m_min = m_max = p;
    return *this;
  }
  m_min = {std::fmin(m_min.x, p.x), std::fmin(m_min.y, p.y)};
  m_max = {std::fmax(m_max.x, p.x), std::fmax(m_max.y, p.y)};
  return *this;
}

bool OdGePlane::project(const OdGePoint3d& p, const OdGeVector3d& dir, OdGePoint3d& result) const {
  double d = dir.dotProduct(m_normal);
  // A direction whose dot product with the normal is near zero runs parallel to the plane and
  // never meets it.
  if (std::fabs(d) < 1e-14) return false;
  // Moving along dir by the signed distance divided by dir·n lands exactly on the plane.
  result = p - dir * (signedDistanceTo(p) / d);
  return true;
}

OdGePoint2d OdGePlane::toPlaneCoords(const OdGePoint3d& p) const {
  OdGeVector3d ax = odGeOcsXAxis(m_normal);
  // The constructor normalises the normal, so n × x is already a unit y axis.
  OdGeVector3d ay = m_normal.crossProduct(ax);
  OdGeVector3d d = p - m_origin;
  return {d.dotProduct(ax), d.dotProduct(ay)};
}

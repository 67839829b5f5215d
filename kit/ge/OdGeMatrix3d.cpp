/*
 * Implements the 4x4 transform: products, transpose, determinant, inversion, point and vector
 * mapping, and builders for translation, scaling, rotation, mirroring, coordinate systems,
 * arbitrary-axis plane frames and parallel projection. Each builder starts from the identity that
 * the default constructor sets and fills in only the entries it needs. The builders that work
 * about a centre wrap their linear part between translations to and from that centre. Inversion
 * runs Gauss-Jordan on the 3x3 linear block when the bottom row is (0, 0, 0, 1) and on the full
 * matrix otherwise. It raises OdError(eInvalidInput) on a singular or non-finite matrix.
 */
#include "kit/ge/OdGeMatrix3d.h"

#include <algorithm>
#include <cmath>

#include "kit/base/OdError.h"

// Default constructed, so it is the identity; isIdentity compares against it within a tolerance.
const OdGeMatrix3d OdGeMatrix3d::kIdentity;

OdGeMatrix3d::OdGeMatrix3d() { setToIdentity(); }

OdGeMatrix3d& OdGeMatrix3d::setToIdentity() {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) entry[r][c] = (r == c) ? 1.0 : 0.0;
  return *this;
}

bool OdGeMatrix3d::isIdentity(double tol) const { return isEqualTo(kIdentity, tol); }

// Compares entry by entry with no tolerance; isEqualTo is the tolerant version.
bool OdGeMatrix3d::operator==(const OdGeMatrix3d& m) const {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (entry[r][c] != m.entry[r][c]) return false;
  return true;
}

bool OdGeMatrix3d::isEqualTo(const OdGeMatrix3d& m, double tol) const {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::fabs(entry[r][c] - m.entry[r][c]) > tol) return false;
  return true;
}

// Row-by-column product out = this * m, so m is the one applied to a point first.
OdGeMatrix3d OdGeMatrix3d::operator*(const OdGeMatrix3d& m) const {
  OdGeMatrix3d out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += entry[r][k] * m.entry[k][c];
      out.entry[r][c] = s;
    }
  return out;
}

OdGeMatrix3d OdGeMatrix3d::transpose() const {
  OdGeMatrix3d out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.entry[r][c] = entry[c][r];
  return out;
}

// The 2x2 minors s0..s5 come from rows 0 and 1, and c0..c5 from rows 2 and 3. Each s pairs with
// the c of the complementary columns, e.g. s0 (columns 0, 1) with c5 (columns 2, 3).
double OdGeMatrix3d::det() const {
  // Laplace expansion over 2x2 minors.
  const auto& m = entry;
  double s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
  double s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
  double s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
  double s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
  double s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
  double s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
  double c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
  double c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
  double c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
  double c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
  double c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
  double c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
  return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

namespace {
// Gauss-Jordan with partial pivoting on an n x n block (n = 3 or 4) of `m`, into `out`. A pivot is
// compared with the largest entry of its own column of the block: for affine matrices the block is
// the linear part alone, so a far translation does not make an ordinary transform look singular,
// and axes of very different scales (a huge field beside a unit depth) stay apart.
void gaussJordan(const double (&m)[4][4], int n, double (&out)[4][4]) {
  // Augmented matrix [block | I]: the first n columns hold the block, the next n the identity, and
  // any further columns stay unused.
  double a[4][8] = {};
  double scale[4] = {};
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      a[r][c] = m[r][c];
      a[r][c + n] = (r == c) ? 1.0 : 0.0;
      scale[c] = std::max(scale[c], std::fabs(m[r][c]));
    }
  // A zero column makes the block singular, and an infinite or NaN entry would spread through the
  // elimination, so both are refused before any work is done.
  for (int c = 0; c < n; ++c)
    if (scale[c] == 0 || !std::isfinite(scale[c])) throw OdError(eInvalidInput);
  for (int c = 0; c < n; ++c) {
    int piv = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[piv][c])) piv = r;
    // The pivot test is relative to the column's scale. With scale[c] = 1e6 the threshold is 1e-8,
    // so a pivot of 1e-9 is rejected. In a column whose largest entry is 1e-3 the threshold is
    // 1e-17, so the same pivot passes.
    if (std::fabs(a[piv][c]) <= 1e-14 * scale[c]) throw OdError(eInvalidInput);
    if (piv != c)
      for (int k = 0; k < 2 * n; ++k) std::swap(a[c][k], a[piv][k]);
    double d = a[c][c];
    // Divides the pivot row so the pivot becomes 1; the right half of the row then accumulates the
    // inverse.
    for (int k = 0; k < 2 * n; ++k) a[c][k] /= d;
    for (int r = 0; r < n; ++r) {
      if (r == c) continue;
      double f = a[r][c];
      if (f == 0) continue;
      // Clears column c in every other row, above the pivot as well as below; this is what leaves
      // the left half as the identity.
      for (int k = 0; k < 2 * n; ++k) a[r][k] -= f * a[c][k];
    }
  }
  // The right half now holds the inverse of the block. Entries of out outside the n x n block keep
  // whatever they held before.
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) out[r][c] = a[r][c + n];
}
}  // namespace

OdGeMatrix3d OdGeMatrix3d::inverse() const {
  OdGeMatrix3d out;
  // The matrix counts as affine only when the bottom row is exactly (0, 0, 0, 1). Any other value,
  // even a tiny one, sends it down the full 4x4 path.
  const bool affine = entry[3][0] == 0 && entry[3][1] == 0 && entry[3][2] == 0 && entry[3][3] == 1;
  if (!affine) {
    gaussJordan(entry, 4, out.entry);
    return out;
  }
  // [A t; 0 1]^-1 = [A^-1  -A^-1 t; 0 1]
  for (int r = 0; r < 3; ++r)
    if (!std::isfinite(entry[r][3])) throw OdError(eInvalidInput);
  // Inverts only the 3x3 linear part. out's bottom row stays (0, 0, 0, 1) from its identity
  // constructor, and its column 3 is filled in below.
  gaussJordan(entry, 3, out.entry);
  for (int r = 0; r < 3; ++r) {
    double t = 0;
    // Column 3 becomes -A^-1 t. For example, a pure translation by (5, 0, 0) has A = I, so the
    // inverse's column 3 is (-5, 0, 0).
    for (int k = 0; k < 3; ++k) t -= out.entry[r][k] * entry[k][3];
    // A huge A^-1 times a large t can reach infinity even when both are finite, so each result is
    // checked as well.
    if (!std::isfinite(t)) throw OdError(eInvalidInput);
    out.entry[r][3] = t;
  }
  return out;
}

// Returns the length of the longest of the three linear columns, each being the image of a unit
// world axis; the z column counts too. For example, scaling by (2, 3, 1) gives 3.
double OdGeMatrix3d::scale() const {
  double s = 0;
  for (int c = 0; c < 3; ++c) {
    OdGeVector3d v(entry[0][c], entry[1][c], entry[2][c]);
    s = std::max(s, v.length());
  }
  return s;
}

OdGePoint3d OdGeMatrix3d::transform(const OdGePoint3d& p) const {
  const auto& m = entry;
  double x = m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3];
  double y = m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3];
  double z = m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3];
  double w = m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3];
  // Divides by w only when it is neither 1 nor 0. For affine matrices w is 1 and the divide is
  // skipped; when w is 0 the raw x, y, z are returned instead of dividing by zero.
  if (w != 1.0 && w != 0.0) return {x / w, y / w, z / w};
  return {x, y, z};
}

// Uses only the 3x3 part, so both the translation and the bottom row are ignored.
OdGeVector3d OdGeMatrix3d::transform(const OdGeVector3d& v) const {
  const auto& m = entry;
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

OdGeMatrix3d OdGeMatrix3d::translation(const OdGeVector3d& v) {
  OdGeMatrix3d m;
  m.entry[0][3] = v.x;
  m.entry[1][3] = v.y;
  m.entry[2][3] = v.z;
  return m;
}

OdGeMatrix3d OdGeMatrix3d::scaling(double s, const OdGePoint3d& center) {
  return scaling(OdGeScale3d(s, s, s), center);
}

OdGeMatrix3d OdGeMatrix3d::scaling(const OdGeScale3d& s, const OdGePoint3d& center) {
  OdGeMatrix3d m;
  m.entry[0][0] = s.sx;
  m.entry[1][1] = s.sy;
  m.entry[2][2] = s.sz;
  // Column 3 keeps the centre fixed. For example, a scale of 2 about x = 5 gives the offset 5 * (1
  // - 2) = -5, so x = 5 maps to 2 * 5 - 5 = 5.
  m.entry[0][3] = center.x * (1 - s.sx);
  m.entry[1][3] = center.y * (1 - s.sy);
  m.entry[2][3] = center.z * (1 - s.sz);
  return m;
}

OdGeMatrix3d OdGeMatrix3d::rotation(double angle, const OdGeVector3d& axis, const OdGePoint3d& center) {
  // A zero-length axis normalises to zero, which would leave a scale by cos(angle) instead of a
  // rotation, so the z axis is used instead.
  OdGeVector3d u = axis.normal();
  if (u.isZeroLength()) u = OdGeVector3d::kZAxis;
  double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  OdGeMatrix3d r;
  // Rotation matrix about the unit axis u: c*I + t*u*u^T + s*[u]x, right-handed. For u = z and
  // angle pi/2, entry[1][0] = 1, so the x axis maps to the y axis.
  r.entry[0][0] = t * u.x * u.x + c;
  r.entry[0][1] = t * u.x * u.y - s * u.z;
  r.entry[0][2] = t * u.x * u.z + s * u.y;
  r.entry[1][0] = t * u.x * u.y + s * u.z;
  r.entry[1][1] = t * u.y * u.y + c;
  r.entry[1][2] = t * u.y * u.z - s * u.x;
  r.entry[2][0] = t * u.x * u.z - s * u.y;
  r.entry[2][1] = t * u.y * u.z + s * u.x;
  r.entry[2][2] = t * u.z * u.z + c;
  // Read right to left: move the centre to the origin, rotate, then move it back.
  return translation(center.asVector()) * r * translation(-center.asVector());
}

OdGeMatrix3d OdGeMatrix3d::mirroring(const OdGePoint3d& origin, const OdGeVector3d& normal) {
  OdGeVector3d n = normal.normal();
  OdGeMatrix3d m;
  double v[3] = {n.x, n.y, n.z};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m.entry[r][c] = (r == c ? 1.0 : 0.0) - 2 * v[r] * v[c];
  return translation(origin.asVector()) * m * translation(-origin.asVector());
}

OdGeMatrix3d& OdGeMatrix3d::setCoordSystem(const OdGePoint3d& o, const OdGeVector3d& x, const OdGeVector3d& y,
                                           const OdGeVector3d& z) {
  // Resets first so the bottom row is (0, 0, 0, 1) whatever the matrix held before.
  setToIdentity();
  const OdGeVector3d* ax[3] = {&x, &y, &z};
  // The axes go into columns 0 to 2 and the origin into column 3, so local (1, 0, 0) maps to o +
  // x.
  for (int c = 0; c < 3; ++c) {
    entry[0][c] = ax[c]->x;
    entry[1][c] = ax[c]->y;
    entry[2][c] = ax[c]->z;
  }
  entry[0][3] = o.x;
  entry[1][3] = o.y;
  entry[2][3] = o.z;
  return *this;
}

// Reads back the columns that setCoordSystem writes; the bottom row is not checked.
void OdGeMatrix3d::getCoordSystem(OdGePoint3d& o, OdGeVector3d& x, OdGeVector3d& y, OdGeVector3d& z) const {
  x = {entry[0][0], entry[1][0], entry[2][0]};
  y = {entry[0][1], entry[1][1], entry[2][1]};
  z = {entry[0][2], entry[1][2], entry[2][2]};
  o = {entry[0][3], entry[1][3], entry[2][3]};
}

OdGeMatrix3d OdGeMatrix3d::alignCoordSys(const OdGePoint3d& fo, const OdGeVector3d& fx, const OdGeVector3d& fy,
                                         const OdGeVector3d& fz, const OdGePoint3d& to, const OdGeVector3d& tx,
                                         const OdGeVector3d& ty, const OdGeVector3d& tz) {
  OdGeMatrix3d from, dest;
  from.setCoordSystem(fo, fx, fy, fz);
  dest.setCoordSystem(to, tx, ty, tz);
  // from.inverse() takes world points into the source system's local coordinates, and dest maps
  // those into the target system. It raises when the source axes are linearly dependent.
  return dest * from.inverse();
}

OdGeMatrix3d OdGeMatrix3d::planeToWorld(const OdGeVector3d& normal) {
  OdGeVector3d n = normal.normal();
  // A zero normal, or one equal to world z within 1e-14, gives the identity.
  if (n.isZeroLength() || n.isEqualTo(OdGeVector3d::kZAxis, 1e-14)) return OdGeMatrix3d();
  OdGeVector3d ax = odGeOcsXAxis(n);
  // n × x completes a right-handed frame with the normal as the z axis.
  OdGeVector3d ay = n.crossProduct(ax).normal();
  OdGeMatrix3d m;
  m.setCoordSystem(OdGePoint3d::kOrigin, ax, ay, n);
  return m;
}

OdGeMatrix3d OdGeMatrix3d::worldToPlane(const OdGeVector3d& normal) {
  // The OCS axes are orthonormal, so the inverse is the transpose.
  return planeToWorld(normal).transpose();
}

OdGeMatrix3d OdGeMatrix3d::projection(const OdGePoint3d& origin, const OdGeVector3d& normal,
                                      const OdGeVector3d& direction) {
  OdGeVector3d n = normal.normal();
  // A zero direction means orthogonal projection along the normal.
  OdGeVector3d d = direction.isZeroLength() ? n : direction;
  double dn = d.dotProduct(n);
  // A direction lying in the plane never reaches it, so the builder raises.
  if (std::fabs(dn) < 1e-14) throw OdError(eInvalidInput);
  // p' = p - d * ((p - o).n / d.n)
  OdGeMatrix3d m;
  double dv[3] = {d.x, d.y, d.z}, nv[3] = {n.x, n.y, n.z};
  double on = origin.asVector().dotProduct(n);
  for (int r = 0; r < 3; ++r) {
    // Expands the formula above: the linear part is I - d n^T / dn and column 3 holds d(o·n) / dn.
    // For the plane z = 0 with direction (0, 0, 1), z maps to 0 while x and y stay unchanged.
    for (int c = 0; c < 3; ++c) m.entry[r][c] = (r == c ? 1.0 : 0.0) - dv[r] * nv[c] / dn;
    m.entry[r][3] = dv[r] * on / dn;
  }
  return m;
}

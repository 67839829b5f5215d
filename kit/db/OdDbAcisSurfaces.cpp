/*
 * Builds evaluable surfaces from ACIS sphere, torus and spline surface records and draws their
 * isolines as wireframe entities. readSurface picks a reader by record name. Each Surface sets its
 * parameter ranges, which directions close on themselves and its sense. It evaluates points at (u,
 * v), finds (u, v) for a point through param, and lists where its isolines fall. The base draws an
 * isoline as a sampled polyline, while the sphere and the torus draw exact arcs. A null result
 * means the record gave no usable surface.
 */
#include "kit/db/OdDbAcisSurfaces.h"

#include <algorithm>
#include <cmath>

#include "kit/db/AcisBSpline.h"

namespace acis {

// In a periodic direction the lines start at u0 and split the whole turn: 4 lines on 0..2π fall at
// 0, π/2, π and 3π/2. In an open direction only inner values are used: 3 lines on 0..1 fall at
// 0.25, 0.5 and 0.75.
std::vector<double> Surface::uLines(int isolines) const {
  std::vector<double> out;
  for (int k = 0; k < isolines; ++k)
    out.push_back(uPeriodic ? u0 + (u1 - u0) * k / isolines : u0 + (u1 - u0) * (k + 1) / (isolines + 1));
  return out;
}

std::vector<double> Surface::vLines(int isolines) const {
  std::vector<double> out;
  for (int k = 0; k < isolines; ++k)
    out.push_back(vPeriodic ? v0 + (v1 - v0) * k / isolines : v0 + (v1 - v0) * (k + 1) / (isolines + 1));
  return out;
}

namespace {

// Segments of a sampled isoline over a whole range of its parameter.
constexpr int kRangeSegments = 64;

void drawSampled(const Surface& s, bool alongV, double fixed, double from, double to, double range,
                 const OdGeMatrix3d& m, std::vector<OdDbEntityPtr>& out) {
  // The segment count follows the share of the range drawn. Half of 2π gives ceil(32) = 32, and
  // the count is clamped to 1..64.
  const int n = std::clamp(int(std::ceil(kRangeSegments * (to - from) / range)), 1, kRangeSegments);
  std::vector<OdGePoint3d> pts;
  for (int i = 0; i <= n; ++i) {
    const double t = from + (to - from) * i / n;
    pts.push_back(alongV ? s.at(fixed, t) : s.at(t, fixed));
  }
  addPolyline(out, pts, m);
}

}  // namespace

void Surface::drawULine(double u, double from, double to, const OdGeMatrix3d& m,
                        std::vector<OdDbEntityPtr>& out) const {
  // A u-line holds u fixed, so its parameter runs over v and the v range sets the segment count.
  drawSampled(*this, true, u, from, to, v1 - v0, m, out);
}

void Surface::drawVLine(double v, double from, double to, const OdGeMatrix3d& m,
                        std::vector<OdDbEntityPtr>& out) const {
  drawSampled(*this, false, v, from, to, u1 - u0, m, out);
}

namespace {

constexpr double kHalfPi = kTwoPi / 4;

// Right-handed axes from a stored pole or normal and the direction where u starts.
bool surfaceAxes(const OdGeVector3d& pole, const OdGeVector3d& origin, OdGeVector3d& x, OdGeVector3d& y,
                 OdGeVector3d& z) {
  // The stored start direction is projected onto the plane normal to the pole. If it is parallel
  // to the pole, any perpendicular is used, and y = z × x keeps the axes right-handed.
  if (pole.isZeroLength()) return false;
  z = pole.normal();
  x = origin - z * origin.dotProduct(z);
  if (x.isZeroLength(1e-9)) x = z.perpVector();
  x = x.normal();
  y = z.crossProduct(x);
  return true;
}

// u round the pole from the origin direction, v the latitude.
class Sphere : public Surface {
public:
  Sphere(const OdGePoint3d& c, double r, const OdGeVector3d& x, const OdGeVector3d& y, const OdGeVector3d& z)
      : m_c(c), m_r(std::abs(r)), m_x(x), m_y(y), m_z(z) {
    // u makes a periodic full turn, while v runs from pole to pole and is not periodic.
    u0 = 0, u1 = kTwoPi, v0 = -kHalfPi, v1 = kHalfPi;
    uPeriodic = true;
    sense = r > 0 ? 1 : -1;  // a negative radius turns the sphere inside out
  }
  OdGePoint3d at(double u, double v) const override { return m_c + (round(u) * std::cos(v) + m_z * std::sin(v)) * m_r; }
  bool param(const OdGePoint3d& p, const double*, double& u, double& v, bool& uFree) const override {
    const OdGeVector3d d = p - m_c;
    const double x = d.dotProduct(m_x), y = d.dotProduct(m_y), h = std::hypot(x, y);
    // Near the axis the point lies at a pole, where every u gives the same point, so u is reported
    // free and set to 0.
    uFree = h < m_r * 1e-7;
    u = uFree ? 0 : std::atan2(y, x);
    v = std::atan2(d.dotProduct(m_z), h);
    return std::isfinite(u) && std::isfinite(v);
  }
  // The latitudes a whole meridian circle cut into `isolines` parts crosses: the equator alone
  // for four, as plain wireframe viewers show a sphere.
  std::vector<double> vLines(int isolines) const override {
    std::vector<double> out;
    for (int k = 0; k < isolines; ++k) {
      double a = kTwoPi * k / isolines;
      // The angle is folded onto a latitude. For 4 lines, 0, π/2, π and 3π/2 give 0, a pole, 0
      // again and a pole, which leaves {0}. For 8 lines the result is {0, π/4, -π/4}.
      a = a <= kHalfPi ? a : a <= 3 * kHalfPi ? 2 * kHalfPi - a : a - kTwoPi;
      if (std::abs(a) >= kHalfPi - 1e-9) continue;
      if (std::none_of(out.begin(), out.end(), [&](double b) { return std::abs(a - b) < 1e-9; })) out.push_back(a);
    }
    return out;
  }
  void drawULine(double u, double from, double to, const OdGeMatrix3d& m,
                 std::vector<OdDbEntityPtr>& out) const override {
    const OdGeVector3d d = round(u);
    // The normal d × z makes the arc's minor axis z, so the arc's parameter equals the latitude v,
    // and from/to are v values.
    addArc(out, m_c, d * m_r, d.crossProduct(m_z), 1, from, to, m);
  }
  void drawVLine(double v, double from, double to, const OdGeMatrix3d& m,
                 std::vector<OdDbEntityPtr>& out) const override {
    const double r = m_r * std::cos(v);
    // The circle of latitude is skipped where it shrinks to a pole. With major axis x and normal z
    // its minor axis is y, so the arc's parameter equals u.
    if (r > m_r * 1e-9) addArc(out, m_c + m_z * (m_r * std::sin(v)), m_x * r, m_z, 1, from, to, m);
  }

private:
  OdGeVector3d round(double u) const { return m_x * std::cos(u) + m_y * std::sin(u); }
  OdGePoint3d m_c;
  double m_r;
  OdGeVector3d m_x, m_y, m_z;
};

// u round the axis from the origin direction, v round the tube from its outer side.
class Torus : public Surface {
public:
  Torus(const OdGePoint3d& c, double major, double minor, const OdGeVector3d& x, const OdGeVector3d& y,
        const OdGeVector3d& z)
      : m_c(c), m_major(major), m_minor(std::abs(minor)), m_x(x), m_y(y), m_z(z) {
    u0 = 0, u1 = kTwoPi, v0 = 0, v1 = kTwoPi;
    uPeriodic = vPeriodic = true;
    sense = minor > 0 ? 1 : -1;
  }
  OdGePoint3d at(double u, double v) const override {
    return m_c + round(u) * (m_major + m_minor * std::cos(v)) + m_z * (m_minor * std::sin(v));
  }
  bool param(const OdGePoint3d& p, const double*, double& u, double& v, bool& uFree) const override {
    const OdGeVector3d d = p - m_c;
    const double x = d.dotProduct(m_x), y = d.dotProduct(m_y);
    // u is never reported free here: on the axis atan2 just gives 0.
    uFree = false;
    u = std::atan2(y, x);
    // v is measured in the tube's cross-section from the outer side, away from the axis.
    v = std::atan2(d.dotProduct(m_z), std::hypot(x, y) - m_major);
    return std::isfinite(u) && std::isfinite(v);
  }
  void drawULine(double u, double from, double to, const OdGeMatrix3d& m,
                 std::vector<OdDbEntityPtr>& out) const override {
    const OdGeVector3d d = round(u);
    // The tube circle at u has its centre on the major circle, and the arc's parameter equals v,
    // as for the sphere's meridians.
    addArc(out, m_c + d * m_major, d * m_minor, d.crossProduct(m_z), 1, from, to, m);
  }
  void drawVLine(double v, double from, double to, const OdGeMatrix3d& m,
                 std::vector<OdDbEntityPtr>& out) const override {
    const double r = m_major + m_minor * std::cos(v);
    // The circle of v is skipped where its radius m_major + m_minor·cos v nearly vanishes relative
    // to the torus's size.
    if (std::abs(r) > (m_major + m_minor) * 1e-9)
      addArc(out, m_c + m_z * (m_minor * std::sin(v)), m_x * r, m_z, 1, from, to, m);
  }

private:
  OdGeVector3d round(double u) const { return m_x * std::cos(u) + m_y * std::sin(u); }
  OdGePoint3d m_c;
  double m_major, m_minor;
  OdGeVector3d m_x, m_y, m_z;
};

// A B-spline surface; its control points run along u first, a row for each v.
class SplineSurface : public Surface {
public:
  int du = 0, dv = 0;
  bool rational = false;
  std::vector<double> ku, kv;
  std::size_t nu = 0, nv = 0;
  std::vector<double> coords;

  int stride() const { return rational ? 4 : 3; }
  // Ranges, closed directions and sense once the data is read.
  bool finish(bool reversed) {
    // The valid domain of the whole knot vectors lies between knot du and knot nu. For du = 3 and
    // nu = 4 (8 knots) that is ku[3]..ku[4].
    u0 = ku[std::size_t(du)], u1 = ku[nu], v0 = kv[std::size_t(dv)], v1 = kv[nv];
    if (!(u1 > u0) || !(v1 > v0)) return false;
    double scale = 0;
    for (std::size_t i = 0; i + 2 < coords.size(); i += std::size_t(stride()))
      scale = std::max({scale, std::abs(coords[i]), std::abs(coords[i + 1]), std::abs(coords[i + 2])});
    // The tolerance scales with the largest absolute coordinate, at least 1; weights are left out.
    const double tol = std::max(scale, 1.0) * 1e-7;
    auto closed = [&](bool alongU) {
      // A direction counts as closed when points on its two opposite edges agree at three spots.
      for (double f : {0.0, 0.37, 1.0}) {
        const OdGePoint3d a = alongU ? at(u0, v0 + (v1 - v0) * f) : at(u0 + (u1 - u0) * f, v0);
        const OdGePoint3d b = alongU ? at(u1, v0 + (v1 - v0) * f) : at(u0 + (u1 - u0) * f, v1);
        if (!(a.distanceTo(b) <= tol)) return false;
      }
      return true;
    };
    uPeriodic = closed(true);
    vPeriodic = closed(false);
    sense = reversed ? -1 : 1;
    return true;
  }
  OdGePoint3d at(double u, double v) const override {
    // Each of the dv+1 rows is evaluated along u in homogeneous coordinates, and those results are
    // then evaluated along v. Degrees are capped at 25 by the reader, so the 32-entry arrays hold
    // them.
    const std::size_t k = knotSpan(ku, du, nu, u), l = knotSpan(kv, dv, nv, v);
    double rows[32][4];
    for (int r = 0; r <= dv; ++r) {
      const std::size_t row = l - std::size_t(dv) + std::size_t(r);
      double d[32][4];
      for (int j = 0; j <= du; ++j) {
        const double* c = &coords[(row * nu + k - std::size_t(du) + std::size_t(j)) * std::size_t(stride())];
        const double w = rational ? c[3] : 1;
        d[j][0] = c[0] * w, d[j][1] = c[1] * w, d[j][2] = c[2] * w, d[j][3] = w;
      }
      deBoor(ku, du, k, u, d);
      std::copy(d[du], d[du] + 4, rows[r]);
    }
    deBoor(kv, dv, l, v, rows);
    // A zero weight falls back to 1 so that the division stays finite.
    const double w = rows[dv][3] != 0 ? rows[dv][3] : 1;
    return OdGePoint3d(rows[dv][0] / w, rows[dv][1] / w, rows[dv][2] / w);
  }
  // The nearest parameters by Gauss-Newton steps from the hint, or from the best of a coarse grid.
  bool param(const OdGePoint3d& p, const double* hint, double& u, double& v, bool& uFree) const override {
    uFree = false;
    if (hint) {
      u = hint[0], v = hint[1];
    } else {
      // With no hint the search starts from the closest of a 13 × 13 grid of samples.
      double best = 1e300;
      constexpr int kGrid = 12;
      for (int i = 0; i <= kGrid; ++i)
        for (int j = 0; j <= kGrid; ++j) {
          const double gu = u0 + (u1 - u0) * i / kGrid, gv = v0 + (v1 - v0) * j / kGrid;
          const double d = at(gu, gv).distanceTo(p);
          if (d < best) best = d, u = gu, v = gv;
        }
    }
    const double hu = (u1 - u0) * 1e-6, hv = (v1 - v0) * 1e-6;
    for (int step = 0; step < 16; ++step) {
      u = std::clamp(u, u0, u1), v = std::clamp(v, v0, v1);
      const OdGePoint3d s = at(u, v);
      // At the upper end the difference step goes backward so that the samples stay in range.
      const double su = u + hu <= u1 ? hu : -hu, sv = v + hv <= v1 ? hv : -hv;
      const OdGeVector3d a = (at(u + su, v) - s) / su, b = (at(u, v + sv) - s) / sv, r = p - s;
      // The 2×2 normal equations of the least-squares step are solved by Cramer's rule. A
      // near-zero determinant, which happens when the partial derivatives are parallel, stops the
      // iteration.
      const double aa = a.dotProduct(a), ab = a.dotProduct(b), bb = b.dotProduct(b);
      const double det = aa * bb - ab * ab;
      if (!(std::abs(det) > 1e-300)) break;
      const double ar = a.dotProduct(r), br = b.dotProduct(r);
      const double du_ = (bb * ar - ab * br) / det, dv_ = (aa * br - ab * ar) / det;
      if (!std::isfinite(du_) || !std::isfinite(dv_)) break;
      u += du_, v += dv_;
      // The loop stops at most after 16 steps, or once the step is smaller than the difference
      // step.
      if (std::abs(du_) < hu && std::abs(dv_) < hv) break;
    }
    u = std::clamp(u, u0, u1), v = std::clamp(v, v0, v1);
    return std::isfinite(u) && std::isfinite(v);
  }
};

// "{ exactsur [full] nubs|nurbs du dv closure closure singularity singularity nu nv knots...
// points }"; procedural surfaces carry one as their approximation. A curve's B-spline inside the
// data has one degree, not two, and is passed over.
std::unique_ptr<Surface> readSplineSurface(const Model& model, const Record& surface) {
  Cursor c = model.data(surface);
  // A leading "reversed" flips the surface's sense.
  const bool reversed = !c.done() && isReversed(c.peek());
  auto s = std::make_unique<SplineSurface>();
  while (!c.done()) {
    // "nullbs" marks a surface saved without a B-spline, so there is nothing to read.
    if (isWord(c.peek(), "nullbs")) return nullptr;
    const bool spline = isWord(c.peek(), "nubs") || isWord(c.peek(), "nurbs");
    s->rational = isWord(c.peek(), "nurbs");
    c.skip();
    double du = 0, dv = 0;
    // Other words are passed over, and so is a "nubs" followed by fewer than two numbers.
    if (!spline || !c.number(du) || !c.number(dv)) continue;
    // The degrees must be 1..25, which keeps the evaluation arrays within bounds.
    if (du < 1 || du > 25 || dv < 1 || dv > 25) return nullptr;
    s->du = int(du), s->dv = int(dv);
    double nku = 0, nkv = 0;
    // nextNumber skips the closure and singularity words to reach the two knot counts.
    if (!c.nextNumber(nku) || !c.number(nkv) || !readKnots(c, s->du, nku, s->ku) || !readKnots(c, s->dv, nkv, s->kv))
      return nullptr;
    // Control points per direction are the knots minus the degree minus one: du = 3 with 8 knots
    // gives 4 points.
    s->nu = s->ku.size() - std::size_t(s->du) - 1;
    s->nv = s->kv.size() - std::size_t(s->dv) - 1;
    // The point data must fit in the values that remain before anything is allocated, so a huge
    // count cannot reserve memory.
    if (double(s->nu) * double(s->nv) * s->stride() > double(c.remaining())) return nullptr;
    s->coords.resize(s->nu * s->nv * std::size_t(s->stride()));
    for (double& v : s->coords)
      if (!c.number(v)) return nullptr;
    if (s->rational)
      for (std::size_t i = 3; i < s->coords.size(); i += 4)
        if (!(s->coords[i] > 0)) return nullptr;
    if (!s->finish(reversed)) return nullptr;
    return s;
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<Surface> readSurface(const Model& model, const Record& surface) {
  if (surface.name == "spline-surface") return readSplineSurface(model, surface);
  Cursor c = model.data(surface);
  OdGeVector3d x, y, z;
  if (surface.name == "sphere-surface") {
    // Centre, radius, the direction where u starts and the pole (older models stop after the radius).
    double n[10];
    // A zero or NaN radius gives no sphere.
    if (!c.numbers(n, 4) || !(std::abs(n[3]) > 0)) return nullptr;
    const bool axes = c.numbers(n + 4, 6);
    const OdGePoint3d centre(n[0], n[1], n[2]);
    // Without axes the pole defaults to +z and u starts along +x.
    if (!surfaceAxes(axes ? OdGeVector3d(n[7], n[8], n[9]) : OdGeVector3d(0, 0, 1),
                     axes ? OdGeVector3d(n[4], n[5], n[6]) : OdGeVector3d(1, 0, 0), x, y, z) ||
        !finitePoint(centre))
      return nullptr;
    return std::make_unique<Sphere>(centre, n[3], x, y, z);
  }
  if (surface.name == "torus-surface") {
    // Centre, axis, major and minor radius, the direction where u starts.
    double n[11];
    if (!c.numbers(n, 8)) return nullptr;
    const bool origin = c.numbers(n + 8, 3);
    const OdGePoint3d centre(n[0], n[1], n[2]);
    const OdGeVector3d axis(n[3], n[4], n[5]);
    // The minor radius must be nonzero and the major radius finite. Without a stored start
    // direction, u starts along a perpendicular to the axis.
    if (!(std::abs(n[7]) > 0) || !std::isfinite(n[6]) || !finitePoint(centre) ||
        !surfaceAxes(axis, origin ? OdGeVector3d(n[8], n[9], n[10]) : axis.perpVector(), x, y, z))
      return nullptr;
    return std::make_unique<Torus>(centre, n[6], n[7], x, y, z);
  }
  return nullptr;
}

}  // namespace acis

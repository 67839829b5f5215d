/*
 * Cuts arcs, elliptical arcs, bulged segments, NURBS and fit-point curves into point chains,
 * always appending to the caller's vector so one chain can be built from several pieces.
 * arcSegments turns a Chords tolerance into a chord count for the arc, ellipse and bulge routines,
 * capped at kMaxSegmentsPerCurve; the spline routines clamp caller-given sample counts instead.
 */
#include "kit/gs/GsTessellate.h"

#include <algorithm>
#include <cmath>

namespace gstess {

int arcSegments(double r, double sweep, const Chords& chords) {
  double a = std::fabs(sweep);
  // Zero, negative or non-finite input yields one chord instead of a division by zero or an
  // unbounded count.
  if (!std::isfinite(a) || !std::isfinite(r) || r <= 0) return 1;
  a = std::min(a, kTwoPi);
  const double deviation = chords.deviation;
  double step = 0.5;  // radians; never coarser than about 12 chords per circle
  // A chord over angle θ strays r(1 − cos(θ/2)) from the arc, so this is the widest step within
  // the deviation: r = 10 and deviation 0.01 give about 0.0894 rad, or 71 chords for a full
  // circle.
  if (deviation > 0 && deviation < r) step = std::min(step, 2.0 * std::acos(1.0 - deviation / r));
  // A bounded number of chords per circle: the display list stays small for huge radii.
  step = std::max(step, kTwoPi / std::clamp(chords.perCircle, 16, kMaxSegmentsPerCurve));
  int n = int(std::ceil(a / step));
  // The floor keeps one more chord than the sweep has whole eighth-turns, so coarse tolerances
  // still draw round arcs.
  return std::clamp(n, std::max(1, int(a / (kTwoPi / 8)) + 1), kMaxSegmentsPerCurve);
}

// Emits n + 1 evenly spaced points, or n when skipFirst drops the start that a continuing chain
// already holds; all take the centre's z.
void appendArc(std::vector<OdGePoint3d>& out, const OdGePoint3d& c, double r, double a0, double sweep,
               const Chords& chords, bool skipFirst) {
  int n = arcSegments(r, sweep, chords);
  for (int i = skipFirst ? 1 : 0; i <= n; ++i) {
    double a = a0 + sweep * i / n;
    out.emplace_back(c.x + r * std::cos(a), c.y + r * std::sin(a), c.z);
  }
}

void appendEllipse(std::vector<OdGePoint3d>& out, const OdGePoint3d& c, const OdGeVector3d& major,
                   const OdGeVector3d& minor, double p0, double p1, const Chords& chords) {
  double sweep = p1 - p0;
  int n = arcSegments(major.length(), sweep, chords);
  for (int i = 0; i <= n; ++i) {
    double p = p0 + sweep * i / n;
    out.push_back(c + major * std::cos(p) + minor * std::sin(p));
  }
}

void appendBulge(std::vector<OdGePoint3d>& out, const OdGePoint3d& a, const OdGePoint3d& b, double bulge,
                 const Chords& chords) {
  OdGeVector3d chord = b - a;
  double len = std::hypot(chord.x, chord.y);
  if (!std::isfinite(bulge) || std::fabs(bulge) < 1e-10 || len < 1e-300) {
    out.push_back(b);
    return;
  }
  // The sweep is 4·atan(bulge); the clamp keeps it just short of a full turn so the sine below
  // stays non-zero. Bulge 1 gives sweep π, r = len/2 and h = 0, so the centre sits at the chord
  // midpoint.
  bulge = std::clamp(bulge, -1e6, 1e6);
  double sweep = 4.0 * std::atan(bulge);
  double r = len / (2.0 * std::sin(std::fabs(sweep) / 2.0));
  // Centre lies on the chord's perpendicular, to the left for positive bulges.
  double h = r * std::cos(sweep / 2.0);
  OdGeVector3d perp(-chord.y / len, chord.x / len, 0);
  double sign = bulge > 0 ? 1.0 : -1.0;
  OdGePoint3d mid(a.x + chord.x / 2, a.y + chord.y / 2, a.z);
  OdGePoint3d centre = mid + perp * (sign * h);
  double a0 = std::atan2(a.y - centre.y, a.x - centre.x);
  std::size_t before = out.size();
  appendArc(out, centre, std::fabs(r), a0, sweep, chords, true);
  if (out.size() > before) out.back() = b;  // exact end point
  // Keep the elevation along the segment (linear in z).
  for (std::size_t i = before; i < out.size(); ++i) {
    // t runs from 1/count to 1: the first new point already leaves a.z and the last lands on b.z.
    double t = double(i - before + 1) / double(out.size() - before);
    out[i].z = a.z + (b.z - a.z) * t;
  }
}

bool appendNurbs(std::vector<OdGePoint3d>& out, int degree, const std::vector<double>& knots,
                 const std::vector<OdGePoint3d>& ctrl, const std::vector<double>& weights, int samples) {
  const int n = int(ctrl.size());
  // The knot vector must hold n + degree + 1 values and the weights, if given, one per control
  // point, so every index below stays inside the arrays.
  if (degree < 1 || degree > 25 || n < degree + 1 || int(knots.size()) != n + degree + 1) return false;
  if (!weights.empty() && int(weights.size()) != n) return false;
  for (std::size_t i = 1; i < knots.size(); ++i)
    if (!(knots[i] >= knots[i - 1]) || !std::isfinite(knots[i])) return false;
  const double t0 = knots[std::size_t(degree)], t1 = knots[std::size_t(n)];
  if (!(t1 > t0)) return false;
  samples = std::clamp(samples, 2, kMaxSegmentsPerCurve);
  std::vector<double> hx(std::size_t(degree) + 1), hy(hx.size()), hz(hx.size()), hw(hx.size());
  for (int s = 0; s <= samples; ++s) {
    double t = t0 + (t1 - t0) * s / samples;
    // Finds the knot span holding t; stopping at n − 1 makes t = t1 evaluate in the last span
    // rather than past it.
    int k = degree;
    while (k < n - 1 && t >= knots[std::size_t(k) + 1]) ++k;
    // de Boor on homogeneous points.
    for (int j = 0; j <= degree; ++j) {
      const OdGePoint3d& p = ctrl[std::size_t(k - degree + j)];
      double w = weights.empty() ? 1.0 : weights[std::size_t(k - degree + j)];
      if (!(w > 0)) w = 1.0;
      hx[std::size_t(j)] = p.x * w;
      hy[std::size_t(j)] = p.y * w;
      hz[std::size_t(j)] = p.z * w;
      hw[std::size_t(j)] = w;
    }
    for (int r = 1; r <= degree; ++r)
      for (int j = degree; j >= r; --j) {
        double lo = knots[std::size_t(j + k - degree)], hi = knots[std::size_t(j + 1 + k - r)];
        // Repeated knots give a zero-length interval; alpha 0 avoids dividing by it.
        double alpha = hi > lo ? (t - lo) / (hi - lo) : 0.0;
        auto mix = [&](std::vector<double>& v) {
          v[std::size_t(j)] = (1 - alpha) * v[std::size_t(j - 1)] + alpha * v[std::size_t(j)];
        };
        mix(hx);
        mix(hy);
        mix(hz);
        mix(hw);
      }
    double w = hw[std::size_t(degree)];
    if (std::fabs(w) < 1e-300) w = 1;
    out.emplace_back(hx[std::size_t(degree)] / w, hy[std::size_t(degree)] / w, hz[std::size_t(degree)] / w);
  }
  return true;
}

void appendThrough(std::vector<OdGePoint3d>& out, const std::vector<OdGePoint3d>& pts, int perSpan) {
  if (pts.empty()) return;
  perSpan = std::clamp(perSpan, 1, 64);
  out.push_back(pts[0]);
  const std::size_t n = pts.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // End spans reuse the first or last point as the missing neighbour. Each span ends exactly on
    // pts[i + 1], so 3 points at perSpan 8 give 1 + 2 × 8 = 17 points.
    const OdGePoint3d& p0 = pts[i ? i - 1 : 0];
    const OdGePoint3d& p1 = pts[i];
    const OdGePoint3d& p2 = pts[i + 1];
    const OdGePoint3d& p3 = pts[i + 2 < n ? i + 2 : n - 1];
    for (int s = 1; s <= perSpan; ++s) {
      double t = double(s) / perSpan, t2 = t * t, t3 = t2 * t;
      auto f = [&](double a, double b, double c, double d) {
        return 0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
      };
      out.emplace_back(f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y), f(p0.z, p1.z, p2.z, p3.z));
    }
  }
}

void transformAll(std::vector<OdGePoint3d>& pts, const OdGeMatrix3d& m) {
  for (auto& p : pts) p = m.transform(p);
}

}  // namespace gstess

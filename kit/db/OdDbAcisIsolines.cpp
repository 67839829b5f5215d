#include "kit/db/OdDbAcisIsolines.h"

#include <algorithm>
#include <cmath>

#include "kit/db/OdDbAcisSurfaces.h"

namespace acis {

void drawConeIsolines(const Model& model, const Record& face, const Record& surface, int isolines,
                      IsolineBudget& budget, const OdGeMatrix3d& m, std::vector<OdDbEntityPtr>& out) {
  Cursor c = model.data(surface);
  double n[10];
  if (!c.numbers(n, 10)) return;
  const OdGePoint3d centre(n[0], n[1], n[2]);
  const OdGeVector3d axis = OdGeVector3d(n[3], n[4], n[5]).normal();
  const OdGeVector3d major(n[6], n[7], n[8]);
  const double ratio = n[9];
  double sine = 0, cosine = 1;
  if (!c.skipBound() || !c.skipBound() || !c.number(sine) || !c.number(cosine)) return;
  const double radius = major.length();
  if (axis.isZeroLength() || !(radius > 0) || !(ratio > 0) || ratio > 1 + 1e-9 || !finitePoint(centre)) return;
  const OdGeVector3d minor = axis.crossProduct(major).normal() * (radius * std::min(ratio, 1.0));
  // The face's edges, each as a path of (angle round the axis, height along it); the angle runs
  // on across the seam so that a path has no jumps.
  std::vector<std::vector<std::pair<double, double>>> paths;
  std::vector<OdGePoint3d> samples, pts;
  for (const FaceEdge& fe : faceEdges(model, face, budget.walk)) {
    Edge e;
    if (!readEdge(model, *fe.edge, e)) continue;
    edgePath(model, e, pts, kTurnSamples);
    if (pts.size() > budget.work) return;
    budget.work -= pts.size();
    std::vector<std::pair<double, double>> path;
    for (const OdGePoint3d& p : pts) {
      const OdGeVector3d d = p - centre;
      const double h = d.dotProduct(axis);
      const OdGeVector3d radial = d - axis * h;
      double a =
          std::atan2(radial.dotProduct(minor) / minor.lengthSqrd(), radial.dotProduct(major) / major.lengthSqrd());
      if (radial.isZeroLength(radius * 1e-9) && !path.empty()) a = path.back().first;  // a cone's apex
      if (!path.empty()) a += kTwoPi * std::round((path.back().first - a) / kTwoPi);
      if (std::isfinite(a) && std::isfinite(h)) path.emplace_back(a, h);
    }
    samples.insert(samples.end(), pts.begin(), pts.end());
    paths.push_back(std::move(path));
  }
  if (samples.size() < 2) return;
  double hMin = 1e300, hMax = -1e300;
  for (const OdGePoint3d& p : samples) {
    const double h = (p - centre).dotProduct(axis);
    hMin = std::min(hMin, h);
    hMax = std::max(hMax, h);
  }
  if (!(hMax - hMin > radius * 1e-9)) return;
  // A cone widens or narrows along its axis: the slope that fits the edges.
  double slope = 0;
  if (std::abs(sine) > 1e-12 && std::abs(cosine) > 1e-12) {
    const double k = std::abs(sine / cosine);
    double errWide = 0, errNarrow = 0;
    for (const OdGePoint3d& p : samples) {
      const OdGeVector3d d = p - centre;
      const double h = d.dotProduct(axis), r = (d - axis * h).length();
      errWide += std::abs(r - radius * (1 + h * k / radius));
      errNarrow += std::abs(r - radius * (1 - h * k / radius));
    }
    slope = errWide <= errNarrow ? k : -k;
  }
  for (int k = 0; k < isolines; ++k) {
    // Where the face's edges cross the line at this angle: below the lowest edge the line is
    // outside the face, and each crossing takes it in or out. A line beside a part of a cylinder
    // meets no edge; one through a hole meets the hole's edge twice more.
    const double u = kTwoPi * k / isolines;
    std::vector<double> heights;
    for (const auto& path : paths) {
      if (path.size() > budget.work) return;
      budget.work -= path.size();
      for (std::size_t i = 1; i < path.size(); ++i) {
        const auto [a, ha] = path[i - 1];
        const auto [b, hb] = path[i];
        if (a == b) continue;
        const double lo = std::min(a, b), hi = std::max(a, b);
        double x = u + kTwoPi * std::ceil((lo - u) / kTwoPi);
        for (int turn = 0; turn < 4 && x >= lo && x < hi; ++turn, x += kTwoPi) {
          const double h = ha + (hb - ha) * (x - a) / (b - a);
          if (std::isfinite(h)) heights.push_back(h);
        }
      }
    }
    std::sort(heights.begin(), heights.end());
    const OdGeVector3d round = major * std::cos(u) + minor * std::sin(u);
    auto point = [&](double h) { return centre + axis * h + round * std::max(0.0, 1 + h * slope / radius); };
    for (std::size_t i = 0; i + 1 < heights.size(); i += 2) {
      if (budget.work < 64) return;
      budget.work -= 64;
      if (heights[i + 1] > heights[i]) addLine(out, point(heights[i]), point(heights[i + 1]), m);
    }
  }
}

namespace {

constexpr std::size_t kPieceCost = 64;

struct Uv {
  double u, v;
};

// Where the face's boundary crosses an isoline, at `t` along it: +1 where the line enters the
// face (going the way its parameter grows), -1 where it leaves.
struct Crossing {
  double t;
  int into;
};

// The face's loops in (u, v), each coedge a path in the loop's own direction; periodic
// parameters are unwrapped along a path so that it has no jumps.
std::vector<std::vector<Uv>> boundaryPaths(const Model& model, const Record& face, const Surface& s,
                                           IsolineBudget& budget) {
  std::vector<std::vector<Uv>> paths;
  std::vector<OdGePoint3d> pts;
  for (const FaceEdge& fe : faceEdges(model, face, budget.walk)) {
    Edge e;
    if (!readEdge(model, *fe.edge, e)) continue;
    edgePath(model, e, pts, kTurnSamples);
    if (pts.size() == 2) {
      // A straight edge on a curved surface bends in (u, v): a few points follow it.
      const OdGePoint3d a = pts[0], b = pts[1];
      pts.clear();
      for (int i = 0; i <= 8; ++i) pts.push_back(a + (b - a) * (i / 8.0));
    }
    if (fe.reversed) std::reverse(pts.begin(), pts.end());
    // Finding a point's parameters on a spline surface takes some steps of its own.
    const std::size_t cost = pts.size() * 16;
    if (cost > budget.work) return paths;
    budget.work -= cost;
    std::vector<Uv> path;
    std::vector<bool> free;
    for (const OdGePoint3d& p : pts) {
      Uv q{0, 0};
      bool uFree = false;
      const double hint[2] = {path.empty() ? 0 : path.back().u, path.empty() ? 0 : path.back().v};
      if (!finitePoint(p) || !s.param(p, path.empty() ? nullptr : hint, q.u, q.v, uFree)) break;
      path.push_back(q);
      free.push_back(uFree);
    }
    if (path.size() < 2 || path.size() != pts.size()) continue;
    // A pole takes the u of its neighbours on the path.
    const auto known = std::find(free.begin(), free.end(), false);
    if (known == free.end()) continue;
    double lastU = path[std::size_t(known - free.begin())].u;
    for (std::size_t i = 0; i < path.size(); ++i) {
      if (free[i])
        path[i].u = lastU;
      else
        lastU = path[i].u;
    }
    const double pu = s.u1 - s.u0, pv = s.v1 - s.v0;
    for (std::size_t i = 1; i < path.size(); ++i) {
      if (s.uPeriodic) path[i].u += pu * std::round((path[i - 1].u - path[i].u) / pu);
      if (s.vPeriodic) path[i].v += pv * std::round((path[i - 1].v - path[i].v) / pv);
    }
    paths.push_back(std::move(path));
  }
  return paths;
}

// The crossings of the line u = value (`alongV`) or v = value by the loops. The face lies left
// of its loops seen against its normal: with the normal along Su x Sv, a loop going the way u
// grows has the face on the side where v grows, and one going the way v grows on the side where
// u falls. `sense` is -1 when the face's normal is against Su x Sv.
std::vector<Crossing> crossings(const std::vector<std::vector<Uv>>& paths, const Surface& s, bool alongV, double value,
                                int sense, IsolineBudget& budget) {
  std::vector<Crossing> out;
  const double period = alongV ? (s.uPeriodic ? s.u1 - s.u0 : 0) : (s.vPeriodic ? s.v1 - s.v0 : 0);
  const double tLo = alongV ? s.v0 : s.u0, tRange = alongV ? s.v1 - s.v0 : s.u1 - s.u0;
  const bool tPeriodic = alongV ? s.vPeriodic : s.uPeriodic;
  for (const std::vector<Uv>& path : paths) {
    if (path.size() > budget.work) return out;
    budget.work -= path.size();
    for (std::size_t i = 1; i < path.size(); ++i) {
      const Uv p = path[i - 1], q = path[i];
      const double a = alongV ? p.u : p.v, b = alongV ? q.u : q.v;
      const double ta = alongV ? p.v : p.u, tb = alongV ? q.v : q.u;
      if (a == b) continue;
      const double lo = std::min(a, b), hi = std::max(a, b);
      double x = value;
      if (period > 0) x += period * std::ceil((lo - value) / period);
      // A segment spans less than a period but for damaged data: a few turns at most are tried.
      for (int turn = 0; turn < 4 && x < hi; ++turn, x += period) {
        if (x < lo) break;
        double t = ta + (tb - ta) * (x - a) / (b - a);
        if (tPeriodic) t = tLo + std::fmod(std::fmod(t - tLo, tRange) + tRange, tRange);
        if (std::isfinite(t)) out.push_back({t, (alongV ? 1 : -1) * (b > a ? 1 : -1) * sense});
        if (period <= 0) break;
      }
    }
  }
  std::sort(out.begin(), out.end(), [](const Crossing& l, const Crossing& r) { return l.t < r.t; });
  return out;
}

// The stretches of [lo, hi] inside the face between the crossings; past hi when a periodic line's
// stretch runs on over its start.
std::vector<std::pair<double, double>> stretches(const std::vector<Crossing>& cs, double lo, double hi, bool periodic) {
  std::vector<std::pair<double, double>> out;
  bool in = cs.front().into < 0;
  double start = lo;
  for (const Crossing& c : cs) {
    if (c.into > 0 && !in) {
      in = true;
      start = c.t;
    } else if (c.into < 0 && in) {
      in = false;
      if (c.t > start) out.emplace_back(start, c.t);
    }
  }
  if (in) {
    if (periodic && !out.empty() && out.front().first == lo) {
      out.front() = {start, out.front().second + (hi - lo)};
    } else if (hi > start) {
      out.emplace_back(start, hi);
    }
  }
  return out;
}

bool within(const std::vector<std::pair<double, double>>& ss, double t, double period) {
  for (const auto& [a, b] : ss)
    for (double x : {t, t + period})
      if (x >= a && x <= b) return true;
  return false;
}

}  // namespace

void drawSurfaceIsolines(const Model& model, const Record& face, const Record& surface, int isolines,
                         IsolineBudget& budget, const OdGeMatrix3d& m, std::vector<OdDbEntityPtr>& out) {
  const std::unique_ptr<Surface> s = readSurface(model, surface);
  if (!s) return;
  int sense = s->sense;
  for (std::size_t i = 0; i < face.fields.size(); ++i)
    if (model.at(face.fields[i]) == &surface) {
      for (std::size_t j = i + 1; j < face.fields.size(); ++j)
        if (isSense(face.fields[j])) {
          if (isReversed(face.fields[j])) sense = -sense;
          break;
        }
      break;
    }
  const std::vector<std::vector<Uv>> paths = boundaryPaths(model, face, *s, budget);
  std::vector<Uv> probes;  // boundary points, where lines across are sure to meet the boundary
  for (const std::vector<Uv>& p : paths)
    if (probes.size() < 3) probes.push_back(p[p.size() / 2]);
  for (const bool alongV : {true, false}) {
    const double tLo = alongV ? s->v0 : s->u0, tHi = alongV ? s->v1 : s->u1;
    const bool tPeriodic = alongV ? s->vPeriodic : s->uPeriodic;
    for (const double value : alongV ? s->uLines(isolines) : s->vLines(isolines)) {
      const std::vector<Crossing> cs = crossings(paths, *s, alongV, value, sense, budget);
      std::vector<std::pair<double, double>> ss;
      if (!cs.empty()) {
        ss = stretches(cs, tLo, tHi, tPeriodic);
      } else {
        // Nothing crosses the line: it is all in the face or all out. The lines across through
        // points of the boundary tell which; with no boundary the face is the whole surface.
        bool inside = true;
        for (const Uv& p : probes) {
          const std::vector<Crossing> across = crossings(paths, *s, !alongV, alongV ? p.v : p.u, sense, budget);
          if (across.empty()) continue;
          const double lo = alongV ? s->u0 : s->v0, hi = alongV ? s->u1 : s->v1;
          const bool periodic = alongV ? s->uPeriodic : s->vPeriodic;
          double at = value;
          if (periodic) at = lo + std::fmod(std::fmod(at - lo, hi - lo) + (hi - lo), hi - lo);
          inside = within(stretches(across, lo, hi, periodic), at, periodic ? hi - lo : 0);
          break;
        }
        if (inside) ss.emplace_back(tLo, tHi);
      }
      for (const auto& [from, to] : ss) {
        // Each piece drawn is an entity of the wireframe: a damaged face cut into thousands of
        // pieces ends the isolines' work.
        if (budget.work < kPieceCost) return;
        budget.work -= kPieceCost;
        if (alongV)
          s->drawULine(value, from, to, m, out);
        else
          s->drawVLine(value, from, to, m, out);
      }
    }
  }
}

}  // namespace acis

/*
 * Turns a hatch's boundary rings and pattern line families into clipped segments and dots.
 * selectHatchRings picks the rings the hatch style fills by counting how many other rings hold
 * each ring's first vertex. generateHatchLines lays each family's parallel lines across the rings'
 * extent, clips them by even-odd pairing of their crossings with every ring edge, and splits the
 * inside spans into the family's dashes. A budget is checked before and during generation; when it
 * is exceeded the result is empty with tooDense set.
 */
#include "kit/text/HatchPattern.h"

#include <algorithm>
#include <cmath>

// Even-odd ray test: each edge that straddles p's height and crosses to the right of p flips the
// result. The straddle test keeps b.y != a.y for the division, and an empty ring runs no iteration
// and gives false.
bool hatchRingContains(const HatchRing& ring, const OdGePoint2d& p) {
  bool in = false;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const OdGePoint2d& a = ring[i];
    const OdGePoint2d& b = ring[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

std::vector<HatchRing> selectHatchRings(const std::vector<HatchRing>& rings, OdDbHatch::HatchStyle style) {
  std::vector<HatchRing> out;
  if (style == OdDbHatch::kNormal) {
    for (const auto& r : rings)
      if (r.size() >= 3) out.push_back(r);
    return out;
  }
  // A ring's depth is how many other rings hold its first vertex; kOuter keeps depths 0 and 1,
  // every other non-normal style only depth 0. With A around B around C, kOuter keeps A and B, the
  // others keep A alone. The inner loop stops once depth passes the limit.
  const int maxDepth = style == OdDbHatch::kOuter ? 1 : 0;
  for (std::size_t i = 0; i < rings.size(); ++i) {
    if (rings[i].size() < 3) continue;
    int depth = 0;
    for (std::size_t j = 0; j < rings.size() && depth <= maxDepth; ++j)
      if (j != i && rings[j].size() >= 3 && hatchRingContains(rings[j], rings[i][0])) ++depth;
    if (depth <= maxDepth) out.push_back(rings[i]);
  }
  return out;
}

HatchLines generateHatchLines(const std::vector<HatchRing>& rings, const std::vector<OdDbHatch::PatternLine>& families,
                              std::size_t maxSegments) {
  HatchLines out;
  std::size_t edges = 0;
  for (const auto& r : rings) edges += r.size();
  if (edges == 0) return out;
  // First the line count of every family, so that a pattern too dense is refused before any work.
  double work = 0;
  struct Family {
    const OdDbHatch::PatternLine* line;
    OdGeVector2d d, n;
    double spacing, kMin, kMax;
  };
  std::vector<Family> fams;
  for (const auto& f : families) {
    if (!std::isfinite(f.angle) || !std::isfinite(f.offset.x) || !std::isfinite(f.offset.y)) continue;
    OdGeVector2d d(std::cos(f.angle), std::sin(f.angle)), n(-d.y, d.x);
    double s = f.offset.x * n.x + f.offset.y * n.y;
    double nMin = 1e300, nMax = -1e300;
    for (const auto& r : rings)
      for (const auto& p : r) {
        double v = p.x * n.x + p.y * n.y;
        nMin = std::min(nMin, v);
        nMax = std::max(nMax, v);
      }
    const double b = f.basePoint.x * n.x + f.basePoint.y * n.y;
    if (!(std::fabs(s) > 1e-12 * std::max(1.0, nMax - nMin))) {
      // No spacing: one line through the base point.
      fams.push_back({&f, d, n, 0, 0, 0});
      work += 1;
      continue;
    }
    // Line k lies at b + k*s along the normal, and k spans the rings' extent: with nMin 0, nMax
    // 10, b 1 and s 2, k runs 0 to 4, giving lines at 1, 3, 5, 7 and 9.
    double k0 = (nMin - b) / s, k1 = (nMax - b) / s;
    if (k0 > k1) std::swap(k0, k1);
    k0 = std::ceil(k0);
    k1 = std::floor(k1);
    if (!(k1 >= k0)) continue;
    work += k1 - k0 + 1;
    fams.push_back({&f, d, n, s, k0, k1});
  }
  // Each line costs a pass over the edges; each may give several segments.
  if (work > double(maxSegments) || work * double(edges) > 2e8) {
    out.tooDense = true;
    return out;
  }
  std::vector<double> cuts;
  for (const Family& fam : fams) {
    const auto& f = *fam.line;
    double period = 0;
    for (double dl : f.dashes) period += std::fabs(dl);
    for (double k = fam.kMin; k <= fam.kMax; k += 1) {
      const OdGePoint2d origin = f.basePoint + f.offset * k;
      const double c = origin.x * fam.n.x + origin.y * fam.n.y;
      const double uOrigin = origin.x * fam.d.x + origin.y * fam.d.y;
      cuts.clear();
      for (const auto& r : rings) {
        for (std::size_t i = 0; i < r.size(); ++i) {
          const OdGePoint2d& p = r[i];
          const OdGePoint2d& q = r[(i + 1) % r.size()];
          double pn = p.x * fam.n.x + p.y * fam.n.y, qn = q.x * fam.n.x + q.y * fam.n.y;
          // Half-open test: a vertex lying exactly on the line counts for only one of its two
          // edges, so the sorted cuts pair up as entry and exit.
          if ((pn <= c && c < qn) || (qn <= c && c < pn)) {
            double t = (c - pn) / (qn - pn);
            double px = p.x + (q.x - p.x) * t, py = p.y + (q.y - p.y) * t;
            cuts.push_back(px * fam.d.x + py * fam.d.y);
          }
        }
      }
      std::sort(cuts.begin(), cuts.end());
      auto at = [&](double u) { return OdGePoint2d(fam.n.x * c + fam.d.x * u, fam.n.y * c + fam.d.y * u); };
      for (std::size_t i = 0; i + 1 < cuts.size(); i += 2) {
        const double ua = cuts[i], ub = cuts[i + 1];
        if (!(ub > ua)) continue;
        if (f.dashes.empty() || !(period > 0)) {
          out.segments.emplace_back(at(ua), at(ub));
        } else {
          // Dashes keep their phase from the line's origin.
          const double per = period;
          // Estimated dash count of this span plus what is already made; over budget the whole
          // output is dropped.
          if ((ub - ua) / per * double(f.dashes.size()) + double(out.segments.size()) > double(maxSegments)) {
            out.tooDense = true;
            out.segments.clear();
            out.dots.clear();
            return out;
          }
          // First period start at or before ua, counted from the line's origin: with uOrigin 0,
          // period 3 and ua 7.5, the pattern starts at 6 with its first dash.
          double s0 = uOrigin + std::floor((ua - uOrigin) / per) * per;
          for (std::size_t di = 0; s0 < ub; di = (di + 1) % f.dashes.size()) {
            double len = f.dashes[di];
            double e0 = s0 + std::fabs(len);
            // Positive lengths are dashes clipped to the span, negative ones are gaps, zero ones
            // are dots kept only from ua on.
            if (len > 0) {
              double a = std::max(ua, s0), b = std::min(ub, e0);
              if (b > a) out.segments.emplace_back(at(a), at(b));
            } else if (len == 0 && s0 >= ua) {
              out.dots.push_back(at(s0));
            }
            s0 = e0;
          }
        }
        if (out.segments.size() > maxSegments) {
          out.tooDense = true;
          out.segments.clear();
          out.dots.clear();
          return out;
        }
      }
    }
  }
  return out;
}

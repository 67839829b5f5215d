#include "kit/gs/GsPixelFill.h"

#include <algorithm>
#include <cmath>

#include "kit/gs/GsOutlineCrossings.h"

namespace {
// The first pixel index whose centre lies at or after v, clamped far outside any clip (ceil of
// the clamped value, without a library call).
inline long firstCentre(double v) {
  const double c = std::clamp(v - 0.5, -1e9, 1e9);
  const long i = long(c);
  return i + (double(i) < c ? 1 : 0);
}
}  // namespace

bool gsPlaceGlyphOutline(const std::vector<std::vector<OdGePoint2d>>& contours, double ox, double oy, double ux,
                         double uy, double vx, double vy, std::vector<double>& xy, std::vector<std::uint32_t>& rings) {
  xy.clear();
  rings.clear();
  for (const auto& contour : contours) {
    if (contour.size() < 3) continue;
    const std::size_t start = xy.size();
    bool finite = true;
    for (const auto& p : contour) {
      finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
      xy.push_back(ox + ux * p.x + vx * p.y);
      xy.push_back(oy + uy * p.x + vy * p.y);
    }
    if (finite)
      rings.push_back(std::uint32_t(contour.size()));
    else
      xy.resize(start);
  }
  return !rings.empty();
}

bool GsPixelFill::fill(const GsPixelTarget& t, const std::vector<double>& xy, const std::vector<std::uint32_t>& rings,
                       bool evenOdd, std::uint32_t argb, std::size_t maxCrossings) {
  if (t.isEmpty()) return true;
  for (double v : xy)
    if (!std::isfinite(v)) return true;
  // Rows sampled at their centres; an edge holds the rows whose centre lies in [its low end, its
  // high end), so a vertex shared by two edges counts once.
  m_edges.clear();
  std::size_t at = 0, work = 0;
  long rowMin = t.y1, rowMax = t.y0;
  for (std::uint32_t n : rings) {
    if (n > (xy.size() / 2) - at) break;
    if (n == 0) continue;
    // Each vertex's row found once; an edge holds the rows between its ends' (most edges of a
    // small outline hold none).
    const long rowFirst = firstCentre(xy[2 * at + 1]);
    long rowP = rowFirst;
    for (std::uint32_t k = 0; k < n; ++k) {
      const double* p = &xy[2 * (at + k)];
      const double* q = &xy[2 * (k + 1 == n ? at : at + k + 1)];
      const long rowQ = k + 1 == n ? rowFirst : firstCentre(q[1]);
      const long rowA = rowP;
      rowP = rowQ;
      if (rowA == rowQ) continue;
      const long r0 = std::max<long>(std::min(rowA, rowQ), t.y0), r1 = std::min<long>(std::max(rowA, rowQ), t.y1);
      if (r0 >= r1) continue;
      work += std::size_t(r1 - r0);
      if (work > maxCrossings) return false;
      m_edges.push_back({p[0], p[1], (q[0] - p[0]) / (q[1] - p[1]), r0, r1, q[1] > p[1] ? 1 : -1});
      rowMin = std::min(rowMin, r0);
      rowMax = std::max(rowMax, r1);
    }
    at += n;
  }
  return fillEdges(t, evenOdd, argb, rowMin, rowMax, work);
}

GsFillOutline::GsFillOutline(const std::vector<std::vector<OdGePoint2d>>& contours) {
  for (const auto& contour : contours) {
    if (contour.size() < 3) continue;
    bool finite = true;
    for (const auto& p : contour) finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
    if (!finite) continue;
    if (starts.empty()) starts.push_back(0);
    boxStarts.push_back(std::uint32_t(boxes.size()));
    for (std::size_t k = 0; k < contour.size(); k += kRun) {
      Box b{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
      for (std::size_t i = k; i < std::min(k + kRun, contour.size()); ++i) {
        b.x0 = std::min(b.x0, contour[i].x);
        b.x1 = std::max(b.x1, contour[i].x);
        b.y0 = std::min(b.y0, contour[i].y);
        b.y1 = std::max(b.y1, contour[i].y);
      }
      boxes.push_back(b);
      whole = {std::min(whole.x0, b.x0), std::min(whole.y0, b.y0), std::max(whole.x1, b.x1), std::max(whole.y1, b.y1)};
    }
    for (const auto& p : contour) {
      points.push_back(p);
      bound = std::max(bound, std::max(std::fabs(p.x), std::fabs(p.y)));
    }
    starts.push_back(std::uint32_t(points.size()));
  }
}

std::size_t GsFillOutline::memoryBytes() const {
  return points.capacity() * sizeof(OdGePoint2d) + (starts.capacity() + boxStarts.capacity()) * sizeof(std::uint32_t) +
         boxes.capacity() * sizeof(Box);
}

bool GsPixelFill::fillOutline(const GsPixelTarget& t, const GsFillOutline& outline, double ox, double oy, double ux,
                              double uy, double vx, double vy, std::uint32_t argb, std::size_t maxCrossings) {
  if (t.isEmpty()) return true;
  const std::size_t contours = outline.starts.empty() ? 0 : outline.starts.size() - 1;
  const double reach =
      std::fabs(ox) + std::fabs(oy) + (std::fabs(ux) + std::fabs(uy) + std::fabs(vx) + std::fabs(vy)) * outline.bound;
  if (!(reach < 1e300)) {
    // Where a placed coordinate could overflow, the outline is placed whole and checked point by
    // point as fill() does.
    m_xy.clear();
    m_rings.clear();
    for (const auto& p : outline.points) {
      m_xy.push_back(ox + ux * p.x + vx * p.y);
      m_xy.push_back(oy + uy * p.x + vy * p.y);
    }
    for (std::size_t c = 0; c < contours; ++c) m_rings.push_back(outline.starts[c + 1] - outline.starts[c]);
    return fill(t, m_xy, m_rings, true, argb, maxCrossings);
  }
  // Placed coordinates are computed as gsPlaceGlyphOutline computes them, so the edges are those
  // fill() would make of the placed outline. A run of points whose box, placed, lies within one
  // pixel row (with room for rounding) has all its points in that row: its inner edges cross no
  // row centre and are passed over.
  const double slack = reach * 1e-12;
  auto placeX = [&](const OdGePoint2d& p) { return ox + ux * p.x + vx * p.y; };
  m_edges.clear();
  std::size_t work = 0;
  long rowMin = t.y1, rowMax = t.y0;
  const bool withinWork = gsWalkOutlineCrossings(
      outline, oy, uy, vy, slack, firstCentre,
      [&](const OdGePoint2d& p, const OdGePoint2d& q, double yA, double yQ, long rowA, long rowQ) {
        const long r0 = std::max<long>(std::min(rowA, rowQ), t.y0), r1 = std::min<long>(std::max(rowA, rowQ), t.y1);
        if (r0 >= r1) return;
        const double xA = placeX(p), xQ = placeX(q);
        work += std::size_t(r1 - r0);
        m_edges.push_back({xA, yA, (xQ - xA) / (yQ - yA), r0, r1, yQ > yA ? 1 : -1});
        rowMin = std::min(rowMin, r0);
        rowMax = std::max(rowMax, r1);
      },
      [&] { return work <= maxCrossings; });
  if (!withinWork) return false;
  return fillEdges(t, true, argb, rowMin, rowMax, work);
}

bool GsPixelFill::fillEdges(const GsPixelTarget& t, bool evenOdd, std::uint32_t argb, long rowMin, long rowMax,
                            std::size_t work) {
  if (m_edges.empty()) return true;
  // Crossings bucketed by row (counted first, then placed), each row then sorted along x.
  m_starts.assign(std::size_t(rowMax - rowMin) + 1, 0);
  for (const Edge& e : m_edges)
    for (long r = e.r0; r < e.r1; ++r) ++m_starts[std::size_t(r - rowMin) + 1];
  for (std::size_t i = 1; i < m_starts.size(); ++i) m_starts[i] += m_starts[i - 1];
  m_crossings.resize(work);
  m_fillAt.assign(m_starts.begin(), m_starts.end() - 1);
  for (const Edge& e : m_edges)
    for (long r = e.r0; r < e.r1; ++r)
      m_crossings[m_fillAt[std::size_t(r - rowMin)]++] = {e.x + (double(r) + 0.5 - e.y) * e.slope, e.dir};
  for (long r = rowMin; r < rowMax; ++r) {
    Crossing* first = m_crossings.data() + m_starts[std::size_t(r - rowMin)];
    Crossing* last = m_crossings.data() + m_starts[std::size_t(r - rowMin) + 1];
    if (last - first < 2) continue;
    // Rows of a glyph or a small area hold a handful of crossings.
    for (Crossing* i = first + 1; i < last; ++i)
      for (Crossing* j = i; j > first && j->x < (j - 1)->x; --j) std::swap(*j, *(j - 1));
    std::uint32_t* row = t.bits + (r - t.oy) * t.stride;
    double start = 0;
    int winding = 0;
    for (Crossing* c = first; c < last; ++c) {
      const bool was = evenOdd ? (winding & 1) != 0 : winding != 0;
      winding += evenOdd ? 1 : c->dir;
      const bool now = evenOdd ? (winding & 1) != 0 : winding != 0;
      if (!was && now) {
        start = c->x;
      } else if (was && !now) {
        const long x0 = std::max<long>(firstCentre(start), t.x0), x1 = std::min<long>(firstCentre(c->x), t.x1);
        for (long x = x0; x < x1; ++x) row[x - t.ox] = argb;
      }
    }
  }
  return true;
}

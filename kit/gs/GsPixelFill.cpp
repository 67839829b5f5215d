#include "kit/gs/GsPixelFill.h"

#include <algorithm>
#include <cmath>

namespace {
// The first pixel index whose centre lies at or after v, clamped far outside any clip.
inline long firstCentre(double v) { return long(std::ceil(std::clamp(v - 0.5, -1e9, 1e9))); }
}  // namespace

bool GsPixelFill::fill(const GsPixelTarget& t, const std::vector<double>& xy, const std::vector<std::uint32_t>& rings,
                       bool evenOdd, std::uint32_t argb, std::size_t maxCrossings) {
  m_crossings.clear();
  if (t.isEmpty()) return true;
  for (double v : xy)
    if (!std::isfinite(v)) return true;
  // Rows sampled at their centres; an edge holds the rows whose centre lies in [its low end, its
  // high end), so a vertex shared by two edges counts once.
  std::size_t at = 0, work = 0;
  for (std::uint32_t n : rings) {
    if (n > (xy.size() / 2) - at) break;
    for (std::uint32_t k = 0; k < n; ++k) {
      const double* p = &xy[2 * (at + k)];
      const double* q = &xy[2 * (at + (k + 1) % n)];
      if (p[1] == q[1]) continue;
      const int dir = q[1] > p[1] ? 1 : -1;
      const double lo = std::min(p[1], q[1]), hi = std::max(p[1], q[1]);
      const long r0 = std::max<long>(firstCentre(lo), t.y0), r1 = std::min<long>(firstCentre(hi), t.y1);
      if (r0 >= r1) continue;
      work += std::size_t(r1 - r0);
      if (work > maxCrossings) {
        m_crossings.clear();
        return false;
      }
      const double slope = (q[0] - p[0]) / (q[1] - p[1]);
      for (long r = r0; r < r1; ++r) m_crossings.push_back({r, p[0] + (double(r) + 0.5 - p[1]) * slope, dir});
    }
    at += n;
  }
  std::sort(m_crossings.begin(), m_crossings.end(),
            [](const Crossing& a, const Crossing& b) { return a.row != b.row ? a.row < b.row : a.x < b.x; });
  double start = 0;
  int winding = 0;
  for (std::size_t i = 0; i < m_crossings.size(); ++i) {
    const Crossing& c = m_crossings[i];
    if (i == 0 || m_crossings[i - 1].row != c.row) winding = 0;  // a new row starts outside
    const bool was = evenOdd ? (winding & 1) != 0 : winding != 0;
    winding += evenOdd ? 1 : c.dir;
    const bool now = evenOdd ? (winding & 1) != 0 : winding != 0;
    if (!was && now) {
      start = c.x;
    } else if (was && !now) {
      const long x0 = std::max<long>(firstCentre(start), t.x0), x1 = std::min<long>(firstCentre(c.x), t.x1);
      std::uint32_t* row = t.bits + (c.row - t.oy) * t.stride;
      for (long x = x0; x < x1; ++x) row[x - t.ox] = argb;
    }
  }
  m_crossings.clear();
  return true;
}

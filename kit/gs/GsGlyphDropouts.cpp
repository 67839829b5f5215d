#include "kit/gs/GsGlyphDropouts.h"

#include <algorithm>
#include <cmath>

#include "kit/gs/GsOutlineCrossings.h"

namespace {

// Glyphs this many pixels across or more are not looked at (masks are smaller).
constexpr double kMaxDropoutSide = 1024;
// Coordinates beyond this are not looked at either (whole line numbers stay exact).
constexpr double kMaxCoordinate = 1e9;

// The line whose centre is the first at or after v (ceil(v - 0.5), without a library call; exact
// for the coordinates that reach here).
inline long firstLineAtOrAfter(double v) {
  const double c = v - 0.5;
  const long i = long(c);
  return i + (double(i) < c ? 1 : 0);
}

// The crossings (line, place along the line) paired into spans, even-odd, line by line; each span
// that holds no centre adds the pixel under its middle.
void spansFromCrossings(std::vector<std::pair<long, double>>& cross, bool columns,
                        std::vector<std::pair<int, int>>& pixels) {
  std::sort(cross.begin(), cross.end());
  for (std::size_t k = 0; k + 1 < cross.size();) {
    std::size_t end = k + 1;
    while (end < cross.size() && cross[end].first == cross[k].first) ++end;
    const long line = cross[k].first;
    for (; k + 1 < end; k += 2) {
      const double from = cross[k].second, to = cross[k + 1].second;
      // The first centre at or after `from` lies at or past `to`: the span holds none.
      if (std::ceil(from - 0.5) + 0.5 < to) continue;
      const int mid = int(std::floor((from + to) / 2));
      pixels.emplace_back(columns ? int(line) : mid, columns ? mid : int(line));
    }
    k = end;
  }
}

// Spans along one axis: `a` is the axis the centre lines cross (rows: y), `b` the one the spans
// run along (rows: x). Each span without a centre adds the pixel at its middle. Every edge gives
// its crossings of the lines it spans, sorted by line and place: the work grows with the
// crossings, not with the lines times the edges (a glyph's first sighting pays for this). Each
// point's first line is found once, and an edge whose ends share it (most edges of a small glyph)
// crosses no line and costs a comparison.
void spansWithoutCentres(const std::vector<double>& xy, const std::vector<std::uint32_t>& rings, bool columns,
                         double lo, double hi, std::vector<std::pair<int, int>>& pixels,
                         std::vector<std::pair<long, double>>& cross) {
  const int ai = columns ? 0 : 1, bi = columns ? 1 : 0;
  const long first = long(std::floor(lo)), last = long(std::floor(hi));
  cross.clear();
  std::size_t at = 0;
  for (std::uint32_t n : rings) {
    const long lineFirst = firstLineAtOrAfter(xy[2 * at + std::size_t(ai)]);
    long lineP = lineFirst;
    for (std::uint32_t k = 0; k < n; ++k) {
      const double* p = &xy[2 * (at + k)];
      const double* q = &xy[2 * (at + (k + 1) % n)];
      const long lineQ = k + 1 == n ? lineFirst : firstLineAtOrAfter(q[ai]);
      const long lineA = lineP;
      lineP = lineQ;
      // The centre lines c = line + 0.5 with min <= c < max.
      if (lineA == lineQ) continue;
      const double pa = p[ai], qa = q[ai];
      const long from = std::max(first, std::min(lineA, lineQ));
      const long to = std::min(last, std::max(lineA, lineQ) - 1);
      for (long line = from; line <= to; ++line) {
        const double c = double(line) + 0.5;
        if (c < std::min(pa, qa) || c >= std::max(pa, qa)) continue;  // rounding at the ends
        cross.emplace_back(line, p[bi] + (c - pa) * (q[bi] - p[bi]) / (qa - pa));
      }
    }
    at += n;
  }
  spansFromCrossings(cross, columns, pixels);
}

}  // namespace

void gsGlyphDropouts(const std::vector<double>& xy, const std::vector<std::uint32_t>& rings,
                     std::vector<std::pair<int, int>>& pixels, std::vector<std::pair<long, double>>& scratch) {
  pixels.clear();
  std::size_t total = 0;
  for (std::uint32_t n : rings) total += n;
  if (total * 2 > xy.size() || total == 0) return;
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
  for (std::size_t i = 0; i < total; ++i) {
    if (!std::isfinite(xy[2 * i]) || !std::isfinite(xy[2 * i + 1])) return;
    x0 = std::min(x0, xy[2 * i]);
    x1 = std::max(x1, xy[2 * i]);
    y0 = std::min(y0, xy[2 * i + 1]);
    y1 = std::max(y1, xy[2 * i + 1]);
  }
  if (!(x1 - x0 < kMaxDropoutSide && y1 - y0 < kMaxDropoutSide) || !std::isfinite(x0 + y0)) return;
  // Far beyond any frame (a mask places its glyph near 0): nothing there is ever shown.
  if (!(std::fabs(x0) < kMaxCoordinate && std::fabs(x1) < kMaxCoordinate && std::fabs(y0) < kMaxCoordinate &&
        std::fabs(y1) < kMaxCoordinate))
    return;
  spansWithoutCentres(xy, rings, false, y0, y1, pixels, scratch);
  spansWithoutCentres(xy, rings, true, x0, x1, pixels, scratch);
}

void gsGlyphDropouts(const GsFillOutline& outline, double ox, double oy, double ux, double uy, double vx, double vy,
                     std::vector<std::pair<int, int>>& pixels, std::vector<std::pair<long, double>>& scratch) {
  pixels.clear();
  const std::size_t contours = outline.starts.empty() ? 0 : outline.starts.size() - 1;
  const double reach =
      std::fabs(ox) + std::fabs(oy) + (std::fabs(ux) + std::fabs(uy) + std::fabs(vx) + std::fabs(vy)) * outline.bound;
  if (contours == 0 || !(reach < kMaxCoordinate)) return;
  // Where the placed outline lies, from the box of its points.
  const GsFillOutline::Box& b = outline.whole;
  const double x0 = ox + std::min(ux * b.x0, ux * b.x1) + std::min(vx * b.y0, vx * b.y1);
  const double x1 = ox + std::max(ux * b.x0, ux * b.x1) + std::max(vx * b.y0, vx * b.y1);
  const double y0 = oy + std::min(uy * b.x0, uy * b.x1) + std::min(vy * b.y0, vy * b.y1);
  const double y1 = oy + std::max(uy * b.x0, uy * b.x1) + std::max(vy * b.y0, vy * b.y1);
  if (!(x1 - x0 < kMaxDropoutSide && y1 - y0 < kMaxDropoutSide)) return;
  // Points are placed as gsPlaceGlyphOutline places them, so the crossings are those of the placed
  // outline; a run of points whose box, placed, lies between two centre lines (with room for
  // rounding) crosses none inside and is passed over, as filling passes it.
  const double slack = reach * 1e-12;
  for (const bool columns : {false, true}) {
    const double oa = columns ? ox : oy, ua = columns ? ux : uy, va = columns ? vx : vy;
    const double ob = columns ? oy : ox, ub = columns ? uy : ux, vb = columns ? vy : vx;
    auto placeB = [&](const OdGePoint2d& p) { return ob + ub * p.x + vb * p.y; };
    scratch.clear();
    gsWalkOutlineCrossings(
        outline, oa, ua, va, slack, firstLineAtOrAfter,
        [&](const OdGePoint2d& p, const OdGePoint2d& q, double aA, double aQ, long lineA, long lineQ) {
          const double bA = placeB(p), bQ = placeB(q);
          for (long line = std::min(lineA, lineQ), to = std::max(lineA, lineQ); line < to; ++line) {
            const double cl = double(line) + 0.5;
            if (cl < std::min(aA, aQ) || cl >= std::max(aA, aQ)) continue;  // rounding at the ends
            scratch.emplace_back(line, bA + (cl - aA) * (bQ - bA) / (aQ - aA));
          }
        },
        [] { return true; });
    spansFromCrossings(scratch, columns, pixels);
  }
}

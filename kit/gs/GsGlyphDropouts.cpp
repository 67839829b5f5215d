#include "kit/gs/GsGlyphDropouts.h"

#include <algorithm>
#include <cmath>

namespace {

// Glyphs this many pixels across or more are not looked at (masks are smaller).
constexpr double kMaxDropoutSide = 1024;

// Spans along one axis: `a` is the axis the centre lines cross (rows: y), `b` the one the spans
// run along (rows: x). Each span without a centre adds the pixel at its middle. Every edge gives
// its crossings of the lines it spans, sorted by line and place: the work grows with the
// crossings, not with the lines times the edges (a glyph's first sighting pays for this).
void spansWithoutCentres(const std::vector<double>& xy, const std::vector<std::uint32_t>& rings, bool columns,
                         double lo, double hi, std::vector<std::pair<int, int>>& pixels,
                         std::vector<std::pair<long, double>>& cross) {
  const int ai = columns ? 0 : 1, bi = columns ? 1 : 0;
  const long first = long(std::floor(lo)), last = long(std::floor(hi));
  cross.clear();
  std::size_t at = 0;
  for (std::uint32_t n : rings) {
    for (std::uint32_t k = 0; k < n; ++k) {
      const double* p = &xy[2 * (at + k)];
      const double* q = &xy[2 * (at + (k + 1) % n)];
      const double pa = p[ai], qa = q[ai];
      if (pa == qa) continue;
      // The centre lines c = line + 0.5 with min <= c < max.
      const long from = std::max(first, long(std::ceil(std::min(pa, qa) - 0.5)));
      const long to = std::min(last, long(std::ceil(std::max(pa, qa) - 0.5)) - 1);
      for (long line = from; line <= to; ++line) {
        const double c = double(line) + 0.5;
        if (c < std::min(pa, qa) || c >= std::max(pa, qa)) continue;  // rounding at the ends
        cross.emplace_back(line, p[bi] + (c - pa) * (q[bi] - p[bi]) / (qa - pa));
      }
    }
    at += n;
  }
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
  spansWithoutCentres(xy, rings, false, y0, y1, pixels, scratch);
  spansWithoutCentres(xy, rings, true, x0, x1, pixels, scratch);
}

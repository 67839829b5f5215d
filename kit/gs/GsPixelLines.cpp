#include "kit/gs/GsPixelLines.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The helpers below run per pixel and per line end: always inlined.
[[gnu::always_inline]] inline void put(const GsPixelTarget& t, long x, long y, std::uint32_t argb) {
  if (x >= t.x0 && x < t.x1 && y >= t.y0 && y < t.y1) t.bits[(y - t.oy) * t.stride + (x - t.ox)] = argb;
}

// floor() for values well inside the range of long, without a library call.
[[gnu::always_inline]] inline long ifloor(double v) {
  const long i = long(v);
  return i - (double(i) > v ? 1 : 0);
}

// The pixel index holding coordinate v, clamped far outside any clip (no integer overflow).
[[gnu::always_inline]] inline long cell(double v) { return ifloor(std::clamp(v, -1e9, 1e9)); }

// Pixels of a line whose major axis is u (columns, or rows when `swapped`): for each pixel centre
// u + 0.5 strictly between the ends, the minor coordinate on the line there. The range visited is
// the clip's, widened by one pixel, so the per-pixel test only trims the ends. For lines with an
// end outside the clip (gsPixelLineInside draws the others).
void majorRun(const GsPixelTarget& t, double au, double av, double bu, double bv, bool swapped, std::uint32_t argb) {
  if (au > bu) {
    std::swap(au, bu);
    std::swap(av, bv);
  }
  const double slope = (bv - av) / (bu - au);
  const int u0 = swapped ? t.y0 : t.x0, u1 = swapped ? t.y1 : t.x1;
  const int v0 = swapped ? t.x0 : t.y0, v1 = swapped ? t.x1 : t.y1;
  // Centres strictly inside (au, bu), within the clip along u.
  double lo = std::max(au - 0.5, double(u0) - 1), hi = std::min(bu - 0.5, double(u1));
  // ...and where the line is within the clip along v (one pixel of slack each side).
  if (slope != 0) {
    double ua = au + (double(v0) - 1 - av) / slope - 0.5, ub = au + (double(v1) + 1 - av) / slope - 0.5;
    if (ua > ub) std::swap(ua, ub);
    lo = std::max(lo, ua - 1);
    hi = std::min(hi, ub + 1);
  } else if (!(av >= double(v0) - 1 && av < double(v1) + 1)) {
    return;
  }
  if (!(lo < hi)) return;
  long i = ifloor(lo), last = ifloor(hi) + 1;
  for (; i <= last; ++i) {
    const double c = double(i) + 0.5;
    if (!(c > au && c < bu)) continue;
    const long v = cell(av + (c - au) * slope);
    if (swapped)
      put(t, v, i, argb);
    else
      put(t, i, v, argb);
  }
}

}  // namespace

void gsPixelDot(const GsPixelTarget& t, double x, double y, std::uint32_t argb) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  put(t, cell(x), cell(y), argb);
}

void gsPixelLine(const GsPixelTarget& t, double ax, double ay, double bx, double by, std::uint32_t argb) {
  if (t.isEmpty() || !std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) return;
  const double minX = std::min(ax, bx), maxX = std::max(ax, bx), minY = std::min(ay, by), maxY = std::max(ay, by);
  // Wholly beside the clip: nothing to do.
  if (maxX < t.x0 || minX >= t.x1 || maxY < t.y0 || minY >= t.y1) return;
  // Both ends inside (most lines): no clamping and no test per pixel.
  if (minX >= t.x0 && maxX < t.x1 && minY >= t.y0 && maxY < t.y1) return gsPixelLineInside(t, ax, ay, bx, by, argb);
  put(t, cell(ax), cell(ay), argb);
  put(t, cell(bx), cell(by), argb);
  const double dx = bx - ax, dy = by - ay;
  if (std::fabs(dx) >= std::fabs(dy)) {
    if (dx != 0) majorRun(t, ax, ay, bx, by, false, argb);
  } else {
    majorRun(t, ay, ax, by, bx, true, argb);
  }
}

#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

// Thin (one pixel, aliased) lines and dots written straight into 32-bit pixels.
//
// Coordinates are those of a whole output (pixel (i, j) covers [i, i + 1) x [j, j + 1)); the
// target is a window onto it (`bits` holds output pixel (ox, oy)) and `clip` bounds what is
// written; it must lie inside the memory. Which pixels a line sets depends only on its end
// points, never on the window or the clip: output drawn in tiles or bands joins pixel for pixel.
struct GsPixelTarget {
  std::uint32_t* bits = nullptr;  // output pixel (ox, oy)
  std::ptrdiff_t stride = 0;      // pixels per row
  int ox = 0, oy = 0;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // clip: [x0, x1) x [y0, y1)

  bool isEmpty() const { return x1 <= x0 || y1 <= y0; }
};

// The pixel holding (x, y), when it lies inside the clip.
void gsPixelDot(const GsPixelTarget& t, double x, double y, std::uint32_t argb);
// The segment a-b: the pixels of both end points and, along its major axis, the pixel each pixel
// centre line crosses. Non-finite ends draw nothing.
void gsPixelLine(const GsPixelTarget& t, double ax, double ay, double bx, double by, std::uint32_t argb);

namespace gs_pixel_detail {
// floor() for values well inside the range of long, without a library call.
[[gnu::always_inline]] inline long floorToLong(double v) {
  const long i = long(v);
  return i - (double(i) > v ? 1 : 0);
}
}  // namespace gs_pixel_detail

// gsPixelLine for a segment whose ends are finite and lie inside the clip: the same pixels, with
// no clipping and no test per pixel. Polylines of a big drawing call it for every segment.
[[gnu::always_inline]] inline void gsPixelLineInside(const GsPixelTarget& t, double ax, double ay, double bx, double by,
                                                     std::uint32_t argb) {
  using gs_pixel_detail::floorToLong;
  std::uint32_t* const origin = t.bits - t.oy * t.stride - t.ox;
  origin[floorToLong(ay) * t.stride + floorToLong(ax)] = argb;
  origin[floorToLong(by) * t.stride + floorToLong(bx)] = argb;
  // Along the major axis u, for each pixel centre u + 0.5 strictly between the ends, the pixel the
  // line crosses there.
  double au = ax, av = ay, bu = bx, bv = by;
  std::ptrdiff_t stepU = 1, stepV = t.stride;
  int v0 = t.y0, v1 = t.y1;
  if (std::fabs(bx - ax) >= std::fabs(by - ay)) {
    if (bx == ax) return;
  } else {
    au = ay, av = ax, bu = by, bv = bx;
    stepU = t.stride, stepV = 1;
    v0 = t.x0, v1 = t.x1;
  }
  if (au > bu) {
    std::swap(au, bu);
    std::swap(av, bv);
  }
  const double slope = (bv - av) / (bu - au);
  for (long i = floorToLong(au + 0.5) - 1; double(i) + 0.5 < bu; ++i) {
    const double c = double(i) + 0.5;
    if (!(c > au)) continue;
    // Rounding may carry the last step just past the end's pixel row.
    const long v = floorToLong(av + (c - au) * slope);
    if (v >= v0 && v < v1) origin[i * stepU + v * stepV] = argb;
  }
}

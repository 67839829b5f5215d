#pragma once

#include <cstddef>
#include <cstdint>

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

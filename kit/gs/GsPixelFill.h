#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/ge/OdGePoint2d.h"
#include "kit/gs/GsPixelLines.h"

// The contours of a glyph's outline (font units) that are filled, those of three points or more
// whose points are all numbers, each point p placed at (ox + ux * p.x + vx * p.y, oy + uy * p.x +
// vy * p.y): x, y pairs into `xy`, ring sizes into `rings`. False when none is left.
bool gsPlaceGlyphOutline(const std::vector<std::vector<OdGePoint2d>>& contours, double ox, double oy, double ux,
                         double uy, double vx, double vy, std::vector<double>& xy, std::vector<std::uint32_t>& rings);

// A glyph's outline made ready for filling once, however often the glyph is drawn: the contours
// gsPlaceGlyphOutline keeps, flattened, with the box of every run of a few points, so that a
// small glyph's runs that lie between two pixel rows are passed over whole.
struct GsFillOutline {
  static constexpr std::size_t kRun = 8;
  struct Box {
    double x0, y0, x1, y1;
  };
  std::vector<OdGePoint2d> points;
  std::vector<std::uint32_t> starts;     // contour c: points [starts[c], starts[c + 1])
  std::vector<std::uint32_t> boxStarts;  // contour c: boxes from boxStarts[c], one per kRun points
  std::vector<Box> boxes;
  Box whole{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};  // the box of every point
  double bound = 0;                                    // no coordinate is larger in magnitude

  explicit GsFillOutline(const std::vector<std::vector<OdGePoint2d>>& contours = {});
  bool isEmpty() const { return points.empty(); }
  std::size_t memoryBytes() const;
};

// Filled areas written straight into 32-bit pixels, on the terms of GsPixelLines.h: a pixel is
// filled when its centre lies inside, and which pixels those are depends only on the outline,
// never on the window or the clip.
class GsPixelFill {
public:
  // Rings of points (x, y pairs in `xy`, ring sizes in `rings`) filled together; with `evenOdd`
  // areas covered an even number of times stay empty, otherwise any winding but zero fills.
  // False, with nothing drawn, when the work would exceed `maxCrossings` row crossings.
  bool fill(const GsPixelTarget& t, const std::vector<double>& xy, const std::vector<std::uint32_t>& rings,
            bool evenOdd, std::uint32_t argb, std::size_t maxCrossings = std::size_t(1) << 20);
  // As fill() (even-odd) given the outline's points placed as gsPlaceGlyphOutline places them, at
  // (ox, oy) with axes (ux, uy) and (vx, vy), without placing it whole first.
  bool fillOutline(const GsPixelTarget& t, const GsFillOutline& outline, double ox, double oy, double ux, double uy,
                   double vx, double vy, std::uint32_t argb, std::size_t maxCrossings = std::size_t(1) << 20);

private:
  struct Edge {
    double x, y, slope;  // a point of the edge and its x step per unit of y
    long r0, r1;         // rows it crosses (inside the clip)
    int dir;             // +1 downwards, -1 upwards
  };
  struct Crossing {
    double x;
    int dir;
  };
  // Crossings of the edges in m_edges (rows [rowMin, rowMax), `work` of them in all) filled.
  bool fillEdges(const GsPixelTarget& t, bool evenOdd, std::uint32_t argb, long rowMin, long rowMax, std::size_t work);

  // Kept between calls: no allocation per glyph.
  std::vector<Edge> m_edges;
  std::vector<Crossing> m_crossings;
  std::vector<std::size_t> m_starts, m_fillAt;
  std::vector<double> m_xy;
  std::vector<std::uint32_t> m_rings;
};

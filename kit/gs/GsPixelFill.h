#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/gs/GsPixelLines.h"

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
  // Kept between calls: no allocation per glyph.
  std::vector<Edge> m_edges;
  std::vector<Crossing> m_crossings;
  std::vector<std::size_t> m_starts, m_fillAt;
};

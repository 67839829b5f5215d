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
  struct Crossing {
    long row;
    double x;
    int dir;
  };
  std::vector<Crossing> m_crossings;  // kept between calls: no allocation per glyph
};

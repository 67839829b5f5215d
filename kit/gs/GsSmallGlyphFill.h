#pragma once

#include <cstdint>
#include <vector>

#include "kit/gs/GsPixelFill.h"

// A glyph placed a few pixels across, filled with its thin parts kept: exactly the pixels that
// GsPixelFill::fillOutline and gsGlyphDropouts set together, found in one pass over the outline
// into buckets of fixed size, with no edge list, no sort of a whole crossing list and no
// allocation once the longest outline has been seen. Text seen from afar is thousands of such glyphs, each at its own size and angle, so
// each is filled once.
class GsSmallGlyphFill {
public:
  static constexpr int kMaxLines = 8;       // centre lines per axis
  static constexpr int kMaxCrossings = 24;  // per centre line

  // The outline placed at (ox, oy) with axes (ux, uy) and (vx, vy), as gsPlaceGlyphOutline places
  // it. False, with nothing drawn, when it crosses more centre lines, or one line more often, than
  // the buckets hold, or lies too far out for them: the caller then fills it the long way.
  bool fill(const GsPixelTarget& t, const GsFillOutline& outline, double ox, double oy, double ux, double uy,
            double vx, double vy, std::uint32_t argb);

private:
  // One centre line's crossings: where filling puts them and where the search for thin parts puts
  // them (the two round differently, and each is kept as its own code computes it).
  struct Line {
    int fills = 0, thins = 0;
    double fillAt[kMaxCrossings];
    double thinAt[kMaxCrossings];
  };
  Line m_rows[kMaxLines];
  Line m_columns[kMaxLines];
  // Each point placed, and its row and column (first centre line at or after it).
  std::vector<double> m_x, m_y;
  std::vector<long> m_row, m_column;
};

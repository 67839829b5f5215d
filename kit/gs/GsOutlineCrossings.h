#pragma once

#include <algorithm>
#include <cstddef>

#include "kit/gs/GsPixelFill.h"

// The edges of a prepared outline, placed along one axis as a = o + u * p.x + v * p.y, that cross
// a centre line of that axis: filling and the search for a glyph's thin parts both need exactly
// these. `line(a)` is the first line whose centre lies at or after a. For each contour in turn,
// edge(p, q, aP, aQ, lineP, lineQ) is called for every edge p -> q whose ends have different first
// lines; a run of points whose placed box lies before one line (with `slack` for rounding) crosses
// none and is passed over whole. contourDone() is asked after each contour: false stops the walk,
// and the walk then gives false.
template <class Line, class Edge, class ContourDone>
bool gsWalkOutlineCrossings(const GsFillOutline& outline, double o, double u, double v, double slack, Line line,
                            Edge edge, ContourDone contourDone) {
  const std::size_t contours = outline.starts.empty() ? 0 : outline.starts.size() - 1;
  auto place = [&](const OdGePoint2d& p) { return o + u * p.x + v * p.y; };
  for (std::size_t c = 0; c < contours; ++c) {
    const OdGePoint2d* pts = outline.points.data() + outline.starts[c];
    const std::size_t n = outline.starts[c + 1] - outline.starts[c];
    const GsFillOutline::Box* boxes = outline.boxes.data() + outline.boxStarts[c];
    const double aFirst = place(pts[0]);
    const long lineFirst = line(aFirst);
    double aP = aFirst;
    long lineP = lineFirst;
    bool aKnown = true;
    for (std::size_t k = 0; k < n; ++k) {
      if (k % GsFillOutline::kRun == 0 && k + 1 < n) {
        const GsFillOutline::Box& b = boxes[k / GsFillOutline::kRun];
        const double lo = o + std::min(u * b.x0, u * b.x1) + std::min(v * b.y0, v * b.y1);
        const double hi = o + std::max(u * b.x0, u * b.x1) + std::max(v * b.y0, v * b.y1);
        if (line(lo - slack) == line(hi + slack)) {
          // Every point of the run lies before the same line as p; on from the run's last point.
          k = std::min(k + GsFillOutline::kRun, n) - 1;
          aKnown = false;
        }
      }
      const OdGePoint2d& p = pts[k];
      const OdGePoint2d& q = pts[k + 1 == n ? 0 : k + 1];
      const double aQ = k + 1 == n ? aFirst : place(q);
      const long lineQ = k + 1 == n ? lineFirst : line(aQ);
      const double aA = aKnown ? aP : place(p);
      const long lineA = lineP;
      aP = aQ;
      lineP = lineQ;
      aKnown = true;
      if (lineA != lineQ) edge(p, q, aA, aQ, lineA, lineQ);
    }
    if (!contourDone()) return false;
  }
  return true;
}

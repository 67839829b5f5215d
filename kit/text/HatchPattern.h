#pragma once

#include <cstddef>
#include <vector>

#include "kit/db/OdDbHatch.h"
#include "kit/ge/OdGePoint2d.h"

using HatchRing = std::vector<OdGePoint2d>;

// Whether p lies inside the ring (even-odd: crossings of a ray from p).
bool hatchRingContains(const HatchRing& ring, const OdGePoint2d& p);

// Which rings a hatch fills by its style: normal fills alternate nesting levels (even-odd over
// all rings), outer only the outermost area (rings of nesting depth 0 and 1), ignore fills the
// outermost rings whole.
std::vector<HatchRing> selectHatchRings(const std::vector<HatchRing>& rings, OdDbHatch::HatchStyle style);

struct HatchLines {
  std::vector<std::pair<OdGePoint2d, OdGePoint2d>> segments;
  std::vector<OdGePoint2d> dots;
  // True when the pattern would need more than the budget: nothing was generated and the
  // caller should draw the area filled instead.
  bool tooDense = false;
};

// The pattern lines of the hatch's families clipped to the rings (even-odd), in the rings' plane.
// `maxSegments` bounds the work and the output.
HatchLines generateHatchLines(const std::vector<HatchRing>& rings, const std::vector<OdDbHatch::PatternLine>& families,
                              std::size_t maxSegments = 400000);

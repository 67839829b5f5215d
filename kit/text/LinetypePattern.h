#pragma once

#include <cstddef>
#include <vector>

#include "kit/db/OdDbSymbolTable.h"
#include "kit/ge/OdGePoint3d.h"

// A linetype laid along a path: the dashes to draw, the dots, and where the shapes and texts of
// a complex linetype stand.
struct LinetypeSymbol {
  const OdDbLinetypeDash* dash = nullptr;
  OdGePoint3d position;    // start of the dash plus its offset, rotated with the path
  OdGeVector3d direction;  // unit direction of the path there
};

struct LinetypeResult {
  std::vector<std::vector<OdGePoint3d>> dashes;
  std::vector<OdGePoint3d> dots;
  std::vector<LinetypeSymbol> symbols;
  // True when the path was left continuous (no pattern, a path shorter than one pattern, or a
  // pattern too fine to show within the budget).
  bool continuous = false;
};

// Lays the pattern along a path that it follows without restarting. `scale` is the product of
// the drawing's, the entity's and any block's linetype scales; `maxElements` bounds the output
// (dash count) so that a fine pattern on a long path is drawn continuous instead.
LinetypeResult applyLinetype(const std::vector<OdGePoint3d>& path, const std::vector<OdDbLinetypeDash>& pattern,
                             double scale, std::size_t maxElements = 200000);

// Sum of the absolute dash lengths (the pattern's period before scaling).
double linetypePeriod(const std::vector<OdDbLinetypeDash>& pattern);

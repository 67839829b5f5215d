#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "kit/gs/GsPixelFill.h"

// The pixels that keep a small glyph's thin stems and bars, which filling by pixel centres loses:
// every span of a filled outline (even-odd) between two crossings of a row's centre line that
// holds no pixel centre gives the pixel under its middle, and so does every such span of a
// column's centre line. Added to the filled pixels, no stroke of the glyph is left without ink
// and strokes a pixel wide or more are unchanged. `xy` and `rings` as for GsPixelFill::fill.
void gsGlyphDropouts(const std::vector<double>& xy, const std::vector<std::uint32_t>& rings,
                     std::vector<std::pair<int, int>>& pixels, std::vector<std::pair<long, double>>& scratch);
// The same pixels for a glyph's outline placed at (ox, oy) with axes (ux, uy) and (vx, vy), as
// gsPlaceGlyphOutline would place it, without placing it whole: runs of points that cross no
// centre line are passed over (a glyph's first sighting pays for this).
void gsGlyphDropouts(const GsFillOutline& outline, double ox, double oy, double ux, double uy, double vx, double vy,
                     std::vector<std::pair<int, int>>& pixels, std::vector<std::pair<long, double>>& scratch);

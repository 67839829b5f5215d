#pragma once

#include <vector>

#include "kit/ge/OdGePoint2d.h"
#include "kit/gs/GsDisplayList.h"

// A clipped block reference's contents: what `in` draws inside a world polygon (in x and y), or
// outside it for an inverted clip, appended to `out`. Lines are cut where they cross the
// polygon, areas and text outlines cut to it; points, pictures and rays stay or go whole.
void gsAppendClipped(GsDisplayList& out, const GsDisplayList& in, const std::vector<OdGePoint2d>& polygon,
                     bool keepInside);

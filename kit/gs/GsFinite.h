#pragma once

#include "kit/ge/OdGePoint3d.h"

#include <cmath>

// Damaged drawings carry NaN and infinite coordinates: the drawing code tests points with this
// before they reach a transform, an extent or the pixels.
inline bool finite(const OdGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

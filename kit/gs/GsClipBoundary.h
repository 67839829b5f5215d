#pragma once

#include <vector>

#include "kit/db/OdDbDatabase.h"

// The outline of an entity that clips a paper viewport, as one closed chain of points in paper
// coordinates (xy). Closed curves only: polylines (bulges included), circles, ellipses, splines.
// Empty when the entity is none of these or its geometry is damaged; the viewport then keeps its
// rectangle.
std::vector<OdGePoint2d> gsClipBoundaryOutline(const OdDbEntity& entity, double deviation);

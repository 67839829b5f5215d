#pragma once

#include <cstdint>
#include <vector>

#include <QPainter>

#include "kit/base/OdAciPalette.h"
#include "kit/gs/GsLineGrid.h"
#include "kit/gs/OdGsView.h"

// Draws one view into a painter whose coordinates are device pixels shifted by `origin` (the
// frame's top-left device point). Primitives are clipped to a guard band around the frame, so
// extreme zoom never overflows the painter's fixed-point coordinates.
// With `only`, just the primitives it lists (per list of the view, in drawing order) are drawn.
// With `grid`, one-pixel lines are cut on it and only the pieces reaching its window are drawn.
void gsRenderView(QPainter& painter, const OdGsView& view, const ODCOLORREF* palette, const QPointF& origin,
                  const QRectF& frame, const std::vector<std::vector<std::uint32_t>>* only = nullptr,
                  const GsLineGrid* grid = nullptr);

// One pass over a view's primitives that sorts them into bands of a frame (the frame's pixels,
// `origin` its top-left device point): band i covers [edges[i], edges[i + 1]) along y, or along x
// when `rows` is false. Result [band][list]: the primitives that may show in the band, in drawing
// order; those off the frame or on frozen layers are in none. Empty for views that cannot be
// sorted so (perspective): every band then draws everything.
std::vector<std::vector<std::vector<std::uint32_t>>> gsSortIntoBands(const OdGsView& view, const QPointF& origin,
                                                                     const std::vector<int>& edges, bool rows,
                                                                     const QRectF& frame);

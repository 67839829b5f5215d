#pragma once

#include <cstdint>
#include <vector>

#include <QPainter>

#include "kit/base/OdAciPalette.h"
#include "kit/gs/GsLineGrid.h"
#include "kit/gs/GsPixelLines.h"
#include "kit/gs/OdGsView.h"

// Draws one view into a painter whose coordinates are device pixels shifted by `origin` (the
// frame's top-left device point). Primitives are clipped to a guard band around the frame, so
// extreme zoom never overflows the painter's fixed-point coordinates.
// With `only`, just the primitives it lists (per list of the view, in drawing order) are drawn;
// without it, those the lists' spatial indexes place near the frame.
// With `grid`, one-pixel lines are cut on it and only the pieces reaching its window are drawn.
// With `pixels` (the painter's own pixels, in the painter's coordinates, which must be device
// pixels shifted by `origin` with no other transform), thin lines, dots and fills of parallel views
// are written there directly; `output` is then the whole output that `frame` is part of (a band or
// a tile of it), so that what is drawn does not depend on which part is drawn.
void gsRenderView(QPainter& painter, const OdGsView& view, const ODCOLORREF* palette, const QPointF& origin,
                  const QRectF& frame, const std::vector<std::vector<std::uint32_t>>* only = nullptr,
                  const GsLineGrid* grid = nullptr, const GsPixelTarget* pixels = nullptr,
                  const QRectF& output = QRectF());

// Whether gsRenderView, given no subset, finds the primitives near its frame through the lists'
// spatial indexes (parallel views looking along z): bands of such a view need no sorting.
bool gsDrawsThroughIndex(const OdGsView& view);

// One pass over a view's primitives that sorts them into bands of a frame (the frame's pixels,
// `origin` its top-left device point): band i covers [edges[i], edges[i + 1]) along y, or along x
// when `rows` is false. Result [band][list]: the primitives that may show in the band, in drawing
// order; those off the frame or on frozen layers are in none. Empty for views that cannot be
// sorted so (perspective): every band then draws everything.
std::vector<std::vector<std::vector<std::uint32_t>>> gsSortIntoBands(const OdGsView& view, const QPointF& origin,
                                                                     const std::vector<int>& edges, bool rows,
                                                                     const QRectF& frame);

#pragma once

#include <QPainter>

#include "kit/base/OdAciPalette.h"
#include "kit/gs/OdGsView.h"

// Draws one view into a painter whose coordinates are device pixels shifted by `origin` (the
// frame's top-left device point). Primitives are clipped to a guard band around the frame, so
// extreme zoom never overflows the painter's fixed-point coordinates.
void gsRenderView(QPainter& painter, const OdGsView& view, const ODCOLORREF* palette, const QPointF& origin,
                  const QRectF& frame);

#pragma once

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>

#include "kit/gs/GsDisplayList.h"

// Fills a glyph placed on the device at `origin` with axes `u` and `v` (device units per font
// unit). Glyphs under about a pixel high become a short stroke along their baseline; what lies
// outside `guard` is not drawn.
// A glyph too small to read, as the short stroke along its baseline that stands for it; false
// when the glyph is drawn as its shape.
bool gsGlyphAsStroke(const GsGlyph& glyph, const QPointF& origin, const QPointF& u, const QPointF& v, QPointF& from,
                     QPointF& to);
void gsFillGlyph(QPainter& painter, const GsGlyph& glyph, const QPointF& origin, const QPointF& u, const QPointF& v,
                 const QColor& color, const QRectF& guard);

#include "kit/gs/GsRenderGlyphs.h"

#include <cmath>

#include <QPainterPath>
#include <QTransform>

bool gsGlyphAsStroke(const GsGlyph& glyph, const QPointF& origin, const QPointF& u, const QPointF& v, QPointF& from,
                     QPointF& to) {
  const QTransform t(u.x(), u.y(), v.x(), v.y(), origin.x(), origin.y());
  if (!t.isInvertible()) return false;
  const double height = std::hypot(v.x(), v.y()) * (glyph.y1 - glyph.y0);
  const double width = std::hypot(u.x(), u.y()) * (glyph.x1 - glyph.x0);
  if (!(height < 1.5 && width < 3)) return false;
  // Unreadable at this size: a stroke where the glyph's ink is keeps the text's grey.
  const double ym = (glyph.y0 + glyph.y1) / 2;
  from = t.map(QPointF(glyph.x0, ym));
  to = t.map(QPointF(glyph.x1, ym));
  return true;
}

void gsFillGlyph(QPainter& painter, const GsGlyph& glyph, const QPointF& origin, const QPointF& u, const QPointF& v,
                 const QColor& color, const QRectF& guard) {
  const QTransform t(u.x(), u.y(), v.x(), v.y(), origin.x(), origin.y());
  if (!t.isInvertible()) return;  // seen edge-on
  if (QPointF from, to; gsGlyphAsStroke(glyph, origin, u, v, from, to)) {
    painter.setPen(QPen(color, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(from, to);
    return;
  }
  QPainterPath path = t.map(glyph.path);
  // Zoomed far in: only the part near the device is handed to the rasterizer, whose fixed-point
  // coordinates would overflow.
  const QRectF reach = guard.adjusted(-1e5, -1e5, 1e5, 1e5);
  if (!reach.contains(path.controlPointRect())) {
    QPainterPath frame;
    frame.addRect(guard);
    path = path.intersected(frame);
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawPath(path);
}

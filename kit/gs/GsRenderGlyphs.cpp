#include "kit/gs/GsRenderGlyphs.h"

#include <cmath>

#include <QPainterPath>
#include <QTransform>

namespace {
// Whether std::hypot(x, y) * k < limit: squares decide the clear cases of ordinary sizes, the
// library call those within rounding of the limit and any that could overflow or underflow.
bool shorterThan(double x, double y, double k, double limit) {
  const double a = x * x + y * y, b = k * k, lim = limit * limit;
  if (a >= 1e-100 && a <= 1e100 && b >= 1e-100 && b <= 1e100) {
    if (a * b < lim * (1 - 1e-9)) return true;
    if (a * b > lim * (1 + 1e-9)) return false;
  }
  return std::hypot(x, y) * k < limit;
}
}  // namespace

bool gsGlyphAsStroke(const GsGlyph& glyph, const QPointF& origin, const QPointF& u, const QPointF& v, QPointF& from,
                     QPointF& to) {
  const QTransform t(u.x(), u.y(), v.x(), v.y(), origin.x(), origin.y());
  if (!t.isInvertible()) return false;
  if (!(shorterThan(v.x(), v.y(), glyph.y1 - glyph.y0, 1.5) && shorterThan(u.x(), u.y(), glyph.x1 - glyph.x0, 3)))
    return false;
  // Unreadable at this size: a stroke where the glyph's ink is keeps the text's grey.
  const double ym = (glyph.y0 + glyph.y1) / 2;
  from = QPointF(u.x() * glyph.x0 + v.x() * ym + origin.x(), u.y() * glyph.x0 + v.y() * ym + origin.y());
  to = QPointF(u.x() * glyph.x1 + v.x() * ym + origin.x(), u.y() * glyph.x1 + v.y() * ym + origin.y());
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

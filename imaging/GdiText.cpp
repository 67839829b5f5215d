/*
 * Draws one metafile text record through the painter. The reference point and any box are mapped
 * to target space. The font height is scaled by the transform's vertical scale, and the string is
 * drawn at the mapped point, rotated by the escapement. Alignment, background fill, and the ETO
 * opaque and clip options follow the device context.
 */
#include "imaging/GdiPlayback.h"

#include <QFontMetricsF>
#include <QGuiApplication>

#include <cmath>

namespace imaging {
namespace {

// The rectangle's four corners under t, so a rotated or sheared logical box becomes the matching
// quadrilateral.
QPainterPath boxPath(const QTransform& t, QRectF r) {
  QPainterPath p;
  p.addPolygon(t.map(QPolygonF(r.normalized())));
  p.closeSubpath();
  return p;
}

}  // namespace

void GdiPlayback::text(QPointF ref, const QString& s, const std::vector<double>& dx, const QRectF* rect,
                       uint32_t options) {
  // Fonts need a GUI application; without one (command-line tools) text is left out.
  if (m_recording || !QGuiApplication::instance()) return;
  const bool updateCp = m_dc.textAlign & 1;
  if (updateCp) ref = m_dc.current;
  const QTransform t = logicalToTarget();
  // The length one logical unit takes along x and along y; for example, m11=0.6 and m12=0.8 give
  // sx=1.
  const double sx = std::hypot(t.m11(), t.m12()), sy = std::hypot(t.m21(), t.m22());
  m_painter.save();
  applyClip();
  // Points from t are already in target space, so the painter drops back to the base transform.
  m_painter.setWorldTransform(m_base);
  if (rect) {
    const QPainterPath box = boxPath(t, *rect);
    if (options & 2) m_painter.fillPath(box, m_dc.bkColour);
    if (options & 4) m_painter.setClipPath(box, m_painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  }
  // Height in target pixels; a zero font height takes 13 pixels instead.
  double h = std::fabs(m_dc.font.fontHeight) * sy;
  if (m_dc.font.fontHeight == 0) h = 13;
  if (!(h >= 0.5 && h <= 4000) || s.isEmpty()) {  // also refuses a size made of infinities
    m_painter.restore();
    return;
  }
  QFont f(m_dc.font.face.isEmpty() ? QStringLiteral("Sans Serif") : m_dc.font.face);
  f.setPixelSize(std::max(1, int(std::lround(h))));
  if (m_dc.font.fontHeight > 0) {
    // A positive height is the cell height, leading included.
    const double cell = QFontMetricsF(f).height();
    // Shrinks the size so the font's full height equals h; for example, h=20 with a cell of 25
    // gives a pixel size of 16.
    if (cell > 0) f.setPixelSize(std::max(1, int(std::lround(h * h / cell))));
  }
  // The weight is rounded down to tens and kept within 100..900, so 0 becomes 100 and 1000 becomes
  // 900.
  f.setWeight(QFont::Weight(std::clamp(m_dc.font.weight / 10 * 10, 100, 900)));
  f.setItalic(m_dc.font.italic);
  f.setUnderline(m_dc.font.underline);
  f.setStrikeOut(m_dc.font.strikeOut);
  const QFontMetricsF fm(f);
  double width = 0;
  if (!dx.empty())
    for (double d : dx) width += d * sx;
  else
    width = fm.horizontalAdvance(s);

  // Horizontal 2 is right and 6 is centre, otherwise left. Vertical 0 is top and 8 is bottom,
  // otherwise baseline. x0 and y0 place the baseline origin relative to the point.
  const uint32_t h_align = m_dc.textAlign & 6, v_align = m_dc.textAlign & 24;
  const double x0 = h_align == 2 ? -width : h_align == 6 ? -width / 2 : 0;
  const double y0 = v_align == 0 ? fm.ascent() : v_align == 8 ? -fm.descent() : 0;
  m_painter.translate(t.map(ref));
  m_painter.rotate(-m_dc.font.escapement / 10.0);
  // Opaque mode paints the text box unless the opaque option has already filled the given
  // rectangle.
  if (m_dc.bkMode == 2 && !(rect && (options & 2)))
    m_painter.fillRect(QRectF(x0, y0 - fm.ascent(), width, fm.ascent() + fm.descent()), m_dc.bkColour);
  m_painter.setFont(f);
  m_painter.setPen(m_dc.textColour);
  if (dx.empty()) {
    m_painter.drawText(QPointF(x0, y0), s);
  } else {
    double x = x0;
    // With advances, each character is placed on its own; a surrogate pair is drawn whole and
    // moves by the entry at its first unit.
    for (qsizetype i = 0; i < s.size(); ++i) {
      const bool pair = s[i].isHighSurrogate() && i + 1 < s.size();
      m_painter.drawText(QPointF(x, y0), s.mid(i, pair ? 2 : 1));
      if (size_t(i) < dx.size()) x += dx[size_t(i)] * sx;
      if (pair) ++i;
    }
  }
  m_painter.restore();
  // The width goes back to logical units; for example, 60 pixels at sx=2 moves the current
  // position 30 units.
  if (updateCp && sx > 0) m_dc.current = ref + QPointF(width / sx, 0);
}

}  // namespace imaging

#include <cmath>

#include <QPainter>

#include "kit/gs/OdGsDevice.h"
#include "kit/gs/OdGsDeviceFrameState.h"

namespace {

// Where `to` puts the world point that `from` puts on the device point `at` (of all the points
// `from` puts there, the one nearest the world origin: the depth makes no difference to either).
bool landsOn(const OdGeMatrix3d& from, const QPointF& at, const OdGeMatrix3d& to, QPointF& out) {
  const auto& m = from.entry;
  // Least-norm world point w with rows 0 and 1 of `from` taking it to `at`.
  const double a = m[0][0] * m[0][0] + m[0][1] * m[0][1] + m[0][2] * m[0][2];
  const double b = m[0][0] * m[1][0] + m[0][1] * m[1][1] + m[0][2] * m[1][2];
  const double d = m[1][0] * m[1][0] + m[1][1] * m[1][1] + m[1][2] * m[1][2];
  const double det = a * d - b * b;
  if (!(std::fabs(det) > 0) || !std::isfinite(det)) return false;
  const double px = at.x() - m[0][3], py = at.y() - m[1][3];
  const double u = (d * px - b * py) / det, v = (a * py - b * px) / det;
  const OdGePoint3d w(m[0][0] * u + m[1][0] * v, m[0][1] * u + m[1][1] * v, m[0][2] * u + m[1][2] * v);
  const OdGePoint3d p = to.transform(w);
  out = QPointF(p.x, p.y);
  return std::isfinite(p.x) && std::isfinite(p.y);
}

double rowsNorm(const OdGeMatrix3d& m) {
  double n = 0;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) n += m.entry[r][c] * m.entry[r][c];
  return std::sqrt(n / 2);
}

}  // namespace

bool OdGsDevice::showStandIn(const std::shared_ptr<PanState>& last, const PanState& now, const QPointF& origin) {
  const bool first = m_standInBase.isNull();
  const std::shared_ptr<PanState> base = first ? last : m_standInState;
  // A finer list that came meanwhile draws the same things: the lists may differ, nothing else.
  if (!base || now.views.empty() || !now.sameBesidesPlace(*base, false) || m_frame.isNull()) return false;
  // A perspective picture does not scale about a point as its camera moves.
  for (const PanState::View& v : now.views)
    if (v.perspective) return false;
  // Every view must have been scaled by one factor and moved as one: a zoom about a point, the
  // sheet of a layout and the viewports on it alike. Viewports stand on whole pixels, so their
  // views may differ from the sheet's by a pixel's rounding.
  const double na = rowsNorm(base->views.front().matrix), nb = rowsNorm(now.views.front().matrix);
  const double s = nb / na;
  if (!(na > 0) || !std::isfinite(s) || s < 1.0 / 1024 || s > 1024) return false;
  const auto& a0 = base->views.front().matrix.entry;
  const auto& b0 = now.views.front().matrix.entry;
  const double tx = b0[0][3] - s * a0[0][3], ty = b0[1][3] - s * a0[1][3];
  for (std::size_t i = 0; i < now.views.size(); ++i) {
    const OdGeMatrix3d& a = base->views[i].matrix;
    const OdGeMatrix3d& b = now.views[i].matrix;
    const double tolerance = i == 0 ? 1e-9 : 0.02;
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c)
        if (!(std::fabs(b.entry[r][c] - s * a.entry[r][c]) <= tolerance * nb)) return false;
    const QRectF vp = base->views[i].viewport;
    const QPointF centre =
        vp.isEmpty() ? QPointF(origin.x() + m_frame.width() / 2.0, origin.y() + m_frame.height() / 2.0) : vp.center();
    QPointF moved;
    if (!landsOn(a, centre, b, moved)) return false;
    if (std::hypot(moved.x() - (s * centre.x() + tx), moved.y() - (s * centre.y() + ty)) > 2) return false;
  }
  if (first) {
    m_standInBase = m_frame;
    m_standInState = base;
    m_frame = QImage(m_standInBase.size(), QImage::Format_RGB32);
    if (m_frame.isNull()) {
      m_frame = std::move(m_standInBase);
      m_standInState.reset();
      return false;
    }
  }
  m_frame.fill(QColor(int(ODGETRED(m_background)), int(ODGETGREEN(m_background)), int(ODGETBLUE(m_background))));
  QPainter p(&m_frame);
  // Frame pixels are device pixels less the origin: d' = s d + t becomes f' = s f + (s - 1) o + t.
  p.setTransform(QTransform(s, 0, 0, s, (s - 1) * origin.x() + tx, (s - 1) * origin.y() + ty));
  // Pixels blown up stay sharp blocks; shrunk ones are averaged, so thin lines do not vanish.
  p.setRenderHint(QPainter::SmoothPixmapTransform, s < 1);
  p.drawImage(QPointF(0, 0), m_standInBase);
  return true;
}

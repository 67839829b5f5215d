#include "kit/gs/GsLineGrid.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Cut {
  double t;
  QPointF at;
};

}  // namespace

bool gsClipRange(const QPointF& a, const QPointF& b, const QRectF& r, double& t0, double& t1) {
  t0 = 0, t1 = 1;
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

void gsCutOnGrid(const QPointF& a, const QPointF& b, const GsLineGrid& grid, QList<QLineF>& out) {
  if (!(std::isfinite(a.x()) && std::isfinite(a.y()) && std::isfinite(b.x()) && std::isfinite(b.y()))) return;
  if (!(grid.cell > 0)) {
    out.append(QLineF(a, b));
    return;
  }
  double t0 = 0, t1 = 1;
  if (!gsClipRange(a, b, grid.window, t0, t1)) return;
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  std::vector<Cut> cuts{{0, a}, {1, b}};
  // Grid lines over the part inside the window and one cell beyond it each way: that holds the
  // cuts just outside the window, so the first and last pieces are whole.
  for (int axis = 0; axis < 2; ++axis) {
    const double from = axis == 0 ? a.x() : a.y(), d = axis == 0 ? dx : dy;
    if (d == 0) continue;
    const double lo = std::min(from + t0 * d, from + t1 * d), hi = std::max(from + t0 * d, from + t1 * d);
    const long k0 = long(std::floor(lo / grid.cell)) - 1, k1 = long(std::ceil(hi / grid.cell)) + 1;
    for (long k = k0; k <= k1; ++k) {
      const double g = double(k) * grid.cell;
      const double t = (g - from) / d;
      if (!(t > 0 && t < 1)) continue;
      // The point from the whole segment alone, never from the window.
      cuts.push_back({t, axis == 0 ? QPointF(g, a.y() + t * dy) : QPointF(a.x() + t * dx, g)});
    }
  }
  // Stable: where a line passes a grid corner, the x cut comes first in every window.
  std::stable_sort(cuts.begin(), cuts.end(), [](const Cut& l, const Cut& r) { return l.t < r.t; });
  for (std::size_t i = 1; i < cuts.size(); ++i) {
    if (cuts[i].t == cuts[i - 1].t) continue;
    if (cuts[i].t < t0 || cuts[i - 1].t > t1) continue;
    out.append(QLineF(cuts[i - 1].at, cuts[i].at));
  }
}

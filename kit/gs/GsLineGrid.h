#pragma once

#include <QLineF>
#include <QList>
#include <QRectF>

// Qt's thin-line rasteriser works out a line's pixels from where the line enters and leaves the
// target image, so one line drawn into two different images (tiles of one page) may step at other
// places. Cut on a grid fixed on the whole output, with every piece inside its image, a line
// gives the same pixels in any image.
struct GsLineGrid {
  double cell = 64;  // pieces span at most one cell each way
  QRectF window;     // the output's part the target image holds (device pixels)
};

// The pieces of segment a-b between the grid lines x = k * cell and y = k * cell it crosses, in
// order from a; only those that reach the window. A piece is the same whatever the window.
void gsCutOnGrid(const QPointF& a, const QPointF& b, const GsLineGrid& grid, QList<QLineF>& out);

// The parameter range [t0, t1] of segment a-b that lies inside r (Liang-Barsky); false when the
// segment misses r.
bool gsClipRange(const QPointF& a, const QPointF& b, const QRectF& r, double& t0, double& t1);

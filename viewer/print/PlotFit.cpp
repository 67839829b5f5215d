#include "viewer/print/PlotFit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

long PlotTrunc(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<long>(std::clamp(v, -1e9, 1e9));
}

namespace {

struct Margins {
  double left, right, top, bottom, offsetX, offsetY;
};

// The layout's margins and plot origin belong to the paper; the plot frame is the paper turned
// clockwise once for each counter-clockwise quarter of the plot. Turning once: the paper's left
// edge becomes the top, its top the right, its right the bottom and its bottom the left. The
// origin is given as the page setup shows it: x and y trade places on a quarter turn.
Margins frameMargins(const PlotFitInput& in, int rotation) {
  Margins m{in.marginLeft, in.marginRight, in.marginTop, in.marginBottom, in.offsetX, in.offsetY};
  for (int i = 0; i < rotation; ++i) m = {m.bottom, m.top, m.left, m.right, m.offsetY, m.offsetX};
  return m;
}

// One quarter turn of the page (the plot turns counter-clockwise on it): the frame is the page
// height wide, and a frame point (u, v) lies on the page at (v, H - u). Physical pixels.
PrinterMetrics turnOnce(const PrinterMetrics& p) {
  PrinterMetrics f;
  f.physicalWidth = p.physicalHeight;
  f.physicalHeight = p.physicalWidth;
  f.physicalOffsetX = p.physicalHeight - p.physicalOffsetY - p.printableHeight;
  f.physicalOffsetY = p.physicalOffsetX;
  f.printableWidth = p.printableHeight;
  f.printableHeight = p.printableWidth;
  f.pixelsPerInchX = p.pixelsPerInchY;
  f.pixelsPerInchY = p.pixelsPerInchX;
  return f;
}

PlotAffine compose(const PlotAffine& a, const PlotAffine& b) {  // a after b
  PlotAffine r;
  r.m11 = a.m11 * b.m11 + a.m21 * b.m12;
  r.m12 = a.m12 * b.m11 + a.m22 * b.m12;
  r.m21 = a.m11 * b.m21 + a.m21 * b.m22;
  r.m22 = a.m12 * b.m21 + a.m22 * b.m22;
  r.dx = a.m11 * b.dx + a.m21 * b.dy + a.dx;
  r.dy = a.m12 * b.dx + a.m22 * b.dy + a.dy;
  return r;
}

PlotAffine translation(double x, double y) {
  PlotAffine t;
  t.dx = x, t.dy = y;
  return t;
}

// The page's metrics turned by q quarters, and the map from the frame's painter coordinates
// (origin on its printable corner) to the page's.
PrinterMetrics turnPage(const PrinterMetrics& page, int q, PlotAffine& pageFromFrame) {
  PrinterMetrics m = page;
  PlotAffine physical;  // frame physical -> page physical
  for (int i = 0; i < q; ++i) {
    PlotAffine one;
    one.m11 = 0, one.m12 = -1, one.m21 = 1, one.m22 = 0, one.dx = 0, one.dy = m.physicalHeight;
    physical = compose(physical, one);
    m = turnOnce(m);
  }
  pageFromFrame = compose(translation(-page.physicalOffsetX, -page.physicalOffsetY),
                          compose(physical, translation(m.physicalOffsetX, m.physicalOffsetY)));
  return m;
}

PlotRect mapRect(const PlotAffine& a, const PlotRect& r) {
  const double x0 = a.mapX(double(r.left), double(r.top)), y0 = a.mapY(double(r.left), double(r.top));
  const double x1 = a.mapX(double(r.right), double(r.bottom)), y1 = a.mapY(double(r.right), double(r.bottom));
  return {PlotTrunc(std::min(x0, x1)), PlotTrunc(std::min(y0, y1)), PlotTrunc(std::max(x0, x1)),
          PlotTrunc(std::max(y0, y1))};
}

PlotAffine inverse(const PlotAffine& a) {
  const double det = a.m11 * a.m22 - a.m21 * a.m12;
  PlotAffine r;
  if (det == 0) return r;
  r.m11 = a.m22 / det, r.m21 = -a.m21 / det, r.m12 = -a.m12 / det, r.m22 = a.m11 / det;
  r.dx = -(r.m11 * a.dx + r.m21 * a.dy);
  r.dy = -(r.m12 * a.dx + r.m22 * a.dy);
  return r;
}

// The rotation part of a matrix (its translation dropped).
OdGeMatrix3d withoutTranslation(OdGeMatrix3d m) {
  m.entry[0][3] = m.entry[1][3] = m.entry[2][3] = 0;
  return m;
}

OdGePoint3d projectOntoPlane(const OdGePoint3d& p, const OdGePoint3d& origin, const OdGeVector3d& normal) {
  OdGeVector3d n = normal.normal();
  if (n.isZeroLength()) return p;
  const double d = (p - origin).dotProduct(n);
  return p - n * d;
}

}  // namespace

int PlotPageTurn(const PrinterMetrics& page, double paperWidth, double paperHeight) {
  if (!(paperWidth > 0) || !(paperHeight > 0) || paperWidth == paperHeight) return 0;
  if (!(page.physicalWidth > 0) || !(page.physicalHeight > 0) || page.physicalWidth == page.physicalHeight) return 0;
  return (paperWidth > paperHeight) != (page.physicalWidth > page.physicalHeight) ? 1 : 0;
}

PlotFitResult ComputePlotFit(const PlotFitInput& in) {
  PlotFitResult out;
  const int rotation = in.rotation >= 0 && in.rotation <= 3 ? in.rotation : 0;
  out.quarterTurns = ((rotation - in.pageTurn) % 4 + 4) % 4;
  const PrinterMetrics pm = turnPage(in.printer, out.quarterTurns, out.pageFromFrame);
  out.frame = pm;
  const double kx = pm.kx() > 0 ? pm.kx() : 1, ky = pm.ky() > 0 ? pm.ky() : 1;

  Margins m = frameMargins(in, rotation);
  double s = in.scale > 0 && std::isfinite(in.scale) ? in.scale : 1;
  bool scaleToFit = in.scaleToFit, centred = in.centred;
  double imageX = in.imageOriginX, imageY = in.imageOriginY;

  // The margins never reach into the unprintable edges: a plot scaled to fit must land wholly
  // where the printer puts ink. The layout's own area keeps its origin, so only its left and
  // top margins are held back.
  m.left = std::max(m.left, pm.physicalOffsetX / kx);
  m.top = std::max(m.top, pm.physicalOffsetY / ky);
  if (in.plotType != 5 && pm.printableWidth > 0 && pm.printableHeight > 0) {
    m.right = std::max(m.right, std::max(0.0, pm.physicalWidth - pm.physicalOffsetX - pm.printableWidth) / kx);
    m.bottom = std::max(m.bottom, std::max(0.0, pm.physicalHeight - pm.physicalOffsetY - pm.printableHeight) / ky);
  }
  double L = m.left - pm.physicalOffsetX / kx;
  double R = pm.physicalWidth / kx - pm.physicalOffsetX / kx - m.right;
  double T = m.top - pm.physicalOffsetY / ky;
  double B = pm.physicalHeight / ky - pm.physicalOffsetY / ky - m.bottom;
  const double left = m.left * kx, right = m.right * kx, top = m.top * ky, bottom = m.bottom * ky;

  PlotRect P;
  double xs = 1, ys = 1;
  if (!in.hasClipBox) {
    P = {PlotTrunc(left - pm.physicalOffsetX), PlotTrunc(top - pm.physicalOffsetY),
         PlotTrunc(pm.physicalWidth - pm.physicalOffsetX - right),
         PlotTrunc(pm.physicalHeight - pm.physicalOffsetY - bottom)};
  } else {
    const PlotRect G = mapRect(inverse(out.pageFromFrame), in.clipBox);
    ys = pm.printableHeight > 0 ? double(G.bottom - G.top) / pm.printableHeight : 1;
    xs = pm.printableWidth > 0 ? double(G.right - G.left) / pm.printableWidth : 1;
    P.left = G.left + PlotTrunc((left - pm.physicalOffsetX) * xs);
    P.bottom = G.bottom - PlotTrunc((bottom - pm.bottomStrip()) * ys);
    P.top = P.bottom - PlotTrunc((pm.physicalHeight - top - bottom) * ys);
    P.right = P.left + PlotTrunc((pm.physicalWidth - left - right) * xs);
  }
  PlotRect Q = P;

  // The view to plot.
  const PlotViewData& v = in.view;
  const OdGePoint3d centre = v.target, oldTarget = v.target;
  OdGePoint3d target = v.target;
  double fW = v.fieldWidth, fH = v.fieldHeight;
  const bool plan = v.direction.normal().isEqualTo(OdGeVector3d::kZAxis);
  double xmin = in.windowXMin, ymin = in.windowYMin, xmax = in.windowXMax, ymax = in.windowYMax;
  bool window = in.plotType == 4;
  if (in.plotType == 2 && plan) {
    xmin = in.limMinX, ymin = in.limMinY, xmax = in.limMaxX, ymax = in.limMaxY;
    window = true;
  }
  if (window) {
    fW = xmax - xmin;
    fH = ymax - ymin;
    // Window corners are display coordinates: about the view's own target, not about its centre.
    target = withoutTranslation(v.eyeToWorld).transform(OdGePoint3d((xmin + xmax) / 2, (ymin + ymax) / 2, 0)) +
             v.viewTarget.asVector() - (centre - oldTarget);
  } else if (in.plotType == 1 || in.plotType == 2) {
    if (v.hasExtents && v.extents.isValidExtents()) {
      OdGeExtents3d e = v.extents;
      e.transformBy(v.eyeToWorld);
      target = OdGePoint3d((e.minPoint().x + e.maxPoint().x) / 2, (e.minPoint().y + e.maxPoint().y) / 2,
                           (e.minPoint().z + e.maxPoint().z) / 2);
      e.transformBy(v.worldToEye);
      fW = std::fabs(e.maxPoint().x - e.minPoint().x);
      fH = std::fabs(e.maxPoint().y - e.minPoint().y);
    }
  } else if (in.plotType == 0 || in.plotType == 3) {
    target = centre;
  } else if (in.plotType == 5) {
    fW = (R - L) / s;
    fH = (B - T) / s;
    target = OdGePoint3d(fW / 2 - imageX - m.offsetX / s, fH / 2 - imageY - m.offsetY / s, 0);
    if (!in.metric) {
      target.x /= 25.4;
      target.y /= 25.4;
      fW /= 25.4;
      fH /= 25.4;
    }
    imageX = imageY = 0;
    m.offsetX = m.offsetY = 0;
    scaleToFit = centred = false;
  }
  if (in.plotType != 3) target = projectOntoPlane(target, oldTarget, v.direction);
  if (!(fW > 0) || !std::isfinite(fW)) fW = 1;
  if (!(fH > 0) || !std::isfinite(fH)) fH = 1;
  out.target = target;
  out.position = target + v.direction;
  out.upVector = v.upVector;
  out.fieldWidth = fW;
  out.fieldHeight = fH;
  out.perspective = v.perspective;

  const double wmm = in.metric ? fW : fW * 25.4, hmm = in.metric ? fH : fH * 25.4;
  if (scaleToFit) s = std::min((R - L) / wmm, (B - T) / hmm);
  if (centred) {
    m.offsetX = ((R - L) - wmm * s) / 2;
    m.offsetY = ((B - T) - hmm * s) / 2;
  }
  R = L + wmm * s;
  T = B - hmm * s;

  if (in.plotType != 5) {
    Q.right = PlotTrunc((R - L) * xs * kx + Q.left);
    Q.top = PlotTrunc(Q.bottom - (B - T) * ys * ky);
    const long dx = PlotTrunc(xs * m.offsetX * kx), dy = PlotTrunc(-(ys * m.offsetY * ky));
    Q = {Q.left + dx, Q.top + dy, Q.right + dx, Q.bottom + dy};
  }

  out.printable = P;
  out.plot = Q;

  const long xL = PlotTrunc((L + m.offsetX) * kx), xR = PlotTrunc((R + m.offsetX) * kx);
  const long yT = PlotTrunc((T - m.offsetY) * ky), yB = PlotTrunc((B - m.offsetY) * ky);
  out.deviceRect = OdGsDCRect(OdGsDCPoint{xL, yB}, OdGsDCPoint{xR, yT});
  // The plot rectangle and the device rectangle are the same area truncated apart: the clip takes
  // both, so that no edge row or column of the plot is cut off.
  const PlotRect D{std::min(xL, xR), std::min(yT, yB), std::max(xL, xR), std::max(yT, yB)};
  // (A clip box of its own measures the plot rectangle in other pixels.)
  const PlotRect plotArea = in.hasClipBox ? Q
                                          : PlotRect{std::min(Q.left, D.left), std::min(Q.top, D.top),
                                                     std::max(Q.right, D.right), std::max(Q.bottom, D.bottom)};
  out.clip = {std::max(P.left, plotArea.left), std::max(P.top, plotArea.top), std::min(P.right, plotArea.right),
              std::min(P.bottom, plotArea.bottom)};
  if (out.clip.right < out.clip.left || out.clip.bottom < out.clip.top) out.clip = {};
  // A box plotted edge to edge (extents, limits, a window) has lines on its very edges: the view
  // takes half a pixel more on each side, so they fall on the first and last pixels of the device
  // rectangle instead of just past the last.
  if (in.plotType == 1 || in.plotType == 2 || in.plotType == 4) {
    const long w = std::labs(xR - xL), h = std::labs(yB - yT);
    if (w > 1) out.fieldWidth *= double(w) / double(w - 1);
    if (h > 1) out.fieldHeight *= double(h) / double(h - 1);
  }
  out.L = L, out.R = R, out.T = T, out.B = B;
  out.offsetX = m.offsetX, out.offsetY = m.offsetY, out.scale = s;
  out.xs = xs, out.ys = ys;
  return out;
}

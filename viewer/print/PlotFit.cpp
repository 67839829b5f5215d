#include "viewer/print/PlotFit.h"

#include <algorithm>
#include <cmath>
#include <utility>

long PlotTrunc(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<long>(std::clamp(v, -1e9, 1e9));
}

namespace {

struct Margins {
  double left, right, top, bottom, offsetX, offsetY;
  PlotOrientation orientation = PlotOrientation::kNone;
};

Margins rotateMargins(const PlotFitInput& in) {
  Margins m{in.marginLeft, in.marginRight, in.marginTop, in.marginBottom, in.offsetX, in.offsetY};
  const Margins o = m;
  if (in.preview) {
    switch (in.rotation) {
      case 1: m = {o.top, o.bottom, o.right, o.left, o.offsetY, o.offsetX}; break;
      case 2: m = {o.right, o.left, o.bottom, o.top, o.offsetX, o.offsetY}; break;
      case 3: m = {o.bottom, o.top, o.left, o.right, o.offsetY, o.offsetX}; break;
      default: break;
    }
    return m;
  }
  int r = in.rotation;
  if ((r == 1 || r == 3) && in.printerLandscapeAngle == 270) r = 4 - r;
  switch (r) {
    case 0: m.orientation = PlotOrientation::kRotate0; break;
    case 1: m = {o.bottom, o.top, o.left, o.right, -o.offsetY, -o.offsetX, PlotOrientation::kRotate90}; break;
    case 2: m = {o.right, o.left, o.top, o.bottom, -o.offsetX, -o.offsetY, PlotOrientation::kRotate180}; break;
    case 3: m = {o.bottom, o.top, o.right, o.left, o.offsetY, o.offsetX, PlotOrientation::kRotate270}; break;
    default: break;
  }
  return m;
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

PlotFitResult ComputePlotFit(const PlotFitInput& in) {
  PlotFitResult out;
  const PrinterMetrics& pm = in.printer;
  const double kx = pm.kx() > 0 ? pm.kx() : 1, ky = pm.ky() > 0 ? pm.ky() : 1;

  Margins m = rotateMargins(in);
  out.orientation = m.orientation;
  out.rotated = m.orientation == PlotOrientation::kRotate90 || m.orientation == PlotOrientation::kRotate180;
  double s = in.scale > 0 && std::isfinite(in.scale) ? in.scale : 1;
  bool scaleToFit = in.scaleToFit, centred = in.centred;
  double imageX = in.imageOriginX, imageY = in.imageOriginY;

  // The margins never reach into the unprintable edge.
  m.left = std::max(m.left, pm.physicalOffsetX / kx);
  m.top = std::max(m.top, pm.physicalOffsetY / ky);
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
    const PlotRect& G = in.clipBox;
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
    // Window corners are display coordinates about the world origin, not about the view's centre.
    target = withoutTranslation(v.eyeToWorld).transform(OdGePoint3d((xmin + xmax) / 2, (ymin + ymax) / 2, 0)) -
             (centre - oldTarget);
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
    if (out.rotated) {
      m.offsetX = -m.offsetX;
      m.offsetY = -m.offsetY;
    }
  }
  if (out.rotated) {
    L = R - wmm * s;
    B = T + hmm * s;
  } else {
    R = L + wmm * s;
    T = B - hmm * s;
  }

  if (in.plotType != 5) {
    if (out.rotated) {
      Q.left = PlotTrunc(Q.right - (R - L) * xs * kx);
      Q.bottom = PlotTrunc((B - T) * ys * ky + Q.top);
    } else {
      Q.right = PlotTrunc((R - L) * xs * kx + Q.left);
      Q.top = PlotTrunc(Q.bottom - (B - T) * ys * ky);
    }
    const long dx = PlotTrunc(xs * m.offsetX * kx), dy = PlotTrunc(-(ys * m.offsetY * ky));
    Q = {Q.left + dx, Q.top + dy, Q.right + dx, Q.bottom + dy};
  }

  out.printable = P;
  out.plot = Q;
  out.clip = {std::max(P.left, Q.left), std::max(P.top, Q.top), std::min(P.right, Q.right),
              std::min(P.bottom, Q.bottom)};
  if (out.clip.right < out.clip.left || out.clip.bottom < out.clip.top) out.clip = {};

  const long xL = PlotTrunc((L + m.offsetX) * kx), xR = PlotTrunc((R + m.offsetX) * kx);
  const long yT = PlotTrunc((T - m.offsetY) * ky), yB = PlotTrunc((B - m.offsetY) * ky);
  out.deviceRect = out.rotated ? OdGsDCRect(OdGsDCPoint{xR, yT}, OdGsDCPoint{xL, yB})
                               : OdGsDCRect(OdGsDCPoint{xL, yB}, OdGsDCPoint{xR, yT});
  out.L = L, out.R = R, out.T = T, out.B = B;
  out.offsetX = m.offsetX, out.offsetY = m.offsetY, out.scale = s;
  out.xs = xs, out.ys = ys;
  return out;
}

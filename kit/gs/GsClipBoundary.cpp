/*
 * Turns a clipping entity into one closed outline of world x, y points. Polylines, circles,
 * ellipses and splines are tessellated to the given deviation. Where the entity has a plane
 * normal, the points are then mapped to world by that plane's matrix and flattened to x and y.
 * Consecutive repeats and a closing repeat are dropped. Any non-finite point, or fewer than three
 * distinct points, gives an empty result.
 */
#include "kit/gs/GsClipBoundary.h"

#include <algorithm>
#include <cmath>

#include "kit/db/OdDbCurves.h"
#include "kit/gs/GsFinite.h"
#include "kit/gs/GsTessellate.h"

namespace {
using gstess::kTwoPi;
// A clip outline of more points than this is a damaged entity rather than a viewport's frame.
constexpr std::size_t kMaxVertices = 100000;

// A chain of bulged vertices (OCS), closed back to its first vertex.
std::vector<OdGePoint3d> bulgedChain(const std::vector<OdGePoint3d>& pts, const std::vector<double>& bulges,
                                     double dev) {
  std::vector<OdGePoint3d> out;
  if (pts.size() < 2 || pts.size() > kMaxVertices) return out;
  out.push_back(pts[0]);
  // Each vertex adds the segment to its successor, and the last one wraps to pts[0]. Four vertices
  // therefore give four segments ending back at the start. The bulges vector must be at least as
  // long as pts.
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const double b = std::isfinite(bulges[i]) ? bulges[i] : 0.0;
    gstess::appendBulge(out, pts[i], pts[(i + 1) % pts.size()], b, dev);
  }
  return out;
}
}  // namespace

std::vector<OdGePoint2d> gsClipBoundaryOutline(const OdDbEntity& e, double dev) {
  // A zero, negative, NaN or infinite deviation falls back to 1e-3.
  if (!(dev > 0) || !std::isfinite(dev)) dev = 1e-3;
  std::vector<OdGePoint3d> pts;
  OdGeMatrix3d xform;
  switch (e.kind()) {
    case OdDbKind::kPolyline: {
      const auto& p = static_cast<const OdDbPolyline&>(e);
      std::vector<OdGePoint3d> v;
      std::vector<double> b;
      for (const auto& x : p.vertices) {
        v.emplace_back(x.point.x, x.point.y, 0);
        b.push_back(x.bulge);
      }
      pts = bulgedChain(v, b, dev);
      xform = OdGeMatrix3d::planeToWorld(p.normal);
      break;
    }
    case OdDbKind::k2dPolyline: {
      const auto& p = static_cast<const OdDb2dPolyline&>(e);
      const bool fitted = p.polyType != OdDb2dPolyline::kSimplePoly;
      std::vector<OdGePoint3d> v;
      std::vector<double> b;
      for (const auto& x : p.vertices) {
        // Vertices with flag bit 16 are always dropped. Those with bit 1 are also dropped unless
        // the polyline is fitted, so only the rest and their bulges form the chain.
        if (x.flags & 16) continue;
        if (!fitted && (x.flags & 1)) continue;
        v.emplace_back(x.point.x, x.point.y, 0);
        b.push_back(x.bulge);
      }
      pts = bulgedChain(v, b, dev);
      xform = OdGeMatrix3d::planeToWorld(p.normal);
      break;
    }
    case OdDbKind::kCircle: {
      const auto& c = static_cast<const OdDbCircle&>(e);
      if (!(c.radius > 0) || !std::isfinite(c.radius)) break;
      gstess::appendArc(pts, c.center, c.radius, 0, kTwoPi, dev);
      xform = OdGeMatrix3d::planeToWorld(c.normal);
      break;
    }
    case OdDbKind::kEllipse: {
      const auto& el = static_cast<const OdDbEllipse&>(e);
      if (el.majorAxis.isZeroLength() || !(el.radiusRatio > 0) || !std::isfinite(el.radiusRatio)) break;
      OdGeVector3d n = el.normal.isZeroLength() ? OdGeVector3d(0, 0, 1) : el.normal.normal();
      OdGeVector3d minor = n.crossProduct(el.majorAxis).normal() * (el.majorAxis.length() * el.radiusRatio);
      gstess::appendEllipse(pts, el.center, el.majorAxis, minor, 0, kTwoPi, dev);
      break;
    }
    case OdDbKind::kSpline: {
      const auto& s = static_cast<const OdDbSpline&>(e);
      // Samples are 16 per control point plus 16, capped: five control points give 96.
      int samples = int(std::min<std::size_t>(s.controlPoints.size() * 16 + 16, gstess::kMaxSegmentsPerCurve));
      // If NURBS evaluation fails, partial output is discarded and the fit points are interpolated
      // instead, when their count is within bounds.
      if (!gstess::appendNurbs(pts, s.degree, s.knots, s.controlPoints, s.weights, samples)) {
        pts.clear();
        if (s.fitPoints.size() >= 2 && s.fitPoints.size() <= kMaxVertices) gstess::appendThrough(pts, s.fitPoints, 16);
      }
      break;
    }
    default: break;
  }
  std::vector<OdGePoint2d> out;
  if (pts.size() < 3) return out;
  out.reserve(pts.size());
  for (const OdGePoint3d& p : pts) {
    OdGePoint3d w = xform.transform(p);
    if (!finite(w)) return {};
    // Only exact consecutive repeats in x and y are skipped, so near-duplicates stay.
    if (!out.empty() && out.back().x == w.x && out.back().y == w.y) continue;
    out.emplace_back(w.x, w.y);
  }
  // The closing repeat of the first point is removed, so each vertex of the closed chain appears
  // once.
  if (out.size() > 1 && out.front().x == out.back().x && out.front().y == out.back().y) out.pop_back();
  if (out.size() < 3) out.clear();
  return out;
}

/*
 * Turns lines, points, circles, arcs, ellipses, splines, rays and xlines into output geometry.
 * drawCurves switches on the entity's kind and rejects bad radii, angles or axes. It tessellates
 * through the gstess helpers at a chord deviation taken from the context transform, then hands the
 * points to emitPolyline. Points go through drawPointEntity, which reads PDMODE from the database.
 * Rays and xlines go straight to the output, and any other kind draws nothing.
 */
#include <algorithm>
#include <cmath>

#include "kit/db/OdDbCurves.h"
#include "kit/gs/GsTessellate.h"
#include "kit/gs/GsVectorizer.h"

namespace {
using gstess::kTwoPi;

// Gives the counter-clockwise sweep from a0 to a1 in (0, 2π]. fmod keeps the sign of a1 - a0, so a
// negative or near-zero result gets 2π added. For example, a0 = 3π/2 and a1 = π/2 give fmod = -π,
// which becomes π. Equal angles give a full turn.
double normalisedSweep(double a0, double a1) {
  double s = std::fmod(a1 - a0, kTwoPi);
  if (s <= 1e-12) s += kTwoPi;
  return s;
}
}  // namespace

void GsVectorizer::drawPointEntity(const OdGePoint3d& p, const Traits& t, const Context& ctx) {
  // The low three bits of PDMODE pick the mark, and modes 5 to 7 fall to a dot. Bit 32 adds a
  // circle and bit 64 adds a square, both of half-size h. For example, mode 35 draws an X plus a
  // circle.
  const int mode = m_db->getPDMODE();
  const double h = m_pointSize / 2;
  const OdGeMatrix3d& m = ctx.xform;
  switch (mode & 7) {
    case 0: m_out->addPoint(m.transform(p), t.attrs); break;
    // Mode 1 draws no mark, but the circle and square bits below still apply.
    case 1: break;
    case 2:
      emitPolyline({p + OdGeVector3d(-h, 0, 0), p + OdGeVector3d(h, 0, 0)}, m, t);
      emitPolyline({p + OdGeVector3d(0, -h, 0), p + OdGeVector3d(0, h, 0)}, m, t);
      break;
    case 3:
      emitPolyline({p + OdGeVector3d(-h, -h, 0), p + OdGeVector3d(h, h, 0)}, m, t);
      emitPolyline({p + OdGeVector3d(-h, h, 0), p + OdGeVector3d(h, -h, 0)}, m, t);
      break;
    // A tick of length h running up from the point.
    case 4: emitPolyline({p, p + OdGeVector3d(0, h, 0)}, m, t); break;
    default: m_out->addPoint(m.transform(p), t.attrs); break;
  }
  if (mode & 32) {
    std::vector<OdGePoint3d> c;
    gstess::appendArc(c, p, h, 0, kTwoPi, localDeviation(m));
    emitPolyline(std::move(c), m, t);
  }
  if (mode & 64)
    emitPolyline({p + OdGeVector3d(-h, -h, 0), p + OdGeVector3d(h, -h, 0), p + OdGeVector3d(h, h, 0),
                  p + OdGeVector3d(-h, h, 0)},
                 m, t, true);
}

void GsVectorizer::drawCurves(const OdDbEntity& e, const Traits& t, const Context& ctx) {
  const OdGeMatrix3d& m = ctx.xform;
  // Computed once from the context transform and also used for circles, arcs and ellipses, which
  // are emitted through a further plane matrix.
  const gstess::Chords dev = localDeviation(m);
  switch (e.kind()) {
    case OdDbKind::kLine: {
      const auto& l = static_cast<const OdDbLine&>(e);
      emitPolyline({l.startPoint, l.endPoint}, m, t);
      break;
    }
    case OdDbKind::kPoint: drawPointEntity(static_cast<const OdDbPoint&>(e).position, t, ctx); break;
    case OdDbKind::kCircle: {
      const auto& c = static_cast<const OdDbCircle&>(e);
      // Written as !(radius > 0) so that NaN radii are rejected as well as zero and negative ones.
      if (!(c.radius > 0) || !std::isfinite(c.radius)) break;
      std::vector<OdGePoint3d> pts;
      gstess::appendArc(pts, c.center, c.radius, 0, kTwoPi, dev);
      // The points are built in the circle's plane, and the plane-to-world matrix of its normal,
      // composed with the context transform, places them.
      emitPolyline(std::move(pts), m * OdGeMatrix3d::planeToWorld(c.normal), t);
      break;
    }
    case OdDbKind::kArc: {
      const auto& a = static_cast<const OdDbArc&>(e);
      if (!(a.radius > 0) || !std::isfinite(a.radius) || !std::isfinite(a.startAngle) || !std::isfinite(a.endAngle))
        break;
      std::vector<OdGePoint3d> pts;
      // For example, a start of 350° and an end of 10° sweep 20° counter-clockwise, not 340° back.
      gstess::appendArc(pts, a.center, a.radius, a.startAngle, normalisedSweep(a.startAngle, a.endAngle), dev);
      emitPolyline(std::move(pts), m * OdGeMatrix3d::planeToWorld(a.normal), t);
      break;
    }
    case OdDbKind::kEllipse: {
      const auto& el = static_cast<const OdDbEllipse&>(e);
      if (el.majorAxis.isZeroLength() || !std::isfinite(el.radiusRatio) || !std::isfinite(el.startParam) ||
          !std::isfinite(el.endParam))
        break;
      // A zero normal falls back to +Z. The minor axis is normal × major, scaled to the major
      // length times the ratio: major 10 and ratio 0.5 give a minor axis of 5.
      OdGeVector3d n = el.normal.isZeroLength() ? OdGeVector3d(0, 0, 1) : el.normal.normal();
      OdGeVector3d minor = n.crossProduct(el.majorAxis).normal() * (el.majorAxis.length() * el.radiusRatio);
      double sweep = el.endParam - el.startParam;
      // A sweep within 1e-9 of ±2π is kept as a full ellipse, because fmod of a value just over 2π
      // would leave a near-zero sliver.
      if (std::fabs(std::fabs(sweep) - kTwoPi) > 1e-9) sweep = normalisedSweep(el.startParam, el.endParam);
      std::vector<OdGePoint3d> pts;
      gstess::appendEllipse(pts, el.center, el.majorAxis, minor, el.startParam, el.startParam + sweep, dev);
      emitPolyline(std::move(pts), m, t);
      break;
    }
    case OdDbKind::kSpline: {
      const auto& s = static_cast<const OdDbSpline&>(e);
      std::vector<OdGePoint3d> pts;
      // A closer look samples finer, as for arcs.
      int samples = int(std::min<std::size_t>((s.controlPoints.size() * 16 + 16) << std::clamp(m_options.detail, 0, 8),
                                              gstess::kMaxSegmentsPerCurve));
      // The sample count is (control points × 16 + 16) shifted by the detail level, capped at
      // kMaxSegmentsPerCurve; 4 points at detail 1 give 160. If the NURBS fails, the curve is
      // drawn through the fit points instead.
      if (!gstess::appendNurbs(pts, s.degree, s.knots, s.controlPoints, s.weights, samples)) {
        pts.clear();
        if (s.fitPoints.size() >= 2)
          gstess::appendThrough(pts, s.fitPoints, 16 << std::clamp(m_options.detail, 0, 2));
        else
          pts = s.controlPoints;  // damaged knots: show the frame rather than nothing
      }
      emitPolyline(std::move(pts), m, t);
      break;
    }
    case OdDbKind::kXline:
    case OdDbKind::kRay: {
      // An xline runs both ways from its base point and a ray only one way; the flag tells addRay
      // which.
      const bool both = e.kind() == OdDbKind::kXline;
      const OdGePoint3d& b =
          both ? static_cast<const OdDbXline&>(e).basePoint : static_cast<const OdDbRay&>(e).basePoint;
      const OdGeVector3d& d = both ? static_cast<const OdDbXline&>(e).unitDir : static_cast<const OdDbRay&>(e).unitDir;
      m_out->addRay(m.transform(b), m.transform(d), both, t.attrs);
      break;
    }
    default: break;
  }
}

/*
 * Turns solids, traces, 3D faces, hatches, wipeouts, raster images, viewport frames and leaders
 * into display-list polygons and polylines. gsHatchLoop flattens one hatch boundary loop through
 * the gstess routines; drawAreas switches on the entity kind and emits each shape with the context
 * transform, and emitArrow adds leader arrowheads. The database supplies FILLMODE, dimension
 * styles, the wipeout frame setting and viewport clip entities.
 */
#include <algorithm>
#include <cmath>

#include "kit/db/OdDbDimension.h"
#include "kit/db/OdDbFaces.h"
#include "kit/db/OdDbDictionary.h"
#include "kit/db/OdDbHatch.h"
#include "kit/db/OdDbProxyEntity.h"
#include "kit/db/OdDbRasterImage.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/db/OdDbViewport.h"
#include "kit/gs/GsClipBoundary.h"
#include "kit/gs/GsTessellate.h"
#include "kit/gs/GsVectorizer.h"

#include "kit/gs/GsVectorizeText.h"

namespace {

// WIPEOUTVARIABLES' frame display of the drawing (0 when it keeps none).
int wipeoutFrameSetting(const OdDbDatabase* db) {
  // Walks the named objects dictionary to its wipeout-variables entry; a missing dictionary or
  // entry reads as 0, no frame.
  auto* nod = dynamic_cast<const OdDbDictionary*>(db->object(db->getNamedObjectsDictionaryId().getHandle()));
  if (!nod) return 0;
  auto* vars =
      dynamic_cast<const OdDbWipeoutVariables*>(db->object(nod->getAt(OdString("ACAD_WIPEOUT_VARS")).getHandle()));
  return vars ? vars->displayFrame : 0;
}

}  // namespace

// Polyline loops start with vertex 0 and append each bulged segment's end; closed loops wrap back
// to vertex 0. A closed square with zero bulges gives 5 points, the first repeated at the end.
std::vector<OdGePoint3d> gsHatchLoop(const OdDbHatch::Loop& loop, double z, const gstess::Chords& dev) {
  std::vector<OdGePoint3d> pts;
  if (loop.isPolyline()) {
    const auto& v = loop.polyline;
    if (v.empty()) return pts;
    pts.emplace_back(v[0].point.x, v[0].point.y, z);
    for (std::size_t i = 0; i < v.size(); ++i) {
      std::size_t j = i + 1;
      if (j == v.size()) {
        if (!loop.polylineClosed) break;
        j = 0;
      }
      gstess::appendBulge(pts, OdGePoint3d(v[i].point.x, v[i].point.y, z), OdGePoint3d(v[j].point.x, v[j].point.y, z),
                          v[i].bulge, dev);
    }
    return pts;
  }
  // Edges are appended in order without merging shared ends, so adjacent edges usually repeat a
  // point.
  for (const auto& e : loop.edges) {
    switch (e.type) {
      case OdDbHatch::Edge::kLine:
        pts.emplace_back(e.start.x, e.start.y, z);
        pts.emplace_back(e.end.x, e.end.y, z);
        break;
      case OdDbHatch::Edge::kCircArc: {
        // A clockwise edge stores its angles mirrored (360 - angle): it runs from -start
        // clockwise through the same span the stored angles give counter-clockwise.
        double sweep = e.endAngle - e.startAngle;
        // Equal angles mean a full circle; a negative difference wraps by a turn. Example: a
        // clockwise edge stored as 30° to 90° sweeps 60° and is drawn from −30° to −90°.
        if (sweep <= 0 && std::fabs(sweep) < 1e-12) sweep = 6.283185307179586;
        if (sweep < 0) sweep += 6.283185307179586;
        const double a0 = e.counterClockwise ? e.startAngle : -e.startAngle;
        if (!e.counterClockwise) sweep = -sweep;
        gstess::appendArc(pts, OdGePoint3d(e.center.x, e.center.y, z), e.radius, a0, sweep, dev);
        break;
      }
      case OdDbHatch::Edge::kEllipArc: {
        OdGeVector3d major(e.majorAxis.x, e.majorAxis.y, 0);
        // The minor axis is the major axis turned a quarter turn counter-clockwise and scaled by
        // the ratio.
        OdGeVector3d minor(-major.y * e.minorRatio, major.x * e.minorRatio, 0);
        double p0 = e.startAngle, p1 = e.endAngle;
        if (p1 <= p0) p1 += 6.283185307179586;
        std::vector<OdGePoint3d> arc;
        gstess::appendEllipse(arc, OdGePoint3d(e.center.x, e.center.y, z), major, minor, p0, p1, dev);
        if (!e.counterClockwise) {
          // Clockwise ellipse edges mirror the parameters about the major axis.
          for (auto& p : arc) {
            OdGeVector3d d = p - OdGePoint3d(e.center.x, e.center.y, z);
            // Negating the across-axis component reflects each point across the major axis,
            // keeping its distance along it.
            double along = d.dotProduct(major.normal()), across = d.dotProduct(minor.normal());
            p = OdGePoint3d(e.center.x, e.center.y, z) + major.normal() * along - minor.normal() * across;
          }
        }
        pts.insert(pts.end(), arc.begin(), arc.end());
        break;
      }
      case OdDbHatch::Edge::kSpline: {
        std::vector<OdGePoint3d> ctrl, fit;
        for (const auto& p : e.controlPoints) ctrl.emplace_back(p.x, p.y, z);
        for (const auto& p : e.fitPoints) fit.emplace_back(p.x, p.y, z);
        std::vector<OdGePoint3d> c;
        // Samples eight points per control point plus eight; invalid NURBS data falls back to a
        // Catmull-Rom curve through the fit points, or to the bare control polygon when fewer than
        // two fit points exist.
        if (!gstess::appendNurbs(c, e.degree, e.knots, ctrl, e.weights, int(ctrl.size()) * 8 + 8)) {
          c.clear();
          if (fit.size() >= 2)
            gstess::appendThrough(c, fit, 8);
          else
            c = ctrl;
        }
        pts.insert(pts.end(), c.begin(), c.end());
        break;
      }
    }
  }
  return pts;
}

void GsVectorizer::drawAreas(const OdDbEntity& e, const Traits& t, const Context& ctx) {
  const OdGeMatrix3d& m = ctx.xform;
  switch (e.kind()) {
    case OdDbKind::kSolid:
    case OdDbKind::kTrace: {
      const OdGePoint3d* p = e.kind() == OdDbKind::kSolid ? static_cast<const OdDbSolid&>(e).points
                                                          : static_cast<const OdDbTrace&>(e).points;
      const OdGeVector3d& n = e.kind() == OdDbKind::kSolid ? static_cast<const OdDbSolid&>(e).normal
                                                           : static_cast<const OdDbTrace&>(e).normal;
      // The file's corner order crosses the third and fourth corners.
      std::vector<OdGePoint3d> q{p[0], p[1], p[3], p[2]};
      // Equal third and fourth corners make a triangle.
      if (p[3].isEqualTo(p[2])) q.pop_back();
      // The corners lie in the plane of the entity's normal, so that plane's matrix is applied
      // before the context transform.
      OdGeMatrix3d x = m * OdGeMatrix3d::planeToWorld(n);
      if (m_db->getFILLMODE())
        emitPolygon(std::move(q), x, t);
      else
        emitPolyline(std::move(q), x, t, true);
      break;
    }
    case OdDbKind::kFace: {
      const auto& f = static_cast<const OdDbFace&>(e);
      for (int i = 0; i < 4; ++i) {
        // Each visible edge is drawn alone from corner i to i + 1, wrapping from corner 3 to 0;
        // zero-length edges, as in a three-corner face repeating its last point, are skipped.
        if (!f.isEdgeVisibleAt(i)) continue;
        const OdGePoint3d& a = f.points[i];
        const OdGePoint3d& b = f.points[(i + 1) % 4];
        if (!a.isEqualTo(b)) emitPolyline({a, b}, m, t);
      }
      break;
    }
    case OdDbKind::kHatch: drawHatch(static_cast<const OdDbHatch&>(e), t, ctx); break;
    case OdDbKind::kWipeout:
    case OdDbKind::kRasterImage: {
      const auto& r = static_cast<const OdDbRasterImage&>(e);
      std::vector<OdGePoint3d> frame;
      const double w = r.imageSize.x, hgt = r.imageSize.y;
      auto px = [&](double u, double v) { return r.origin + r.uVector * u + r.vVector * v; };
      // The frame follows the clip boundary while clipping is on (wipeouts always clip).
      const bool clipped = r.clipping || e.kind() == OdDbKind::kWipeout;
      // Image v counts up from the bottom, so clip y is flipped: with a height of 100, pixel row 0
      // maps to v = 99.5. Two clip points are opposite rectangle corners; without a usable clip
      // the frame spans the whole image.
      if (clipped && r.clipBoundary.size() >= 3) {
        // Pixel coordinates measured from the top-left pixel centre.
        for (const auto& c : r.clipBoundary) frame.push_back(px(c.x + 0.5, hgt - (c.y + 0.5)));
      } else if (clipped && r.clipBoundary.size() == 2) {
        const auto& a = r.clipBoundary[0];
        const auto& b = r.clipBoundary[1];
        for (const auto& c :
             {OdGePoint2d(a.x, a.y), OdGePoint2d(b.x, a.y), OdGePoint2d(b.x, b.y), OdGePoint2d(a.x, b.y)})
          frame.push_back(px(c.x + 0.5, hgt - (c.y + 0.5)));
      } else {
        frame = {px(0, 0), px(w, 0), px(w, hgt), px(0, hgt)};
      }
      if (e.kind() == OdDbKind::kWipeout) {
        // The fill goes straight into the display list with the transform applied here, keeping
        // the entity's other attributes.
        GsDisplayList::Attributes bg = t.attrs;
        bg.color = GsColor::fromIndex(0);  // the background of whatever device draws it
        std::vector<OdGePoint3d> q = frame;
        for (auto& p : q) p = m.transform(p);
        m_out->addPolygon(q.data(), q.size(), bg);
        // The drawing's wipeout setting may ask for the frame: shown and plotted, or shown only.
        const int frameShown = wipeoutFrameSetting(m_db);
        // Setting 1 always draws the frame and 2 draws it except when generating a plot; other
        // values hide it.
        if (frameShown == 1 || (frameShown == 2 && !m_options.plotGeneration)) emitPolyline(std::move(frame), m, t, true);
      } else {
        drawRasterImage(r, t, ctx);
        emitPolyline(std::move(frame), m, t, true);
      }
      break;
    }
    case OdDbKind::kViewport: {
      const auto& v = static_cast<const OdDbViewport&>(e);
      if (v.number == 1 || !v.isOn() || ctx.inBlock) break;  // the sheet's own viewport has no frame
      // A viewport clipped by an entity has that entity as its frame.
      if ((v.statusFlags & OdDbViewport::kNonRectClip) && !v.clipBoundaryId.isNull())
        if (auto* b = dynamic_cast<const OdDbEntity*>(m_db->object(v.clipBoundaryId.getHandle())))
          if (!gsClipBoundaryOutline(*b, m_deviation).empty()) break;
      // Reached when no clip entity gives a non-empty outline: the frame is then the closed
      // rectangle of the viewport's width and height around its centre.
      const double hw = v.width / 2, hh = v.height / 2;
      const OdGePoint3d& c = v.centerPoint;
      emitPolyline({OdGePoint3d(c.x - hw, c.y - hh, c.z), OdGePoint3d(c.x + hw, c.y - hh, c.z),
                    OdGePoint3d(c.x + hw, c.y + hh, c.z), OdGePoint3d(c.x - hw, c.y + hh, c.z)},
                   m, t, true);
      break;
    }
    default: break;
  }
}

void GsVectorizer::emitArrow(const OdGePoint3d& tip, const OdGePoint3d& toward, double size, const OdGeMatrix3d& xform,
                             const Traits& t) {
  OdGeVector3d d = toward - tip;
  // A non-positive or non-finite size, or tip and toward at one place, draws nothing.
  if (!(size > 0) || !std::isfinite(size) || d.isZeroLength(1e-300)) return;
  d = d.normal() * size;
  // The base lies size units from the tip toward the other point and is size/3 wide, so size 0.18
  // gives a base 0.06 across; only d's x and y set the side vector.
  OdGeVector3d side(-d.y / 6, d.x / 6, 0);
  emitPolygon({tip, tip + d + side, tip + d - side}, xform, t);
}

void GsVectorizer::drawLeader(const OdDbLeader& l, const Traits& t, const Context& ctx) {
  std::vector<OdGePoint3d> pts = l.vertices;
  if (pts.size() >= 3 && l.isSplined) {
    std::vector<OdGePoint3d> smooth;
    gstess::appendThrough(smooth, pts, 12);
    pts.swap(smooth);
  }
  const auto* ds = dynamic_cast<const OdDbDimStyleTableRecord*>(m_db->object(l.dimStyleId.getHandle()));
  // A hook line under text placed above it (DIMTAD) runs on beneath the text, the gap and the
  // text's width further along the horizontal direction, away from the leader.
  if (ds && l.hasHookLine && l.annotationType == 0 && pts.size() >= 2 && ds->integer(77, 0) != 0 && l.textWidth > 0 &&
      std::isfinite(l.textWidth)) {
    // A non-positive style scale counts as 1, and the gap is scaled by it.
    const double dimScale = ds->real(40, 1.0) > 0 ? ds->real(40, 1.0) : 1.0;
    const double gap = std::fabs(ds->real(147, 0.09)) * dimScale;
    OdGeVector3d along =
        l.horizontalDirection.isZeroLength(1e-12) ? OdGeVector3d(1, 0, 0) : l.horizontalDirection.normal();
    const OdGePoint3d& last = pts.back();
    // The hook runs away from the leader: if the last segment points against the horizontal
    // direction, that direction is reversed.
    if ((last - pts[pts.size() - 2]).dotProduct(along) < 0) along = -along;
    // Gap 0.09, scale 1 and text width 2 give a hook 2.09 long.
    const double length = gap + l.textWidth;
    if (std::isfinite(length)) pts.push_back(last + along * length);
  }
  if (l.hasArrowHead && l.vertices.size() >= 2) {
    double size = 0.18;
    // The arrowhead size is scaled by the style scale, held at 1e-9 or more; it points along the
    // first segment of the unsmoothed vertices.
    if (ds) size = ds->real(41, 0.18) * std::max(ds->real(40, 1.0), 1e-9);
    emitArrow(l.vertices[0], l.vertices[1], size, ctx.xform, t);
  }
  emitPolyline(std::move(pts), ctx.xform, t);
}

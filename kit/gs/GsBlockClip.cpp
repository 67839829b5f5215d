/*
 * Copies a display list's primitives into another, keeping only the parts on one side of a 2-D
 * clip polygon in the xy plane: inside when keepInside is true, outside otherwise. gsAppendClipped
 * handles each primitive kind differently. Polylines and glyph strokes are split at the polygon's
 * edges by clipChain. Filled areas are cut with Qt path intersection or subtraction. Points,
 * images, rays and unbroken glyphs are kept or dropped whole based on test points. Each output
 * primitive keeps the source's colour, lineweight and layer.
 */
#include "kit/gs/GsBlockClip.h"

#include <algorithm>
#include <cmath>

#include <QPainterPath>
#include <QPolygonF>

namespace {

// Even-odd ray test: it counts the edges crossing a horizontal ray to the right of (x, y), and an
// odd count means inside. The polygon must not be empty, because j starts at size() - 1.
bool polygonContains(const std::vector<OdGePoint2d>& poly, double x, double y) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const OdGePoint2d& a = poly[i];
    const OdGePoint2d& b = poly[j];
    // The first test picks only edges that straddle the line at y, which also keeps b.y - a.y from
    // being zero in the division.
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// The pieces of a chain on the kept side of the polygon, each a chain of its own.
std::vector<std::vector<OdGePoint3d>> clipChain(const OdGePoint3d* pts, std::size_t n,
                                                const std::vector<OdGePoint2d>& poly, bool keepInside) {
  std::vector<std::vector<OdGePoint3d>> pieces;
  std::vector<OdGePoint3d> current;
  auto kept = [&](const OdGePoint3d& p) { return polygonContains(poly, p.x, p.y) == keepInside; };
  // A single point is kept or dropped as it stands.
  if (n == 1) {
    if (kept(pts[0])) pieces.push_back({pts[0]});
    return pieces;
  }
  std::vector<double> cuts;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const OdGePoint3d& a = pts[i];
    const OdGePoint3d& b = pts[i + 1];
    // Where the segment crosses the polygon's edges, as fractions of it.
    cuts.assign({0.0, 1.0});
    const double dx = b.x - a.x, dy = b.y - a.y;
    for (std::size_t k = 0, j = poly.size() - 1; k < poly.size(); j = k++) {
      const OdGePoint2d& c = poly[j];
      const OdGePoint2d& d = poly[k];
      const double ex = d.x - c.x, ey = d.y - c.y;
      // The denominator is zero when the segment is parallel to the edge; such edges add no cut.
      const double den = dx * ey - dy * ex;
      if (den == 0) continue;
      const double t = ((c.x - a.x) * ey - (c.y - a.y) * ex) / den;
      const double s = ((c.x - a.x) * dy - (c.y - a.y) * dx) / den;
      // t is the fraction along the segment and s the fraction along the edge. A crossing at
      // exactly t = 0 or t = 1 is already covered by the end cuts.
      if (t > 0 && t < 1 && s >= 0 && s <= 1) cuts.push_back(t);
    }
    std::sort(cuts.begin(), cuts.end());
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
      const double t0 = cuts[k], t1 = cuts[k + 1];
      // Duplicate cuts, such as when the segment passes through a polygon vertex shared by two
      // edges, give empty spans that are skipped.
      if (t1 - t0 <= 0) continue;
      const OdGePoint3d p0 = a + (b - a) * t0, p1 = a + (b - a) * t1;
      // Each span lies wholly on one side of the polygon, so its midpoint decides it. For example,
      // a segment running from outside to inside with one cut at 0.4 keeps only the span 0.4 to 1
      // when keepInside is true.
      if (kept(a + (b - a) * ((t0 + t1) / 2))) {
        // A piece starts at the first kept span's start point, and each later kept span only
        // appends its end. Kept spans that follow one another, even across segments, therefore
        // join into one chain.
        if (current.empty()) current.push_back(p0);
        current.push_back(p1);
      } else if (!current.empty()) {
        // A dropped span ends the current piece.
        pieces.push_back(std::move(current));
        current.clear();
      }
    }
  }
  if (!current.empty()) pieces.push_back(std::move(current));
  return pieces;
}

// Closes each ring and skips rings with fewer than three points, since they have no area.
QPainterPath ringsPathOf(const std::vector<std::vector<OdGePoint3d>>& rings, Qt::FillRule rule) {
  QPainterPath path;
  path.setFillRule(rule);
  for (const auto& r : rings) {
    QPolygonF poly;
    for (const auto& p : r) poly << QPointF(p.x, p.y);
    if (poly.size() >= 3) {
      poly << poly.front();
      path.addPolygon(poly);
    }
  }
  return path;
}

void appendClippedArea(GsDisplayList& out, const std::vector<std::vector<OdGePoint3d>>& rings, Qt::FillRule rule,
                       const QPainterPath& clip, bool keepInside, const GsDisplayList::Attributes& a) {
  if (rings.empty() || rings.front().empty()) return;
  // Qt paths are 2-D, so every output point is given the first input point's z.
  const double z = rings.front().front().z;
  const QPainterPath area = ringsPathOf(rings, rule);
  // Intersection keeps the area inside the clip; subtraction keeps the area outside it.
  const QPainterPath kept = keepInside ? area.intersected(clip) : area.subtracted(clip);
  std::vector<std::vector<OdGePoint3d>> result;
  // Each subpath polygon of the result becomes a ring at height z, and rings with fewer than three
  // points are dropped.
  for (const QPolygonF& poly : kept.toSubpathPolygons()) {
    std::vector<OdGePoint3d> ring;
    for (const QPointF& p : poly) ring.emplace_back(p.x(), p.y(), z);
    if (ring.size() >= 3) result.push_back(std::move(ring));
  }
  if (!result.empty()) out.addRings(result, a);
}

}  // namespace

void gsAppendClipped(GsDisplayList& out, const GsDisplayList& in, const std::vector<OdGePoint2d>& polygon,
                     bool keepInside) {
  // Fewer than three points bound no area, so keeping the inside yields nothing.
  if (polygon.size() < 3) {
    if (!keepInside) out.append(in);  // nothing is cut away
    return;
  }
  QPolygonF clipPoly;
  for (const OdGePoint2d& p : polygon) clipPoly << QPointF(p.x, p.y);
  // Closing the polygon makes the QPainterPath a closed area for the Boolean operations.
  clipPoly << clipPoly.front();
  QPainterPath clip;
  clip.addPolygon(clipPoly);
  const auto& pts = in.points();
  for (const GsPrimitive& prim : in.primitives()) {
    GsDisplayList::Attributes a;
    a.color = prim.color;
    a.lineweight = prim.lineweight;
    a.layer = prim.layer;
    // A primitive whose points run past the end of the shared point array is skipped.
    if (std::size_t(prim.first) + prim.count > pts.size()) continue;
    const OdGePoint3d* pp = pts.data() + prim.first;
    switch (prim.kind) {
      case GsPrimitive::kPolyline:
        for (const auto& piece : clipChain(pp, prim.count, polygon, keepInside))
          out.addPolyline(piece.data(), piece.size(), a);
        break;
      case GsPrimitive::kPoint:
        if (prim.count && polygonContains(polygon, pp[0].x, pp[0].y) == keepInside) out.addPoint(pp[0], a);
        break;
      case GsPrimitive::kPolygon:
        // A single polygon is cut as one ring with winding fill; kRings and glyph rings use
        // odd-even fill instead.
        appendClippedArea(out, {std::vector<OdGePoint3d>(pp, pp + prim.count)}, Qt::WindingFill, clip, keepInside, a);
        break;
      case GsPrimitive::kRings: {
        const auto& sizes = in.ringSizes();
        if (prim.image < 0 || std::size_t(prim.image) + prim.rings > sizes.size()) break;
        std::vector<std::vector<OdGePoint3d>> rings;
        // at walks through the primitive's points, while that primitive's ring sizes start at
        // index prim.image in ringSizes.
        std::uint32_t at = 0;
        for (std::uint32_t r = 0; r < prim.rings; ++r) {
          const std::uint32_t k = sizes[std::size_t(prim.image) + r];
          // A ring that would run past the primitive's point count stops the loop; the rings read
          // so far are still clipped.
          if (k > prim.count - at) break;
          rings.emplace_back(pp + at, pp + at + k);
          at += k;
        }
        appendClippedArea(out, rings, Qt::OddEvenFill, clip, keepInside, a);
        break;
      }
      case GsPrimitive::kGlyph: {
        if (prim.count < 3 || prim.image < 0 || std::size_t(prim.image) >= in.glyphs().size()) break;
        const OdGePoint3d o = pp[0];
        // pp[0] is the glyph's origin, and pp[1], pp[2] are the ends of its u and v axes. A
        // glyph-space point (fx, fy) maps to o + u*fx + v*fy.
        const OdGeVector3d u = pp[1] - o, v = pp[2] - o;
        const GsGlyph& g = in.glyphs()[std::size_t(prim.image)];
        // A glyph wholly on the kept side stays a glyph; one the boundary cuts becomes its pieces.
        bool whole = true;
        // Tests the four corners of the glyph's box, spanning g.x0 to g.x1 and g.y0 to g.y1.
        for (double fx : {g.x0, g.x1})
          for (double fy : {g.y0, g.y1}) {
            const OdGePoint3d c = o + u * fx + v * fy;
            whole = whole && polygonContains(polygon, c.x, c.y) == keepInside;
          }
        if (whole) {
          out.addGlyph(g.glyph, o, u, v, a);
          break;
        }
        appendClippedArea(out, in.glyphRings(prim), Qt::OddEvenFill, clip, keepInside, a);
        for (const auto& stroke : in.glyphStrokes(prim))
          for (const auto& piece : clipChain(stroke.data(), stroke.size(), polygon, keepInside))
            out.addPolyline(piece.data(), piece.size(), a);
        break;
      }
      case GsPrimitive::kImage:
        if (prim.count >= 3 && prim.image >= 0 && std::size_t(prim.image) < in.images().size()) {
          // Tests the centre of the parallelogram spanned from pp[0] by the two edge vectors; the
          // image is then kept or dropped whole.
          const OdGePoint3d c = pp[0] + ((pp[1] - pp[0]) + (pp[2] - pp[0])) * 0.5;
          if (polygonContains(polygon, c.x, c.y) == keepInside)
            out.addImage(in.images()[std::size_t(prim.image)], pp[0], pp[1] - pp[0], pp[2] - pp[0], a);
        }
        break;
      case GsPrimitive::kRay:
      case GsPrimitive::kXLine:
        // Only the start point is tested; the ray or line is then kept or dropped whole.
        if (prim.count >= 2 && polygonContains(polygon, pp[0].x, pp[0].y) == keepInside)
          out.addRay(pp[0], pp[1] - pp[0], prim.kind == GsPrimitive::kXLine, a);
        break;
    }
  }
}

/*
 * Draws the polyline family and the meshes as wireframes or wide bands. drawPolylines gathers each
 * kind's vertices. Lightweight and 2D polylines also collect widths and bulges into parallel
 * vectors and go through drawWidePolyline in their normal's plane. 3D polylines, meshes and mlines
 * emit straight edges directly. drawWidePolyline either chains the bulge segments into thin lines
 * or, when any width is positive, builds a band per segment, mitres neighbouring bands and fills
 * or outlines each one according to FILLMODE. Most loops stop once budgetLeft reports no room.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>

#include "kit/db/OdDbCurves.h"
#include "kit/db/OdDbFaces.h"
#include "kit/db/OdDbMline.h"
#include "kit/gs/GsTessellate.h"
#include "kit/gs/GsVectorizer.h"

namespace {
// True when any segment has a positive start or end width. It indexes b for every index of a, so b
// must be at least as long as a, which drawPolylines ensures by building both per vertex.
bool widthsMatter(const std::vector<double>& a, const std::vector<double>& b) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] > 0 || b[i] > 0) return true;
  return false;
}
// One segment's band. halfWidth is half the larger of its two widths and bounds how far a mitre
// may reach.
struct WideBand {
  std::vector<OdGePoint3d> left, right;  // the band's two edges, from its start to its end
  OdGePoint3d vertex;                    // the vertex it ends at
  double halfWidth = 0;
  double startWidth = 0, endWidth = 0;
};

// Moves the end of one edge and the start of the next to where their lines cross; parallel
// edges, and a crossing farther than `reach` from the vertex (an edge turning almost back on
// itself), keep their ends.
void mitreEdges(std::vector<OdGePoint3d>& ending, std::vector<OdGePoint3d>& starting, const OdGePoint3d& vertex,
                double reach) {
  // Uses the last two points of one edge and the first two of the next, so each needs at least two
  // points; the caller checks this.
  const OdGePoint3d& p1 = ending.back();
  const OdGeVector3d d1 = p1 - ending[ending.size() - 2];
  const OdGePoint3d& p2 = starting.front();
  const OdGeVector3d d2 = starting[1] - p2;
  // The 2D cross product of the two directions; z is ignored and the corner keeps p1.z. The
  // threshold scales with the lengths, so nearly collinear edges are left alone.
  const double cross = d1.x * d2.y - d1.y * d2.x;
  if (!(std::fabs(cross) > 1e-9 * d1.length() * d2.length())) return;
  // Solves for p1 + d1·t lying on the line through p2 along d2. For example, p1 = (0,1), d1 =
  // (1,0), p2 = (2,3) and d2 = (0,-1) give cross = -1, t = 2 and a meeting point of (2,1).
  const double t = ((p2.x - p1.x) * d2.y - (p2.y - p1.y) * d2.x) / cross;
  const OdGePoint3d at(p1.x + d1.x * t, p1.y + d1.y * t, p1.z);
  if (!std::isfinite(at.x) || !std::isfinite(at.y) || (at - vertex).length() > reach) return;
  ending.back() = at;
  starting.front() = at;
}

}  // namespace

void GsVectorizer::drawWidePolyline(const std::vector<OdGePoint3d>& pts, const std::vector<double>& startW,
                                    const std::vector<double>& endW, const std::vector<double>& bulges, bool closed,
                                    const OdGeMatrix3d& xform, const Traits& t) {
  const std::size_t n = pts.size();
  if (n == 0) return;
  const gstess::Chords dev = localDeviation(xform);
  const bool fill = m_db->getFILLMODE();
  if (!widthsMatter(startW, endW)) {
    const std::size_t segs = closed ? n : n - 1;
    // With a linetype and no linetype generation, each segment is emitted on its own so the
    // pattern restarts at every vertex.
    if (t.linetype && t.linetypePerSegment) {
      // Without linetype generation the pattern starts again at every vertex.
      for (std::size_t i = 0; i < segs && budgetLeft(); ++i) {
        std::vector<OdGePoint3d> seg{pts[i]};
        // The closing segment uses the last vertex's bulge and wraps to pts[0].
        gstess::appendBulge(seg, pts[i], pts[(i + 1) % n], bulges[i], dev);
        emitPolyline(std::move(seg), xform, t);
      }
      return;
    }
    // One chain, seeded with the first vertex, so the linetype runs unbroken across the vertices.
    std::vector<OdGePoint3d> chain{pts[0]};
    for (std::size_t i = 0; i < segs; ++i) gstess::appendBulge(chain, pts[i], pts[(i + 1) % n], bulges[i], dev);
    emitPolyline(std::move(chain), xform, t);
    return;
  }
  // A band per segment; where two meet, their edges run on to where they cross (a mitred
  // corner, not a notch).
  const std::size_t segs = closed ? n : n - 1;
  std::vector<WideBand> bands;
  bands.reserve(segs);
  for (std::size_t i = 0; i < segs && budgetLeft(); ++i) {
    std::vector<OdGePoint3d> chain{pts[i]};
    gstess::appendBulge(chain, pts[i], pts[(i + 1) % n], bulges[i], dev);
    WideBand band;
    if (chain.size() >= 2) {
      std::vector<double> len(chain.size(), 0);
      // Cumulative length along the tessellated segment, so the width changes linearly with
      // distance. With a start width of 0 and an end width of 2, the midpoint gets width 1, which
      // is 0.5 on each side.
      for (std::size_t k = 1; k < chain.size(); ++k) len[k] = len[k - 1] + (chain[k] - chain[k - 1]).length();
      // A zero-length segment uses a total of 1 to avoid dividing by zero; every len is 0, so the
      // start width applies.
      const double total = len.back() > 0 ? len.back() : 1;
      for (std::size_t k = 0; k < chain.size(); ++k) {
        // The last point reuses the direction of the step before it.
        OdGeVector3d dir = k + 1 < chain.size() ? chain[k + 1] - chain[k] : chain[k] - chain[k - 1];
        // A zero step falls back to the X axis so that normal() has a vector to work on.
        if (dir.isZeroLength(1e-300)) dir = OdGeVector3d(1, 0, 0);
        OdGeVector3d perp = OdGeVector3d(-dir.y, dir.x, 0).normal();
        double w = (startW[i] + (endW[i] - startW[i]) * len[k] / total) / 2;
        band.left.push_back(chain[k] + perp * w);
        band.right.push_back(chain[k] - perp * w);
      }
      band.vertex = chain.back();
      band.halfWidth = std::max(startW[i], endW[i]) / 2;
      band.startWidth = startW[i];
      band.endWidth = endW[i];
    }
    bands.push_back(std::move(band));
  }
  // Pairs each band with the next one. An open polyline pairs 0 to size-2, and a closed one with
  // more than one band also pairs the last band with the first.
  for (std::size_t i = 0; i + 1 < bands.size() || (closed && bands.size() > 1 && i < bands.size()); ++i) {
    WideBand& a = bands[i];
    WideBand& b = bands[(i + 1) % bands.size()];
    // Ends of zero width stay pointed, and empty bands (from failed tessellation) are skipped.
    if (a.left.size() < 2 || b.left.size() < 2 || !(a.endWidth > 0) || !(b.startWidth > 0)) continue;
    // For example, a half-width of 0.5 keeps the crossing within 10 units of the vertex; farther
    // crossings, from sharp reversals, are dropped.
    const double reach = 20 * std::max(a.halfWidth, b.halfWidth);
    mitreEdges(a.left, b.left, a.vertex, reach);
    mitreEdges(a.right, b.right, a.vertex, reach);
  }
  for (WideBand& band : bands) {
    if (band.left.size() < 2) continue;
    // The left edge forward, then the right edge backward, form a closed ring around the band.
    std::vector<OdGePoint3d> outline = std::move(band.left);
    outline.insert(outline.end(), band.right.rbegin(), band.right.rend());
    if (fill)
      emitPolygon(std::move(outline), xform, t);
    else
      emitPolyline(std::move(outline), xform, t, true);
  }
}

void GsVectorizer::drawPolylines(const OdDbEntity& e, const Traits& t, const Context& ctx) {
  const OdGeMatrix3d& m = ctx.xform;
  switch (e.kind()) {
    case OdDbKind::kPolyline: {
      const auto& p = static_cast<const OdDbPolyline&>(e);
      std::vector<OdGePoint3d> pts;
      std::vector<double> sw, ew, bulges;
      for (const auto& v : p.vertices) {
        pts.emplace_back(v.point.x, v.point.y, p.elevation);
        // A negative vertex width falls back to the polyline's constant width.
        sw.push_back(v.startWidth >= 0 ? v.startWidth : p.constantWidth);
        ew.push_back(v.endWidth >= 0 ? v.endWidth : p.constantWidth);
        bulges.push_back(v.bulge);
      }
      Traits pt = t;
      pt.linetypePerSegment = !p.plinegen;
      // Counted as closed only with more than one vertex, so a single point is not wrapped onto
      // itself.
      drawWidePolyline(pts, sw, ew, bulges, p.closed && pts.size() > 1, m * OdGeMatrix3d::planeToWorld(p.normal), pt);
      break;
    }
    case OdDbKind::k2dPolyline: {
      const auto& p = static_cast<const OdDb2dPolyline&>(e);
      std::vector<OdGePoint3d> pts;
      std::vector<double> sw, ew, bulges;
      const bool fitted = p.polyType != OdDb2dPolyline::kSimplePoly;
      for (const auto& v : p.vertices) {
        // Vertices with flag bit 1 are kept only when the polyline is fitted or splined.
        if (v.flags & 16) continue;  // spline frame control point
        if (!fitted && (v.flags & 1)) continue;
        pts.emplace_back(v.point.x, v.point.y, p.elevation);
        sw.push_back(v.startWidth);
        ew.push_back(v.endWidth);
        bulges.push_back(v.bulge);
      }
      Traits pt = t;
      pt.linetypePerSegment = !p.linetypeGenerated;
      drawWidePolyline(pts, sw, ew, bulges, p.closed && pts.size() > 1, m * OdGeMatrix3d::planeToWorld(p.normal), pt);
      break;
    }
    case OdDbKind::k3dPolyline: {
      const auto& p = static_cast<const OdDb3dPolyline&>(e);
      std::vector<OdGePoint3d> pts;
      for (const auto& v : p.vertices)
        if (!(v.flags & 16)) pts.push_back(v.point);
      emitPolyline(std::move(pts), m, t, p.closed);
      break;
    }
    case OdDbKind::kPolygonMesh: {
      const auto& p = static_cast<const OdDbPolygonMesh&>(e);
      const long long ms = p.mSize, ns = p.nSize;
      // Requires m × n vertices, computed in long long; vertices are stored row-major at i·n + j.
      if (ms <= 0 || ns <= 0 || ms * ns > (long long)p.vertices.size()) break;
      auto at = [&](long long i, long long j) { return p.vertices[std::size_t(i * ns + j)].point; };
      for (long long i = 0; i < ms && budgetLeft(); ++i) {
        std::vector<OdGePoint3d> row;
        for (long long j = 0; j < ns; ++j) row.push_back(at(i, j));
        // Rows are closed by nClosed and columns by mClosed.
        emitPolyline(std::move(row), m, t, p.nClosed);
      }
      for (long long j = 0; j < ns && budgetLeft(); ++j) {
        std::vector<OdGePoint3d> col;
        for (long long i = 0; i < ms; ++i) col.push_back(at(i, j));
        emitPolyline(std::move(col), m, t, p.mClosed);
      }
      break;
    }
    case OdDbKind::kPolyFaceMesh: {
      const auto& p = static_cast<const OdDbPolyFaceMesh&>(e);
      const int nv = int(p.vertices.size());
      for (const auto& f : p.faces) {
        if (!budgetLeft()) break;
        int count = 0;
        while (count < 4 && f.index[count] != 0) ++count;
        for (int k = 0; k < count; ++k) {
          int a = f.index[k], b = f.index[(k + 1) % count];
          if (a < 0) continue;  // invisible edge
          int ia = std::abs(a) - 1, ib = std::abs(b) - 1;
          if (ia < 0 || ib < 0 || ia >= nv || ib >= nv) continue;
          emitPolyline({p.vertices[std::size_t(ia)], p.vertices[std::size_t(ib)]}, m, t);
        }
      }
      break;
    }
    case OdDbKind::kSubDMesh: {
      // The wireframe of the level-0 faces; an edge two faces share is drawn once.
      const auto& mesh = static_cast<const OdDbSubDMesh&>(e);
      const std::size_t nv = mesh.vertices.size();
      std::unordered_set<std::uint64_t> drawn;
      mesh.forEachFace([&](std::size_t first, std::size_t count) {
        for (std::size_t k = 0; k < count && budgetLeft(); ++k) {
          const std::int32_t a = mesh.faceList[first + k], b = mesh.faceList[first + (k + 1) % count];
          if (a < 0 || b < 0 || std::size_t(a) >= nv || std::size_t(b) >= nv || a == b) continue;
          // The smaller index goes high and the larger low, so edges (3,7) and (7,3) both give the
          // key (3<<32)|7.
          const std::uint64_t key = (std::uint64_t(std::min(a, b)) << 32) | std::uint32_t(std::max(a, b));
          if (drawn.insert(key).second)
            emitPolyline({mesh.vertices[std::size_t(a)], mesh.vertices[std::size_t(b)]}, m, t);
        }
      });
      break;
    }
    case OdDbKind::kMline: {
      const auto& ml = static_cast<const OdDbMline&>(e);
      // The element count is taken from the first vertex and capped at 64; a vertex lacking an
      // element is skipped for that line, which sits at position plus miter times the element's
      // first parameter.
      const std::size_t elements = ml.vertices.empty() ? 0 : ml.vertices.front().elementParams.size();
      for (std::size_t el = 0; el < elements && el < 64; ++el) {
        std::vector<OdGePoint3d> pts;
        for (const auto& v : ml.vertices) {
          if (el >= v.elementParams.size() || v.elementParams[el].empty()) continue;
          pts.push_back(v.position + v.miter * v.elementParams[el][0]);
        }
        emitPolyline(std::move(pts), m, t, ml.isClosed());
      }
      break;
    }
    default: break;
  }
}

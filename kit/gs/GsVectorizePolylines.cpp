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
bool widthsMatter(const std::vector<double>& a, const std::vector<double>& b) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] > 0 || b[i] > 0) return true;
  return false;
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
    if (t.linetype && t.linetypePerSegment) {
      // Without linetype generation the pattern starts again at every vertex.
      for (std::size_t i = 0; i < segs && budgetLeft(); ++i) {
        std::vector<OdGePoint3d> seg{pts[i]};
        gstess::appendBulge(seg, pts[i], pts[(i + 1) % n], bulges[i], dev);
        emitPolyline(std::move(seg), xform, t);
      }
      return;
    }
    std::vector<OdGePoint3d> chain{pts[0]};
    for (std::size_t i = 0; i < segs; ++i) gstess::appendBulge(chain, pts[i], pts[(i + 1) % n], bulges[i], dev);
    emitPolyline(std::move(chain), xform, t);
    return;
  }
  // A band per segment: the left edge forwards, the right edge back.
  const std::size_t segs = closed ? n : n - 1;
  for (std::size_t i = 0; i < segs && budgetLeft(); ++i) {
    std::vector<OdGePoint3d> chain{pts[i]};
    gstess::appendBulge(chain, pts[i], pts[(i + 1) % n], bulges[i], dev);
    if (chain.size() < 2) continue;
    std::vector<double> len(chain.size(), 0);
    for (std::size_t k = 1; k < chain.size(); ++k) len[k] = len[k - 1] + (chain[k] - chain[k - 1]).length();
    const double total = len.back() > 0 ? len.back() : 1;
    std::vector<OdGePoint3d> left, right;
    for (std::size_t k = 0; k < chain.size(); ++k) {
      OdGeVector3d dir = k + 1 < chain.size() ? chain[k + 1] - chain[k] : chain[k] - chain[k - 1];
      if (dir.isZeroLength(1e-300)) dir = OdGeVector3d(1, 0, 0);
      OdGeVector3d perp = OdGeVector3d(-dir.y, dir.x, 0).normal();
      double w = (startW[i] + (endW[i] - startW[i]) * len[k] / total) / 2;
      left.push_back(chain[k] + perp * w);
      right.push_back(chain[k] - perp * w);
    }
    left.insert(left.end(), right.rbegin(), right.rend());
    if (fill)
      emitPolygon(std::move(left), xform, t);
    else
      emitPolyline(std::move(left), xform, t, true);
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
        sw.push_back(v.startWidth >= 0 ? v.startWidth : p.constantWidth);
        ew.push_back(v.endWidth >= 0 ? v.endWidth : p.constantWidth);
        bulges.push_back(v.bulge);
      }
      Traits pt = t;
      pt.linetypePerSegment = !p.plinegen;
      drawWidePolyline(pts, sw, ew, bulges, p.closed && pts.size() > 1, m * OdGeMatrix3d::planeToWorld(p.normal), pt);
      break;
    }
    case OdDbKind::k2dPolyline: {
      const auto& p = static_cast<const OdDb2dPolyline&>(e);
      std::vector<OdGePoint3d> pts;
      std::vector<double> sw, ew, bulges;
      const bool fitted = p.polyType != OdDb2dPolyline::kSimplePoly;
      for (const auto& v : p.vertices) {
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
      if (ms <= 0 || ns <= 0 || ms * ns > (long long)p.vertices.size()) break;
      auto at = [&](long long i, long long j) { return p.vertices[std::size_t(i * ns + j)].point; };
      for (long long i = 0; i < ms && budgetLeft(); ++i) {
        std::vector<OdGePoint3d> row;
        for (long long j = 0; j < ns; ++j) row.push_back(at(i, j));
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
          const std::uint64_t key = (std::uint64_t(std::min(a, b)) << 32) | std::uint32_t(std::max(a, b));
          if (drawn.insert(key).second)
            emitPolyline({mesh.vertices[std::size_t(a)], mesh.vertices[std::size_t(b)]}, m, t);
        }
      });
      break;
    }
    case OdDbKind::kMline: {
      const auto& ml = static_cast<const OdDbMline&>(e);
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

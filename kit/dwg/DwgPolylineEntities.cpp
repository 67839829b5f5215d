// LWPOLYLINE, the old-style POLYLINE family with its VERTEX records, and SPLINE.
#include "kit/base/OdError.h"
#include "kit/dwg/DwgDecoder.h"
#include "kit/dwg/DwgObjectTypes.h"

namespace {

// Flag bits decide which optional fields follow: 4 width, 8 elevation, 2 thickness, 1 normal, 16
// bulges, 32 widths, and 1024 vertex ids (R2010 and later only). Bits 512 and 256 only set closed
// and plinegen. Every read advances the reader, so the order here must match the file.
OdDbObjectPtr decodeLwPolyline(DwgBitReader& r) {
  auto p = OdDbPolyline::createObject();
  const int flags = r.BS();
  if (flags & 4) p->constantWidth = r.BD();
  if (flags & 8) p->elevation = r.BD();
  if (flags & 2) p->thickness = r.BD();
  if (flags & 1) p->normal = dwgVec(r.BD3());
  const std::uint32_t numPoints = dwgCheckedCount(r.BL(), r, 2);
  const std::uint32_t numBulges = (flags & 16) ? dwgCheckedCount(r.BL(), r, 2) : 0;
  const std::uint32_t numIds = (dwgIsR2010Plus(r.version()) && (flags & 1024)) ? dwgCheckedCount(r.BL(), r, 2) : 0;
  const std::uint32_t numWidths = (flags & 32) ? dwgCheckedCount(r.BL(), r, 4) : 0;
  p->closed = (flags & 512) != 0;
  p->plinegen = (flags & 256) != 0;
  p->vertices.resize(numPoints);
  for (std::uint32_t i = 0; i < numPoints; ++i) {
    OdGePoint2d& pt = p->vertices[i].point;
    // From R2000 on, each point after the first is read with DD using the previous vertex's
    // coordinate as its reference. Points must therefore be read in order. The first point, and
    // every point of older files, is two raw doubles.
    if (r.r2000Plus() && i > 0) {
      const OdGePoint2d& prev = p->vertices[i - 1].point;
      pt.x = r.DD(prev.x);
      pt.y = r.DD(prev.y);
    } else {
      pt = dwgPt(r.RD2());
    }
  }
  // All announced bulges and widths are read so the reader stays aligned, but only as many as
  // there are vertices are kept. For example, 5 bulges with 3 points fill vertices 0 to 2 and drop
  // the last 2.
  for (std::uint32_t i = 0; i < numBulges; ++i) {
    const double b = r.BD();
    if (i < numPoints) p->vertices[i].bulge = b;
  }
  // Vertex ids are consumed and discarded.
  for (std::uint32_t i = 0; i < numIds; ++i) r.BL();
  for (std::uint32_t i = 0; i < numWidths; ++i) {
    const double s = r.BD();
    const double e = r.BD();
    if (i < numPoints) {
      p->vertices[i].startWidth = s;
      p->vertices[i].endWidth = e;
    }
  }
  return p;
}

// The vertices (a first/last chain up to 2000, a list after), then the SEQEND; the owned count
// closes the data.
void readChain(DwgObjectFrame& f, DwgDecoded& out) { dwgReadOwnedChain(f, dwgReadOwnedCount(f.data, f.handles), out); }

OdDbObjectPtr decodeSpline(DwgBitReader& r) {
  auto s = OdDbSpline::createObject();
  // Scenario 1 means knots and control points and scenario 2 means fit data; any other value
  // throws below.
  std::int32_t scenario = r.BL();
  // From R2013, flag bit 1 forces scenario 2 and a knot parameterization of 15 forces scenario 1.
  // The second test runs last, so when both hold the result is 1.
  if (dwgIsR2013Plus(r.version())) {
    // 2013 derives the form from the method flags and the knot parameterization.
    const std::int32_t flags = r.BL();
    const std::int32_t knotParameter = r.BL();
    if (flags & 1) scenario = 2;
    if (knotParameter == 15) scenario = 1;
  }
  s->degree = r.BL();
  std::uint32_t numKnots = 0, numCtrl = 0, numFit = 0;
  bool weighted = false;
  if (scenario == 2) {
    s->fitTolerance = r.BD();
    s->startTangent = dwgVec(r.BD3());
    s->endTangent = dwgVec(r.BD3());
    numFit = dwgCheckedCount(r.BL(), r, 6);
  } else if (scenario == 1) {
    const bool rational = r.B();
    const bool closed = r.B();
    const bool periodic = r.B();
    s->flags = (rational ? OdDbSpline::kRational : 0) | (closed ? OdDbSpline::kClosed : 0) |
               (periodic ? OdDbSpline::kPeriodic : 0);
    s->knotTolerance = r.BD();
    s->controlPointTolerance = r.BD();
    numKnots = dwgCheckedCount(r.BL(), r, 2);
    numCtrl = dwgCheckedCount(r.BL(), r, 6);
    weighted = r.B();
  } else {
    throw OdError(eDwgObjectImproperlyRead, "unknown spline scenario");
  }
  s->knots.reserve(numKnots);
  for (std::uint32_t i = 0; i < numKnots; ++i) s->knots.push_back(r.BD());
  s->controlPoints.reserve(numCtrl);
  for (std::uint32_t i = 0; i < numCtrl; ++i) {
    s->controlPoints.push_back(dwgPt(r.BD3()));
    // Weights are interleaved, one after each control point, and only when the weighted bit is
    // set.
    if (weighted) s->weights.push_back(r.BD());
  }
  s->fitPoints.reserve(numFit);
  for (std::uint32_t i = 0; i < numFit; ++i) s->fitPoints.push_back(dwgPt(r.BD3()));
  // Clearing kRational when no weights were read means the flag is only ever set together with a
  // weight for each control point.
  if (!weighted) s->flags &= ~OdDbSpline::kRational;
  return s;
}

}  // namespace

// Returns false for every type not listed below. The decode context is not used.
bool dwgDecodePolylineEntity(DwgObjectFrame& f, const DwgDecodeContext&, DwgDecoded& out) {
  DwgBitReader& r = f.data;
  switch (f.common.type) {
    case DwgType::kLwPolyline: out.object = decodeLwPolyline(r); return true;
    case DwgType::kSpline:
    case DwgType::kHelix: out.object = decodeSpline(r); return true;  // a helix: its spline, then its axis
    case DwgType::kPolyline2d: {
      auto p = OdDb2dPolyline::createObject();
      p->flags = r.BS();
      const int curve = r.BS();
      p->defaultStartWidth = r.BD();
      p->defaultEndWidth = r.BD();
      p->thickness = r.BT();
      p->elevation = r.BD();
      p->normal = dwgVec(r.BE());
      p->closed = (p->flags & 1) != 0;
      p->linetypeGenerated = (p->flags & 128) != 0;
      // Curve types 5 and 6 pick the spline kinds and take precedence over flag bit 2 (fit curve).
      // Otherwise polyType keeps its default.
      if (curve == 5)
        p->polyType = OdDb2dPolyline::kQuadSplinePoly;
      else if (curve == 6)
        p->polyType = OdDb2dPolyline::kCubicSplinePoly;
      else if (p->flags & 2)
        p->polyType = OdDb2dPolyline::kFitCurvePoly;
      // readChain reads the owned count from the same data stream, so it must come after every
      // header field.
      readChain(f, out);
      out.object = p;
      return true;
    }
    case DwgType::kPolyline3d: {
      auto p = OdDb3dPolyline::createObject();
      const std::uint8_t spline = r.RC();
      const std::uint8_t closed = r.RC();
      p->closed = (closed & 1) != 0;
      if (spline & 1)
        p->polyType = OdDb3dPolyline::kQuadSplinePoly;
      else if (spline & 2)
        p->polyType = OdDb3dPolyline::kCubicSplinePoly;
      // The flags are rebuilt in DXF form: 8 marks a 3D polyline, 1 closed, and 4 either spline
      // bit. For example, spline 2 with closed 1 gives 8|1|4 = 13.
      p->flags = 8 | (p->closed ? 1 : 0) | ((spline & 3) ? 4 : 0);
      readChain(f, out);
      out.object = p;
      return true;
    }
    case DwgType::kPolylinePFace: {
      auto p = OdDbPolyFaceMesh::createObject();
      r.BS();  // vertex count (the chain is authoritative)
      r.BS();  // face count
      // 64 marks a polyface mesh. The two counts above are skipped because the chain decides the
      // vertices.
      p->flags = 64;
      readChain(f, out);
      out.object = p;
      return true;
    }
    case DwgType::kPolylineMesh: {
      auto p = OdDbPolygonMesh::createObject();
      p->flags = r.BS();
      p->surfaceType = r.BS();
      p->mSize = r.BS();
      p->nSize = r.BS();
      p->mSurfaceDensity = r.BS();
      p->nSurfaceDensity = r.BS();
      // Flag bit 1 closes the M direction and bit 32 closes the N direction.
      p->mClosed = (p->flags & 1) != 0;
      p->nClosed = (p->flags & 32) != 0;
      readChain(f, out);
      out.object = p;
      return true;
    }
    case DwgType::kVertex2d: {
      out.isVertex = true;
      OdDbPolylineVertex& v = out.vertex;
      v.flags = r.RC();
      v.point = dwgPt(r.BD3());
      const double start = r.BD();
      // A negative start width means equal widths and no end width is stored. For example, -0.5
      // gives both widths 0.5, while 0.5 is followed by its own end width.
      if (start < 0) {
        v.startWidth = v.endWidth = -start;
      } else {
        v.startWidth = start;
        v.endWidth = r.BD();
      }
      v.bulge = r.BD();
      if (dwgIsR2010Plus(r.version())) r.BL();  // vertex id
      v.tangent = r.BD();
      // The tangent is read in every case; hasTangent only records flag bit 2.
      v.hasTangent = (v.flags & 2) != 0;
      v.handle = f.common.handle;
      return true;
    }
    case DwgType::kVertex3d:
    case DwgType::kVertexMesh:
    case DwgType::kVertexPFace: {
      out.isVertex = true;
      out.vertex.flags = r.RC();
      out.vertex.point = dwgPt(r.BD3());
      out.vertex.handle = f.common.handle;
      // Polyface vertices get 128|64 added to their stored flags, so a stored 0 becomes 192.
      if (f.common.type == DwgType::kVertexPFace) out.vertex.flags |= 128 | 64;
      return true;
    }
    case DwgType::kVertexPFaceFace: {
      out.isVertex = true;
      // A face record has flags of exactly 128 and no point. Every slot of face is filled by a BS
      // read.
      out.vertex.flags = 128;
      for (int& i : out.vertex.face) i = r.BS();
      out.vertex.handle = f.common.handle;
      return true;
    }
    case DwgType::kSeqend:
    case DwgType::kBlock:
    case DwgType::kEndblk: return true;  // markers: the block header and the chains carry what matters
    default: return false;
  }
}

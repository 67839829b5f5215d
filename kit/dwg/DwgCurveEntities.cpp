// Lines, circles, arcs, ellipses, points, rays, solids, traces and 3-D faces.
#include "kit/db/OdDbFaces.h"
#include "kit/dwg/DwgDecoder.h"
#include "kit/dwg/DwgObjectTypes.h"

namespace {

OdDbObjectPtr decodeLine(DwgBitReader& r) {
  auto e = OdDbLine::createObject();
  // From R2000, a flag says whether both z values are zero. Then each end coordinate is read as a
  // default double, with the start's coordinate as its default, so an unchanged axis costs a few
  // bits.
  if (r.r2000Plus()) {
    const bool zIsZero = r.B();
    const double sx = r.RD();
    const double ex = r.DD(sx);
    const double sy = r.RD();
    const double ey = r.DD(sy);
    double sz = 0, ez = 0;
    if (!zIsZero) {
      sz = r.RD();
      ez = r.DD(sz);
    }
    e->startPoint = OdGePoint3d(sx, sy, sz);
    e->endPoint = OdGePoint3d(ex, ey, ez);
  } else {
    // Earlier files store both ends as plain 3-D bit doubles.
    e->startPoint = dwgPt(r.BD3());
    e->endPoint = dwgPt(r.BD3());
  }
  e->thickness = r.BT();
  e->normal = dwgVec(r.BE());
  return e;
}

template <class T>
OdDbObjectPtr decodeCorners(DwgBitReader& r) {
  auto e = T::createObject();
  e->thickness = r.BT();
  const double elevation = r.BD();
  for (auto& p : e->points) p = OdGePoint3d(dwgPt(r.RD2()), elevation);
  e->normal = dwgVec(r.BE());
  return e;
}

OdDbObjectPtr decodeFace(DwgBitReader& r) {
  auto e = OdDbFace::createObject();
  // When the no-flags bit is set, no invisible-edge word follows, and invisibleEdges keeps the
  // value the new object gives it.
  if (r.r2000Plus()) {
    const bool noFlags = r.B();
    const bool zIsZero = r.B();
    OdGePoint3d p;
    p.x = r.RD();
    p.y = r.RD();
    p.z = zIsZero ? 0.0 : r.RD();
    e->points[0] = p;
    // Each later corner's coordinates take the previous corner's as their defaults. They are
    // chained in order, so one misread corner shifts every corner after it.
    for (int i = 1; i < 4; ++i) {
      // One statement each: the order of constructor arguments is unspecified.
      const OdGePoint3d& d = e->points[i - 1];
      const double x = r.DD(d.x);
      const double y = r.DD(d.y);
      const double z = r.DD(d.z);
      e->points[i] = OdGePoint3d(x, y, z);
    }
    if (!noFlags) e->invisibleEdges = r.BS();
  } else {
    for (auto& p : e->points) p = dwgPt(r.BD3());
    e->invisibleEdges = r.BS();
  }
  return e;
}

}  // namespace

// The result is false for any type it does not decode, leaving out.object unset. Each handled case
// reads its fields in the file's order, since the bit reader only moves forward.
bool dwgDecodeCurveEntity(DwgObjectFrame& f, const DwgDecodeContext&, DwgDecoded& out) {
  DwgBitReader& r = f.data;
  switch (f.common.type) {
    case DwgType::kLine: out.object = decodeLine(r); return true;
    case DwgType::kCircle: {
      auto e = OdDbCircle::createObject();
      e->center = dwgPt(r.BD3());
      e->radius = r.BD();
      e->thickness = r.BT();
      e->normal = dwgVec(r.BE());
      out.object = e;
      return true;
    }
    case DwgType::kArc: {
      auto e = OdDbArc::createObject();
      e->center = dwgPt(r.BD3());
      e->radius = r.BD();
      e->thickness = r.BT();
      e->normal = dwgVec(r.BE());
      e->startAngle = r.BD();
      e->endAngle = r.BD();
      out.object = e;
      return true;
    }
    case DwgType::kPoint: {
      auto e = OdDbPoint::createObject();
      e->position = dwgPt(r.BD3());
      e->thickness = r.BT();
      e->normal = dwgVec(r.BE());
      e->ecsRotation = r.BD();
      out.object = e;
      return true;
    }
    case DwgType::kEllipse: {
      auto e = OdDbEllipse::createObject();
      e->center = dwgPt(r.BD3());
      e->majorAxis = dwgVec(r.BD3());
      // Unlike the other entities here, the ellipse's normal is read as a full 3-D bit double, not
      // in the extrusion form.
      e->normal = dwgVec(r.BD3());
      e->radiusRatio = r.BD();
      e->startParam = r.BD();
      e->endParam = r.BD();
      out.object = e;
      return true;
    }
    case DwgType::kRay:
    // Rays and xlines have the same fields, so both points are read once before the type picks the
    // object.
    case DwgType::kXline: {
      const OdGePoint3d base = dwgPt(r.BD3());
      const OdGeVector3d dir = dwgVec(r.BD3());
      if (f.common.type == DwgType::kRay) {
        auto e = OdDbRay::createObject();
        e->basePoint = base;
        e->unitDir = dir;
        out.object = e;
      } else {
        auto e = OdDbXline::createObject();
        e->basePoint = base;
        e->unitDir = dir;
        out.object = e;
      }
      return true;
    }
    case DwgType::kSolid: out.object = decodeCorners<OdDbSolid>(r); return true;
    case DwgType::kTrace: out.object = decodeCorners<OdDbTrace>(r); return true;
    case DwgType::kFace3d: out.object = decodeFace(r); return true;
    default: return false;
  }
}

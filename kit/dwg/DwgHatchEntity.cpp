// HATCH: boundary paths, pattern lines and seed points.
#include "kit/base/OdError.h"
#include "kit/db/OdDbHatch.h"
#include "kit/dwg/DwgDecoder.h"
#include "kit/dwg/DwgObjectTypes.h"

namespace {

// Reads one edge of a non-polyline loop. A type byte picks line (1), circular arc (2), elliptic
// arc (3) or spline (4), each with fields in fixed order; any other byte raises
// eDwgObjectImproperlyRead, since what follows could no longer be located.
OdDbHatch::Edge readEdge(DwgBitReader& r) {
  OdDbHatch::Edge e;
  const int type = r.RC();
  switch (type) {
    case 1:
      e.type = OdDbHatch::Edge::kLine;
      e.start = dwgPt(r.RD2());
      e.end = dwgPt(r.RD2());
      break;
    case 2:
      e.type = OdDbHatch::Edge::kCircArc;
      e.center = dwgPt(r.RD2());
      e.radius = r.BD();
      e.startAngle = r.BD();
      e.endAngle = r.BD();
      e.counterClockwise = r.B();
      break;
    case 3: {
      e.type = OdDbHatch::Edge::kEllipArc;
      e.center = dwgPt(r.RD2());
      // The major axis is stored as a raw 2D pair and becomes a vector, not a point.
      const DwgPoint2 axis = r.RD2();
      e.majorAxis = OdGeVector2d(axis.x, axis.y);
      e.minorRatio = r.BD();
      e.startAngle = r.BD();
      e.endAngle = r.BD();
      e.counterClockwise = r.B();
      break;
    }
    case 4: {
      e.type = OdDbHatch::Edge::kSpline;
      e.degree = r.BL();
      e.rational = r.B();
      e.periodic = r.B();
      const std::uint32_t knots = dwgCheckedCount(r.BL(), r, 2);
      const std::uint32_t ctrl = dwgCheckedCount(r.BL(), r, 128);
      for (std::uint32_t i = 0; i < knots; ++i) e.knots.push_back(r.BD());
      // Weights are interleaved with control points: a rational spline with 2 control points reads
      // point, weight, point, weight, while a non-rational one reads just the two points.
      for (std::uint32_t i = 0; i < ctrl; ++i) {
        e.controlPoints.push_back(dwgPt(r.RD2()));
        if (e.rational) e.weights.push_back(r.BD());
      }
      // From R2010 fit points follow, plus start and end tangents only when there is at least one
      // fit point; all are read only to stay aligned and are then dropped.
      if (dwgIsR2010Plus(r.version())) {
        const std::uint32_t fit = dwgCheckedCount(r.BL(), r, 128);
        for (std::uint32_t i = 0; i < fit; ++i) r.RD2();
        if (fit > 0) {
          r.RD2();  // start tangent
          r.RD2();  // end tangent
        }
      }
      break;
    }
    default: throw OdError(eDwgObjectImproperlyRead, "unknown hatch edge type");
  }
  return e;
}

}  // namespace

// Decodes a HATCH frame into an OdDbHatch, returning false before reading anything for other types
// so another decoder can try the frame. Data fields are read strictly in stream order: gradient
// (2004+), plane, name, loops, style, pattern, seeds; source handles come last from the handle
// stream.
bool dwgDecodeHatchEntity(DwgObjectFrame& f, const DwgDecodeContext& ctx, DwgDecoded& out) {
  if (f.common.type != DwgType::kHatch) return false;
  DwgBitReader& r = f.data;
  auto h = OdDbHatch::createObject();
  if (dwgIsR2004Plus(r.version())) {
    h->isGradient = r.BL() != 0;
    r.BL();  // reserved
    h->gradientAngle = r.BD();
    h->gradientShift = r.BD();
    h->gradientOneColor = r.BL() != 0;
    h->gradientTint = r.BD();
    const std::uint32_t colors = dwgCheckedCount(r.BL(), r, 40);
    for (std::uint32_t i = 0; i < colors; ++i) {
      h->gradientValues.push_back(r.BD());
      const int aci = r.BS();
      // The colour word says how the colour is given, as in the colours of table records.
      const std::uint32_t word = static_cast<std::uint32_t>(r.BL());
      r.RC();
      // A top byte of 0xC3 means the low byte is a colour index, e.g. 0xC3000005 gives index 5;
      // otherwise the low 24 bits go to dwgColor along with the index read above.
      if ((word >> 24) == 0xC3)
        h->gradientColors.push_back(OdCmColor::fromIndex(static_cast<int>(word & 0xFF)));
      else
        h->gradientColors.push_back(dwgColor(true, word & 0xFFFFFF, aci));
    }
    h->gradientName = ctx.text(r.TV());
  }
  h->elevation = r.BD();
  h->normal = dwgVec(r.BD3());
  h->patternName = ctx.text(r.TV());
  h->solidFill = r.B();
  h->associative = r.B();
  const std::uint32_t numPaths = dwgCheckedCount(r.BL(), r, 8);
  std::uint64_t totalHandles = 0;
  bool anyDerived = false;
  h->loops.resize(numPaths);
  for (OdDbHatch::Loop& loop : h->loops) {
    loop.flags = r.BL();
    // If any loop has flag bit 4, an extra double appears after the pattern data, so this is
    // remembered across all loops.
    if (loop.flags & 4) anyDerived = true;
    // Loops without the polyline flag store typed edges; polyline loops store vertices directly.
    if (!(loop.flags & OdDbHatch::kPolyline)) {
      const std::uint32_t n = dwgCheckedCount(r.BL(), r, 8);
      loop.edges.reserve(n);
      for (std::uint32_t i = 0; i < n; ++i) loop.edges.push_back(readEdge(r));
    } else {
      // Without the bulge flag no bulge values are stored, and each vertex keeps its default.
      const bool bulges = r.B();
      loop.polylineClosed = r.B();
      const std::uint32_t n = dwgCheckedCount(r.BL(), r, 128);
      loop.polyline.resize(n);
      for (OdDbHatch::PolylineVertex& v : loop.polyline) {
        v.point = dwgPt(r.RD2());
        if (bulges) v.bulge = r.BD();
      }
    }
    // Only the count is read now; the handles themselves come after all data fields, so sourceIds
    // is sized here and filled at the end.
    const std::uint32_t handles = dwgCheckedCount(r.BL(), f.handles, 8);
    totalHandles += handles;
    loop.sourceIds.resize(handles);  // filled from the handle stream below
  }
  const int style = r.BS();
  // A style outside 0–2, e.g. 5, falls back to kNormal, and an out-of-range pattern type falls
  // back to kPreDefined.
  h->hatchStyle = (style >= 0 && style <= 2) ? static_cast<OdDbHatch::HatchStyle>(style) : OdDbHatch::kNormal;
  const int patternType = r.BS();
  h->patternType = (patternType >= 0 && patternType <= 2) ? static_cast<OdDbHatch::HatchPatternType>(patternType)
                                                          : OdDbHatch::kPreDefined;
  // A solid fill stores no pattern angle, scale, double flag or pattern lines.
  if (!h->solidFill) {
    h->patternAngle = r.BD();
    h->patternScale = r.BD();
    h->patternDouble = r.B();
    const std::uint32_t lines = dwgCheckedCount(r.BS(), r, 10);
    h->patternLines.resize(lines);
    for (OdDbHatch::PatternLine& pl : h->patternLines) {
      pl.angle = r.BD();
      pl.basePoint = dwgPt(r.BD2());
      const DwgPoint2 off = r.BD2();
      pl.offset = OdGeVector2d(off.x, off.y);
      const std::uint32_t dashes = dwgCheckedCount(r.BS(), r, 2);
      for (std::uint32_t i = 0; i < dashes; ++i) pl.dashes.push_back(r.BD());
    }
  }
  if (anyDerived) r.BD();  // pixel size
  const std::uint32_t seeds = dwgCheckedCount(r.BL(), r, 128);
  for (std::uint32_t i = 0; i < seeds; ++i) h->seedPoints.push_back(dwgPt(r.RD2()));
  (void)totalHandles;
  for (OdDbHatch::Loop& loop : h->loops)
    for (OdDbObjectId& id : loop.sourceIds) id = ctx.id(f.handles.H(f.common.handle).value);
  out.object = h;
  return true;
}

// DIMENSION of every kind (jogged radius ones included), LEADER, TOLERANCE and MLINE.
#include "kit/db/OdDbDimension.h"
#include "kit/db/OdDbMline.h"
#include "kit/dwg/DwgDecoder.h"
#include "kit/dwg/DwgObjectTypes.h"

namespace {

// Reads the fields all dimensions share in their stream order, then the points of its kind, and
// builds the group 70 value from the kind and flag bits. For example, an aligned dimension with
// flags1 = 2 gets kAligned | 128 | 32, because bit 0 is clear and bit 1 is set.
OdDbObjectPtr decodeDimension(DwgObjectFrame& f, const DwgDecodeContext& ctx) {
  DwgBitReader& r = f.data;
  auto d = OdDbDimension::createObject();
  // The class version byte is read and dropped only from 2010 on; earlier streams begin directly
  // with the normal.
  if (dwgIsR2010Plus(r.version())) r.RC();  // class version
  d->normal = dwgVec(r.BD3());
  const DwgPoint2 textMid = r.RD2();
  const double elevation = r.BD();
  const std::uint8_t flags1 = r.RC();
  d->textOverride = ctx.text(r.TV());
  d->textRotation = r.BD();
  r.BD();   // horizontal direction
  r.BD3();  // insertion scale of the block
  r.BD();   // insertion rotation
  if (r.r2000Plus()) {
    d->attachment = r.BS();
    r.BS();  // line spacing style
    r.BD();  // line spacing factor
    d->measurement = r.BD();
  }
  if (dwgIsR2007Plus(r.version())) {
    r.B();  // unknown
    r.B();  // first arrow flipped
    r.B();  // second arrow flipped
  }
  const DwgPoint2 pt12 = r.RD2();
  // Both points are stored as raw 2D doubles, so the shared elevation read earlier supplies their
  // z.
  d->textPosition = OdGePoint3d(textMid.x, textMid.y, elevation);
  d->blockInsertion = OdGePoint3d(pt12.x, pt12.y, elevation);
  int type = 0;
  switch (f.common.type) {
    case DwgType::kDimOrdinate: {
      type = OdDbDimension::kOrdinate;
      d->definitionPoint = dwgPt(r.BD3());
      d->defPoint13 = dwgPt(r.BD3());
      d->defPoint14 = dwgPt(r.BD3());
      // Bit 0 of the byte that follows the ordinate's three points sets the 64 bit of the type.
      if (r.RC() & 1) type |= 64;
      break;
    }
    case DwgType::kDimLinear:
      type = OdDbDimension::kRotated;
      d->defPoint13 = dwgPt(r.BD3());
      d->defPoint14 = dwgPt(r.BD3());
      d->definitionPoint = dwgPt(r.BD3());
      d->obliqueAngle = r.BD();
      d->rotation = r.BD();
      break;
    case DwgType::kDimAligned:
      type = OdDbDimension::kAligned;
      d->defPoint13 = dwgPt(r.BD3());
      d->defPoint14 = dwgPt(r.BD3());
      d->definitionPoint = dwgPt(r.BD3());
      d->obliqueAngle = r.BD();
      break;
    case DwgType::kDimAng3Pt:
      type = OdDbDimension::kAngular3Point;
      d->definitionPoint = dwgPt(r.BD3());
      d->defPoint13 = dwgPt(r.BD3());
      d->defPoint14 = dwgPt(r.BD3());
      d->defPoint15 = dwgPt(r.BD3());
      break;
    case DwgType::kDimAng2Ln: {
      type = OdDbDimension::kAngular;
      const DwgPoint2 p16 = r.RD2();
      d->defPoint16 = OdGePoint3d(p16.x, p16.y, elevation);
      d->defPoint13 = dwgPt(r.BD3());
      d->defPoint14 = dwgPt(r.BD3());
      d->defPoint15 = dwgPt(r.BD3());
      d->definitionPoint = dwgPt(r.BD3());
      break;
    }
    case DwgType::kLargeRadialDimension:
      // A jogged radius: the centre, the point on the arc, the stand-in centre and the jog.
      type = OdDbDimension::kRadius;
      d->typeName = OdString("LARGE_RADIAL_DIMENSION");
      d->definitionPoint = dwgPt(r.BD3());
      d->defPoint13 = dwgPt(r.BD3());
      // This double is read and discarded only so that the next two points are read from their
      // right positions.
      r.BD();
      d->defPoint14 = dwgPt(r.BD3());
      d->defPoint15 = dwgPt(r.BD3());
      break;
    case DwgType::kDimRadius:
      type = OdDbDimension::kRadius;
      d->definitionPoint = dwgPt(r.BD3());
      d->defPoint15 = dwgPt(r.BD3());
      d->leaderLength = r.BD();
      break;
    // Only kDimDiameter reaches this branch, since dwgDecodeDimensionEntity calls this function
    // for the listed dimension types alone.
    default:  // diameter
      type = OdDbDimension::kDiameter;
      d->defPoint15 = dwgPt(r.BD3());
      d->definitionPoint = dwgPt(r.BD3());
      d->leaderLength = r.BD();
      break;
  }
  // Flags 1: bit 0 is the opposite of the 128 bit of group 70, bit 1 its 32 bit.
  if (!(flags1 & 1)) type |= 128;
  if (flags1 & 2) type |= 32;
  d->dimType = type;
  // The handle stream holds the dimension style before the block, so these two reads cannot be
  // swapped.
  d->dimStyleId = ctx.id(f.handles.H(f.common.handle).value);
  d->blockTableRecord = ctx.id(f.handles.H(f.common.handle).value);
  return d;
}

// Reads a LEADER's vertex path and text box; the fields it skips are still read so the stream
// stays aligned.
OdDbObjectPtr decodeLeader(DwgObjectFrame& f, const DwgDecodeContext& ctx) {
  DwgBitReader& r = f.data;
  auto l = OdDbLeader::createObject();
  r.B();
  l->annotationType = r.BS();
  const int pathType = r.BS();
  l->isSplined = (pathType == 1);
  // Each vertex needs at least 6 bits (three doubles of 2 bits or more), so an impossible count
  // throws before reserve allocates.
  const std::uint32_t n = dwgCheckedCount(r.BL(), r, 6);
  l->vertices.reserve(n);
  for (std::uint32_t i = 0; i < n; ++i) l->vertices.push_back(dwgPt(r.BD3()));
  r.BD3();  // plane origin
  l->normal = dwgVec(r.BD3());
  l->horizontalDirection = dwgVec(r.BD3());
  r.BD3();                                       // offset to the block insertion point
  // The end point projection exists only from R14 on, and the creation-time DIMGAP only before
  // 2000.
  if (r.version() >= DwgVersion::kR14) r.BD3();  // end point projection
  if (!r.r2000Plus()) r.BD();                    // DIMGAP at creation
  l->textHeight = r.BD();
  l->textWidth = r.BD();
  l->hasHookLine = r.B();
  l->hasArrowHead = r.B();
  // The remaining fields (arrowhead type and unknown flags) are not needed for display.
  l->annotationId = ctx.id(f.handles.H(f.common.handle).value);
  l->dimStyleId = ctx.id(f.handles.H(f.common.handle).value);
  return l;
}

OdDbObjectPtr decodeMline(DwgObjectFrame& f, const DwgDecodeContext& ctx) {
  DwgBitReader& r = f.data;
  auto m = OdDbMline::createObject();
  m->scale = r.BD();
  const int just = r.RC();
  // A justification byte outside 0..2 falls back to kTop.
  m->justification = (just >= 0 && just <= 2) ? static_cast<OdDbMline::Justification>(just) : OdDbMline::kTop;
  m->startPoint = dwgPt(r.BD3());
  m->normal = dwgVec(r.BD3());
  const int openClosed = r.BS();
  // Bit 1 is always set; bit 2 is added only when openClosed is 3, so the result is 3 for that
  // value and 1 otherwise.
  m->flags = 1 | (openClosed == 3 ? 2 : 0);
  const int lines = r.RC();
  m->numElements = lines;
  // Each vertex needs at least 18 bits, which is three points at 6 bits each.
  const std::uint32_t numVerts = dwgCheckedCount(r.BS(), r, 18);
  m->vertices.resize(numVerts);
  for (OdDbMline::Vertex& v : m->vertices) {
    v.position = dwgPt(r.BD3());
    v.direction = dwgVec(r.BD3());
    v.miter = dwgVec(r.BD3());
    // Both parameter lists are sized to the line count before the loop, so index k is valid for
    // every line.
    v.elementParams.resize(static_cast<std::size_t>(lines));
    v.fillParams.resize(static_cast<std::size_t>(lines));
    for (int k = 0; k < lines; ++k) {
      // Each parameter is at least one 2-bit double, so 2 bits is the minimum per element.
      const std::uint32_t segs = dwgCheckedCount(r.BS(), r, 2);
      for (std::uint32_t i = 0; i < segs; ++i) v.elementParams[static_cast<std::size_t>(k)].push_back(r.BD());
      const std::uint32_t fills = dwgCheckedCount(r.BS(), r, 2);
      for (std::uint32_t i = 0; i < fills; ++i) v.fillParams[static_cast<std::size_t>(k)].push_back(r.BD());
    }
  }
  m->styleId = ctx.id(f.handles.H(f.common.handle).value);
  return m;
}

OdDbObjectPtr decodeTolerance(DwgObjectFrame& f, const DwgDecodeContext& ctx) {
  DwgBitReader& r = f.data;
  auto t = OdDbFcf::createObject();
  // Drawings before 2000 carry three extra leading fields; they are read only to get past them.
  if (!r.r2000Plus()) {
    r.BS();  // unknown
    r.BD();  // text height at creation
    r.BD();  // DIMGAP at creation
  }
  t->location = dwgPt(r.BD3());
  t->direction = dwgVec(r.BD3());
  t->normal = dwgVec(r.BD3());
  t->text = ctx.text(r.TV());
  t->dimStyleId = ctx.id(f.handles.H(f.common.handle).value);
  return t;
}

}  // namespace

// Sends each dimension-family type to its decoder and returns false for every other type, so
// dwgDecodeObject goes on to the next decoder group.
bool dwgDecodeDimensionEntity(DwgObjectFrame& f, const DwgDecodeContext& ctx, DwgDecoded& out) {
  switch (f.common.type) {
    case DwgType::kDimOrdinate:
    case DwgType::kDimLinear:
    case DwgType::kDimAligned:
    case DwgType::kDimAng3Pt:
    case DwgType::kDimAng2Ln:
    case DwgType::kDimRadius:
    case DwgType::kDimDiameter:
    case DwgType::kLargeRadialDimension: out.object = decodeDimension(f, ctx); return true;
    case DwgType::kLeader: out.object = decodeLeader(f, ctx); return true;
    case DwgType::kMLine: out.object = decodeMline(f, ctx); return true;
    case DwgType::kTolerance: out.object = decodeTolerance(f, ctx); return true;
    default: return false;
  }
}

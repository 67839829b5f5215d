/*
 * Builds a hatch entity from the groups of a HATCH record. dxfBuildHatch walks the groups with a
 * cursor. At each count group (91 loops, 78 pattern lines, 98 seed points) it reads the nested
 * list by peeking at the codes that start its items, not by the count. readLoop reads one boundary
 * loop, either as a polyline or as typed edges handed to readEdge, and then the loop's source
 * handles. The file version kept in the context decides whether a 97 after a spline is fit data or
 * the source count.
 */
#include <algorithm>
#include <cstddef>

#include "kit/db/OdDbHatch.h"
#include "kit/dxf/DxfCursor.h"

namespace {

// Reads x from group `base` and y from group `base + 10`: base 10 takes the 10/20 pair, base 12
// the 12/22 pair.
OdGePoint2d take2d(DxfCursor& c, int base) {
  OdGePoint2d p;
  p.x = c.real(base);
  p.y = c.real(base + 10);
  return p;
}

// A spline edge's fit data count (97) against the loop's count of source objects (97) that
// follows the last edge: 2010 and later files always write the fit count, even when it is 0.
bool fitDataFollows(const DxfCursor& c, bool lastEdge, int version) {
  // The check looks one group past the 97. On the last edge of a version 1024 file, 97 then 330 is
  // the source count, while 97 then another 97 is a fit count of 0 ahead of the source count.
  if (c.peekCode() != 97) return false;
  const int after = c.peekCode(1);
  if (after == 11 || after == 12 || after == 13) return true;
  if (!lastEdge) return true;  // sources come only after every edge
  return version >= 1024 && after != 330;
}

void readEdge(DxfCursor& c, OdDbHatch::Edge& e, bool lastEdge, int version) {
  switch (e.type) {
    case OdDbHatch::Edge::kLine:
      e.start = take2d(c, 10);
      e.end = take2d(c, 11);
      break;
    case OdDbHatch::Edge::kCircArc:
      e.center = take2d(c, 10);
      e.radius = c.real(40);
      e.startAngle = dxfDegToRad(c.real(50));
      e.endAngle = dxfDegToRad(c.real(51));
      e.counterClockwise = c.integer(73, 1) != 0;
      break;
    case OdDbHatch::Edge::kEllipArc: {
      e.center = take2d(c, 10);
      OdGePoint2d m = take2d(c, 11);
      // The 11/21 pair is kept as a vector, the major axis.
      e.majorAxis = {m.x, m.y};
      e.minorRatio = c.real(40, 1);
      e.startAngle = dxfDegToRad(c.real(50));
      e.endAngle = dxfDegToRad(c.real(51));
      e.counterClockwise = c.integer(73, 1) != 0;
      break;
    }
    case OdDbHatch::Edge::kSpline: {
      e.degree = c.integer(94, 3);
      e.rational = c.integer(73) != 0;
      e.periodic = c.integer(74) != 0;
      // The knot (95) and control point (96) counts are passed over. The loops below take as many
      // 40 and 10 groups as follow, so the lists match the file even when a count differs.
      c.take(95);
      c.take(96);
      while (c.peekCode() == 40) e.knots.push_back(c.next().real());
      // A 42 right after a control point is its weight, so there are fewer weights than control
      // points when some points lack one.
      while (c.peekCode() == 10) {
        e.controlPoints.push_back(take2d(c, 10));
        if (c.peekCode() == 42) e.weights.push_back(c.next().real());
      }
      // Fit data (newer files): a count, fit points, then the two tangents.
      if (fitDataFollows(c, lastEdge, version)) {
        c.take(97);
        while (c.peekCode() == 11) e.fitPoints.push_back(take2d(c, 11));
        if (c.peekCode() == 12) {
          OdGePoint2d t = take2d(c, 12);
          e.startTangent = {t.x, t.y};
        }
        if (c.peekCode() == 13) {
          OdGePoint2d t = take2d(c, 13);
          e.endTangent = {t.x, t.y};
        }
      }
      break;
    }
  }
}

void readLoop(DxfReaderContext& ctx, DxfCursor& c, OdDbHatch::Loop& loop) {
  if (loop.isPolyline()) {
    // A 42 after a vertex is taken as its bulge whatever the 72 flag says.
    bool hasBulge = c.integer(72) != 0;
    loop.polylineClosed = c.integer(73, 1) != 0;
    // The vertex count 93 is passed over; vertices are read while a 10 follows.
    c.take(93);
    while (c.peekCode() == 10) {
      OdDbHatch::PolylineVertex v;
      v.point = take2d(c, 10);
      if (c.peekCode() == 42) v.bulge = c.next().real();
      (void)hasBulge;
      loop.polyline.push_back(v);
    }
  } else {
    // The edge count is used only to tell fitDataFollows which edge is the last.
    const int count = c.integer(93);
    while (c.peekCode() == 72) {
      OdDbHatch::Edge e;
      int t = c.next().int32();
      // Types 1 to 4 are line, circular arc, elliptic arc and spline. Any other value ends the
      // edge list, and that 72 group is already consumed.
      if (t < 1 || t > 4) break;
      e.type = static_cast<OdDbHatch::Edge::Type>(t);
      // The comparison is signed. With count 3, the third edge (two already read) gives 3 >= 3 and
      // counts as last. A count of 0 or less makes every edge last.
      readEdge(c, e, std::ptrdiff_t(loop.edges.size()) + 1 >= count, ctx.version);
      loop.edges.push_back(std::move(e));
    }
  }
  // After the edges, a 97 count introduces the loop's 330 source handles, which the context turns
  // into ids.
  if (c.take(97)) {
    while (c.peekCode() == 330) loop.sourceIds.push_back(ctx.idOf(c.next().handle()));
  }
}

}  // namespace

OdSmartPtr<OdDbEntity> dxfBuildHatch(DxfReaderContext& ctx, const DxfGroups& gs) {
  auto h = OdDbHatch::createObject();
  DxfCursor c(gs);
  OdGePoint3d elevation;
  while (!c.atEnd()) {
    const DxfGroup& g = c.next();
    // Groups dxfCoord takes for the elevation point (base 10) or the normal (base 210) go no
    // further; only the point's z is kept at the end.
    if (dxfCoord(g, 10, elevation) || dxfCoord(g, 210, h->normal)) continue;
    switch (g.code) {
      case 2: h->patternName = ctx.str(g); break;
      case 70: h->solidFill = g.int32() != 0; break;
      case 71: h->associative = g.int32() != 0; break;
      case 91:
        // The loop count 91 is not used; loops are read while each starts with its 92 flags.
        while (c.peekCode() == 92) {
          OdDbHatch::Loop loop;
          loop.flags = c.next().int32();
          readLoop(ctx, c, loop);
          h->loops.push_back(std::move(loop));
        }
        break;
      // Clamping keeps the enum values in range: a style of 7 becomes 2, and -1 becomes 0.
      case 75: h->hatchStyle = static_cast<OdDbHatch::HatchStyle>(std::clamp(g.int32(), 0, 2)); break;
      case 76: h->patternType = static_cast<OdDbHatch::HatchPatternType>(std::clamp(g.int32(), 0, 2)); break;
      case 52: h->patternAngle = dxfDegToRad(g.real()); break;
      case 41: h->patternScale = g.real(); break;
      case 77: h->patternDouble = g.int32() != 0; break;
      case 78:
        // Each pattern line has a 53 angle in degrees, a 43/44 base point, a 45/46 offset, a 79
        // dash count (passed over) and its 49 dashes.
        while (c.peekCode() == 53) {
          OdDbHatch::PatternLine line;
          line.angle = dxfDegToRad(c.next().real());
          line.basePoint = {c.real(43), c.real(44)};
          line.offset = {c.real(45), c.real(46)};
          c.take(79);
          while (c.peekCode() == 49) line.dashes.push_back(c.next().real());
          h->patternLines.push_back(std::move(line));
        }
        break;
      case 98:
        while (c.peekCode() == 10) h->seedPoints.push_back(take2d(c, 10));
        break;
      case 450: h->isGradient = g.int32() != 0; break;
      case 452: h->gradientOneColor = g.int32() != 0; break;
      case 460: h->gradientAngle = g.real(); break;
      case 461: h->gradientShift = g.real(); break;
      case 462: h->gradientTint = g.real(); break;
      case 463:  // each gradient colour starts with its value
        h->gradientValues.push_back(g.real());
        h->gradientColors.emplace_back();
        break;
      case 63:
        // 63 and 421 set the colour last begun by 463, creating one when none was begun. A 421
        // after a 63 overwrites that colour with RGB.
        if (h->gradientColors.empty()) h->gradientColors.emplace_back();
        h->gradientColors.back() = OdCmColor::fromIndex(g.int32());
        break;
      case 421: {
        auto rgb = static_cast<std::uint32_t>(g.integer());
        if (h->gradientColors.empty()) h->gradientColors.emplace_back();
        // The low three bytes are red, green and blue: 0x00FF8000 gives 255, 128, 0.
        h->gradientColors.back().setRGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        break;
      }
      case 470: h->gradientName = ctx.str(g); break;
      default: break;
    }
  }
  h->elevation = elevation.z;
  return h;
}

/*
 * Builds database entities from the group lists of simple DXF entity records. dxfBuildSimple
 * chooses a builder by type name and returns nullptr for names it does not handle. Most builders
 * make one pass, with dxfCoord taking point codes first and a switch taking single values. Where
 * the entity's class depends on a flag (POLYLINE, INSERT), a first pass reads that flag before the
 * object is created. Attributes run readText, readAttributeFields and readAttributeMText in turn
 * on the same groups, and an INSERT queues its block name in ctx.pendingBlockRefs.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>

#include "kit/db/OdDbBlockReference.h"
#include "kit/db/OdDbCurves.h"
#include "kit/db/OdDbFaces.h"
#include "kit/db/OdDbText.h"
#include "kit/dxf/DxfEntityBuilders.h"

namespace {

// LINE, and 3DLINE of R9-R10 files. Files before R11 may give the height as an elevation (38)
// instead of z coordinates.
OdSmartPtr<OdDbEntity> buildLine(const DxfGroups& gs) {
  auto e = OdDbLine::createObject();
  // z0 and z1 record whether a z was given at all, so that a given z of 0 is not replaced by the
  // elevation. Example: 10, 20, 38=5 and 11, 21, 31=2 give a start z of 5 and an end z of 2.
  bool z0 = false, z1 = false;
  double elevation = 0;
  for (const auto& g : gs) {
    // These tests come before dxfCoord's continue, so every 30 and 31 is seen.
    if (g.code == 30)
      z0 = true;
    else if (g.code == 31)
      z1 = true;
    if (dxfCoord(g, 10, e->startPoint) || dxfCoord(g, 11, e->endPoint) || dxfCoord(g, 210, e->normal)) continue;
    if (g.code == 39)
      e->thickness = g.real();
    else if (g.code == 38)
      elevation = g.real();
  }
  if (!z0) e->startPoint.z = elevation;
  if (!z1) e->endPoint.z = elevation;
  return e;
}

OdSmartPtr<OdDbEntity> buildPoint(const DxfGroups& gs) {
  auto e = OdDbPoint::createObject();
  for (const auto& g : gs) {
    if (dxfCoord(g, 10, e->position) || dxfCoord(g, 210, e->normal)) continue;
    if (g.code == 39)
      e->thickness = g.real();
    else if (g.code == 50)
      e->ecsRotation = dxfDegToRad(g.real());
  }
  return e;
}

// Values go into locals first because the class is chosen only after the loop. A CIRCLE ignores
// the angles 50 and 51. Without a 210 the normal stays +Z, and without a 40 the radius stays 0.
OdSmartPtr<OdDbEntity> buildCircleOrArc(const DxfGroups& gs, bool arc) {
  OdGePoint3d c;
  OdGeVector3d n(0, 0, 1);
  double r = 0, th = 0, a0 = 0, a1 = 0;
  for (const auto& g : gs) {
    if (dxfCoord(g, 10, c) || dxfCoord(g, 210, n)) continue;
    switch (g.code) {
      case 40: r = g.real(); break;
      case 39: th = g.real(); break;
      case 50: a0 = dxfDegToRad(g.real()); break;
      case 51: a1 = dxfDegToRad(g.real()); break;
      default: break;
    }
  }
  if (arc) {
    auto e = OdDbArc::createObject();
    e->center = c;
    e->normal = n;
    e->radius = r;
    e->thickness = th;
    e->startAngle = a0;
    e->endAngle = a1;
    return e;
  }
  auto e = OdDbCircle::createObject();
  e->center = c;
  e->normal = n;
  e->radius = r;
  e->thickness = th;
  return e;
}

// Unlike the arc angles, the start and end parameters 41 and 42 are stored as given, with no
// degree conversion.
OdSmartPtr<OdDbEntity> buildEllipse(const DxfGroups& gs) {
  auto e = OdDbEllipse::createObject();
  for (const auto& g : gs) {
    if (dxfCoord(g, 10, e->center) || dxfCoord(g, 11, e->majorAxis) || dxfCoord(g, 210, e->normal)) continue;
    if (g.code == 40)
      e->radiusRatio = g.real();
    else if (g.code == 41)
      e->startParam = g.real();
    else if (g.code == 42)
      e->endParam = g.real();
  }
  return e;
}

// Each 10 opens a new vertex. The codes 20, 40, 41 and 42 then apply to the latest vertex and are
// dropped before the first 10. Example: 10=0, 20=0, 42=1, 10=5, 20=0 gives two vertices, the first
// with bulge 1.
OdSmartPtr<OdDbEntity> buildLwPolyline(const DxfGroups& gs) {
  auto e = OdDbPolyline::createObject();
  for (const auto& g : gs) {
    if (dxfCoord(g, 210, e->normal)) continue;
    switch (g.code) {
      case 10:
        e->vertices.emplace_back();
        e->vertices.back().point.x = g.real();
        break;
      case 20:
        if (!e->vertices.empty()) e->vertices.back().point.y = g.real();
        break;
      case 40:
        if (!e->vertices.empty()) e->vertices.back().startWidth = g.real();
        break;
      case 41:
        if (!e->vertices.empty()) e->vertices.back().endWidth = g.real();
        break;
      case 42:
        if (!e->vertices.empty()) e->vertices.back().bulge = g.real();
        break;
      case 70:
        // In the 70 flags, value 1 means closed and value 128 means linetype generation.
        e->closed = g.int32() & 1;
        e->plinegen = g.int32() & 128;
        break;
      case 43: e->constantWidth = g.real(); break;
      case 38: e->elevation = g.real(); break;
      case 39: e->thickness = g.real(); break;
      default: break;
    }
  }
  return e;
}

// The flags are read first because they decide the class. 64 gives a polyface mesh, otherwise 16 a
// polygon mesh, otherwise 8 a 3D polyline, otherwise a 2D polyline. Only the header is built here.
// Example: flags 9 (8 plus 1) gives a closed 3D polyline.
OdSmartPtr<OdDbEntity> buildPolyline(const DxfGroups& gs) {
  int flags = 0;
  for (const auto& g : gs)
    if (g.code == 70) flags = g.int32();
  OdGePoint3d elev;
  OdGeVector3d normal(0, 0, 1);
  double th = 0, w0 = 0, w1 = 0;
  int m = 0, n = 0, md = 0, nd = 0, surf = 0;
  for (const auto& g : gs) {
    if (dxfCoord(g, 10, elev) || dxfCoord(g, 210, normal)) continue;
    switch (g.code) {
      case 39: th = g.real(); break;
      case 40: w0 = g.real(); break;
      case 41: w1 = g.real(); break;
      case 71: m = g.int32(); break;
      case 72: n = g.int32(); break;
      case 73: md = g.int32(); break;
      case 74: nd = g.int32(); break;
      case 75: surf = g.int32(); break;
      default: break;
    }
  }
  // A polyface mesh keeps only its flags; the other header values read above are not used for it.
  if (flags & 64) {
    auto e = OdDbPolyFaceMesh::createObject();
    e->flags = flags;
    return e;
  }
  if (flags & 16) {
    auto e = OdDbPolygonMesh::createObject();
    e->flags = flags;
    e->mSize = m;
    e->nSize = n;
    e->mClosed = flags & 1;
    // Flag 1 closes the M direction and flag 32 closes the N direction.
    e->nClosed = flags & 32;
    e->mSurfaceDensity = md;
    e->nSurfaceDensity = nd;
    e->surfaceType = surf;
    return e;
  }
  if (flags & 8) {
    auto e = OdDb3dPolyline::createObject();
    e->flags = flags;
    e->closed = flags & 1;
    // With the spline flag 4, a 75 of 5 selects quadratic and any other value selects cubic.
    // Without flag 4 the polyline is simple.
    e->polyType = (flags & 4) ? (surf == 5 ? OdDb3dPolyline::kQuadSplinePoly : OdDb3dPolyline::kCubicSplinePoly)
                              : OdDb3dPolyline::kSimplePoly;
    return e;
  }
  auto e = OdDb2dPolyline::createObject();
  e->flags = flags;
  e->closed = flags & 1;
  e->linetypeGenerated = flags & 128;
  e->polyType = (flags & 4)   ? (surf == 5 ? OdDb2dPolyline::kQuadSplinePoly : OdDb2dPolyline::kCubicSplinePoly)
                : (flags & 2) ? OdDb2dPolyline::kFitCurvePoly
                              : OdDb2dPolyline::kSimplePoly;
  // Only the z of the 10 point is used, as the elevation.
  e->elevation = elev.z;
  e->normal = normal;
  e->thickness = th;
  e->defaultStartWidth = w0;
  e->defaultEndWidth = w1;
  return e;
}

// Knots (40) and weights (41) are appended in file order. Control points come as 10/20/30 runs and
// fit points as 11/21/31 runs, each new x starting a point. No stored count is read, so the vector
// sizes match what the file actually holds.
OdSmartPtr<OdDbEntity> buildSpline(const DxfGroups& gs) {
  auto e = OdDbSpline::createObject();
  for (const auto& g : gs) {
    if (dxfCoord(g, 210, e->normal) || dxfCoord(g, 12, e->startTangent) || dxfCoord(g, 13, e->endTangent)) continue;
    switch (g.code) {
      case 70: e->flags = g.int32(); break;
      case 71: e->degree = g.int32(); break;
      case 42: e->knotTolerance = g.real(); break;
      case 43: e->controlPointTolerance = g.real(); break;
      case 44: e->fitTolerance = g.real(); break;
      case 40: e->knots.push_back(g.real()); break;
      case 41: e->weights.push_back(g.real()); break;
      case 10: e->controlPoints.emplace_back(g.real(), 0, 0); break;
      case 20:
        if (!e->controlPoints.empty()) e->controlPoints.back().y = g.real();
        break;
      case 30:
        if (!e->controlPoints.empty()) e->controlPoints.back().z = g.real();
        break;
      case 11: e->fitPoints.emplace_back(g.real(), 0, 0); break;
      case 21:
        if (!e->fitPoints.empty()) e->fitPoints.back().y = g.real();
        break;
      case 31:
        if (!e->fitPoints.empty()) e->fitPoints.back().z = g.real();
        break;
      default: break;
    }
  }
  return e;
}

// TEXT, ATTRIB and ATTDEF share the text fields; attributes keep the vertical mode in 74 and
// the field length in 73. In the attribute's own part 71 and 72 say whether it has several
// lines (read with the embedded object), so they are no text flags there.
template <class T>
void readText(DxfReaderContext& ctx, const DxfGroups& gs, T& e, bool attribute) {
  // attributePart switches at every 100 marker. Inside the attribute's own part, 11/21/31 are
  // skipped as well, so only the text part's alignment point is used. Reading stops at 101, where
  // the embedded object begins.
  bool attributePart = false;
  for (const auto& g : gs) {
    if (g.code == 101) break;
    if (g.code == 100) attributePart = g.raw == "AcDbAttribute" || g.raw == "AcDbAttributeDefinition";
    if (attributePart && (g.code == 71 || g.code == 72 || g.code == 11 || g.code == 21 || g.code == 31)) continue;
    if (dxfCoord(g, 10, e.position) || dxfCoord(g, 210, e.normal)) continue;
    // The flag shows whether an alignment point was given, since (0,0,0) is also a valid point.
    if (dxfCoord(g, 11, e.alignmentPoint)) {
      e.hasAlignmentPoint = true;
      continue;
    }
    switch (g.code) {
      case 1: e.text = ctx.str(g); break;
      case 7: e.textStyleId = ctx.textStyleId(g.raw); break;
      case 39: e.thickness = g.real(); break;
      case 40: e.height = g.real(); break;
      case 41: e.widthFactor = g.real(); break;
      case 50: e.rotation = dxfDegToRad(g.real()); break;
      case 51: e.oblique = dxfDegToRad(g.real()); break;
      case 71:
        // 71 is a bit set: 2 mirrors in X and 4 mirrors in Y. The horizontal mode is clamped to
        // 0..5 and the vertical mode to 0..3.
        e.mirroredInX = g.int32() & 2;
        e.mirroredInY = g.int32() & 4;
        break;
      case 72: e.horizontalMode = static_cast<OdDb::TextHorzMode>(std::clamp(g.int32(), 0, 5)); break;
      case 73:
        if (!attribute) e.verticalMode = static_cast<OdDb::TextVertMode>(std::clamp(g.int32(), 0, 3));
        break;
      case 74:
        if (attribute) e.verticalMode = static_cast<OdDb::TextVertMode>(std::clamp(g.int32(), 0, 3));
        break;
      default: break;
    }
  }
  // A zero, negative or NaN width factor becomes 1; the negated comparison is what catches NaN.
  if (!(e.widthFactor > 0)) e.widthFactor = 1;
}

// Runs over the same groups as readText and also stops at 101. A repeated code keeps the last
// value, and 280 sets the lock only on definitions.
template <class T>
void readAttributeFields(DxfReaderContext& ctx, const DxfGroups& gs, T& e, bool definition) {
  for (const auto& g : gs) {
    if (g.code == 101) break;
    switch (g.code) {
      case 2: e.tag = ctx.str(g); break;
      case 70: e.flags = g.int32(); break;
      case 73: e.fieldLength = g.int32(); break;
      case 280:
        if (definition) e.lockPosition = g.int32() != 0;
        break;
      default: break;
    }
  }
}

// This caps both column counts and the number of stored column heights.
constexpr int kMaxMTextColumns = 1000;

// NaN and infinities become 0, so later arithmetic works on finite numbers.
double finiteOr0(double v) { return std::isfinite(v) ? v : 0; }

// The column groups of R2018 files in the AcDbMText part.
bool readMTextColumnGroup(const DxfGroup& g, OdDbMText& e) {
  // Returns true when it took the group, so buildMText can record that column groups were seen and
  // skip its own switch.
  switch (g.code) {
    case 75: e.columnType = static_cast<OdDbMText::ColumnType>(std::clamp(g.int32(), 0, 2)); return true;
    case 76: e.columnCount = std::clamp(g.int32(), 0, kMaxMTextColumns); return true;
    case 78: e.columnFlowReversed = g.int32() != 0; return true;
    case 79: e.columnAutoHeight = g.int32() != 0; return true;
    case 48: e.columnWidth = finiteOr0(g.real()); return true;
    case 49: e.columnGutter = finiteOr0(g.real()); return true;
    default: return false;
  }
}

// R2018 files also write the columns in an "Embedded Object" part after group 101: 71 type,
// 72 count, 44 width, 45 gutter, 73 auto height, 74 flow reversed, 41 defined height, 46 one
// height per column; 40 repeats the reference width.
void readMTextEmbeddedColumns(const DxfGroups& gs, std::size_t i, OdDbMText& e) {
  // Scans from index i to the end of the groups. 40 and 41 fill width and defined height only when
  // the main part left them unset. The first 46 clears any heights from the main part, so the
  // embedded list replaces them instead of extending them.
  double totalWidth = 0;
  bool heights = false;
  for (; i < gs.size(); ++i) {
    const DxfGroup& g = gs[i];
    switch (g.code) {
      case 40:
        if (!(e.width > 0)) e.width = finiteOr0(g.real());
        break;
      case 41:
        if (!(e.definedHeight > 0)) e.definedHeight = finiteOr0(g.real());
        break;
      case 42: totalWidth = finiteOr0(g.real()); break;
      case 71: e.columnType = static_cast<OdDbMText::ColumnType>(std::clamp(g.int32(), 0, 2)); break;
      case 72: e.columnCount = std::clamp(g.int32(), 0, kMaxMTextColumns); break;
      case 44: e.columnWidth = finiteOr0(g.real()); break;
      case 45: e.columnGutter = finiteOr0(g.real()); break;
      case 73: e.columnAutoHeight = g.int32() != 0; break;
      case 74: e.columnFlowReversed = g.int32() != 0; break;
      case 46:
        if (!heights) e.columnHeights.clear();
        heights = true;
        if (e.columnHeights.size() < std::size_t(kMaxMTextColumns)) e.columnHeights.push_back(finiteOr0(g.real()));
        break;
      default: break;
    }
  }
  // Dynamic columns with auto height may store no count: the total width tells it.
  const double pitch = e.columnWidth + e.columnGutter;
  // The count is worked out only when none was stored, the total width is positive and the pitch
  // is not zero. Example: width 10, gutter 2 and total 34 give (34 + 2) / 12 = 3 columns.
  if (e.columnCount == 0 && totalWidth > 0 && pitch > 1e-9)
    e.columnCount = int(std::clamp(std::round((totalWidth + e.columnGutter) / pitch), 0.0, double(kMaxMTextColumns)));
}

// The text comes as 3 chunks followed by one final 1 group. Chunks are appended in order, and the
// last 1 wins. The whole text is decoded once after the loop, and chunks stop growing past 64 MiB.
OdSmartPtr<OdDbEntity> buildMText(DxfReaderContext& ctx, const DxfGroups& gs) {
  auto e = OdDbMText::createObject();
  std::string chunks, last;
  bool hasDirection = false;
  double rotation = 0;
  bool hasRotation = false;
  bool columnGroups = false;  // group 50 after a column type lists column heights
  // -1 means the count has not been read yet. After the count is read, this holds how many heights
  // are still expected.
  int heightsLeft = -1;
  for (std::size_t i = 0; i < gs.size(); ++i) {
    const DxfGroup& g = gs[i];
    // Everything after 101 belongs to the embedded object and goes to readMTextEmbeddedColumns.
    // The main loop stops there.
    if (g.code == 101) {
      readMTextEmbeddedColumns(gs, i + 1, *e);
      break;
    }
    // Once a column group has been read, 50 no longer means rotation. That is why this test comes
    // before the switch.
    if (g.code == 50 && columnGroups) {
      // The first 50 after the column groups counts the heights that follow.
      if (heightsLeft < 0) {
        heightsLeft = std::clamp(g.int32(), 0, kMaxMTextColumns);
        e->columnHeights.clear();
      } else if (heightsLeft > 0) {
        e->columnHeights.push_back(finiteOr0(g.real()));
        --heightsLeft;
      }
      continue;
    }
    if (readMTextColumnGroup(g, *e)) {
      columnGroups = true;
      continue;
    }
    if (dxfCoord(g, 10, e->location) || dxfCoord(g, 210, e->normal)) continue;
    if (dxfCoord(g, 11, e->direction)) {
      hasDirection = true;
      continue;
    }
    switch (g.code) {
      case 1: last.assign(g.raw); break;
      case 3:
        if (chunks.size() < (64u << 20)) chunks.append(g.raw);
        break;
      case 7: e->textStyleId = ctx.textStyleId(g.raw); break;
      case 40: e->textHeight = g.real(); break;
      case 41: e->width = g.real(); break;
      case 42: e->actualWidth = g.real(); break;
      case 43: e->actualHeight = g.real(); break;
      case 44: e->lineSpacingFactor = g.real(); break;
      case 45: e->backgroundScale = g.real(); break;
      case 46: e->definedHeight = finiteOr0(g.real()); break;
      case 50:
        rotation = g.real();
        hasRotation = true;
        break;
      case 63: e->backgroundColor = OdCmColor::fromIndex(g.int32()); break;
      case 421: {
        // Whichever of 63 and 421 comes last decides the background colour: 421 sets packed RGB,
        // and 63 replaces the colour with an index.
        auto rgb = static_cast<std::uint32_t>(g.integer());
        e->backgroundColor.setRGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        break;
      }
      case 441: e->backgroundTransparency = g.int32(); break;
      // Attachment is clamped to 1..9. Flow direction keeps 3 or 5 and turns any other value into
      // 1.
      case 71: e->attachment = static_cast<OdDbMText::AttachmentPoint>(std::clamp(g.int32(), 1, 9)); break;
      case 72:
        e->flowDirection = static_cast<OdDbMText::FlowDirection>(g.int32() == 3 ? 3 : g.int32() == 5 ? 5 : 1);
        break;
      case 73: e->lineSpacingStyle = g.int32(); break;
      case 90: e->backgroundFlags = g.int32(); break;
      default: break;
    }
  }
  e->contents = ctx.text.decode(chunks + last);
  // An explicit 11 direction wins over a 50 rotation.
  if (!hasDirection && hasRotation) {
    // Rotation is about the OCS z axis, in radians for MTEXT.
    OdGeVector3d x(std::cos(rotation), std::sin(rotation), 0);
    e->direction = OdGeMatrix3d::planeToWorld(e->normal).transform(x);
  } else if (!hasDirection) {
    // The direction's default is the world x axis (a mirrored text, whose extrusion is -Z, reads
    // from left to right as drawn), laid into the text's plane when that plane is tilted.
    const OdGeVector3d z = e->normal.length() > 1e-12 ? e->normal.normal() : OdGeVector3d::kZAxis;
    // Removes the normal's component from world x to lay x into the text plane. When the normal is
    // nearly parallel to x, almost nothing is left, so the plane's own x axis is used instead.
    // Example: normal (0,0,-1) gives direction (1,0,0).
    const OdGeVector3d x = OdGeVector3d::kXAxis - z * z.dotProduct(OdGeVector3d::kXAxis);
    e->direction =
        x.length() > 1e-6 ? x.normal() : OdGeMatrix3d::planeToWorld(e->normal).transform(OdGeVector3d::kXAxis);
  }
  return e;
}

// A multi-line attribute (71 of the attribute part is 2, or 4 for a definition) keeps its text as
// an MTEXT after 101; what that part leaves out comes from the attribute.
template <class T>
void readAttributeMText(DxfReaderContext& ctx, const DxfGroups& gs, T& e) {
  // Only the 71 of the attribute's own part counts. Any bit in 6 (2 or 4) marks the attribute as
  // multiline.
  bool attributePart = false, multiline = false;
  std::size_t embedded = gs.size();
  for (std::size_t i = 0; i < gs.size(); ++i) {
    const DxfGroup& g = gs[i];
    if (g.code == 101) {
      embedded = i + 1;
      break;
    }
    if (g.code == 100) attributePart = g.raw == "AcDbAttribute" || g.raw == "AcDbAttributeDefinition";
    if (attributePart && g.code == 71) multiline = (g.int32() & 6) != 0;
  }
  // No MTEXT is built when the attribute is not multiline or nothing follows the 101.
  if (!multiline || embedded >= gs.size()) return;
  // The groups after 101 are copied, so buildMText reads them as a record of its own.
  const DxfGroups part(gs.begin() + long(embedded), gs.end());
  OdSmartPtr<OdDbEntity> built = buildMText(ctx, part);
  auto* m = static_cast<OdDbMText*>(built.get());
  // Checks whether the embedded part gave a style (7) or a direction (11 or 50), because only
  // missing values come from the attribute. The normal always comes from the attribute.
  bool style = false, direction = false;
  for (const DxfGroup& g : part) {
    style = style || g.code == 7;
    direction = direction || g.code == 11 || g.code == 50;
  }
  if (!style) m->textStyleId = e.textStyleId;
  m->normal = e.normal;
  if (!direction) {
    const double r = std::isfinite(e.rotation) ? e.rotation : 0;
    m->direction = OdGeMatrix3d::planeToWorld(e.normal).transform(OdGeVector3d(std::cos(r), std::sin(r), 0));
  }
  if (!(m->textHeight > 0)) m->textHeight = e.height;
  // The deleter deletes nothing. It captures built, so the entity stays held for as long as any
  // copy of e.mtext exists.
  e.mtext = std::shared_ptr<OdDbMText>(m, [keep = built](OdDbMText*) {});
}

// Every real value passes through finiteOr0, so a NaN or infinite value becomes 0.
OdSmartPtr<OdDbEntity> buildShape(DxfReaderContext& ctx, const DxfGroups& gs) {
  auto e = OdDbShape::createObject();
  for (const auto& g : gs) {
    if (dxfCoord(g, 10, e->position) || dxfCoord(g, 210, e->normal)) continue;
    switch (g.code) {
      case 2: e->name = ctx.str(g); break;
      case 40: e->size = finiteOr0(g.real()); break;
      case 41: e->widthFactor = finiteOr0(g.real()); break;
      case 50: e->rotation = dxfDegToRad(finiteOr0(g.real())); break;
      case 51: e->oblique = dxfDegToRad(finiteOr0(g.real())); break;
      case 39: e->thickness = finiteOr0(g.real()); break;
      default: break;
    }
  }
  return e;
}

// A first pass reads the column and row counts, because more than one of either needs an
// OdDbMInsertBlock. Counts below 1 are raised to 1. Example: 70=3 and 71=0 give 3 columns and 1
// row.
OdSmartPtr<OdDbEntity> buildInsert(DxfReaderContext& ctx, const DxfGroups& gs) {
  int cols = 1, rows = 1;
  for (const auto& g : gs) {
    if (g.code == 70)
      cols = g.int32();
    else if (g.code == 71)
      rows = g.int32();
  }
  OdSmartPtr<OdDbBlockReference> e;
  OdSmartPtr<OdDbMInsertBlock> m;
  if (cols > 1 || rows > 1) {
    m = OdDbMInsertBlock::createObject();
    m->columns = std::max(cols, 1);
    m->rows = std::max(rows, 1);
    e = m;
  } else {
    e = OdDbBlockReference::createObject();
  }
  OdString name;
  for (const auto& g : gs) {
    if (dxfCoord(g, 10, e->position) || dxfCoord(g, 210, e->normal)) continue;
    switch (g.code) {
      case 2: name = ctx.str(g); break;
      case 41: e->scale.sx = g.real(); break;
      case 42: e->scale.sy = g.real(); break;
      case 43: e->scale.sz = g.real(); break;
      case 50: e->rotation = dxfDegToRad(g.real()); break;
      case 44:
        // Spacings 44 and 45 are kept only in the array form.
        if (m) m->columnSpacing = g.real();
        break;
      case 45:
        if (m) m->rowSpacing = g.real();
        break;
      default: break;
    }
  }
  // Queued even when code 2 is missing, unlike dimensions and tables, which check for a name
  // first.
  ctx.pendingBlockRefs.push_back({&e->blockTableRecord, name, e});
  return e;
}

// SOLID, TRACE and 3DFACE share four corners 10-13. When 13 is missing, the fourth corner repeats
// the third, making a triangle. 3DFACE keeps the low four bits of 70 as edge visibility and reads
// no normal or thickness; the other two read 210 and 39.
template <class T>
OdSmartPtr<OdDbEntity> buildQuad(const DxfGroups& gs) {
  auto e = T::createObject();
  bool has4 = false;
  for (const auto& g : gs) {
    if (dxfCoord(g, 10, e->points[0]) || dxfCoord(g, 11, e->points[1]) || dxfCoord(g, 12, e->points[2])) continue;
    if (dxfCoord(g, 13, e->points[3])) {
      has4 = true;
      continue;
    }
    if constexpr (std::is_same_v<T, OdDbFace>) {
      if (g.code == 70) e->invisibleEdges = g.int32() & 15;
    } else {
      if (dxfCoord(g, 210, e->normal)) continue;
      if (g.code == 39) e->thickness = g.real();
    }
  }
  if (!has4) e->points[3] = e->points[2];
  return e;
}

// Only the base point 10 and the direction 11 are read; every other group is ignored.
template <class T>
OdSmartPtr<OdDbEntity> buildInfinite(const DxfGroups& gs) {
  auto e = T::createObject();
  for (const auto& g : gs)
    if (dxfCoord(g, 10, e->basePoint) || dxfCoord(g, 11, e->unitDir)) continue;
  return e;
}

}  // namespace

// Only fields whose codes appear are written, so the caller's defaults stay for the rest.
// hasTangent records that a 50 was given, since 0 is also a valid angle. 71-74 fill the four face
// indices.
void dxfReadVertex(const DxfGroups& gs, OdDbPolylineVertex& v) {
  for (const auto& g : gs) {
    if (dxfCoord(g, 10, v.point)) continue;
    switch (g.code) {
      case 40: v.startWidth = g.real(); break;
      case 41: v.endWidth = g.real(); break;
      case 42: v.bulge = g.real(); break;
      case 50:
        v.tangent = dxfDegToRad(g.real());
        v.hasTangent = true;
        break;
      case 70: v.flags = g.int32(); break;
      case 71: v.face[0] = g.int32(); break;
      case 72: v.face[1] = g.int32(); break;
      case 73: v.face[2] = g.int32(); break;
      case 74: v.face[3] = g.int32(); break;
      default: break;
    }
  }
}

// Any type name not listed here yields nullptr.
OdSmartPtr<OdDbEntity> dxfBuildSimple(DxfReaderContext& ctx, std::string_view t, const DxfGroups& gs) {
  if (t == "LINE" || t == "3DLINE") return buildLine(gs);
  if (t == "POINT") return buildPoint(gs);
  if (t == "CIRCLE") return buildCircleOrArc(gs, false);
  if (t == "ARC") return buildCircleOrArc(gs, true);
  if (t == "ELLIPSE") return buildEllipse(gs);
  if (t == "LWPOLYLINE") return buildLwPolyline(gs);
  if (t == "POLYLINE") return buildPolyline(gs);
  if (t == "SPLINE") return buildSpline(gs);
  if (t == "HELIX") {
    // A helix is drawn as the spline it stores first; its own axis and turns follow.
    std::size_t end = 0;
    while (end < gs.size() && !(gs[end].code == 100 && gs[end].raw == "AcDbHelix")) ++end;
    return buildSpline(DxfGroups(gs.begin(), gs.begin() + std::ptrdiff_t(end)));
  }
  if (t == "TEXT") {
    auto e = OdDbText::createObject();
    readText(ctx, gs, *e, false);
    return e;
  }
  // readText must run first, because readAttributeMText copies style, normal, rotation and height
  // from the attribute it has already filled.
  if (t == "ATTRIB") {
    auto e = OdDbAttribute::createObject();
    readText(ctx, gs, *e, true);
    readAttributeFields(ctx, gs, *e, false);
    readAttributeMText(ctx, gs, *e);
    return e;
  }
  if (t == "ATTDEF") {
    auto e = OdDbAttributeDefinition::createObject();
    readText(ctx, gs, *e, true);
    readAttributeFields(ctx, gs, *e, true);
    readAttributeMText(ctx, gs, *e);
    for (const auto& g : gs)
      if (g.code == 3) e->prompt = ctx.str(g);
    return e;
  }
  if (t == "MTEXT") return buildMText(ctx, gs);
  if (t == "SHAPE") return buildShape(ctx, gs);
  if (t == "INSERT") return buildInsert(ctx, gs);
  if (t == "SOLID") return buildQuad<OdDbSolid>(gs);
  if (t == "TRACE") return buildQuad<OdDbTrace>(gs);
  if (t == "3DFACE") return buildQuad<OdDbFace>(gs);
  if (t == "XLINE") return buildInfinite<OdDbXline>(gs);
  if (t == "RAY") return buildInfinite<OdDbRay>(gs);
  return nullptr;
}

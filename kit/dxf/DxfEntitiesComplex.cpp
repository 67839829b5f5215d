/*
 * Turns the group list of one complex entity record into a database entity. dxfBuildComplex picks
 * a builder by the record's type name, and each builder walks the groups and assigns fields by
 * group code, ignoring codes it does not know. Handles are resolved at once through ctx.idOf,
 * while block names are queued in ctx.pendingBlockRefs together with a pointer to the field that
 * will hold the block. MLINE vertices are read through DxfCursor because each vertex owns the
 * counted runs that follow it, and proxy graphics are gathered with dxfAppendChunk.
 */
#include <algorithm>
#include <string>

#include "kit/db/OdDbBlockReference.h"
#include "kit/db/OdDbDimension.h"
#include "kit/db/OdDbMline.h"
#include "kit/db/OdDbProxyEntity.h"
#include "kit/db/OdDbRasterImage.h"
#include "kit/db/OdDbViewport.h"
#include "kit/dxf/DxfCursor.h"

OdSmartPtr<OdDbEntity> dxfBuildHatch(DxfReaderContext& ctx, const DxfGroups& gs);
OdSmartPtr<OdDbEntity> dxfBuildMLeader(DxfReaderContext& ctx, const DxfGroups& gs);
OdSmartPtr<OdDbEntity> dxfBuildMesh(const DxfGroups& gs);
void dxfViewportFromXData(OdDbViewport& vp);

// In binary files the group already holds the bytes, so they are appended unchanged. In ASCII
// files each pair of hex digits becomes one byte, in either letter case. Decoding stops at the
// first pair with a non-hex character, and a trailing odd digit is dropped. Example: "4A0f"
// appends the bytes 0x4A and 0x0F.
void dxfAppendChunk(const DxfGroup& g, std::string& out) {
  if (g.binary) {
    out.append(g.raw);
    return;
  }
  auto hex = [](char ch) -> int {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
  };
  for (std::size_t i = 0; i + 1 < g.raw.size(); i += 2) {
    int a = hex(g.raw[i]), b = hex(g.raw[i + 1]);
    if (a < 0 || b < 0) break;
    out += static_cast<char>(a * 16 + b);
  }
}

// Only the low 32 bits count. By layer maps to index 256 and by block to index 0. True colour
// takes red, green and blue from bits 16-23, 8-15 and 0-7, and ACI takes the low byte. Any other
// method byte falls back to by layer. Example: 0xC2FF8000 gives RGB 255, 128, 0.
OdCmColor dxfColorFromRaw(std::int64_t raw) {
  auto v = static_cast<std::uint32_t>(raw);
  switch (v >> 24) {
    case 0xC0: return OdCmColor::fromIndex(256);
    case 0xC1: return OdCmColor::fromIndex(0);
    case 0xC2: return OdCmColor::fromRgb((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    case 0xC3: return OdCmColor::fromIndex(static_cast<int>(v & 0xFF) == 0 ? 0 : static_cast<int>(v & 0xFF));
    default: return OdCmColor::fromIndex(256);
  }
}

namespace {

// All dimension kinds are read into one OdDbDimension. Points 10 to 16 and the normal 210 are
// taken by dxfCoord before the switch, so the switch only sees the remaining single values. A
// repeated code overwrites the earlier value.
OdSmartPtr<OdDbEntity> buildDimension(DxfReaderContext& ctx, const DxfGroups& gs) {
  auto d = OdDbDimension::createObject();
  OdString blockName;
  // Arc length and jogged radius dimensions have flags and angles of their own under the same
  // codes as the dimension's type, attachment and leader length.
  bool kindData = false;
  for (const auto& g : gs) {
    if (g.code == 100) {
      // Every 100 marker resets the flag, so groups are skipped only inside those two parts.
      kindData = g.raw.starts_with("AcDbArcDimension") || g.raw.starts_with("AcDbRadialDimensionLarge");
      continue;
    }
    if (kindData && (g.code == 40 || g.code == 70 || g.code == 71)) continue;
    if (dxfCoord(g, 10, d->definitionPoint) || dxfCoord(g, 11, d->textPosition) || dxfCoord(g, 12, d->blockInsertion) ||
        dxfCoord(g, 13, d->defPoint13) || dxfCoord(g, 14, d->defPoint14) || dxfCoord(g, 15, d->defPoint15) ||
        dxfCoord(g, 16, d->defPoint16) || dxfCoord(g, 210, d->normal))
      continue;
    switch (g.code) {
      case 1: d->textOverride = ctx.str(g); break;
      case 2: blockName = ctx.str(g); break;
      case 3: d->dimStyleId = ctx.dimStyleId(g.raw); break;
      case 40: d->leaderLength = g.real(); break;
      case 42: d->measurement = g.real(); break;
      case 50: d->rotation = dxfDegToRad(g.real()); break;
      case 52: d->obliqueAngle = dxfDegToRad(g.real()); break;
      case 53: d->textRotation = dxfDegToRad(g.real()); break;
      case 70: d->dimType = g.int32(); break;
      case 71: d->attachment = g.int32(); break;
      default: break;
    }
  }
  // The block is not looked up here. A pointer to blockTableRecord, the name and the entity are
  // queued instead, and with no code 2 nothing is queued.
  if (!blockName.isEmpty()) ctx.pendingBlockRefs.push_back({&d->blockTableRecord, blockName, d});
  return d;
}

// Vertices arrive as 10/20/30 runs. A 10 starts a new point with y and z at zero, and 20 or 30
// fill in the last point. A 20 or 30 before any 10 is dropped. Example: 10=1, 20=2, 10=3 gives
// (1,2,0) and (3,0,0).
OdSmartPtr<OdDbEntity> buildLeader(DxfReaderContext& ctx, const DxfGroups& gs) {
  auto l = OdDbLeader::createObject();
  for (const auto& g : gs) {
    if (dxfCoord(g, 210, l->normal) || dxfCoord(g, 211, l->horizontalDirection)) continue;
    switch (g.code) {
      case 3: l->dimStyleId = ctx.dimStyleId(g.raw); break;
      case 71: l->hasArrowHead = g.int32() != 0; break;
      case 72: l->isSplined = g.int32() != 0; break;
      case 73: l->annotationType = g.int32(); break;
      case 75: l->hasHookLine = g.int32() != 0; break;
      case 40: l->textHeight = g.real(); break;
      case 41: l->textWidth = g.real(); break;
      // Code 77 is read as a colour index, not as a raw 32-bit colour.
      case 77: l->dimLineColor = OdCmColor::fromIndex(g.int32()); break;
      case 340: l->annotationId = ctx.idOf(g.handle()); break;
      case 10: l->vertices.emplace_back(g.real(), 0, 0); break;
      case 20:
        if (!l->vertices.empty()) l->vertices.back().y = g.real();
        break;
      case 30:
        if (!l->vertices.empty()) l->vertices.back().z = g.real();
        break;
      default: break;
    }
  }
  return l;
}

// A cursor is used instead of a plain loop because each vertex (11) consumes the groups that
// follow it. This keeps the vertex's 12, 13, 41 and 42 from reaching the switch as entity fields.
// Runs end by which code comes next, never by numElements.
OdSmartPtr<OdDbEntity> buildMline(DxfReaderContext& ctx, const DxfGroups& gs) {
  auto m = OdDbMline::createObject();
  DxfCursor c(gs);
  while (!c.atEnd()) {
    const DxfGroup& g = c.next();
    if (dxfCoord(g, 10, m->startPoint) || dxfCoord(g, 210, m->normal)) continue;
    switch (g.code) {
      case 340: m->styleId = ctx.idOf(g.handle()); break;
      case 40: m->scale = g.real(); break;
      // Values outside 0..2 are clamped, so the enum never holds an unknown justification.
      case 70: m->justification = static_cast<OdDbMline::Justification>(std::clamp(g.int32(), 0, 2)); break;
      case 71: m->flags = g.int32(); break;
      case 73: m->numElements = g.int32(); break;
      case 11: {
        OdDbMline::Vertex v;
        v.position.x = g.real();
        // Each coordinate after the 11 is optional. If its code is not next, c.real leaves the
        // cursor in place and gives 0.
        v.position.y = c.real(21);
        v.position.z = c.real(31);
        v.direction = {c.real(12), c.real(22), c.real(32)};
        v.miter = {c.real(13), c.real(23), c.real(33)};
        // There is one 74 run per element: its 41 parameters, then optionally a 75 with its 42
        // area fill parameters. The count values themselves are skipped. Example: 74, 41, 41, 75,
        // 42 gives two params and one fill for that element.
        while (c.peekCode() == 74) {
          c.next();
          std::vector<double> params, fills;
          while (c.peekCode() == 41) params.push_back(c.next().real());
          if (c.take(75))
            while (c.peekCode() == 42) fills.push_back(c.next().real());
          v.elementParams.push_back(std::move(params));
          v.fillParams.push_back(std::move(fills));
        }
        m->vertices.push_back(std::move(v));
        break;
      }
      default: break;
    }
  }
  return m;
}

// Serves both IMAGE and WIPEOUT through the same field names. The size (13) is read as a point and
// only its x and y are kept. Clip vertices are 14/24 pairs: 14 starts a vertex, and a 24 before
// any 14 is dropped.
template <class T>
OdSmartPtr<OdDbEntity> buildImage(DxfReaderContext& ctx, const DxfGroups& gs) {
  auto im = T::createObject();
  OdGePoint3d size;
  for (const auto& g : gs) {
    if (dxfCoord(g, 10, im->origin) || dxfCoord(g, 11, im->uVector) || dxfCoord(g, 12, im->vVector) ||
        dxfCoord(g, 13, size))
      continue;
    switch (g.code) {
      case 340: im->imageDefId = ctx.idOf(g.handle()); break;
      case 70: im->displayFlags = g.int32(); break;
      case 280: im->clipping = g.int32() != 0; break;
      case 281: im->brightness = g.int32(); break;
      case 282: im->contrast = g.int32(); break;
      case 283: im->fade = g.int32(); break;
      case 71: im->clipBoundaryType = g.int32(); break;
      case 14: im->clipBoundary.emplace_back(g.real(), 0); break;
      case 24:
        if (!im->clipBoundary.empty()) im->clipBoundary.back().y = g.real();
        break;
      case 290: im->clipInverted = g.int32() != 0; break;
      default: break;
    }
  }
  im->imageSize = {size.x, size.y};
  return im;
}

// Code 10 goes to centerPoint. Code 12 goes to a scratch point whose x and y become viewCenter
// after the loop. Angles 50 and 51 are converted from degrees to radians.
OdSmartPtr<OdDbEntity> buildViewport(DxfReaderContext& ctx, const DxfGroups& gs) {
  auto v = OdDbViewport::createObject();
  OdGePoint3d center2;
  for (const auto& g : gs) {
    if (dxfCoord(g, 10, v->centerPoint)) continue;
    if (dxfCoord(g, 12, center2) || dxfCoord(g, 16, v->viewDirection) || dxfCoord(g, 17, v->viewTarget)) continue;
    switch (g.code) {
      case 40: v->width = g.real(); break;
      case 41: v->height = g.real(); break;
      case 68: v->onStatus = g.int32(); break;
      case 69: v->number = g.int32(); break;
      case 42: v->lensLength = g.real(); break;
      case 43: v->frontClipDistance = g.real(); break;
      case 44: v->backClipDistance = g.real(); break;
      case 45: v->viewHeight = g.real(); break;
      case 50: v->snapAngle = dxfDegToRad(g.real()); break;
      case 51: v->twistAngle = dxfDegToRad(g.real()); break;
      case 72: v->circleSides = g.int32(); break;
      case 331:
        // At most 65536 frozen layer handles are kept, and later ones are dropped.
        if (v->frozenLayers.size() < 65536) v->frozenLayers.push_back(ctx.idOf(g.handle()));
        break;
      case 90: v->statusFlags = g.int32(); break;
      case 340: v->clipBoundaryId = ctx.idOf(g.handle()); break;
      case 1: v->plotStyleSheet = ctx.str(g); break;
      case 281: v->renderMode = g.int32(); break;
      case 170: v->shadePlot = g.int32(); break;
      default: break;
    }
  }
  v->viewCenter = center2.convert2d();
  return v;
}

// The last 100 marker splits the record into two parts. Before any marker whose first nine
// characters match "AcDbTable", only position, normal, name, scale and rotation are read. After
// it, only direction, block handle and counts are read. For 342, 91 and 92 the first nonzero value
// wins, and later repeats are ignored.
OdSmartPtr<OdDbEntity> buildTable(DxfReaderContext& ctx, const DxfGroups& gs) {
  auto t = OdDbTable::createObject();
  OdString name;
  OdDbHandle blockHandle = 0;
  bool inTable = false;
  for (const auto& g : gs) {
    if (g.code == 100) {
      inTable = g.raw.substr(0, 9) == "AcDbTable";
      continue;
    }
    if (!inTable) {
      if (dxfCoord(g, 10, t->position) || dxfCoord(g, 210, t->normal)) continue;
      if (g.code == 2)
        name = ctx.str(g);
      else if (g.code == 41)
        t->scale.sx = g.real();
      else if (g.code == 42)
        t->scale.sy = g.real();
      else if (g.code == 43)
        t->scale.sz = g.real();
      else if (g.code == 50)
        t->rotation = dxfDegToRad(g.real());
    } else {
      if (dxfCoord(g, 11, t->horizontalDirection)) continue;
      if (g.code == 342 && !blockHandle)
        blockHandle = g.handle();
      else if (g.code == 91 && !t->numRows)
        t->numRows = g.int32();
      else if (g.code == 92 && !t->numColumns)
        t->numColumns = g.int32();
    }
  }
  // A block name from code 2 is preferred and queued like a dimension's. Without one, the 342
  // handle is resolved now, which is handle 0 when none was read.
  if (!name.isEmpty())
    ctx.pendingBlockRefs.push_back({&t->blockTableRecord, name, t});
  else
    t->blockTableRecord = ctx.idOf(blockHandle);
  return t;
}

// Only location, direction, normal, text (1) and dimension style (3) are read; every other group
// is ignored.
OdSmartPtr<OdDbEntity> buildTolerance(DxfReaderContext& ctx, const DxfGroups& gs) {
  auto t = OdDbFcf::createObject();
  for (const auto& g : gs) {
    if (dxfCoord(g, 10, t->location) || dxfCoord(g, 11, t->direction) || dxfCoord(g, 210, t->normal)) continue;
    if (g.code == 1)
      t->text = ctx.str(g);
    else if (g.code == 3)
      t->dimStyleId = ctx.dimStyleId(g.raw);
  }
  return t;
}

// The 310 groups before the first 93 are taken as graphics and concatenated. Once a 93 appears,
// later 310 groups are skipped. The 64 MiB limit is checked before each chunk, so the last chunk
// may take the buffer slightly past it.
OdSmartPtr<OdDbEntity> buildProxy(const DxfGroups& gs) {
  auto p = OdDbProxyEntity::createObject();
  bool graphics = true;
  for (const auto& g : gs) {
    if (g.code == 90)
      p->originalClassId = g.int32();
    else if (g.code == 93)
      graphics = false;  // object data follows
    else if (g.code == 310 && graphics && p->graphicsData.size() < (64u << 20))
      dxfAppendChunk(g, p->graphicsData);
  }
  return p;
}

}  // namespace

// Any type name not listed here yields nullptr. ARC_DIMENSION and LARGE_RADIAL_DIMENSION are read
// as plain dimensions and keep their record type in typeName.
OdSmartPtr<OdDbEntity> dxfBuildComplex(DxfReaderContext& ctx, std::string_view t, const DxfGroups& gs) {
  if (t == "DIMENSION") return buildDimension(ctx, gs);
  if (t == "ARC_DIMENSION" || t == "LARGE_RADIAL_DIMENSION") {
    auto d = buildDimension(ctx, gs);
    // buildDimension always creates an OdDbDimension, which makes this downcast valid.
    static_cast<OdDbDimension&>(*d).typeName = OdString(std::string(t));
    return d;
  }
  if (t == "LEADER") return buildLeader(ctx, gs);
  if (t == "HATCH") return dxfBuildHatch(ctx, gs);
  if (t == "MLINE") return buildMline(ctx, gs);
  if (t == "IMAGE") return buildImage<OdDbRasterImage>(ctx, gs);
  if (t == "WIPEOUT") return buildImage<OdDbWipeout>(ctx, gs);
  if (t == "VIEWPORT") return buildViewport(ctx, gs);
  if (t == "MULTILEADER" || t == "MLEADER") return dxfBuildMLeader(ctx, gs);
  if (t == "ACAD_TABLE") return buildTable(ctx, gs);
  if (t == "MESH") return dxfBuildMesh(gs);
  if (t == "ACAD_PROXY_ENTITY") return buildProxy(gs);
  if (t == "TOLERANCE") return buildTolerance(ctx, gs);
  return nullptr;
}

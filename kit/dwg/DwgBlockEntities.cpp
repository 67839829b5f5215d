// INSERT, MINSERT, TABLE, VIEWPORT, IMAGE and WIPEOUT.
#include "kit/db/OdDbBlockReference.h"
#include "kit/db/OdDbRasterImage.h"
#include "kit/db/OdDbViewport.h"
#include "kit/dwg/DwgDecoder.h"
#include "kit/dwg/DwgObjectTypes.h"

namespace {

// Reads the fields shared by INSERT, MINSERT and TABLE in stream order: position, scale, rotation,
// normal, the attribute flag, the MINSERT grid, then the block handle and the attribute chain.
// Scale starts at 1 on every axis, so any axis the file leaves out stays 1.
void readInsert(DwgObjectFrame& f, const DwgDecodeContext& ctx, OdDbBlockReference& b, bool minsert, DwgDecoded& out) {
  DwgBitReader& r = f.data;
  b.position = dwgPt(r.BD3());
  double sx = 1, sy = 1, sz = 1;
  if (r.r2000Plus()) {
    // The bit pair says how much of the scale is stored: 3 keeps 1,1,1; 1 fixes x at 1 and reads y
    // and z as defaults of 1.0; 2 reads one raw double for all three; 0 reads x, then y and z as
    // defaults of x.
    switch (r.BB()) {
      case 3: break;
      case 1:
        sy = r.DD(1.0);
        sz = r.DD(1.0);
        break;
      case 2: sx = sy = sz = r.RD(); break;
      default:
        sx = r.RD();
        sy = r.DD(sx);
        sz = r.DD(sx);
        break;
    }
  } else {
    sx = r.BD();
    sy = r.BD();
    sz = r.BD();
  }
  b.scale = OdGeScale3d(sx, sy, sz);
  b.rotation = r.BD();
  b.normal = dwgVec(r.BD3());
  const bool hasAttribs = r.B();
  // The count is read here, in data-stream order, but the attribute chain is attached only at the
  // end.
  const std::uint32_t owned = hasAttribs ? dwgReadOwnedCount(r, f.handles) : 0;
  if (minsert) {
    // minsert is true only when dwgDecodeBlockEntity passes an OdDbMInsertBlock, and this cast
    // relies on that.
    auto& m = static_cast<OdDbMInsertBlock&>(b);
    m.columns = r.BS();
    m.rows = r.BS();
    m.columnSpacing = r.BD();
    m.rowSpacing = r.BD();
  }
  b.blockTableRecord = ctx.id(f.handles.H(f.common.handle).value);
  // Reading the owned chain after the block handle follows the order in which the handle stream
  // holds them.
  if (hasAttribs) dwgReadOwnedChain(f, owned, out);
}

OdDbObjectPtr decodeViewport(DwgObjectFrame& f, const DwgDecodeContext& ctx) {
  DwgBitReader& r = f.data;
  auto v = OdDbViewport::createObject();
  v->centerPoint = dwgPt(r.BD3());
  v->width = r.BD();
  v->height = r.BD();
  if (!r.r2000Plus()) return v;  // R13/R14 keep the view in the viewport's extended data
  v->viewTarget = dwgPt(r.BD3());
  v->viewDirection = dwgVec(r.BD3());
  v->twistAngle = r.BD();
  v->viewHeight = r.BD();
  v->lensLength = r.BD();
  v->frontClipDistance = r.BD();
  v->backClipDistance = r.BD();
  v->snapAngle = r.BD();
  v->viewCenter = dwgPt(r.RD2());
  r.RD2();  // snap base
  r.RD2();  // snap spacing
  r.RD2();  // grid spacing
  v->circleSides = r.BS();
  if (dwgIsR2007Plus(r.version())) r.BS();  // grid major
  // The frozen-layer handles sit in the handle stream and are read at the end, so their count is
  // checked against f.handles rather than the data stream.
  const std::uint32_t frozen = dwgCheckedCount(r.BL(), f.handles, 8);
  v->statusFlags = r.BL();
  // onStatus is 0 when the kViewportOff bit is set, and 1 otherwise.
  v->onStatus = (v->statusFlags & OdDbViewport::kViewportOff) ? 0 : 1;
  v->plotStyleSheet = ctx.text(r.TV());
  v->renderMode = r.RC();
  // UCS fields follow; the database does not keep them.
  for (std::uint32_t i = 0; i < frozen; ++i) v->frozenLayers.push_back(ctx.id(f.handles.H(f.common.handle).value));
  v->clipBoundaryId = ctx.id(f.handles.H(f.common.handle).value);
  return v;
}

// Shared by IMAGE and WIPEOUT, whose data has the same layout; T picks the database class.
template <class T>
OdDbObjectPtr decodeImage(DwgObjectFrame& f, const DwgDecodeContext& ctx) {
  DwgBitReader& r = f.data;
  auto im = T::createObject();
  r.BL();  // class version
  im->origin = dwgPt(r.BD3());
  im->uVector = dwgVec(r.BD3());
  im->vVector = dwgVec(r.BD3());
  const DwgPoint2 size = r.RD2();
  im->imageSize = OdGeVector2d(size.x, size.y);
  im->displayFlags = r.BS();
  im->clipping = r.B();
  im->brightness = r.RC();
  im->contrast = r.RC();
  im->fade = r.RC();
  // This bit exists only from 2010 on, and skipping it keeps the boundary fields aligned.
  if (dwgIsR2010Plus(r.version())) r.B();  // clip mode (inverted clip)
  im->clipBoundaryType = r.BS();
  // Type 1 stores a rectangle as two corners; any other type stores a counted point list, checked
  // at 128 bits per raw-double pair.
  if (im->clipBoundaryType == 1) {
    im->clipBoundary.push_back(dwgPt(r.RD2()));
    im->clipBoundary.push_back(dwgPt(r.RD2()));
  } else {
    const std::uint32_t n = dwgCheckedCount(r.BL(), r, 128);
    for (std::uint32_t i = 0; i < n; ++i) im->clipBoundary.push_back(dwgPt(r.RD2()));
  }
  im->imageDefId = ctx.id(f.handles.H(f.common.handle).value);
  return im;
}

}  // namespace

// Returns false for types this file does not decode and leaves out untouched, so the caller can
// try another decoder.
bool dwgDecodeBlockEntity(DwgObjectFrame& f, const DwgDecodeContext& ctx, DwgDecoded& out) {
  switch (f.common.type) {
    case DwgType::kInsert: {
      auto b = OdDbBlockReference::createObject();
      readInsert(f, ctx, *b, false, out);
      out.object = b;
      return true;
    }
    case DwgType::kMInsert: {
      auto b = OdDbMInsertBlock::createObject();
      readInsert(f, ctx, *b, true, out);
      out.object = b;
      return true;
    }
    case DwgType::kTable: {
      // A table is an insert of its "*T" block followed by its cell data; the block draws it.
      auto t = OdDbTable::createObject();
      // The insert fields come first, so a table reads as an insert of its block.
      readInsert(f, ctx, *t, false, out);
      f.data.BS();  // table value flags
      t->horizontalDirection = dwgVec(f.data.BD3());
      t->numColumns = f.data.BL();
      t->numRows = f.data.BL();
      out.object = t;
      return true;
    }
    case DwgType::kViewport: out.object = decodeViewport(f, ctx); return true;
    case DwgType::kImage: out.object = decodeImage<OdDbRasterImage>(f, ctx); return true;
    case DwgType::kWipeout: out.object = decodeImage<OdDbWipeout>(f, ctx); return true;
    default: return false;
  }
}

// Symbol table records, their control objects and block headers.
#include <cstring>
#include <iterator>
#include <vector>

#include "kit/base/OdAciPalette.h"
#include "kit/base/OdError.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/dwg/DwgDecoder.h"
#include "kit/dwg/DwgObjectTypes.h"

namespace {

// Name and flags every record starts with.
template <class T>
OdSmartPtr<T> readRecordHead(DwgObjectFrame& f, const DwgDecodeContext& ctx) {
  DwgBitReader& r = f.data;
  // Reads the fields in file order: name, the referenced bit, the xref index (before 2007 only),
  // then the xref-dependent bit. Only the last reaches the record, as flags 16, so each decoder
  // ORs its own flag bits onto that value afterwards.
  auto rec = T::createObject();
  rec->name = ctx.text(r.TV());
  r.B();  // referenced (group 70 bit 64); the DXF files this database is compared with leave it out
  if (!dwgIsR2007Plus(r.version())) r.BS();  // xref index + 1 (not stored from 2007)
  const bool xdep = r.B();
  rec->flags = xdep ? 16 : 0;
  return rec;
}

// Reads one handle from the handle stream and drops it. Handles come out in stream order, so this
// must run at the right place or every later H() call would take its neighbour's handle.
void skipXrefBlock(DwgObjectFrame& f) { f.handles.H(f.common.handle); }

OdDbObjectPtr decodeLayer(DwgObjectFrame& f, const DwgDecodeContext& ctx) {
  DwgBitReader& r = f.data;
  auto l = readRecordHead<OdDbLayerTableRecord>(f, ctx);
  if (r.r2000Plus()) {
    // From 2000 one bitshort packs the flags. Bit 1 becomes flags 1, 4 becomes 2, 8 becomes 4, and
    // bits 0x03E0 hold a lineweight index. Example: 0xA9 gives flags |= 1 | 4, isOff and
    // isPlottable false, and index (0xA0 >> 5) = 5.
    const int values = r.BS();
    if (values & 1) l->flags |= 1;
    l->isOff = (values & 2) != 0;
    if (values & 4) l->flags |= 2;
    if (values & 8) l->flags |= 4;
    l->isPlottable = (values & 16) != 0;
    l->lineWeight = static_cast<OdDb::LineWeight>(dwgLineweightFromIndex((values & 0x03E0) >> 5));
  } else {
    if (r.B()) l->flags |= 1;
    l->isOff = r.B();  // set for layers that are off, in every file seen (as the 2000 bit is)
    if (r.B()) l->flags |= 2;
    if (r.B()) l->flags |= 4;
  }
  const DwgColor color = r.color();
  int aci = color.index;
  // A negative colour index marks the layer off and its absolute value is kept. Anything outside
  // 1..255 afterwards, such as 0 or 256, falls back to 7. Example: -3 gives an off layer with
  // colour 3.
  if (aci < 0) {
    l->isOff = true;
    aci = -aci;
  }
  l->color = dwgColor(color.trueColor, color.rgb, aci >= 1 && aci <= 255 ? aci : 7);
  skipXrefBlock(f);
  // Handle order for a layer: xref block, plot style (2000+), material (2007+, dropped), linetype.
  if (r.r2000Plus()) l->plotStyleNameId = ctx.id(f.handles.H(f.common.handle).value);
  if (dwgIsR2007Plus(r.version())) f.handles.H(f.common.handle);  // material
  l->linetypeId = ctx.id(f.handles.H(f.common.handle).value);
  return l;
}

OdDbObjectPtr decodeStyle(DwgObjectFrame& f, const DwgDecodeContext& ctx) {
  DwgBitReader& r = f.data;
  auto s = readRecordHead<OdDbTextStyleTableRecord>(f, ctx);
  // The first bit is group 70's 1 bit (shape file), the second its 4 bit (vertical).
  const bool shapeFile = r.B();
  const bool vertical = r.B();
  // ORed so the xref-dependent 16 set by readRecordHead survives.
  s->flags |= (shapeFile ? 1 : 0) | (vertical ? 4 : 0);
  s->textSize = r.BD();
  s->xScale = r.BD();
  s->obliquingAngle = r.BD();
  s->textGenerationFlags = r.RC();
  s->priorSize = r.BD();
  s->fileName = ctx.text(r.TV());
  s->bigFontFileName = ctx.text(r.TV());
  return s;
}

OdDbObjectPtr decodeLtype(DwgObjectFrame& f, const DwgDecodeContext& ctx) {
  DwgBitReader& r = f.data;
  auto lt = readRecordHead<OdDbLinetypeTableRecord>(f, ctx);
  lt->description = ctx.text(r.TV());
  lt->patternLength = r.BD();
  lt->alignment = r.RC();
  // A raw char, so a linetype holds at most 255 dashes.
  const int n = r.RC();
  bool anyText = false;
  bool hasArea = false;  // 2007 and later store the text area with the first text dash
  lt->dashes.resize(static_cast<std::size_t>(n));
  for (OdDbLinetypeDash& d : lt->dashes) {
    d.length = r.BD();
    d.shapeNumber = r.BS();
    const double x = r.RD();  // read in order: argument evaluation order is unspecified
    d.offset = OdGeVector2d(x, r.RD());
    d.scale = r.BD();
    d.rotation = r.BD();
    const int shapeFlag = r.BS();
    // The file's bits: 1 absolute rotation, 2 shape, 4 text; the database keeps DXF's 74 meaning.
    d.complexType = (shapeFlag & 1) | ((shapeFlag & 2) ? 4 : 0) | ((shapeFlag & 4) ? 2 : 0);
    // Example: file bits 5 (absolute rotation and text) give complexType 1 | 2 = 3. Bits 2 alone
    // (shape) give 4.
    d.absoluteRotation = (shapeFlag & 1) != 0;
    if (shapeFlag & 4) anyText = true;
    if (shapeFlag & 2) hasArea = true;
  }
  if (dwgIsR2007Plus(r.version())) {
    // From 2007 the text area holds UTF-16 and is only stored when a dash has text.
    if (hasArea) {
      // 512 bytes of little-endian UTF-16. Each text dash's shapeNumber is a byte offset into it,
      // and its text runs until a zero unit or the area's end.
      std::uint8_t wide[512];
      r.rawBytes(wide, sizeof wide);
      for (OdDbLinetypeDash& d : lt->dashes) {
        if (!d.isText()) continue;
        const int at = d.shapeNumber;
        // At 511 or beyond no full two-byte unit remains, so the dash keeps no text.
        if (at < 0 || at >= 511) continue;
        std::u16string text;
        for (int i = at; i + 1 < 512; i += 2) {
          const char16_t c = static_cast<char16_t>(wide[i] | (wide[i + 1] << 8));
          if (c == 0) break;
          text += c;
        }
        d.text = OdString(text);
      }
    }
    skipXrefBlock(f);
    // One style handle per dash, in dash order, after the xref block handle.
    for (OdDbLinetypeDash& d : lt->dashes) d.styleId = ctx.id(f.handles.H(f.common.handle).value);
    return lt;
  }
  // Before 2007 the 256-byte area is always read, even when no dash has text, so the reader lands
  // on what follows.
  std::uint8_t area[256];
  r.rawBytes(area, sizeof area);
  if (anyText) {
    for (OdDbLinetypeDash& d : lt->dashes) {
      if (!d.isText()) continue;
      const int at = d.shapeNumber;
      if (at < 0 || at >= 256) continue;
      const char* s = reinterpret_cast<const char*>(area + at);
      // strnlen bounds the text to the area. Example: at = 250 reads at most 6 bytes when no zero
      // byte comes first.
      d.text = ctx.text(std::string(s, strnlen(s, static_cast<std::size_t>(256 - at))));
    }
  }
  skipXrefBlock(f);
  for (OdDbLinetypeDash& d : lt->dashes) d.styleId = ctx.id(f.handles.H(f.common.handle).value);
  return lt;
}

// The first three bits become mode bits 1, 2 and 4. The fourth sets 16 only when it is clear. Bit
// 8 is left for the viewport's later bit.
int viewModeBits(DwgBitReader& r) {
  int mode = 0;
  if (r.B()) mode |= 1;
  if (r.B()) mode |= 2;
  if (r.B()) mode |= 4;
  if (!r.B()) mode |= 16;
  return mode;
}

OdDbObjectPtr decodeView(DwgObjectFrame& f, const DwgDecodeContext& ctx) {
  DwgBitReader& r = f.data;
  auto v = readRecordHead<OdDbViewTableRecord>(f, ctx);
  v->height = r.BD();
  v->width = r.BD();
  v->centerPoint = dwgPt(r.RD2());
  v->target = dwgPt(r.BD3());
  v->viewDirection = dwgVec(r.BD3());
  v->viewTwist = r.BD();
  v->lensLength = r.BD();
  v->frontClip = r.BD();
  v->backClip = r.BD();
  v->viewMode = viewModeBits(r);
  // From 2000 one raw char follows and is skipped.
  if (r.r2000Plus()) r.RC();
  if (r.B()) v->flags |= 1;
  return v;
}

OdDbObjectPtr decodeVport(DwgObjectFrame& f, const DwgDecodeContext& ctx) {
  DwgBitReader& r = f.data;
  auto v = readRecordHead<OdDbViewportTableRecord>(f, ctx);
  v->height = r.BD();
  const double width = r.BD();
  // Width is stored only as a ratio to height. Example: height 10 and width 16 give 1.6. A zero
  // height gives 1.0 instead of dividing by zero.
  v->aspectRatio = v->height != 0 ? width / v->height : 1.0;
  v->centerPoint = dwgPt(r.RD2());
  v->target = dwgPt(r.BD3());
  v->viewDirection = dwgVec(r.BD3());
  v->viewTwist = r.BD();
  v->lensLength = r.BD();
  v->frontClip = r.BD();
  v->backClip = r.BD();
  v->viewMode = viewModeBits(r);
  if (r.r2000Plus()) r.RC();  // render mode
  if (dwgIsR2007Plus(r.version())) {
    r.B();    // default lighting
    r.RC();   // lighting type
    r.BD();   // brightness
    r.BD();   // contrast
    r.CMC();  // ambient colour
  }
  v->lowerLeftCorner = dwgPt(r.RD2());
  v->upperRightCorner = dwgPt(r.RD2());
  // This later bit becomes view mode bit 8, which viewModeBits never sets.
  if (r.B()) v->viewMode |= 8;
  v->circleSides = r.BS();
  r.B();   // fast zoom
  r.BB();  // UCS icon
  r.B();   // grid on
  v->gridSpacing = dwgPt(r.RD2());
  r.B();   // snap on
  r.B();   // snap style
  r.BS();  // snap isopair
  v->snapAngle = r.BD();
  v->snapBase = dwgPt(r.RD2());
  v->snapSpacing = dwgPt(r.RD2());
  if (r.r2000Plus()) {
    // Read and dropped, only to keep the reader in step.
    r.B();
    r.B();  // UCS per viewport
    v->ucsOrigin = dwgPt(r.BD3());
    v->ucsXAxis = dwgVec(r.BD3());
    v->ucsYAxis = dwgVec(r.BD3());
  }
  return v;
}

OdDbObjectPtr decodeUcs(DwgObjectFrame& f, const DwgDecodeContext& ctx) {
  DwgBitReader& r = f.data;
  auto u = readRecordHead<OdDbUCSTableRecord>(f, ctx);
  u->origin = dwgPt(r.BD3());
  u->xAxis = dwgVec(r.BD3());
  u->yAxis = dwgVec(r.BD3());
  if (r.r2000Plus()) u->elevation = r.BD();
  return u;
}

// DIMSTYLE variables in file order: kind letter and DXF group code.
struct DimVar {
  char kind;  // B bit, S bitshort, C raw char, D bitdouble, T text
  short code;
};

// The order is the file's own, which puts 288 before 287. Every later list is built from this one
// by dimVarsFor.
const DimVar kDim2000[] = {
    {'T', 3},   {'T', 4},   {'D', 40},  {'D', 41},  {'D', 42},  {'D', 43},  {'D', 44},  {'D', 45},  {'D', 46},
    {'D', 47},  {'D', 48},  {'B', 71},  {'B', 72},  {'B', 73},  {'B', 74},  {'B', 75},  {'B', 76},  {'S', 77},
    {'S', 78},  {'S', 79},  {'D', 140}, {'D', 141}, {'D', 142}, {'D', 143}, {'D', 144}, {'D', 145}, {'D', 146},
    {'D', 147}, {'D', 148}, {'B', 170}, {'S', 171}, {'B', 172}, {'B', 173}, {'B', 174}, {'B', 175}, {'S', 176},
    {'S', 177}, {'S', 178}, {'S', 179}, {'S', 271}, {'S', 272}, {'S', 273}, {'S', 274}, {'S', 275}, {'S', 276},
    {'S', 277}, {'S', 278}, {'S', 279}, {'S', 280}, {'B', 281}, {'B', 282}, {'S', 283}, {'S', 284}, {'S', 285},
    {'S', 286}, {'B', 288}, {'S', 287}, {'S', 371}, {'S', 372}};

// The pre-2000 order differs from kDim2000 in both order and width: many values there are raw
// chars or bits, and it carries texts 5, 6 and 7.
const DimVar kDim14[] = {{'B', 71},  {'B', 72},  {'B', 73},  {'B', 74},  {'B', 75},  {'B', 76},  {'B', 170}, {'B', 172},
                         {'B', 173}, {'B', 174}, {'B', 175}, {'C', 171}, {'C', 78},  {'B', 281}, {'B', 282}, {'C', 283},
                         {'C', 280}, {'C', 287}, {'B', 288}, {'C', 284}, {'C', 285}, {'C', 286}, {'C', 77},  {'S', 270},
                         {'S', 275}, {'S', 271}, {'S', 272}, {'S', 273}, {'S', 274}, {'D', 40},  {'D', 41},  {'D', 42},
                         {'D', 43},  {'D', 44},  {'D', 45},  {'D', 46},  {'D', 47},  {'D', 48},  {'D', 140}, {'D', 141},
                         {'D', 142}, {'D', 143}, {'D', 144}, {'D', 145}, {'D', 146}, {'D', 147}, {'T', 3},   {'T', 4},
                         {'T', 5},   {'T', 6},   {'T', 7},   {'S', 176}, {'S', 177}, {'S', 178}};

// The 2000 list with what later versions add: colours as full colours from 2004, fixed extension
// lines, jog angle, text fill and arc symbol from 2007, text direction and zero suppression texts
// from 2010 (code 0: not kept).
std::vector<DimVar> dimVarsFor(DwgVersion v) {
  // Walks kDim2000 and inserts the later variables right after codes 48, 79 and 287. Example: 59
  // entries for 2000 and 2004 (176-178 become 'M' from 2004), 65 for 2007, 70 for 2010 and later.
  std::vector<DimVar> out;
  for (const DimVar& d : kDim2000) {
    DimVar x = d;
    if (dwgIsR2004Plus(v) && d.code >= 176 && d.code <= 178) x.kind = 'M';
    out.push_back(x);
    if (!dwgIsR2007Plus(v)) continue;
    if (d.code == 48) out.insert(out.end(), {{'D', 49}, {'D', 50}, {'S', 69}, {'M', 70}});
    if (d.code == 79) out.push_back({'S', 90});
    if (d.code == 287) {
      out.push_back({'B', 290});
      // The code 0 entries are still read, so the reader passes over them. readDimVars then erases
      // what they stored.
      if (dwgIsR2010Plus(v)) out.insert(out.end(), {{'B', 295}, {'D', 0}, {'T', 0}, {'D', 0}, {'T', 0}});
    }
  }
  return out;
}

void readDimVars(DwgBitReader& r, const DwgDecodeContext& ctx, OdDbDimStyleTableRecord& d, const DimVar* vars,
                 std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const DimVar& v = vars[i];
    switch (v.kind) {
      // Every value lands in the record's map keyed by its DXF code, so a code met twice keeps its
      // last value.
      case 'B': d.ints[v.code] = r.B() ? 1 : 0; break;
      case 'S': d.ints[v.code] = r.BS(); break;
      case 'C': d.ints[v.code] = r.RC(); break;
      case 'M': {
        const DwgColor c = r.color();
        // A full colour keeps its RGB in trueColors and stores the nearest palette index in ints.
        // Otherwise the plain index is stored.
        d.ints[v.code] = c.trueColor ? odcmNearestAci(c.rgb >> 16, c.rgb >> 8, c.rgb) : c.index;
        if (c.trueColor) d.trueColors[v.code] = c.rgb;
        break;
      }
      case 'D': d.reals[v.code] = r.BD(); break;
      // Reached for 'T' and for any other letter, each read as text.
      default: d.texts[v.code] = ctx.text(r.TV()); break;
    }
    // Clears key 0 in all three maps after each such read, so no value under code 0 outlives the
    // loop.
    if (v.code == 0) {
      d.ints.erase(0);
      d.reals.erase(0);
      d.texts.erase(0);
    }
  }
}

OdDbObjectPtr decodeDimstyle(DwgObjectFrame& f, const DwgDecodeContext& ctx) {
  DwgBitReader& r = f.data;
  auto d = readRecordHead<OdDbDimStyleTableRecord>(f, ctx);
  if (r.r2000Plus()) {
    const std::vector<DimVar> vars = dimVarsFor(r.version());
    readDimVars(r, ctx, *d, vars.data(), vars.size());
  } else {
    readDimVars(r, ctx, *d, kDim14, std::size(kDim14));
  }
  // One bit after the variables sets flags 1.
  if (r.B()) d->flags |= 1;
  skipXrefBlock(f);
  // Handles after the xref block: 340 always, 341-344 from 2000, 345-347 from 2007, stored by DXF
  // code.
  d->handles[340] = f.handles.H(f.common.handle).value;
  if (r.r2000Plus())
    for (int code = 341; code <= 344; ++code) d->handles[code] = f.handles.H(f.common.handle).value;
  if (dwgIsR2007Plus(r.version()))
    for (int code = 345; code <= 347; ++code) d->handles[code] = f.handles.H(f.common.handle).value;
  return d;
}

OdDbObjectPtr decodeBlockHeader(DwgObjectFrame& f, const DwgDecodeContext& ctx, DwgDecoded& out) {
  DwgBitReader& r = f.data;
  auto b = readRecordHead<OdDbBlockTableRecord>(f, ctx);
  const bool anonymous = r.B();
  const bool hasAtts = r.B();
  const bool isXref = r.B();
  const bool overlaid = r.B();
  if (r.r2000Plus()) r.B();  // loaded
  // Read before the origin. The count is read only for blocks that are neither xref nor overlay,
  // matching the owned-handle reads below.
  const std::uint32_t owned = (!isXref && !overlaid) ? dwgReadOwnedCount(r, f.handles) : 0;
  // Combines the four header bits with the record head's flags, so an xref-dependent block also
  // carries 16.
  b->blockFlags = (anonymous ? 1 : 0) | (hasAtts ? 2 : 0) | (isXref ? 4 : 0) | (overlaid ? 8 : 0) | b->flags;
  b->origin = dwgPt(r.BD3());
  b->pathName = ctx.text(r.TV());
  std::uint32_t inserts = 0;
  if (r.r2000Plus()) {
    while (r.RC() != 0) ++inserts;
    b->description = ctx.text(r.TV());
    const std::uint32_t preview = dwgCheckedCount(r.BL(), r, 8);
    // The preview's bytes are passed over at 8 bits each, not kept.
    r.skipBits(static_cast<std::uint64_t>(preview) * 8);
  }
  if (dwgIsR2007Plus(r.version())) {
    r.BS();  // insertion units
    r.B();   // explodable
    r.RC();  // scaling allowed
  }
  skipXrefBlock(f);
  out.blockEntity = f.handles.H(f.common.handle).value;
  if (!isXref && !overlaid) {
    // From 2004 every owned entity handle is listed. Earlier versions give only the first and last
    // entity handles.
    if (dwgIsR2004Plus(r.version())) {
      out.owned.reserve(owned);
      for (std::uint32_t i = 0; i < owned; ++i) out.owned.push_back(f.handles.H(f.common.handle).value);
    } else {
      out.first = f.handles.H(f.common.handle).value;
      out.last = f.handles.H(f.common.handle).value;
    }
  }
  out.endblkEntity = f.handles.H(f.common.handle).value;
  if (r.r2000Plus()) {
    dwgCheckedCount(inserts, f.handles, 8);
    // The insert handles are read and dropped so that the layout handle after them comes out
    // right.
    for (std::uint32_t i = 0; i < inserts; ++i) f.handles.H(f.common.handle);
    out.layout = f.handles.H(f.common.handle).value;
  }
  return b;
}

// Control objects: the entries they own, plus the two extra records blocks and linetypes list.
void decodeControl(DwgObjectFrame& f, DwgDecoded& out, int extra) {
  // Reads n + extra handles: blocks and linetypes pass 2, all others 0. The sum is taken in 64
  // bits so a large n cannot wrap. Example: n = 5 and extra 2 read 7 handles. Zero handles are not
  // kept.
  const std::int32_t n = f.data.BL();
  const std::uint32_t count = dwgCheckedCount(static_cast<std::int64_t>(n) + extra, f.handles, 8);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t h = f.handles.H(f.common.handle).value;
    if (h != 0) out.entries.push_back(h);
  }
}

}  // namespace

// Returns false for any type not listed, leaving out untouched. Control types fill only
// out.entries and set no object, and kVpEntHdr returns true with nothing read.
bool dwgDecodeTableRecord(DwgObjectFrame& f, const DwgDecodeContext& ctx, DwgDecoded& out) {
  switch (f.common.type) {
    case DwgType::kLayer: out.object = decodeLayer(f, ctx); return true;
    case DwgType::kStyle: out.object = decodeStyle(f, ctx); return true;
    case DwgType::kLtype: out.object = decodeLtype(f, ctx); return true;
    case DwgType::kView: out.object = decodeView(f, ctx); return true;
    case DwgType::kVport: out.object = decodeVport(f, ctx); return true;
    case DwgType::kUcs: out.object = decodeUcs(f, ctx); return true;
    case DwgType::kAppid: out.object = readRecordHead<OdDbRegAppTableRecord>(f, ctx); return true;
    case DwgType::kDimstyle: out.object = decodeDimstyle(f, ctx); return true;
    case DwgType::kBlockHeader: out.object = decodeBlockHeader(f, ctx, out); return true;
    case DwgType::kBlockControl: decodeControl(f, out, 2); return true;
    case DwgType::kLtypeControl: decodeControl(f, out, 2); return true;
    case DwgType::kLayerControl:
    case DwgType::kStyleControl:
    case DwgType::kViewControl:
    case DwgType::kUcsControl:
    case DwgType::kVportControl:
    case DwgType::kAppidControl:
    case DwgType::kDimstyleControl:
    case DwgType::kVpEntHdrControl: decodeControl(f, out, 0); return true;
    case DwgType::kVpEntHdr: return true;  // the database has no viewport entity headers
    default: return false;
  }
}

// TEXT, ATTRIB, ATTDEF and MTEXT.
#include "kit/db/OdDbText.h"
#include "kit/base/OdError.h"
#include "kit/dwg/DwgDecoder.h"
#include "kit/dwg/DwgObjectTypes.h"

namespace {

void readText(DwgObjectFrame& f, const DwgDecodeContext& ctx, OdDbText& t) {
  DwgBitReader& r = f.data;
  double elevation = 0;
  DwgPoint2 ins, align;
  int generation = 0, h = 0, v = 0;
  if (r.r2000Plus()) {
    const std::uint8_t flags = r.RC();
    if (!(flags & 0x01)) elevation = r.RD();
    ins = r.RD2();
    align = ins;
    if (!(flags & 0x02)) {
      align.x = r.DD(ins.x);
      align.y = r.DD(ins.y);
    }
    t.normal = dwgVec(r.BE());
    t.thickness = r.BT();
    if (!(flags & 0x04)) t.oblique = r.RD();
    if (!(flags & 0x08)) t.rotation = r.RD();
    t.height = r.RD();
    if (!(flags & 0x10)) t.widthFactor = r.RD();
    t.text = ctx.text(r.TV());
    if (!(flags & 0x20)) generation = r.BS();
    if (!(flags & 0x40)) h = r.BS();
    if (!(flags & 0x80)) v = r.BS();
  } else {
    elevation = r.BD();
    ins = r.RD2();
    align = r.RD2();
    t.normal = dwgVec(r.BD3());
    t.thickness = r.BD();
    t.oblique = r.BD();
    t.rotation = r.BD();
    t.height = r.BD();
    t.widthFactor = r.BD();
    t.text = ctx.text(r.TV());
    generation = r.BS();
    h = r.BS();
    v = r.BS();
  }
  t.position = OdGePoint3d(ins.x, ins.y, elevation);
  t.alignmentPoint = OdGePoint3d(align.x, align.y, elevation);
  t.hasAlignmentPoint = (h != 0 || v != 0);
  t.mirroredInX = (generation & 2) != 0;
  t.mirroredInY = (generation & 4) != 0;
  t.horizontalMode = (h >= 0 && h <= 5) ? static_cast<OdDb::TextHorzMode>(h) : OdDb::kTextLeft;
  t.verticalMode = (v >= 0 && v <= 3) ? static_cast<OdDb::TextVertMode>(v) : OdDb::kTextBase;
}

void readStyle(DwgObjectFrame& f, const DwgDecodeContext& ctx, OdDbText& t) {
  t.textStyleId = ctx.id(f.handles.H(f.common.handle).value);
}

// 2018 stores the column layout of non-annotative MTEXT (with a copy of the placement fields).
void readMTextColumns(DwgObjectFrame& f, OdDbMText& m) {
  DwgBitReader& r = f.data;
  if (!r.B()) return;  // set when not annotative; annotative text keeps the rest in its context data
  r.BS();  // version
  r.B();   // default flag
  f.handles.H(f.common.handle);  // application
  r.BL();   // attachment
  r.BD3();  // x direction
  r.BD3();  // insertion point
  r.BD();   // rectangle width
  r.BD();   // rectangle height
  r.BD();   // extents width
  r.BD();   // extents height
  const int type = r.BS();
  if (type != 1 && type != 2) return;
  m.columnType = static_cast<OdDbMText::ColumnType>(type);
  const std::uint32_t count = dwgCheckedCount(r.BL(), r, 2);
  m.columnCount = static_cast<int>(count);
  m.columnWidth = r.BD();
  m.columnGutter = r.BD();
  m.columnAutoHeight = r.B();
  m.columnFlowReversed = r.B();
  if (!m.columnAutoHeight && type == 2)
    for (std::uint32_t i = 0; i < count; ++i) {
      // Files store negative heights where their DXF twins have 0 (no height of its own).
      const double h = r.BD();
      m.columnHeights.push_back(h > 0 ? h : 0.0);
    }
}

OdDbObjectPtr decodeMText(DwgObjectFrame& f, const DwgDecodeContext& ctx) {
  DwgBitReader& r = f.data;
  auto m = OdDbMText::createObject();
  m->location = dwgPt(r.BD3());
  m->normal = dwgVec(r.BD3());
  m->direction = dwgVec(r.BD3());
  m->width = r.BD();
  if (dwgIsR2007Plus(r.version())) m->definedHeight = r.BD();
  m->textHeight = r.BD();
  const int attachment = r.BS();
  m->attachment = (attachment >= 1 && attachment <= 9) ? static_cast<OdDbMText::AttachmentPoint>(attachment)
                                                       : OdDbMText::kTopLeft;
  const int flow = r.BS();
  m->flowDirection = (flow == 3 || flow == 5) ? static_cast<OdDbMText::FlowDirection>(flow) : OdDbMText::kLtoR;
  m->actualHeight = r.BD();
  m->actualWidth = r.BD();
  m->contents = ctx.text(r.TV());
  if (r.r2000Plus()) {
    m->lineSpacingStyle = r.BS();
    m->lineSpacingFactor = r.BD();
    r.B();
  }
  if (dwgIsR2004Plus(r.version())) {
    const std::int32_t background = r.BL();
    m->backgroundFlags = background;
    if (background & (dwgIsR2018Plus(r.version()) ? 0x11 : 0x01)) {
      m->backgroundScale = r.BD();
      const DwgColor c = r.color();
      m->backgroundColor = dwgColor(c.trueColor, c.rgb, c.index);
      m->backgroundTransparency = r.BL();
    }
  }
  if (dwgIsR2018Plus(r.version())) readMTextColumns(f, *m);
  m->textStyleId = ctx.id(f.handles.H(f.common.handle).value);
  return m;
}

// What 2010 and 2018 put before an attribute's tag: a version and (2018) the attribute type. Returns
// false for multi-line attributes (type 2 or 4): they embed an MTEXT this reader does not decode,
// so they keep their single-line text and no tag.
bool readAttributeHead(DwgBitReader& r) {
  if (dwgIsR2010Plus(r.version())) r.RC();
  if (dwgIsR2018Plus(r.version())) {
    const int type = r.RC();
    if (type == 2 || type == 4) return false;
  }
  return true;
}

}  // namespace

bool dwgDecodeTextEntity(DwgObjectFrame& f, const DwgDecodeContext& ctx, DwgDecoded& out) {
  switch (f.common.type) {
    case DwgType::kText: {
      auto t = OdDbText::createObject();
      readText(f, ctx, *t);
      readStyle(f, ctx, *t);
      out.object = t;
      return true;
    }
    case DwgType::kAttrib: {
      auto a = OdDbAttribute::createObject();
      readText(f, ctx, *a);
      if (readAttributeHead(f.data)) {
        a->tag = ctx.text(f.data.TV());
        a->fieldLength = f.data.BS();
        a->flags = f.data.RC();
        if (dwgIsR2007Plus(f.data.version())) f.data.B();  // lock position
        readStyle(f, ctx, *a);
      }
      out.object = a;
      return true;
    }
    case DwgType::kAttdef: {
      auto a = OdDbAttributeDefinition::createObject();
      readText(f, ctx, *a);
      if (readAttributeHead(f.data)) {
        a->tag = ctx.text(f.data.TV());
        a->fieldLength = f.data.BS();
        a->flags = f.data.RC();
        if (dwgIsR2007Plus(f.data.version())) f.data.B();  // lock position
        if (dwgIsR2010Plus(f.data.version())) f.data.RC();  // definition version
        a->prompt = ctx.text(f.data.TV());
        readStyle(f, ctx, *a);
      }
      out.object = a;
      return true;
    }
    case DwgType::kMText: out.object = decodeMText(f, ctx); return true;
    default: return false;
  }
}

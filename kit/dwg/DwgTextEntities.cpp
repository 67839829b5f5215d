// TEXT, ATTRIB, ATTDEF, MTEXT and SHAPE.
#include "kit/base/OdError.h"
#include "kit/db/OdDbText.h"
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
  if (!r.B()) return;            // set when not annotative; annotative text keeps the rest in its context data
  r.BS();                        // version
  r.B();                         // default flag
  f.handles.H(f.common.handle);  // application
  r.BL();                        // attachment
  r.BD3();                       // x direction
  r.BD3();                       // insertion point
  r.BD();                        // rectangle width
  r.BD();                        // rectangle height
  r.BD();                        // extents width
  r.BD();                        // extents height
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

// The MTEXT fields before the style handle; multi-line attributes embed the same.
void readMTextFields(DwgObjectFrame& f, const DwgDecodeContext& ctx, OdDbMText* m) {
  DwgBitReader& r = f.data;
  m->location = dwgPt(r.BD3());
  m->normal = dwgVec(r.BD3());
  m->direction = dwgVec(r.BD3());
  m->width = r.BD();
  if (dwgIsR2007Plus(r.version())) m->definedHeight = r.BD();
  m->textHeight = r.BD();
  const int attachment = r.BS();
  m->attachment =
      (attachment >= 1 && attachment <= 9) ? static_cast<OdDbMText::AttachmentPoint>(attachment) : OdDbMText::kTopLeft;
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
}

OdDbObjectPtr decodeMText(DwgObjectFrame& f, const DwgDecodeContext& ctx) {
  auto m = OdDbMText::createObject();
  readMTextFields(f, ctx, m.get());
  m->textStyleId = ctx.id(f.handles.H(f.common.handle).value);
  return m;
}

// An embedded object repeats the entity data of its own (colour, linetype, lineweight...); the
// attribute's own ones hold.
void skipEmbeddedEntityData(DwgBitReader& r) {
  r.BB();  // entity mode
  r.BL();  // reactors
  r.B();   // no extension dictionary
  if (dwgIsR2013Plus(r.version())) r.B();
  r.ENC();
  r.BD();  // linetype scale
  r.BB();
  r.BB();
  r.BB();  // material
  r.RC();  // shadow
  r.B();   // visual styles
  r.B();
  r.B();
  r.BS();  // invisibility
  r.RC();  // lineweight
}

// Attribute fields after the text ones. From 2018 a multi-line attribute (type 2, or 4 for a
// definition) embeds an MTEXT and its annotation data before the tag. The style handle comes
// first in the handle stream; the embedded object's handles follow it and are not used.
template <class A>
void readAttribute(DwgObjectFrame& f, const DwgDecodeContext& ctx, A& a) {
  DwgBitReader& r = f.data;
  if (dwgIsR2010Plus(r.version())) r.RC();  // version
  const int type = dwgIsR2018Plus(r.version()) ? r.RC() : 1;
  if (type == 2 || type == 4) {
    OdSmartPtr<OdDbMText> m = OdDbMText::createObject();
    skipEmbeddedEntityData(r);
    readMTextFields(f, ctx, m.get());
    const int annotationBytes = r.BS();
    if (annotationBytes > 0) {
      r.skipBits(std::uint64_t(annotationBytes) * 8);
      f.handles.H(f.common.handle);  // application
      r.BS();
    }
    a.tag = ctx.text(r.TV());
    r.BS();
    a.flags = r.RC();
    a.lockPosition = r.B();
    m->textStyleId = a.textStyleId;
    a.mtext = std::shared_ptr<OdDbMText>(m.get(), [keep = m](OdDbMText*) {});
  } else {
    a.tag = ctx.text(r.TV());
    a.fieldLength = r.BS();
    a.flags = r.RC();
    if (dwgIsR2007Plus(r.version())) a.lockPosition = r.B();
  }
}

// A shape of a shape-file style, named by its number in that file.
OdDbObjectPtr decodeShape(DwgObjectFrame& f, const DwgDecodeContext& ctx) {
  DwgBitReader& r = f.data;
  auto s = OdDbShape::createObject();
  s->position = dwgPt(r.BD3());
  s->size = r.BD();
  s->rotation = r.BD();
  s->widthFactor = r.BD();
  s->oblique = r.BD();
  s->thickness = r.BD();
  s->shapeNumber = r.BS();
  s->normal = dwgVec(r.BD3());
  s->styleId = ctx.id(f.handles.H(f.common.handle).value);
  return s;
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
      readStyle(f, ctx, *a);
      readAttribute(f, ctx, *a);
      out.object = a;
      return true;
    }
    case DwgType::kAttdef: {
      auto a = OdDbAttributeDefinition::createObject();
      readText(f, ctx, *a);
      readStyle(f, ctx, *a);
      readAttribute(f, ctx, *a);
      if (dwgIsR2010Plus(f.data.version())) f.data.RC();  // definition version
      a->prompt = ctx.text(f.data.TV());
      out.object = a;
      return true;
    }
    case DwgType::kMText: out.object = decodeMText(f, ctx); return true;
    case DwgType::kShape: out.object = decodeShape(f, ctx); return true;
    default: return false;
  }
}

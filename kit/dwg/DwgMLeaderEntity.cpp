// MULTILEADER: its leader lines, landing and content as the annotation context stores them.
#include "kit/base/OdError.h"
#include "kit/db/OdDbDimension.h"
#include "kit/dwg/DwgDecoder.h"
#include "kit/dwg/DwgObjectTypes.h"

namespace {

OdCmColor color(DwgBitReader& r) {
  const int aci = r.CMC();
  return OdCmColor::fromIndex(aci >= 0 && aci <= 257 ? aci : 256);
}

void readLeaderRoot(DwgObjectFrame& f, OdDbMLeader::Leader& leader) {
  DwgBitReader& r = f.data;
  r.B();  // content valid
  r.B();
  leader.lastLeaderLinePoint = dwgPt(r.BD3());
  leader.doglegDirection = dwgVec(r.BD3());
  const std::uint32_t breaks = dwgCheckedCount(r.BL(), r, 12);
  for (std::uint32_t i = 0; i < breaks; ++i) {
    r.BD3();
    r.BD3();
  }
  r.BL();  // leader index
  leader.doglegLength = r.BD();
  const std::uint32_t lines = dwgCheckedCount(r.BL(), r, 4);
  leader.lines.resize(lines);
  for (OdDbMLeader::Line& line : leader.lines) {
    const std::uint32_t points = dwgCheckedCount(r.BL(), r, 6);
    line.vertices.reserve(points);
    for (std::uint32_t i = 0; i < points; ++i) line.vertices.push_back(dwgPt(r.BD3()));
    const std::uint32_t breakInfo = dwgCheckedCount(r.BL(), r, 4);
    for (std::uint32_t i = 0; i < breakInfo; ++i) {
      r.BL();  // segment index
      const std::uint32_t pairs = dwgCheckedCount(r.BL(), r, 12);
      for (std::uint32_t k = 0; k < pairs; ++k) {
        r.BD3();
        r.BD3();
      }
    }
    r.BL();  // line index
    if (dwgIsR2010Plus(r.version())) {
      // Per-line overrides.
      r.BS();                        // leader type
      color(r);                      // line colour
      f.handles.H(f.common.handle);  // linetype
      r.BL();                        // lineweight
      r.BD();                        // arrow size
      f.handles.H(f.common.handle);  // arrow block
      r.BL();                        // override flags
    }
  }
  if (dwgIsR2010Plus(r.version())) r.BS();  // attachment direction
}

// Overrides of the style; its text style and block stand in where the content names none.
void readStyleOverrides(DwgObjectFrame& f, const DwgDecodeContext& ctx, OdDbMLeader& m) {
  DwgBitReader& r = f.data;
  DwgBitReader& h = f.handles;
  const std::uint64_t self = f.common.handle;
  r.BS();  // content type
  const std::uint64_t textStyle = h.H(self).value;
  if (m.textStyleId.isNull() && textStyle) m.textStyleId = ctx.id(textStyle);
  r.BS();
  r.BS();
  r.BS();
  r.BS();
  color(r);
  m.textFrame = r.B();
  const std::uint64_t block = h.H(self).value;
  if (m.blockContentId.isNull() && block) m.blockContentId = ctx.id(block);
  color(r);
  r.BD3();
  r.BD();
  r.BS();
  r.B();  // annotative
  {
    // Arrow heads by leader exist only before 2010.
    const std::uint32_t arrows = dwgIsR2010Plus(r.version()) ? 0 : dwgCheckedCount(r.BL(), r, 1);
    for (std::uint32_t i = 0; i < arrows; ++i) {
      r.B();
      h.H(self);
    }
    const std::uint32_t labels = dwgCheckedCount(r.BL(), r, 6);
    for (std::uint32_t i = 0; i < labels; ++i) {
      h.H(self);
      r.TV();
      r.BS();
      r.BD();
    }
  }
  r.B();   // text direction negative
  r.BS();  // alignment in place editor
  r.BS();  // justification
  r.BD();  // scale factor
  if (dwgIsR2010Plus(r.version())) {
    r.BS();  // attachment direction
    r.BS();  // top attachment
    r.BS();  // bottom attachment
  }
  if (dwgIsR2013Plus(r.version())) r.B();  // extended to text
}

}  // namespace

bool dwgDecodeMLeaderEntity(DwgObjectFrame& f, const DwgDecodeContext& ctx, DwgDecoded& out) {
  if (f.common.type != DwgType::kMLeader) return false;
  DwgBitReader& r = f.data;
  DwgBitReader& h = f.handles;
  const std::uint64_t self = f.common.handle;
  auto m = OdDbMLeader::createObject();
  if (dwgIsR2010Plus(r.version())) r.BS();  // class version
  const std::uint32_t roots = dwgCheckedCount(r.BL(), r, 8);
  m->leaders.resize(roots);
  for (OdDbMLeader::Leader& leader : m->leaders) readLeaderRoot(f, leader);
  m->scale = r.BD();
  r.BD3();  // content base point
  m->textHeight = r.BD();
  m->arrowSize = r.BD();
  m->landingGap = r.BD();
  r.BS();  // left attachment
  r.BS();  // right attachment
  r.BS();  // text alignment
  r.BS();  // attachment type
  if (r.B()) {
    m->contentType = 2;
    m->text = ctx.text(r.TV());
    m->textNormal = dwgVec(r.BD3());
    m->textStyleId = ctx.id(h.H(self).value);
    m->textLocation = dwgPt(r.BD3());
    m->textDirection = dwgVec(r.BD3());
    m->textRotation = r.BD();
    m->textWidth = r.BD();
    m->textDefinedHeight = r.BD();
    m->lineSpacingFactor = r.BD();
    m->lineSpacingStyle = r.BS();
    m->textColor = color(r);
    m->textAttachment = r.BS();
    m->textFlowDirection = r.BS();
    m->textBackgroundColor = color(r);
    m->textBackgroundScale = r.BD();
    m->textBackgroundTransparency = r.BL();
    const bool fill = r.B();
    const bool inBackgroundColour = r.B();
    m->textBackgroundFlags = fill ? (inBackgroundColour ? 3 : 1) : 0;
    r.BS();  // column type
    r.B();
    r.BD();
    r.BD();
    r.B();
    const std::uint32_t columns = dwgCheckedCount(r.BL(), r, 2);
    for (std::uint32_t i = 0; i < columns; ++i) r.BD();
    r.B();  // word break
    r.B();
  } else if (r.B()) {
    m->contentType = 1;
    m->blockContentId = ctx.id(h.H(self).value);
    m->blockNormal = dwgVec(r.BD3());
    m->blockPosition = dwgPt(r.BD3());
    const DwgPoint3 scale = r.BD3();
    m->blockScale = OdGeScale3d(scale.x, scale.y, scale.z);
    m->blockRotation = r.BD();
    m->blockColor = color(r);
    for (int i = 0; i < 16; ++i) r.BD();
  } else {
    m->contentType = 0;
  }
  r.BD3();  // base point
  r.BD3();  // base direction
  r.BD3();  // base vertical
  r.B();    // normal reversed
  if (dwgIsR2010Plus(r.version())) {
    r.BS();  // top attachment
    r.BS();  // bottom attachment
  }
  // The entity's own fields.
  m->styleId = ctx.id(h.H(self).value);
  r.BL();  // override flags
  m->leaderType = r.BS();
  m->leaderLineColor = color(r);
  m->leaderLinetypeId = ctx.id(h.H(self).value);
  m->leaderLineWeight = static_cast<OdDb::LineWeight>(r.BL());
  r.B();  // landing enabled
  const bool dogleg = r.B();
  for (OdDbMLeader::Leader& leader : m->leaders) leader.hasDogleg = dogleg;
  r.BD();  // landing distance
  m->arrowBlockId = ctx.id(h.H(self).value);
  m->arrowSize = r.BD();
  // The leader is complete here: a damaged tail of overrides costs only those.
  try {
    readStyleOverrides(f, ctx, *m);
  } catch (const OdError&) {
  }
  out.object = m;
  return true;
}

#include "kit/gs/GsVectorizeText.h"

#include <algorithm>
#include <cmath>

#include "kit/db/OdDbDimension.h"
#include "kit/db/OdDbText.h"
#include "kit/text/TextFontResolver.h"
#include "kit/text/TextLayout.h"

namespace {

// Glyphs go to the display list once each and are placed by a transform.
constexpr auto kPlaced = TextGeometry::GlyphForm::kPlaced;

void emitText(GsVectorizer& v, const TextGeometry& g, const OdGeMatrix3d& xform, const GsVectorizer::Traits& traits) {
  for (const TextGeometry::Run& run : g.runs) {
    GsVectorizer::Traits t = traits;
    t.linetype = nullptr;  // text is never dashed
    if (run.hasRgb)
      t.attrs.color =
          v.plotColor(GsColor::fromRgb(ODRGB((run.rgb >> 16) & 0xFF, (run.rgb >> 8) & 0xFF, run.rgb & 0xFF)), t);
    else if (run.aci >= 1 && run.aci <= 255)
      t.attrs.color = v.plotColor(GsColor::fromIndex(run.aci), t);
    for (const auto& s : run.strokes) v.emitPolyline(s, xform, t);
    for (const auto& g : run.glyphs) v.emitGlyph(g.glyph, g.origin, g.u, g.v, xform, t);
    for (const auto& rings : run.fills) {
      std::vector<std::vector<OdGePoint3d>> world = rings;
      for (auto& ring : world)
        for (auto& p : ring) p = xform.transform(p);
      v.emitRings(world, t);
    }
  }
}

// The rectangle that holds laid-out text, in the axes of an MTEXT (x along its direction).
struct TextBox {
  OdGePoint3d origin;
  OdGeVector3d x, y;
  double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
  bool valid() const { return x1 >= x0 && y1 >= y0; }
  std::vector<OdGePoint3d> corners(double pad) const {
    return {origin + x * (x0 - pad) + y * (y0 - pad), origin + x * (x1 + pad) + y * (y0 - pad),
            origin + x * (x1 + pad) + y * (y1 + pad), origin + x * (x0 - pad) + y * (y1 + pad)};
  }
};

TextBox textBox(const OdDbMText& m, const TextGeometry& g) {
  TextBox b;
  b.origin = m.location;
  OdGeVector3d z = m.normal.length() > 1e-12 ? m.normal.normal() : OdGeVector3d(0, 0, 1);
  b.x = m.direction.length() > 1e-12 ? m.direction.normal() : OdGeVector3d(1, 0, 0);
  b.y = z.crossProduct(b.x);
  if (b.y.length() < 1e-12) return b;
  b.y = b.y.normal();
  auto add = [&](const OdGePoint3d& p) {
    OdGeVector3d d = p - m.location;
    double u = d.dotProduct(b.x), w = d.dotProduct(b.y);
    b.x0 = std::min(b.x0, u), b.x1 = std::max(b.x1, u), b.y0 = std::min(b.y0, w), b.y1 = std::max(b.y1, w);
  };
  for (const auto& run : g.runs) {
    for (const auto& s : run.strokes)
      for (const auto& p : s) add(p);
    for (const auto& f : run.fills)
      for (const auto& ring : f)
        for (const auto& p : ring) add(p);
    for (const auto& gl : run.glyphs) {
      for (const auto& c : gl.glyph->contours)
        for (const auto& p : c) add(gl.origin + gl.u * p.x + gl.v * p.y);
      for (const auto& s : gl.glyph->strokes)
        for (const auto& p : s) add(gl.origin + gl.u * p.x + gl.v * p.y);
    }
  }
  // Text given a width spans it, left, centred or right of its point as it is attached.
  if (b.valid() && m.width > 0 && std::isfinite(m.width) && !m.hasColumns() && m.flowDirection != OdDbMText::kTtoB) {
    const double left = -m.width * ((int(m.attachment) - 1) % 3) / 2;
    b.x0 = std::min(b.x0, left), b.x1 = std::max(b.x1, left + m.width);
  }
  return b;
}

// The background mask of MTEXT: the rectangle `corners` in the mask's colour.
void emitMTextMask(GsVectorizer& v, const OdDbMText& m, const std::vector<OdGePoint3d>& corners,
                   const OdGeMatrix3d& xform, const GsVectorizer::Traits& traits) {
  GsVectorizer::Traits t = traits;
  t.linetype = nullptr;
  if (m.backgroundFlags & 2) {
    t.attrs.color = GsColor::fromIndex(0);  // the background of whatever device draws it
  } else {
    const OdCmColor& c = m.backgroundColor;
    if (c.isByColor())
      t.attrs.color = v.plotColor(GsColor::fromRgb(ODRGB(c.red(), c.green(), c.blue())), t);
    else if (c.isByACI() && c.colorIndex() >= 1 && c.colorIndex() <= 255)
      t.attrs.color = v.plotColor(GsColor::fromIndex(c.colorIndex()), t);
  }
  // The mask is as transparent as its text unless it has a transparency of its own.
  const int alpha = (m.backgroundTransparency & 0x02000000) ? (m.backgroundTransparency & 0xFF)
                                                             : traits.attrs.color.alpha();
  t.attrs.color = t.attrs.color.withAlpha(alpha);
  v.emitPolygon(corners, xform, t);
}

// The background mask of MTEXT, a rectangle around the text in its own axes, and its text frame
// (flag 0x10) on the mask's edge in the text's colour; drawn before the text. The border factor
// is in text heights: 1 fits the text, 1.5 reaches half a text height beyond it.
void emitMTextBackground(GsVectorizer& v, const OdDbMText& m, const TextGeometry& g, const OdGeMatrix3d& xform,
                         const GsVectorizer::Traits& traits) {
  if (!(m.backgroundFlags & 0x13) || g.empty()) return;
  const TextBox box = textBox(m, g);
  if (!box.valid()) return;
  // The border is 1 to 5 times the text height: converted files carry absurd factors (2.58e9)
  // that would cover the whole drawing and make its extents huge.
  const double scale = std::isfinite(m.backgroundScale) ? std::clamp(m.backgroundScale, 1.0, 5.0) : 1.5;
  const double pad = (scale - 1) * m.textHeight;
  if (m.backgroundFlags & 3) emitMTextMask(v, m, box.corners(pad), xform, traits);
  if (m.backgroundFlags & 0x10) {
    GsVectorizer::Traits ft = traits;
    ft.linetype = nullptr;
    v.emitPolyline(box.corners(pad), xform, ft, true);
  }
}

// A multileader's text content is an MTEXT of its own placed by the leader's context data.
OdDbMTextPtr mleaderText(const OdDbMLeader& ml) {
  OdDbMTextPtr m = OdDbMText::createObject();
  m->location = ml.textLocation;
  m->normal = ml.textNormal;
  m->direction = ml.textDirection;
  if (m->direction.length() < 1e-12)
    m->direction = OdGeVector3d(std::cos(ml.textRotation), std::sin(ml.textRotation), 0);
  m->textHeight = ml.textHeight;
  // Text flowing top to bottom keeps its lines whole: the width stored with it is not one to wrap
  // at (wrapping there breaks a one-line label into several and moves it off its landing).
  m->width = ml.textWidth > 0 && ml.textFlowDirection != 3 ? ml.textWidth : 0;
  m->definedHeight = ml.textDefinedHeight > 0 ? ml.textDefinedHeight : 0;
  if (ml.textAttachment >= 1 && ml.textAttachment <= 9)
    m->attachment = static_cast<OdDbMText::AttachmentPoint>(ml.textAttachment);
  m->lineSpacingStyle = ml.lineSpacingStyle;
  if (ml.lineSpacingFactor > 0 && std::isfinite(ml.lineSpacingFactor)) m->lineSpacingFactor = ml.lineSpacingFactor;
  m->contents = ml.text;
  m->textStyleId = ml.textStyleId;
  // The colour only with a mask; the leader frames its text itself.
  m->backgroundFlags = (ml.textBackgroundFlags & 1) ? ml.textBackgroundFlags & 3 : 0;
  m->backgroundScale = ml.textBackgroundScale;
  m->backgroundColor = ml.textBackgroundColor;
  m->backgroundTransparency = ml.textBackgroundTransparency;
  return m;
}

void emitMLeaderText(GsVectorizer& v, const OdDbMLeader& ml, const OdGeMatrix3d& xform,
                     const GsVectorizer::Traits& traits) {
  if (ml.contentType != 2 || ml.text.isEmpty() || !(ml.textHeight > 0)) return;
  OdDbMTextPtr m = mleaderText(ml);
  TextGeometry g = layoutMText(*m, v.fonts(), kPlaced);
  emitMTextBackground(v, *m, g, xform, traits);
  GsVectorizer::Traits t = traits;
  const OdCmColor& c = ml.textColor;
  if (c.isByColor())
    t.attrs.color = v.plotColor(GsColor::fromRgb(ODRGB(c.red(), c.green(), c.blue())), t);
  else if (c.isByACI() && c.colorIndex() >= 1 && c.colorIndex() <= 255)
    t.attrs.color = v.plotColor(GsColor::fromIndex(c.colorIndex()), t);
  if (ml.textFrame && !g.empty()) {
    const TextBox box = textBox(*m, g);
    const double gap = std::isfinite(ml.landingGap) ? std::fabs(ml.landingGap) : 0;
    GsVectorizer::Traits ft = t;
    ft.linetype = nullptr;
    if (box.valid()) v.emitPolyline(box.corners(gap), xform, ft, true);
  }
  emitText(v, g, xform, t);
}

}  // namespace

GsVectorizer::~GsVectorizer() = default;

void GsVectorizer::emitGlyph(const TextGlyphPtr& glyph, const OdGePoint3d& origin, const OdGeVector3d& u,
                             const OdGeVector3d& v, const OdGeMatrix3d& xform, const Traits& t) {
  if (!m_out) return;
  m_out->addGlyph(glyph, xform.transform(origin), xform.transform(u), xform.transform(v), t.attrs);
}

TextFontResolver& GsVectorizer::fonts() {
  if (!m_fonts) m_fonts = std::make_unique<TextFontResolver>(m_db);
  return *m_fonts;
}

void gsDrawConstantAttribute(GsVectorizer& v, const OdDbAttributeDefinition& d, const OdGeMatrix3d& xform,
                             const GsVectorizer::Traits& t) {
  if (!d.isConstant() || d.isInvisible()) return;
  if (d.mtext) {
    TextGeometry g = layoutMText(*d.mtext, v.fonts(), kPlaced);
    emitMTextBackground(v, *d.mtext, g, xform, t);
    emitText(v, g, xform, t);
    return;
  }
  emitText(v, layoutText(d, v.fonts(), nullptr, kPlaced), xform, t);
}

bool gsDrawTextEntity(GsVectorizer& v, const OdDbEntity& e, const OdGeMatrix3d& xform, const GsVectorizer::Traits& t) {
  switch (e.kind()) {
    case OdDbKind::kText:
      emitText(v, layoutText(static_cast<const OdDbText&>(e), v.fonts(), nullptr, kPlaced), xform, t);
      return true;
    case OdDbKind::kShape: emitText(v, layoutShape(static_cast<const OdDbShape&>(e), v.fonts()), xform, t); return true;
    case OdDbKind::kAttribute: {
      const auto& a = static_cast<const OdDbAttribute&>(e);
      if (a.isInvisible()) return true;
      if (a.mtext) {
        // Several lines: laid out as the MTEXT it keeps.
        TextGeometry g = layoutMText(*a.mtext, v.fonts(), kPlaced);
        emitMTextBackground(v, *a.mtext, g, xform, t);
        emitText(v, g, xform, t);
        return true;
      }
      emitText(v, layoutText(a, v.fonts(), nullptr, kPlaced), xform, t);
      return true;
    }
    case OdDbKind::kAttributeDefinition: {
      // Outside a block an attribute definition shows its tag.
      const auto& d = static_cast<const OdDbAttributeDefinition&>(e);
      if (d.isInvisible()) return true;
      emitText(v, layoutText(d, v.fonts(), &d.tag, kPlaced), xform, t);
      return true;
    }
    case OdDbKind::kMLeader: emitMLeaderText(v, static_cast<const OdDbMLeader&>(e), xform, t); return true;
    case OdDbKind::kMText: {
      const auto& m = static_cast<const OdDbMText&>(e);
      TextGeometry g = layoutMText(m, v.fonts(), kPlaced);
      emitMTextBackground(v, m, g, xform, t);
      emitText(v, g, xform, t);
      return true;
    }
    default: return false;
  }
}

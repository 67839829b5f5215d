#include "kit/gs/GsVectorizeText.h"

#include <algorithm>
#include <cmath>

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
      t.attrs.color = v.plotColor(GsColor::fromRgb(ODRGB((run.rgb >> 16) & 0xFF, (run.rgb >> 8) & 0xFF, run.rgb & 0xFF)), t);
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

// The background mask of MTEXT: a rectangle around the text in its own axes, drawn first.
void emitMTextBackground(GsVectorizer& v, const OdDbMText& m, const TextGeometry& g, const OdGeMatrix3d& xform,
                         const GsVectorizer::Traits& traits) {
  if (!(m.backgroundFlags & 3) || g.empty()) return;
  OdGeVector3d z = m.normal.length() > 1e-12 ? m.normal.normal() : OdGeVector3d(0, 0, 1);
  OdGeVector3d x = m.direction.length() > 1e-12 ? m.direction.normal() : OdGeVector3d(1, 0, 0);
  OdGeVector3d y = z.crossProduct(x);
  if (y.length() < 1e-12) return;
  y = y.normal();
  double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
  auto add = [&](const OdGePoint3d& p) {
    OdGeVector3d d = p - m.location;
    double u = d.dotProduct(x), w = d.dotProduct(y);
    x0 = std::min(x0, u), x1 = std::max(x1, u), y0 = std::min(y0, w), y1 = std::max(y1, w);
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
  if (!(x1 >= x0) || !(y1 >= y0)) return;
  const double pad = std::max(0.0, (std::isfinite(m.backgroundScale) ? m.backgroundScale : 1.5) - 1) * m.textHeight / 2;
  x0 -= pad, x1 += pad, y0 -= pad, y1 += pad;
  GsVectorizer::Traits t = traits;
  t.linetype = nullptr;
  if (m.backgroundFlags & 2) {
    t.attrs.color = GsColor::fromIndex(0);  // the background of whatever device draws it
  } else {
    const OdCmColor& c = m.backgroundColor;
    if (c.isByColor()) t.attrs.color = v.plotColor(GsColor::fromRgb(ODRGB(c.red(), c.green(), c.blue())), t);
    else if (c.isByACI() && c.colorIndex() >= 1 && c.colorIndex() <= 255) t.attrs.color = v.plotColor(GsColor::fromIndex(c.colorIndex()), t);
  }
  v.emitPolygon({m.location + x * x0 + y * y0, m.location + x * x1 + y * y0, m.location + x * x1 + y * y1,
                 m.location + x * x0 + y * y1},
                xform, t);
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

bool gsDrawTextEntity(GsVectorizer& v, const OdDbEntity& e, const OdGeMatrix3d& xform, const GsVectorizer::Traits& t) {
  switch (e.kind()) {
    case OdDbKind::kText:
      emitText(v, layoutText(static_cast<const OdDbText&>(e), v.fonts(), nullptr, kPlaced), xform, t);
      return true;
    case OdDbKind::kShape:
      emitText(v, layoutShape(static_cast<const OdDbShape&>(e), v.fonts()), xform, t);
      return true;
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
    case OdDbKind::kMText: {
      const auto& m = static_cast<const OdDbMText&>(e);
      TextGeometry g = layoutMText(m, v.fonts(), kPlaced);
      emitMTextBackground(v, m, g, xform, t);
      emitText(v, g, xform, t);
      return true;
    }
    default:
      return false;
  }
}

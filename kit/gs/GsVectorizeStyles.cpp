/*
 * Works out how an entity's lines look and draws them: which linetype applies and at what scale,
 * dashed output including the shapes and texts a linetype embeds, and plot-style colour and
 * lineweight. resolveLinetype fills Traits with a linetype record and scale, which emitLinetyped
 * reads later when it cuts a polyline into dashes. applyPlotStyle rewrites the colour and
 * lineweight in Traits from the options' plot style table. plotColor passes a single colour
 * through that rewrite and keeps the entity's alpha. Every drawn piece is added to the display
 * list m_out.
 */
#include <algorithm>
#include <cmath>

#include "kit/db/OdDbSymbolTable.h"
#include "kit/gs/GsVectorizer.h"
#include "kit/ps/OdPsPlotStyleTable.h"
#include "kit/text/LinetypePattern.h"
#include "kit/text/TextFontResolver.h"
#include "kit/text/TextLayout.h"

void GsVectorizer::resolveLinetype(const OdDbEntity& e, const Context& ctx, OdDbHandle layerLinetype, Traits& t) const {
  OdDbHandle lt = e.linetypeHandle();
  const OdDbLinetypeTableRecord* rec = nullptr;
  // A handle of 0 is treated like ByLayer, so the layer's linetype is used.
  if (lt == 0 || lt == m_db->getLinetypeByLayerId().getHandle()) {
    rec = dynamic_cast<const OdDbLinetypeTableRecord*>(m_db->object(layerLinetype));
  } else if (lt == m_db->getLinetypeByBlockId().getHandle()) {
    // ByBlock takes the linetype of the inserting parent; outside a block it resolves to none,
    // which means a continuous line.
    rec = ctx.inBlock ? ctx.parent.linetype : nullptr;
  } else {
    rec = dynamic_cast<const OdDbLinetypeTableRecord*>(m_db->object(lt));
  }
  // A record with no dashes or a pattern length that is not positive is dropped, so the entity is
  // drawn continuous instead of being cut by an empty pattern.
  if (rec && (rec->dashes.empty() || !(linetypePeriod(rec->dashes) > 0))) rec = nullptr;
  t.linetype = rec;
  t.linetypeScale = std::isfinite(e.linetypeScale) && e.linetypeScale > 0 ? e.linetypeScale : 1;
  // The parent's scale is multiplied in only when the linetype really came through ByBlock.
  if (ctx.inBlock && rec && rec == ctx.parent.linetype && lt == m_db->getLinetypeByBlockId().getHandle())
    t.linetypeScale *= ctx.parent.linetypeScale;
}

void GsVectorizer::emitRings(const std::vector<std::vector<OdGePoint3d>>& rings, const Traits& t) {
  if (!m_out || rings.empty()) return;
  m_out->addRings(rings, t.attrs);
}

// Needs t.linetype to be non-null, because its dashes are read without a check.
void GsVectorizer::emitLinetyped(std::vector<OdGePoint3d> pts, const Traits& t, double xformScale) {
  // This is the product of all scale factors. For example, LTSCALE 2, entity scale 0.5, factor 1
  // and transform scale 3 give 3.
  double scale = m_db->getLTSCALE() * t.linetypeScale * m_options.linetypeFactor *
                 (std::isfinite(xformScale) && xformScale > 0 ? xformScale : 1);
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
  LinetypeResult r = applyLinetype(pts, t.linetype->dashes, scale);
  for (const auto& d : r.dashes) m_out->addPolyline(d.data(), d.size(), t.attrs);
  for (const auto& p : r.dots) m_out->addPoint(p, t.attrs);
  if (r.symbols.empty()) return;
  Traits plain = t;
  plain.linetype = nullptr;
  for (const LinetypeSymbol& s : r.symbols) {
    const OdDbLinetypeDash& d = *s.dash;
    auto* style = dynamic_cast<const OdDbTextStyleTableRecord*>(m_db->object(d.styleId.getHandle()));
    if (!style) continue;
    // A symbol follows the direction of the path unless its rotation is absolute.
    const double angle = (d.absoluteRotation ? 0 : std::atan2(s.direction.y, s.direction.x)) + d.rotation;
    const double size = d.scale * scale;
    if (!(size > 0) || !std::isfinite(size)) continue;
    OdGeMatrix3d place =
        OdGeMatrix3d::translation(s.position.asVector()) * OdGeMatrix3d::rotation(angle, OdGeVector3d(0, 0, 1));
    if (d.isShape()) {
      auto shx = fonts().shapeFile(style->fileName);
      if (!shx) continue;
      ShxFont::Outline o = shx->outline(std::uint32_t(d.shapeNumber));
      // Shape units are scaled so that the font's height above the baseline equals size. For
      // example, with above 8 and size 2.5, one unit is 0.3125.
      const double unit = size / (shx->above() > 0 ? shx->above() : 1);
      for (const auto& stroke : o.strokes) {
        std::vector<OdGePoint3d> q;
        for (const auto& p : stroke) q.push_back(place.transform(OdGePoint3d(p.x * unit, p.y * unit, 0)));
        m_out->addPolyline(q.data(), q.size(), plain.attrs);
      }
    } else if (d.isText()) {
      TextGeometry g = layoutString(d.text, fonts().styleFont(style), fonts(), size, 1, 0, place);
      for (const auto& run : g.runs) {
        for (const auto& stroke : run.strokes) m_out->addPolyline(stroke.data(), stroke.size(), plain.attrs);
        for (const auto& rings : run.fills) m_out->addRings(rings, plain.attrs);
      }
    }
  }
}

void GsVectorizer::applyPlotStyle(Traits& t) const {
  const OdPsPlotStyleTable* table = m_options.plotStyles;
  if (!table) return;
  OdPsPlotStylePtr style;
  // In colour-dependent tables the style is picked by ACI, so ACI 1 uses style index 0. A true
  // colour gets no style.
  if (table->getAciTableAvailable()) {
    // Colour-dependent tables: ACI colour i plots with style i.
    if (!t.attrs.color.isIndex()) return;
    const int aci = t.attrs.color.index();
    if (aci < 1 || unsigned(aci) > table->getStyleCount()) return;
    style = table->getStyleAt(unsigned(aci - 1));
  } else {
    // In a named table an empty plot style name falls back to "Normal".
    style = table->findStyle(t.plotStyleName.isEmpty() ? OdString("Normal") : t.plotStyleName);
  }
  if (!style) return;
  PlotStyleRecord d;
  style->getData(d);
  ODCOLORREF rgb = t.attrs.color.resolve(odcmAcadLightPalette());
  unsigned r = ODGETRED(rgb), g = ODGETGREEN(rgb), b = ODGETBLUE(rgb);
  const std::uint32_t own = d.color & 0xFFFFFFu;
  // The style's colour replaces the entity's when the policy asks for it or when its low 24 bits
  // are anything other than 0xFFFFFF.
  if ((d.color_policy & kPsColorPolicyOwnColor) || own != 0xFFFFFFu) {
    r = (own >> 16) & 0xFF;
    g = (own >> 8) & 0xFF;
    b = own & 0xFF;
  }
  if (d.color_policy & kPsColorPolicyGrayscale) {
    // Grey uses the standard luma weights 0.299, 0.587 and 0.114.
    unsigned y = unsigned(std::lround(0.299 * r + 0.587 * g + 0.114 * b));
    r = g = b = std::min(y, 255u);
  }
  const int screen = std::clamp<int>(d.screen, 0, 100);
  if (screen < 100) {
    // Each channel is moved toward 255 by the screen percentage. For example, a channel of 0 at
    // screen 50 gives 255 - 255*50/100 = 128 in integer arithmetic.
    auto fade = [&](unsigned c) { return unsigned(255 - (255 - int(c)) * screen / 100); };
    r = fade(r);
    g = fade(g);
    b = fade(b);
  }
  t.attrs.color = GsColor::fromRgb(ODRGB(r, g, b));
  // The lineweight index is 1-based. The value in millimetres becomes hundredths clamped to
  // 0..211, so 0.35 mm gives 35.
  if (d.lineweight >= 1) {
    const unsigned k = unsigned(d.lineweight) - 1;
    if (k < table->getLineweightCount()) {
      const double mm = table->getLineweightAt(k);
      if (std::isfinite(mm) && mm >= 0)
        t.attrs.lineweight = std::int16_t(std::clamp<long>(std::lround(mm * 100), 0, 211));
    }
  }
}

GsColor GsVectorizer::plotColor(GsColor c, const Traits& t) const {
  // A colour of the entity's own parts (gradient bands, masks) is as transparent as the entity.
  if (!m_options.plotGeneration || !m_options.plotStyles) return c.withAlpha(t.attrs.color.alpha());
  Traits tmp = t;
  tmp.attrs.color = c;
  applyPlotStyle(tmp);
  return tmp.attrs.color.withAlpha(t.attrs.color.alpha());
}

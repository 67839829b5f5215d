/*
 * Turns single-line text (TEXT, ATTRIB, ATTDEF) and bare strings into TextGeometry. The decoded
 * characters are first placed in line units at the origin as Placed items: placeLine lays them
 * along a baseline, placeColumn stacks them down a column. Items with a null glyph are under- and
 * overline segments. Alignment then picks a base point, rotation and offset, or re-places the
 * items scaled for aligned and fit. One matrix built from these hands every item to the Emitter,
 * which maps it to world in its colour run.
 */
#include "kit/text/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "kit/text/TextCodes.h"
#include "kit/text/TextPlacement.h"

namespace {

using textlayout::Emitter;
using textlayout::Placed;

// Above this many glyphs a single entity is cut (a damaged file may hold megabytes of text).
constexpr std::size_t kMaxGlyphs = 20000;

// Glyph for a character, with a visible stand-in for what no font has.
TextGlyphPtr glyphOf(TextFontResolver& fonts, const TextFontPtr& font, char32_t ch) {
  // A no-break space is looked up, and falls back, as a plain space.
  if (ch == 0x00A0) ch = ' ';
  if (TextGlyphPtr g = fonts.glyph(font, ch)) return g;
  // A space that no font has gets an empty glyph advancing 0.6 of the height, so it is never drawn
  // as '?'.
  if (ch == ' ') {
    auto g = std::make_shared<TextGlyph>();
    g->advance = 0.6;
    return g;
  }
  // Any other missing character takes the font's '?' and, failing that, a drawn box 0.6 wide and 1
  // high with advance 0.8.
  if (TextGlyphPtr g = fonts.glyph(font, '?')) return g;
  auto g = std::make_shared<TextGlyph>();
  g->advance = 0.8;
  g->strokes.push_back({{0.1, 0}, {0.7, 0}, {0.7, 1}, {0.1, 1}, {0.1, 0}});
  return g;
}

// Places a run of single-line text at the origin; returns the width in line units.
double placeLine(const std::vector<TextChar>& chars, TextFontResolver& fonts, const TextFontPtr& font, double height,
                 double wf, double shear, int run, std::vector<Placed>& out) {
  double x = 0;
  double underStart = 0, overStart = 0;
  bool under = false, over = false;
  const double descent = font ? font->descent() : 0.3;
  // Called with each glyph's flags before it is placed: a line whose flag turns off ends at the
  // current x, and one whose flag turns on starts there. With height 2 and descent 0.3 the
  // underline lies at y = -0.36 and the overline at 2.4.
  auto closeLines = [&](bool u, bool o) {
    if (under && !u)
      out.push_back({nullptr, 0, 0, 1, 1, 0, run, {underStart, -descent * height * 0.6}, {x, -descent * height * 0.6}});
    if (over && !o) out.push_back({nullptr, 0, 0, 1, 1, 0, run, {overStart, height * 1.2}, {x, height * 1.2}});
    if (!under && u) underStart = x;
    if (!over && o) overStart = x;
    under = u;
    over = o;
  };
  for (std::size_t i = 0; i < chars.size() && i < kMaxGlyphs; ++i) {
    closeLines(chars[i].underline, chars[i].overline);
    TextGlyphPtr g = glyphOf(fonts, font, chars[i].ch);
    Placed p;
    p.glyph = g;
    p.x = x;
    p.height = height;
    p.widthFactor = wf;
    p.shear = shear;
    p.run = run;
    out.push_back(p);
    // For example, advance 0.8 at height 2.5 and width factor 0.8 moves x by 1.6.
    x += g->advance * height * wf;
  }
  // Ends any under- or overline still open after the last glyph.
  closeLines(false, false);
  return x;
}

// Places a run of vertical text downwards from the origin (the top centre of the first cell);
// returns its length: the cells less the gap under the last one.
double placeColumn(const std::vector<TextChar>& chars, TextFontResolver& fonts, const TextFontPtr& font, double height,
                   double wf, double shear, int run, std::vector<Placed>& out) {
  double y = 0, gap = 0;
  for (std::size_t i = 0; i < chars.size() && i < kMaxGlyphs; ++i) {
    char32_t ch = chars[i].ch == 0x00A0 ? char32_t(' ') : chars[i].ch;
    // Characters with neither their own vertical glyph nor '?' are skipped, with no drawn box.
    TextGlyphPtr g = fonts.glyph(font, ch, true);
    if (!g) g = fonts.glyph(font, '?', true);
    if (!g) continue;
    Placed p;
    p.glyph = g;
    p.y = y;
    p.height = height;
    p.widthFactor = wf;
    p.shear = shear;
    p.run = run;
    out.push_back(p);
    y -= g->advance * height;
    // Only the last glyph's part beyond one cell counts, so that the length ends at its cell. Two
    // glyphs of advance 1.2 at height 2 give y = -4.8, gap 0.4 and length 4.4.
    gap = std::max(0.0, g->advance - 1) * height;
  }
  return std::max(0.0, -y - gap);
}

// False when there is no database or the handle does not lead to a text style record.
bool verticalStyle(TextFontResolver& fonts, const OdDbObjectId& styleId) {
  const OdDbDatabase* db = fonts.database();
  auto* style = db ? dynamic_cast<const OdDbTextStyleTableRecord*>(db->object(styleId.getHandle())) : nullptr;
  return style && style->isVertical();
}

double safeTan(double a) {
  double t = std::tan(a);
  // NaN or infinite results give no shear; finite tangents, even very large ones near 90 degrees,
  // are held to [-10, 10].
  return std::isfinite(t) ? std::clamp(t, -10.0, 10.0) : 0;
}

// Text of a vertical style: the characters stacked downwards from the insertion point. Left
// and base alignments hang the text from the point, centre and middle centre it there, right
// ends it there; aligned and fit run it from the first point down to the second.
void layoutVertical(const OdDbText& text, const std::vector<TextChar>& chars, TextFontResolver& fonts,
                    const TextFontPtr& font, double height, double wf, double shear, Emitter& em,
                    std::vector<Placed>& items) {
  // Being the emitter's first run, this is run 0, the run that the re-placements below pass
  // directly.
  double length = placeColumn(chars, fonts, font, height, wf, shear, em.run({}), items);
  OdGePoint3d base = text.position;
  double rotation = text.rotation;
  double dy = 0;
  const auto hm = text.horizontalMode;
  if ((hm == OdDb::kTextAlign || hm == OdDb::kTextFit) && text.hasAlignmentPoint && length > 0) {
    OdGeVector3d d = text.alignmentPoint - text.position;
    double dist = std::hypot(d.x, d.y);
    if (dist > 0) {
      // Adding a quarter turn points the column's downward axis from the position toward the
      // alignment point.
      rotation = std::atan2(d.y, d.x) + std::acos(0.0);
      // For example, a column 10 long with points 25 apart gives s = 2.5.
      double s = dist / length;
      items.clear();
      // Aligned keeps the proportions; fit keeps the width and stretches the spacing.
      if (hm == OdDb::kTextAlign) {
        placeColumn(chars, fonts, font, height * s, wf, shear, 0, items);
      } else {
        placeColumn(chars, fonts, font, height, wf, shear, 0, items);
        for (Placed& p : items) p.y *= s;
      }
    }
  } else if (hm != OdDb::kTextLeft && text.hasAlignmentPoint) {
    base = text.alignmentPoint;
    // The column hangs down from y = 0, so raising it by half its length centres it on the point,
    // and raising it by the whole length ends it there.
    if (hm == OdDb::kTextCenter || hm == OdDb::kTextMid)
      dy = length / 2;
    else if (hm == OdDb::kTextRight)
      dy = length;
  }
  const double sx = text.mirroredInX ? -1 : 1, sy = text.mirroredInY ? -1 : 1;
  // The offset is applied first, in line units, so mirroring flips the text about the base point
  // before rotation, the move to base and the plane-to-world map.
  OdGeMatrix3d local = OdGeMatrix3d::planeToWorld(text.normal) * OdGeMatrix3d::translation(base.asVector()) *
                       OdGeMatrix3d::rotation(rotation, OdGeVector3d(0, 0, 1)) *
                       OdGeMatrix3d::scaling(OdGeScale3d(sx, sy, 1)) *
                       OdGeMatrix3d::translation(OdGeVector3d(0, dy, 0));
  em.emitRuns(items, local);
}

}  // namespace

// Runs that hold no strokes, fills or placed glyphs do not count, so geometry with only such runs
// is empty.
bool TextGeometry::empty() const {
  for (const Run& r : runs)
    if (!r.strokes.empty() || !r.fills.empty() || !r.glyphs.empty()) return false;
  return true;
}

TextGeometry layoutString(const OdString& text, const TextFontPtr& font, TextFontResolver& fonts, double height,
                          double widthFactor, double oblique, const OdGeMatrix3d& toWorld) {
  TextGeometry out;
  // `!(height > 0)` also rejects NaN.
  if (!(height > 0) || !std::isfinite(height)) return out;
  Emitter em(out);
  std::vector<Placed> items;
  placeLine(decodeTextCodes(text), fonts, font, height, widthFactor, safeTan(oblique), em.run({}), items);
  em.emitRuns(items, toWorld);
  return out;
}

TextGeometry layoutText(const OdDbText& text, TextFontResolver& fonts, const OdString* shown,
                        TextGeometry::GlyphForm form) {
  TextGeometry out;
  out.form = form;
  double height = text.height;
  double wf = text.widthFactor > 0 && std::isfinite(text.widthFactor) ? text.widthFactor : 1;
  // Heights above 1e12 give empty geometry as well.
  if (!(height > 0) || !std::isfinite(height) || height > 1e12) return out;
  TextFontPtr font = fonts.styleFont(text.textStyleId);
  Emitter em(out);
  std::vector<Placed> items;
  // The style's code-page reading is applied before %% codes are decoded.
  std::vector<TextChar> chars = decodeTextCodes(fonts.textForStyle(shown ? *shown : text.text, text.textStyleId));
  const double shear = safeTan(text.oblique);
  if (verticalStyle(fonts, text.textStyleId)) {
    layoutVertical(text, chars, fonts, font, height, wf, shear, em, items);
    return out;
  }
  double width = placeLine(chars, fonts, font, height, wf, shear, em.run({}), items);

  OdGePoint3d base = text.position;
  double rotation = text.rotation;
  double dx = 0, dy = 0;
  // Without an alignment point, the alignment modes work from the insertion point.
  const OdGePoint3d align = text.hasAlignmentPoint ? text.alignmentPoint : text.position;
  const auto hm = text.horizontalMode;
  const auto vm = text.verticalMode;
  const double descent = (font ? font->descent() : 0.3) * height;
  if ((hm == OdDb::kTextAlign || hm == OdDb::kTextFit) && text.hasAlignmentPoint && width > 0) {
    // The text fills the line from the first point to the second: aligned keeps its proportions,
    // fit keeps its height.
    OdGeVector3d d = text.alignmentPoint - text.position;
    double dist = std::hypot(d.x, d.y);
    if (dist > 0) {
      rotation = std::atan2(d.y, d.x);
      // For example, width 8 with points 12 apart gives s = 1.5: aligned makes the height 1.5
      // times larger, and fit makes the width factor 1.5 times larger while keeping the height.
      double s = dist / width;
      items.clear();
      if (hm == OdDb::kTextAlign)
        height *= s;
      else
        wf *= s;
      width = placeLine(chars, fonts, font, height, wf, shear, 0, items);
    }
  } else if (hm != OdDb::kTextLeft || vm != OdDb::kTextBase) {
    base = align;
    if (hm == OdDb::kTextCenter || hm == OdDb::kTextMid)
      dx = -width / 2;
    else if (hm == OdDb::kTextRight)
      dx = -width;
    // Middle centres the text vertically whatever the vertical mode is. Bottom raises it by the
    // descent so that descenders reach the point, and top lowers it by a whole height.
    if (hm == OdDb::kTextMid)
      dy = -height / 2;
    else if (vm == OdDb::kTextBottom)
      dy = descent;
    else if (vm == OdDb::kTextVertMid)
      dy = -height / 2;
    else if (vm == OdDb::kTextTop)
      dy = -height;
  }
  const double sx = text.mirroredInX ? -1 : 1, sy = text.mirroredInY ? -1 : 1;
  OdGeMatrix3d local = OdGeMatrix3d::planeToWorld(text.normal) * OdGeMatrix3d::translation(base.asVector()) *
                       OdGeMatrix3d::rotation(rotation, OdGeVector3d(0, 0, 1)) *
                       OdGeMatrix3d::scaling(OdGeScale3d(sx, sy, 1)) *
                       OdGeMatrix3d::translation(OdGeVector3d(dx, dy, 0));
  em.emitRuns(items, local);
  return out;
}

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/text/TextCodes.h"
#include "kit/text/TextLayout.h"
#include "kit/text/TextPlacement.h"

namespace {

using textlayout::Emitter;
using textlayout::Placed;

constexpr std::size_t kMaxLines = 20000;
// Line pitch of MTEXT at spacing factor 1, in text heights.
constexpr double kLinePitch = 5.0 / 3.0;

struct Piece {
  const MTextItem* item = nullptr;
  TextFontPtr font;
  double width = 0;
  bool breakAfter = false;  // a space: the line may break after it
};

struct Line {
  std::vector<const Piece*> pieces;
  double width = 0;
  double height = 0;  // tallest text on the line
  int alignment = -1;
};

class MTextBuilder {
public:
  MTextBuilder(const OdDbMText& m, TextFontResolver& fonts, TextGeometry& out) : m_m(m), m_fonts(fonts), m_out(out) {}

  void build() {
    const auto* style = m_fonts.database()
                            ? dynamic_cast<const OdDbTextStyleTableRecord*>(m_fonts.database()->object(m_m.textStyleId.getHandle()))
                            : nullptr;
    m_styleFont = m_fonts.styleFont(m_m.textStyleId);
    MTextFormat base;
    base.height = m_m.textHeight;
    if (!(base.height > 0) && style) base.height = style->textSize > 0 ? style->textSize : style->priorSize;
    if (!(base.height > 0) || !std::isfinite(base.height) || base.height > 1e12) return;
    if (style && style->xScale > 0 && style->xScale < 100) base.widthFactor = style->xScale;
    if (style && std::isfinite(style->obliquingAngle)) base.oblique = style->obliquingAngle * 180 / std::numbers::pi;
    m_paras = parseMText(m_m.contents, base);
    for (auto& para : m_paras) {
      std::vector<Piece> pieces;
      pieces.reserve(para.items.size());
      for (const MTextItem& it : para.items) pieces.push_back(measure(it));
      m_pieces.push_back(std::move(pieces));
    }
    breakLines(base.height);
    place(base.height);
  }

private:
  TextFontPtr fontOf(const MTextFormat& f) {
    if (f.fontName.isEmpty()) return m_styleFont;
    TextFontPtr font = m_fonts.namedFont(f.fontName, f.fontIsTrueType, f.bold, f.italic, m_styleFont);
    return font ? font : m_styleFont;
  }
  double advance(const TextFontPtr& font, char32_t ch, double h, const MTextFormat& f) {
    TextGlyphPtr g = glyph(font, ch);
    return g->advance * h * f.widthFactor * f.tracking;
  }
  TextGlyphPtr glyph(const TextFontPtr& font, char32_t ch) {
    if (ch == 0x00A0) ch = ' ';
    if (TextGlyphPtr g = m_fonts.glyph(font, ch)) return g;
    auto g = std::make_shared<TextGlyph>();
    g->advance = ch == ' ' ? 0.6 : 0.8;
    if (ch != ' ') g->strokes.push_back({{0.1, 0}, {0.7, 0}, {0.7, 1}, {0.1, 1}, {0.1, 0}});
    return g;
  }
  double stringWidth(const TextFontPtr& font, const OdString& s, double h, const MTextFormat& f) {
    double w = 0;
    for (char32_t c : toCodePoints(s)) w += advance(font, c, h, f);
    return w;
  }
  Piece measure(const MTextItem& it) {
    Piece p;
    p.item = &it;
    p.font = fontOf(it.format);
    const double h = it.format.height;
    if (it.kind == MTextItem::kChar) {
      p.width = advance(p.font, it.ch, h, it.format);
      p.breakAfter = it.ch == ' ';
    } else if (it.kind == MTextItem::kTab) {
      p.width = 4 * h;  // moved to the next tab stop when placed
      p.breakAfter = true;
    } else {
      double sh = h * 0.7;
      p.width = std::max(stringWidth(p.font, it.top, sh, it.format), stringWidth(p.font, it.bottom, sh, it.format));
    }
    return p;
  }

  void breakLines(double baseHeight) {
    const double limit = m_m.width > 0 && std::isfinite(m_m.width) ? m_m.width * 1.0001 : 0;
    for (std::size_t pi = 0; pi < m_pieces.size() && m_lines.size() < kMaxLines; ++pi) {
      const auto& pieces = m_pieces[pi];
      Line line;
      line.alignment = m_paras[pi].alignment;
      std::size_t i = 0;
      while (i < pieces.size() || line.pieces.empty()) {
        // The next word: up to and including a break opportunity.
        std::size_t j = i;
        double w = 0;
        while (j < pieces.size()) {
          w += pieces[j].width;
          if (pieces[j++].breakAfter) break;
        }
        if (limit > 0 && !line.pieces.empty() && line.width + w > limit) {
          finish(line, baseHeight);
          line = Line();
          line.alignment = m_paras[pi].alignment;
          if (m_lines.size() >= kMaxLines) break;
          continue;
        }
        for (std::size_t k = i; k < j; ++k) {
          line.pieces.push_back(&pieces[k]);
          line.width += pieces[k].width;
        }
        i = j;
        if (i >= pieces.size()) break;
      }
      finish(line, baseHeight);
    }
  }
  void finish(Line& line, double baseHeight) {
    // Trailing spaces do not count for alignment.
    double w = line.width;
    for (auto it = line.pieces.rbegin(); it != line.pieces.rend() && (*it)->item->kind == MTextItem::kChar &&
                                         (*it)->item->ch == ' ';
         ++it)
      w -= (*it)->width;
    line.width = std::max(0.0, w);
    line.height = line.pieces.empty() ? baseHeight : 0;
    for (const Piece* p : line.pieces) line.height = std::max(line.height, p->item->format.height);
    m_lines.push_back(std::move(line));
  }

  void place(double baseHeight) {
    if (m_lines.empty()) return;
    Emitter em(m_out);
    double maxWidth = 0;
    for (const Line& l : m_lines) maxWidth = std::max(maxWidth, l.width);
    const double refWidth = m_m.width > 0 && std::isfinite(m_m.width) ? std::max(m_m.width, 0.0) : maxWidth;
    int attach = std::clamp(int(m_m.attachment), 1, 9) - 1;
    const int col = attach % 3, row = attach / 3;
    const double factor = m_m.lineSpacingFactor > 0.2 && m_m.lineSpacingFactor < 5 ? m_m.lineSpacingFactor : 1;

    std::vector<double> baselines;
    double y = -m_lines.front().height;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
      if (i > 0) {
        double h = m_m.lineSpacingStyle == 2 ? baseHeight : std::max(baseHeight, m_lines[i].height);
        y -= kLinePitch * factor * h;
      }
      baselines.push_back(y);
    }
    const double bottom = baselines.back();
    const double yShift = row == 0 ? 0 : row == 1 ? -bottom / 2 : -bottom;
    const double boxLeft = -refWidth * col / 2;

    std::vector<Placed> items;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
      const Line& line = m_lines[i];
      int align = line.alignment >= 0 ? line.alignment : col;
      double x = boxLeft + (refWidth - line.width) * align / 2;
      const double x0 = x;
      const double by = baselines[i] + yShift;
      for (const Piece* p : line.pieces) {
        const MTextItem& it = *p->item;
        const MTextFormat& f = it.format;
        int run = em.run({f.aci, f.hasRgb, f.rgb});
        const double h = f.height;
        const double shear = std::tan(f.oblique * std::numbers::pi / 180);
        double w = p->width;
        if (it.kind == MTextItem::kTab) {
          double stop = 4 * baseHeight;
          double rel = x - x0;
          w = (std::floor(rel / stop + 1e-9) + 1) * stop - rel;
        } else if (it.kind == MTextItem::kChar) {
          Placed g;
          g.glyph = glyph(p->font, it.ch);
          g.x = x;
          g.y = by;
          g.height = h;
          g.widthFactor = f.widthFactor;
          g.shear = shear;
          g.run = run;
          items.push_back(g);
        } else {
          placeStack(it, p->font, x, by, w, run, shear, items);
        }
        auto bar = [&](double dy) {
          Placed l;
          l.run = run;
          l.a = OdGePoint2d(x, by + dy);
          l.b = OdGePoint2d(x + w, by + dy);
          items.push_back(l);
        };
        if (f.underline) bar(-0.2 * h);
        if (f.overline) bar(1.2 * h);
        if (f.strike) bar(0.5 * h);
        x += w;
      }
    }
    OdGeVector3d z = m_m.normal.length() > 1e-12 ? m_m.normal.normal() : OdGeVector3d(0, 0, 1);
    OdGeVector3d xAxis = m_m.direction.length() > 1e-12 ? m_m.direction.normal()
                                                       : OdGeMatrix3d::planeToWorld(z).transform(OdGeVector3d(1, 0, 0));
    OdGeVector3d yAxis = z.crossProduct(xAxis);
    if (yAxis.length() < 1e-12) yAxis = OdGeVector3d(0, 1, 0);
    yAxis = yAxis.normal();
    OdGeMatrix3d local = OdGeMatrix3d::alignCoordSys(OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0),
                                                     OdGeVector3d(0, 0, 1), m_m.location, xAxis, yAxis, z);
    em.emit(items, local);
  }

  void placeStack(const MTextItem& it, const TextFontPtr& font, double x, double by, double w, int run, double shear,
                  std::vector<Placed>& items) {
    const MTextFormat& f = it.format;
    const double sh = f.height * 0.7;
    auto text = [&](const OdString& s, double dx, double dy) {
      for (char32_t c : toCodePoints(s)) {
        Placed g;
        g.glyph = glyph(font, c);
        g.x = x + dx;
        g.y = by + dy;
        g.height = sh;
        g.widthFactor = f.widthFactor;
        g.shear = shear;
        g.run = run;
        items.push_back(g);
        dx += g.glyph->advance * sh * f.widthFactor * f.tracking;
      }
    };
    const double wTop = stringWidth(font, it.top, sh, f), wBottom = stringWidth(font, it.bottom, sh, f);
    if (it.bottom.isEmpty() && it.stackType == '/') {
      text(it.top, 0, 0);
      return;
    }
    text(it.top, (w - wTop) / 2, f.height * 0.6);
    text(it.bottom, (w - wBottom) / 2, -f.height * 0.35);
    if (it.stackType != '^') {
      Placed l;
      l.run = run;
      if (it.stackType == '#') {
        l.a = OdGePoint2d(x, by - f.height * 0.35);
        l.b = OdGePoint2d(x + w, by + f.height * 1.3);
      } else {
        l.a = OdGePoint2d(x, by + f.height * 0.45);
        l.b = OdGePoint2d(x + w, by + f.height * 0.45);
      }
      items.push_back(l);
    }
  }

  const OdDbMText& m_m;
  TextFontResolver& m_fonts;
  TextGeometry& m_out;
  TextFontPtr m_styleFont;
  std::vector<MTextParagraph> m_paras;
  std::vector<std::vector<Piece>> m_pieces;
  std::vector<Line> m_lines;
};

}  // namespace

TextGeometry layoutMText(const OdDbMText& text, TextFontResolver& fonts) {
  TextGeometry out;
  MTextBuilder(text, fonts, out).build();
  return out;
}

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

// Depth of the text's box below its lowest baseline, in that line's text heights.
constexpr double kDescent = 0.2;

// More columns than this are not laid out (the rest of the text stays in the last one).
constexpr int kMaxColumns = 100;

// How the text is split into columns.
struct ColumnFrame {
  bool flowing = false;  // text moves to the next column when one is full, and at \N
  double wrapWidth = 0;  // lines wrap at this width; 0: they do not wrap
  double gutter = 0;
  int maxColumns = 1;
  bool reversed = false;
  double height = 0;            // height of every column; 0: no limit
  std::vector<double> heights;  // or of each column (dynamic columns without auto height)
  bool perColumn = false;
  double heightOf(int c) const {
    if (!perColumn) return height;
    return std::size_t(c) < heights.size() ? heights[std::size_t(c)] : 0;
  }
};

double positive(double v) { return v > 0 && std::isfinite(v) && v < 1e12 ? v : 0; }

ColumnFrame columnFrame(const OdDbMText& m, const OdDbDatabase* db) {
  ColumnFrame f;
  const auto* owner =
      db && !m.columnOwner.isNull() ? dynamic_cast<const OdDbMText*>(db->object(m.columnOwner.getHandle())) : nullptr;
  if (owner || !m.linkedColumns.empty()) {
    // One column of text whose other columns are entities of their own: it only wraps at the
    // column width.
    const OdDbMText& first = owner ? *owner : m;
    f.wrapWidth = positive(first.columnWidth) > 0 ? positive(first.columnWidth) : positive(m.width);
    return f;
  }
  f.wrapWidth = positive(m.width);
  if (!m.hasColumns()) return f;
  f.flowing = true;
  if (positive(m.columnWidth) > 0) f.wrapWidth = positive(m.columnWidth);
  f.gutter = positive(m.columnGutter);
  f.reversed = m.columnFlowReversed;
  f.height = positive(m.definedHeight);
  if (m.columnType == OdDbMText::kStaticColumns) {
    f.maxColumns = std::clamp(m.columnCount, 1, kMaxColumns);
  } else if (m.columnAutoHeight) {
    f.maxColumns = kMaxColumns;  // as many as the text needs
  } else {
    f.perColumn = true;
    f.heights = m.columnHeights;
    const std::size_t n = f.heights.empty() ? std::size_t(std::max(m.columnCount, 1)) : f.heights.size();
    f.maxColumns = int(std::min<std::size_t>(n, kMaxColumns));
  }
  return f;
}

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
  bool columnBreak = false;  // the first line after \N
  bool wrapped = false;      // ended by wrapping, not by its paragraph's end
  // Where it went: its column and its baseline below the column's top.
  int column = 0;
  double baseline = 0;
};

class MTextBuilder {
public:
  MTextBuilder(const OdDbMText& m, TextFontResolver& fonts, TextGeometry& out) : m_m(m), m_fonts(fonts), m_out(out) {}

  void build() {
    const auto* style =
        m_fonts.database()
            ? dynamic_cast<const OdDbTextStyleTableRecord*>(m_fonts.database()->object(m_m.textStyleId.getHandle()))
            : nullptr;
    m_styleFont = m_fonts.styleFont(m_m.textStyleId);
    m_vertical = style && style->isVertical();
    m_frame = columnFrame(m_m, m_fonts.database());
    // Vertical text: each line is a column of its own, read from right to left.
    if (m_vertical) {
      m_frame = ColumnFrame();
      m_frame.wrapWidth = positive(m_m.definedHeight);
    }
    MTextFormat base;
    base.height = m_m.textHeight;
    if (!(base.height > 0) && style) base.height = style->textSize > 0 ? style->textSize : style->priorSize;
    if (!(base.height > 0) || !std::isfinite(base.height) || base.height > 1e12) return;
    if (style && style->xScale > 0 && style->xScale < 100) base.widthFactor = style->xScale;
    if (style && std::isfinite(style->obliquingAngle)) base.oblique = style->obliquingAngle * 180 / std::numbers::pi;
    m_paras = parseMText(m_fonts.textForStyle(m_m.contents, m_m.textStyleId), base);
    for (auto& para : m_paras) {
      std::vector<Piece> pieces;
      pieces.reserve(para.items.size());
      for (const MTextItem& it : para.items) pieces.push_back(measure(it));
      m_pieces.push_back(std::move(pieces));
    }
    breakLines(base.height);
    if (m_vertical)
      placeVertical(base.height);
    else
      place(base.height);
  }

private:
  TextFontPtr fontOf(const MTextFormat& f) {
    if (f.fontName.isEmpty()) return m_styleFont;
    TextFontPtr font = m_fonts.namedFont(f.fontName, f.fontIsTrueType, f.bold, f.italic, m_styleFont);
    return font ? font : m_styleFont;
  }
  // Along the line: to the right, or downwards in vertical text (where the width factor and
  // tracking do not stretch the spacing).
  double advance(const TextFontPtr& font, char32_t ch, double h, const MTextFormat& f) {
    TextGlyphPtr g = glyph(font, ch);
    return m_vertical ? g->advance * h : g->advance * h * f.widthFactor * f.tracking;
  }
  TextGlyphPtr glyph(const TextFontPtr& font, char32_t ch) {
    if (ch == 0x00A0) ch = ' ';
    if (TextGlyphPtr g = m_fonts.glyph(font, ch, m_vertical)) return g;
    auto g = std::make_shared<TextGlyph>();
    g->advance = m_vertical ? 1.5 : ch == ' ' ? 0.6 : 0.8;
    const double x0 = m_vertical ? -0.3 : 0.1, y0 = m_vertical ? -1 : 0;
    if (ch != ' ') g->strokes.push_back({{x0, y0}, {x0 + 0.6, y0}, {x0 + 0.6, y0 + 1}, {x0, y0 + 1}, {x0, y0}});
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
    } else if (m_vertical) {
      // Stacked parts run one after the other down the line.
      p.width = stringWidth(p.font, it.top, h * 0.7, it.format) + stringWidth(p.font, it.bottom, h * 0.7, it.format);
    } else {
      double sh = h * 0.7;
      p.width = std::max(stringWidth(p.font, it.top, sh, it.format), stringWidth(p.font, it.bottom, sh, it.format));
    }
    return p;
  }

  void breakLines(double baseHeight) {
    const double limit = m_frame.wrapWidth * 1.0001;
    for (std::size_t pi = 0; pi < m_pieces.size() && m_lines.size() < kMaxLines; ++pi) {
      const auto& pieces = m_pieces[pi];
      Line line;
      line.alignment = m_paras[pi].alignment;
      line.columnBreak = m_paras[pi].columnBreak;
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
          line.wrapped = true;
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
  static bool isSpace(const Piece& p) { return p.item->kind == MTextItem::kChar && p.item->ch == ' '; }
  void finish(Line& line, double baseHeight) {
    // Trailing spaces do not count for alignment.
    double w = line.width;
    for (auto it = line.pieces.rbegin();
         it != line.pieces.rend() && (*it)->item->kind == MTextItem::kChar && (*it)->item->ch == ' '; ++it)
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
    const double refWidth = m_frame.wrapWidth > 0 ? m_frame.wrapWidth : maxWidth;
    int attach = std::clamp(int(m_m.attachment), 1, 9) - 1;
    const int col = attach % 3, row = attach / 3;
    const double factor = m_m.lineSpacingFactor > 0.2 && m_m.lineSpacingFactor < 5 ? m_m.lineSpacingFactor : 1;

    const double lowest = flowIntoColumns(baseHeight, factor);
    int used = 1;
    double lowestHeight = baseHeight;
    for (const Line& l : m_lines) {
      used = std::max(used, l.column + 1);
      if (l.baseline == lowest) lowestHeight = l.height;
    }
    // The text's box ends below its lowest baseline by a fifth of that line's height, the room its
    // descenders take: middle and bottom attachments place that box, so dimension text clears
    // its line by the gap its style asks for.
    const double bottom = lowest - kDescent * lowestHeight;
    const double yShift = row == 0 ? 0 : row == 1 ? -bottom / 2 : -bottom;
    const double gutter = m_frame.gutter;
    const double boxLeft = -(refWidth * used + gutter * (used - 1)) * col / 2;

    std::vector<Placed> items;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
      const Line& line = m_lines[i];
      int align = line.alignment >= 0 ? line.alignment : col;
      // Justified lines that wrapped share out what they lack of the width among their spaces
      // (trailing ones excepted); a paragraph's last line stays on the left.
      double stretch = 0;
      std::size_t toStretch = 0;
      if (align == 3) {
        align = 0;
        if (line.wrapped && m_frame.wrapWidth > line.width) {
          std::size_t end = line.pieces.size(), spaces = 0;
          while (end > 0 && isSpace(*line.pieces[end - 1])) --end;
          for (std::size_t k = 0; k < end; ++k) spaces += isSpace(*line.pieces[k]);
          if (spaces > 0) stretch = (m_frame.wrapWidth - line.width) / double(spaces);
          toStretch = spaces;
        }
      }
      const int slot = m_frame.reversed ? used - 1 - line.column : line.column;
      double x = boxLeft + slot * (refWidth + gutter) + (refWidth - line.width) * align / 2;
      const double x0 = x;
      const double by = line.baseline + yShift;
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
        if (toStretch > 0 && isSpace(*p)) {
          w += stretch;  // underlines run on across the gap
          --toStretch;
        }
        if (f.underline) bar(-0.2 * h);
        if (f.overline) bar(1.2 * h);
        if (f.strike) bar(0.5 * h);
        x += w;
      }
    }
    em.emitRuns(items, toWorld());
  }

  // Gives each line its column and baseline; returns the lowest baseline. A line that would
  // reach below its column's height goes on top of the next column (a column's first line
  // always stays); \N starts the next column; the last column takes what is left.
  double flowIntoColumns(double baseHeight, double factor) {
    int column = 0;
    double y = 0, lowest = 0;
    bool first = true;
    for (Line& line : m_lines) {
      if (m_frame.flowing && line.columnBreak && !first && column + 1 < m_frame.maxColumns) {
        ++column;
        first = true;
      }
      double h = m_m.lineSpacingStyle == 2 ? baseHeight : std::max(baseHeight, line.height);
      double next = first ? -line.height : y - kLinePitch * factor * h;
      const double limit = m_frame.heightOf(column);
      if (m_frame.flowing && !first && limit > 0 && -next > limit * 1.0001 && column + 1 < m_frame.maxColumns) {
        ++column;
        next = -line.height;
      }
      first = false;
      y = next;
      line.column = column;
      line.baseline = y;
      lowest = std::min(lowest, y);
    }
    return lowest;
  }

  // Lines of vertical text run downwards and follow each other from right to left.
  void placeVertical(double baseHeight) {
    if (m_lines.empty()) return;
    Emitter em(m_out);
    const int attach = std::clamp(int(m_m.attachment), 1, 9) - 1;
    const int col = attach % 3, row = attach / 3;
    const double factor = m_m.lineSpacingFactor > 0.2 && m_m.lineSpacingFactor < 5 ? m_m.lineSpacingFactor : 1;
    double maxLength = 0;
    for (const Line& l : m_lines) maxLength = std::max(maxLength, l.width);
    const double refLength = m_frame.wrapWidth > 0 ? m_frame.wrapWidth : maxLength;
    std::vector<double> axes;
    double x = 0;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
      if (i > 0)
        x -= kLinePitch * factor * (m_m.lineSpacingStyle == 2 ? baseHeight : std::max(baseHeight, m_lines[i].height));
      axes.push_back(x);
    }
    const double right = m_lines.front().height / 2, left = axes.back() - m_lines.back().height / 2;
    const double xShift = col == 0 ? -left : col == 1 ? -(left + right) / 2 : -right;
    const double yShift = row == 0 ? 0 : row == 1 ? refLength / 2 : refLength;
    std::vector<Placed> items;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
      const Line& line = m_lines[i];
      const int align = line.alignment >= 0 && line.alignment <= 2 ? line.alignment : 0;
      double y = yShift - (refLength - line.width) * align / 2;
      for (const Piece* p : line.pieces) {
        const MTextItem& it = *p->item;
        const MTextFormat& f = it.format;
        const int run = em.run({f.aci, f.hasRgb, f.rgb});
        const double shear = std::tan(f.oblique * std::numbers::pi / 180);
        auto put = [&](char32_t ch, double h) {
          Placed g;
          g.glyph = glyph(p->font, ch);
          g.x = axes[i] + xShift;
          g.y = y;
          g.height = h;
          g.widthFactor = f.widthFactor;
          g.shear = shear;
          g.run = run;
          items.push_back(g);
          y -= g.glyph->advance * h;
        };
        if (it.kind == MTextItem::kChar) {
          put(it.ch, f.height);
        } else if (it.kind == MTextItem::kStack) {
          for (char32_t c : toCodePoints(it.top)) put(c, f.height * 0.7);
          for (char32_t c : toCodePoints(it.bottom)) put(c, f.height * 0.7);
        } else {
          y -= p->width;
        }
      }
    }
    em.emitRuns(items, toWorld());
  }

  OdGeMatrix3d toWorld() const {
    OdGeVector3d z = m_m.normal.length() > 1e-12 ? m_m.normal.normal() : OdGeVector3d(0, 0, 1);
    OdGeVector3d xAxis = m_m.direction.length() > 1e-12
                             ? m_m.direction.normal()
                             : OdGeMatrix3d::planeToWorld(z).transform(OdGeVector3d(1, 0, 0));
    OdGeVector3d yAxis = z.crossProduct(xAxis);
    if (yAxis.length() < 1e-12) yAxis = OdGeVector3d(0, 1, 0);
    yAxis = yAxis.normal();
    return OdGeMatrix3d::alignCoordSys(OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0),
                                       OdGeVector3d(0, 0, 1), m_m.location, xAxis, yAxis, z);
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
  bool m_vertical = false;
  ColumnFrame m_frame;
  std::vector<MTextParagraph> m_paras;
  std::vector<std::vector<Piece>> m_pieces;
  std::vector<Line> m_lines;
};

}  // namespace

TextGeometry layoutMText(const OdDbMText& text, TextFontResolver& fonts, TextGeometry::GlyphForm form) {
  TextGeometry out;
  out.form = form;
  MTextBuilder(text, fonts, out).build();
  return out;
}

// TOLERANCE: feature control frames drawn as rows of boxed cells holding GD&T symbols and texts.
#include <algorithm>
#include <cmath>
#include <string>

#include "kit/db/OdDbCurves.h"
#include "kit/db/OdDbDimension.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/db/OdDbText.h"
#include "kit/gs/GsVectorizer.h"
#include "kit/text/TextFontResolver.h"
#include "kit/text/TextLayout.h"

namespace {

// One piece of a cell: a symbol of the GD&T font (drawn as strokes here, whatever fonts the
// machine has) or plain text.
struct FcfRun {
  // When true the run is one GD&T symbol held in code; otherwise its characters are in text.
  bool symbol = false;
  char16_t code = 0;
  std::u16string text;
};
using FcfCell = std::vector<FcfRun>;
using FcfRow = std::vector<FcfCell>;

// Starts a new text run only after a symbol or in an empty cell, so plain characters in a row
// merge into one run.
void appendText(FcfCell& cell, char16_t c) {
  if (cell.empty() || cell.back().symbol) cell.push_back(FcfRun());
  cell.back().text.push_back(c);
}

// Rows split at line ends (DXF writes them "^J"), cells at "%%v"; "\Fgdt;" switches to symbols up
// to the group's end.
std::vector<FcfRow> parseFcf(const std::u16string& s) {
  // Begins with one row of one cell, so text before any separator still has a place.
  std::vector<FcfRow> rows(1, FcfRow(1));
  bool gdt = false;
  // gdtDepth remembers the brace depth at which the GD&T font was switched on, so that closing
  // that group ends symbol mode.
  int depth = 0, gdtDepth = -1;
  auto starts = [&](std::size_t i, const char* lit) {
    for (std::size_t k = 0; lit[k]; ++k)
      if (i + k >= s.size() || std::tolower(int(s[i + k])) != std::tolower(int(lit[k]))) return false;
    return true;
  };
  // Parsing stops once a 65th row exists; rows past that are never read.
  for (std::size_t i = 0; i < s.size() && rows.size() <= 64;) {
    if (s[i] == u'\n' || starts(i, "^J")) {
      rows.emplace_back(1);
      i += s[i] == u'\n' ? 1 : 2;
    } else if (starts(i, "%%v")) {
      // Past 64 cells, "%%v" is skipped and the text keeps going into the last cell.
      if (rows.back().size() < 64) rows.back().emplace_back();
      i += 3;
    } else if (s[i] == u'{') {
      ++depth;
      ++i;
    } else if (s[i] == u'}') {
      // A stray closing brace never drives depth below 0.
      if (depth == gdtDepth) gdt = false, gdtDepth = -1;
      depth = std::max(0, depth - 1);
      ++i;
    } else if (s[i] == u'\\' && i + 1 < s.size() && (s[i + 1] == u'F' || s[i + 1] == u'f')) {
      // The font name runs from after "\F" to the next ';'. Without a ';' it runs to the end, and
      // i then goes past the end, which stops the loop.
      const std::size_t semi = s.find(u';', i);
      const std::size_t end = semi == std::u16string::npos ? s.size() : semi;
      std::u16string font = s.substr(i + 2, end - i - 2);
      for (auto& c : font) c = char16_t(std::tolower(int(c)));
      // Only names starting with "gdt", in any case, switch symbols on; any other font switches
      // them off. For example, "{\Fgdt;j}%%v0.1" gives a cell holding symbol 'j' and then a cell
      // holding text "0.1".
      gdt = font.rfind(u"gdt", 0) == 0;
      gdtDepth = gdt ? depth : -1;
      i = end + 1;
    } else {
      FcfCell& cell = rows.back().back();
      // In symbol mode each character becomes its own lowercased symbol run.
      if (gdt)
        cell.push_back(FcfRun{true, char16_t(std::tolower(int(s[i]))), {}});
      else
        appendText(cell, s[i]);
      ++i;
    }
  }
  return rows;
}

struct Stroke {
  std::vector<OdGePoint2d> pts;
};

// The strokes of a symbol in a unit square (x right, y up), with circles as (centre, radius).
struct SymbolShape {
  std::vector<Stroke> lines;
  std::vector<std::pair<OdGePoint2d, double>> circles;
};

SymbolShape letterInCircle(std::vector<Stroke> letter) {
  SymbolShape s;
  s.circles.push_back({OdGePoint2d(0.5, 0.5), 0.45});
  s.lines = std::move(letter);
  return s;
}

SymbolShape symbolShape(char16_t c) {
  using P = OdGePoint2d;
  SymbolShape s;
  // An arc is drawn as 25 points evenly spaced from a0 to a1.
  auto arc = [](double cx, double cy, double r, double a0, double a1) {
    Stroke st;
    for (int i = 0; i <= 24; ++i) {
      const double a = a0 + (a1 - a0) * i / 24;
      st.pts.push_back(P(cx + r * std::cos(a), cy + r * std::sin(a)));
    }
    return st;
  };
  const double pi = 3.14159265358979323846;
  switch (c) {
    case u'a': s.lines = {{{P(0.9, 0.1), P(0.1, 0.1), P(0.8, 0.75)}}}; break;              // angularity
    case u'b': s.lines = {{{P(0.1, 0.1), P(0.9, 0.1)}}, {{P(0.5, 0.1), P(0.5, 0.9)}}}; break;  // perpendicularity
    case u'c': s.lines = {{{P(0.05, 0.25), P(0.7, 0.25), P(0.95, 0.75), P(0.3, 0.75), P(0.05, 0.25)}}}; break;  // flatness
    case u'd': {  // profile of a surface
      Stroke a = arc(0.5, 0.25, 0.4, 0, pi);
      // Joining back to the first point closes the semicircle with its chord.
      a.pts.push_back(a.pts.front());
      s.lines = {a};
      break;
    }
    case u'e': s.circles = {{P(0.5, 0.5), 0.4}}; break;  // circularity
    case u'f': s.lines = {{{P(0.15, 0.1), P(0.55, 0.9)}}, {{P(0.45, 0.1), P(0.85, 0.9)}}}; break;  // parallelism
    case u'g':  // cylindricity
      s.circles = {{P(0.5, 0.5), 0.3}};
      s.lines = {{{P(0.05, 0.1), P(0.45, 0.95)}}, {{P(0.55, 0.05), P(0.95, 0.9)}}};
      break;
    case u'h': s.lines = {{{P(0.15, 0.15), P(0.85, 0.85)}}, {{P(0.55, 0.85), P(0.85, 0.85), P(0.85, 0.55)}}}; break;
    case u'i':  // symmetry
      s.lines = {{{P(0.3, 0.2), P(0.7, 0.2)}}, {{P(0.05, 0.5), P(0.95, 0.5)}}, {{P(0.3, 0.8), P(0.7, 0.8)}}};
      break;
    case u'j':  // position
      s.circles = {{P(0.5, 0.5), 0.3}};
      s.lines = {{{P(0.05, 0.5), P(0.95, 0.5)}}, {{P(0.5, 0.05), P(0.5, 0.95)}}};
      break;
    case u'k': s.lines = {arc(0.5, 0.25, 0.4, 0, pi)}; break;  // profile of a line
    case u'l': return letterInCircle({{{P(0.38, 0.75), P(0.38, 0.25), P(0.65, 0.25)}}});
    case u'm': return letterInCircle({{{P(0.3, 0.25), P(0.3, 0.75), P(0.5, 0.45), P(0.7, 0.75), P(0.7, 0.25)}}});
    case u'n':  // diameter
      s.circles = {{P(0.5, 0.5), 0.32}};
      s.lines = {{{P(0.1, 0.1), P(0.9, 0.9)}}};
      break;
    case u'p':
      return letterInCircle({{{P(0.38, 0.25), P(0.38, 0.75), P(0.6, 0.75), P(0.66, 0.62), P(0.6, 0.5), P(0.38, 0.5)}}});
    case u'r': s.circles = {{P(0.5, 0.5), 0.4}, {P(0.5, 0.5), 0.2}}; break;  // concentricity
    case u's':
      return letterInCircle(
          {{{P(0.65, 0.7), P(0.35, 0.7), P(0.33, 0.52), P(0.65, 0.48), P(0.65, 0.3), P(0.33, 0.3)}}});
    case u't':  // total runout
      s.lines = {{{P(0.1, 0.1), P(0.55, 0.85)}}, {{P(0.45, 0.1), P(0.9, 0.85)}}, {{P(0.1, 0.1), P(0.45, 0.1)}},
                 {{P(0.35, 0.85), P(0.55, 0.85), P(0.55, 0.65)}}, {{P(0.7, 0.85), P(0.9, 0.85), P(0.9, 0.65)}}};
      break;
    case u'u': s.lines = {{{P(0.05, 0.5), P(0.95, 0.5)}}}; break;  // straightness
    // An unknown code gives an empty shape. It draws nothing but still takes a symbol's width in
    // the cell.
    default: break;
  }
  return s;
}

// The advance of a laid-out text: how far right of its position its strokes and glyphs reach.
double textWidth(const TextGeometry& g) {
  // Starting at 0 means text lying wholly left of its position measures 0.
  double x1 = 0;
  for (const auto& run : g.runs) {
    for (const auto& s : run.strokes)
      for (const auto& p : s) x1 = std::max(x1, p.x);
    for (const auto& f : run.fills)
      for (const auto& ring : f)
        for (const auto& p : ring) x1 = std::max(x1, p.x);
    for (const auto& gl : run.glyphs) {
      for (const auto& c : gl.glyph->contours)
        for (const auto& p : c) x1 = std::max(x1, (gl.origin + gl.u * p.x + gl.v * p.y).x);
      for (const auto& s : gl.glyph->strokes)
        for (const auto& p : s) x1 = std::max(x1, (gl.origin + gl.u * p.x + gl.v * p.y).x);
    }
  }
  // A non-finite extent from broken geometry counts as 0.
  return std::isfinite(x1) ? x1 : 0;
}

}  // namespace

void GsVectorizer::drawTolerance(const OdDbFcf& f, const Traits& t, const Context& ctx) {
  const auto* style = dynamic_cast<const OdDbDimStyleTableRecord*>(m_db->object(f.dimStyleId.getHandle()));
  // The dim style's reals 40, 140 and 147 give scale, height and gap, with defaults 1, 0.18 and
  // 0.09. Height and gap are multiplied by the scale.
  const double scale = style && style->real(40, 1) > 0 ? style->real(40, 1) : 1;
  const double h = (style ? style->real(140, 0.18) : 0.18) * scale;
  const double gap = std::fabs(style ? style->real(147, 0.09) : 0.09) * scale;
  if (!(h > 0) || !std::isfinite(h) || !std::isfinite(gap) || f.text.isEmpty()) return;
  const int frameColor = style ? style->integer(176, 0) : 0, textColor = style ? style->integer(178, 0) : 0;
  const OdDbObjectId textStyle = style ? m_db->getOdDbObjectId(style->handles.count(340) ? style->handles.at(340) : 0)
                                       : OdDbObjectId();
  // The frame's own axes: x along its direction, y up in its plane.
  const OdGeVector3d n = f.normal.isZeroLength() ? OdGeVector3d(0, 0, 1) : f.normal.normal();
  // The direction is projected into the frame's plane. If it lies along the normal, the OCS x axis
  // is used instead.
  OdGeVector3d x = f.direction - n * f.direction.dotProduct(n);
  if (x.isZeroLength()) x = odGeOcsXAxis(n);
  x = x.normal();
  const OdGeVector3d y = n.crossProduct(x);
  auto at = [&](double u, double v) { return f.location + x * u + y * v; };
  const OdGeMatrix3d toOcs = OdGeMatrix3d::worldToPlane(n);
  const OdGeVector3d ocsX = toOcs.transform(x);
  // The frame's x axis is measured in OCS, giving the rotation for its texts.
  const double rotation = std::atan2(ocsX.y, ocsX.x);

  // Builds plain entities (lines, 3D polylines, circles, texts) in the frame's axes, then has
  // drawMade draw them with t and ctx.
  std::vector<OdDbEntityPtr> made;
  auto common = [&](const OdDbEntityPtr& e, int aci) {
    // Colour indices outside 0..256 fall back to 0.
    e->color = OdCmColor::fromIndex(aci >= 0 && aci <= 256 ? aci : 0);
    e->lineWeight = OdDb::kLnWtByBlock;
    e->setLinetypeId(m_db->getLinetypeByBlockId());
    made.push_back(e);
  };
  auto line = [&](double u0, double v0, double u1, double v1, int aci) {
    auto l = OdDbLine::createObject();
    l->startPoint = at(u0, v0);
    l->endPoint = at(u1, v1);
    common(l, aci);
  };
  // For example, h 0.18 and gap 0.09 give rows 0.36 high. The first row runs from 0.18 to -0.18,
  // so it is centred on the location, and later rows stack downward.
  const double rowHeight = h + 2 * gap;
  double top = rowHeight / 2;
  for (const FcfRow& row : parseFcf(f.text.c_str())) {
    bool any = false;
    for (const FcfCell& cell : row) any = any || !cell.empty();
    // A row whose cells are all empty is skipped and does not move top.
    if (!any) continue;
    const double mid = top - rowHeight / 2, bottom = top - rowHeight;
    double u = 0;
    for (std::size_t k = 0; k < row.size(); ++k) {
      // A divider is drawn before every cell except the first.
      if (k > 0) line(u, top, u, bottom, frameColor);
      u += gap;
      for (const FcfRun& run : row[k]) {
        if (run.symbol) {
          const SymbolShape shape = symbolShape(run.code);
          // A symbol fills an h by h square centred vertically on the row's middle.
          const double s = h, u0 = u, v0 = mid - h / 2;
          for (const Stroke& st : shape.lines) {
            auto p = OdDb3dPolyline::createObject();
            for (const OdGePoint2d& q : st.pts) {
              OdDbPolylineVertex v;
              v.point = at(u0 + q.x * s, v0 + q.y * s);
              p->vertices.push_back(v);
            }
            common(p, textColor);
          }
          for (const auto& [centre, r] : shape.circles) {
            auto c = OdDbCircle::createObject();
            c->normal = n;
            // Circles take their centre in OCS, while 3D polyline vertices stay in world
            // coordinates.
            c->center = toOcs.transform(at(u0 + centre.x * s, v0 + centre.y * s));
            c->radius = r * s;
            common(c, textColor);
          }
          u += s + gap / 2;
          continue;
        }
        auto tx = OdDbText::createObject();
        tx->normal = n;
        tx->position = toOcs.transform(at(u, mid - h / 2));
        tx->height = h;
        tx->rotation = rotation;
        tx->text = OdString(run.text);
        tx->textStyleId = textStyle;
        // Measured unrotated at the origin: its advance along the frame.
        auto probe = OdDbText::createObject();
        probe->height = h;
        probe->text = tx->text;
        probe->textStyleId = textStyle;
        u += textWidth(layoutText(*probe, fonts(), nullptr, TextGeometry::GlyphForm::kPlaced)) + gap / 2;
        common(tx, textColor);
      }
      // A cell is gap wide before its runs, gap/2 after each run, and gap/2 more at its end. A
      // single text of width w therefore takes w + 2*gap.
      u += gap / 2;
    }
    // The frame round the row.
    auto box = OdDb3dPolyline::createObject();
    // The row's box spans from 0 to the u reached after its last cell, so rows of different widths
    // get boxes of their own widths.
    for (const auto& [bu, bv] : {std::pair{0.0, top}, {u, top}, {u, bottom}, {0.0, bottom}}) {
      OdDbPolylineVertex v;
      v.point = at(bu, bv);
      box->vertices.push_back(v);
    }
    box->closed = true;
    common(box, frameColor);
    // The next row starts at this row's bottom, so neighbouring boxes share an edge.
    top = bottom;
  }
  drawMade(made, t, ctx);
}

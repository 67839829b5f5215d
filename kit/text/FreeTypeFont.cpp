#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include "kit/text/TextFont.h"

namespace {

// Outlines in text heights, flattened: each curve becomes as few straight pieces as keep it within
// a small part of the text height of the true curve.
struct Flattener {
  std::vector<std::vector<OdGePoint2d>> contours;
  double unit = 1;
  OdGePoint2d last;
  // Deviation allowed from the curve, in text heights: glyphs are small on screen and many in a
  // drawing, and a capital 'O' keeps its round at a few hundred pixels.
  static constexpr double kTolerance = 0.004;
  static constexpr int kMaxSteps = 16;

  // Pieces that keep a curve whose second difference is `bend` within the tolerance.
  static int steps(double bend) {
    const double n = std::ceil(std::sqrt(std::max(0.0, bend) / (4 * kTolerance)));
    return std::clamp(std::isfinite(n) ? int(n) : kMaxSteps, 1, kMaxSteps);
  }
  OdGePoint2d pt(const FT_Vector* v) const { return {v->x / unit, v->y / unit}; }
  std::vector<OdGePoint2d>& current() {
    if (contours.empty()) contours.emplace_back(1, last);
    return contours.back();
  }
  static int moveTo(const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    f->last = f->pt(to);
    f->contours.emplace_back(1, f->last);
    return 0;
  }
  static int lineTo(const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    f->last = f->pt(to);
    f->current().push_back(f->last);
    return 0;
  }
  static int conicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    auto& out = f->current();
    const OdGePoint2d p0 = f->last, p1 = f->pt(c), p2 = f->pt(to);
    const int n = steps(std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y));
    for (int i = 1; i <= n; ++i) {
      const double t = double(i) / n, u = 1 - t;
      out.emplace_back(u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y);
    }
    f->last = p2;
    return 0;
  }
  static int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    auto& out = f->current();
    const OdGePoint2d p0 = f->last, p1 = f->pt(c1), p2 = f->pt(c2), p3 = f->pt(to);
    const double bend = 1.5 * std::max(std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y),
                                       std::hypot(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y));
    const int n = steps(bend);
    for (int i = 1; i <= n; ++i) {
      const double t = double(i) / n, u = 1 - t;
      const double a = u * u * u, b = 3 * u * u * t, cc = 3 * u * t * t, d = t * t * t;
      out.emplace_back(a * p0.x + b * p1.x + cc * p2.x + d * p3.x, a * p0.y + b * p1.y + cc * p2.y + d * p3.y);
    }
    f->last = p3;
    return 0;
  }
};

}  // namespace

struct TrueTypeTextFont::Impl {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  ~Impl() {
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
};

TrueTypeTextFont::~TrueTypeTextFont() = default;

std::shared_ptr<const TextFont> TrueTypeTextFont::load(const std::string& path, bool bold, bool italic) {
  auto f = std::shared_ptr<TrueTypeTextFont>(new TrueTypeTextFont);
  f->m_impl = std::make_unique<Impl>();
  Impl& d = *f->m_impl;
  if (FT_Init_FreeType(&d.lib) != 0) {
    d.lib = nullptr;
    return nullptr;
  }
  if (FT_New_Face(d.lib, path.c_str(), 0, &d.face) != 0) {
    d.face = nullptr;
    return nullptr;
  }
  if (!FT_IS_SCALABLE(d.face)) return nullptr;
  double cap = 0;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(d.face, FT_SFNT_OS2)); os2 && os2->version >= 2)
    cap = os2->sCapHeight;
  if (!(cap > 0)) {
    // Faces without the capital height in their tables (old TrueType, CFF): the top of 'H'.
    if (FT_UInt h = FT_Get_Char_Index(d.face, 'H');
        h && FT_Load_Glyph(d.face, h, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) == 0)
      cap = double(d.face->glyph->metrics.horiBearingY);
  }
  if (!(cap > 0)) cap = d.face->ascender * 0.7;
  if (!(cap > 0)) cap = d.face->units_per_EM * 0.7;
  if (!(cap > 0)) return nullptr;
  f->m_unit = cap;
  f->m_descent = std::fabs(double(d.face->descender)) / cap;
  f->m_path = path;
  // A style the file's face does not have is made from its outlines, as typesetters do: strokes
  // thickened by a twenty-fourth of the em, or slanted by twelve degrees.
  if (bold && !(d.face->style_flags & FT_STYLE_FLAG_BOLD)) f->m_embolden = d.face->units_per_EM / 24.0;
  if (italic && !(d.face->style_flags & FT_STYLE_FLAG_ITALIC)) f->m_slant = 0.2126;
  return f;
}

TextFont::Made TrueTypeTextFont::makeGlyph(char32_t ch) const {
  FT_Face face = m_impl->face;
  const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(ch));
  if (index == 0) return TextGlyphPtr();
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) return std::nullopt;
  auto g = std::make_shared<TextGlyph>();
  g->advance = face->glyph->metrics.horiAdvance / m_unit;
  if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && m_embolden > 0) {
    if (FT_Outline_EmboldenXY(&face->glyph->outline, FT_Pos(m_embolden), FT_Pos(m_embolden)) != 0) return std::nullopt;
    g->advance += m_embolden / m_unit;
  }
  if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    Flattener fl;
    fl.unit = m_unit;
    FT_Outline_Funcs funcs{};
    funcs.move_to = &Flattener::moveTo;
    funcs.line_to = &Flattener::lineTo;
    funcs.conic_to = &Flattener::conicTo;
    funcs.cubic_to = &Flattener::cubicTo;
    if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &fl) != 0) return std::nullopt;
    for (auto& c : fl.contours) {
      if (c.size() < 3) continue;
      if (m_slant != 0)
        for (auto& p : c) p.x += p.y * m_slant;
      g->contours.push_back(std::move(c));
    }
  }
  return TextGlyphPtr(std::move(g));
}

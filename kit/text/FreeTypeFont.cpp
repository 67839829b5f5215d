#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include "kit/text/TextFont.h"

namespace {

// Outlines in font units, flattened: each curve becomes a few straight pieces.
struct Flattener {
  std::vector<std::vector<OdGePoint2d>> contours;
  double unit = 1;
  OdGePoint2d last;
  // Few pieces: glyphs are small on screen and many in a drawing.
  static constexpr int kConicSteps = 3, kCubicSteps = 4;

  OdGePoint2d pt(const FT_Vector* v) const { return {v->x / unit, v->y / unit}; }
  static int moveTo(const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    f->contours.emplace_back();
    f->last = f->pt(to);
    f->contours.back().push_back(f->last);
    return 0;
  }
  static int lineTo(const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    if (f->contours.empty()) f->contours.emplace_back();
    f->last = f->pt(to);
    f->contours.back().push_back(f->last);
    return 0;
  }
  static int conicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    if (f->contours.empty()) f->contours.emplace_back();
    OdGePoint2d p0 = f->last, p1 = f->pt(c), p2 = f->pt(to);
    for (int i = 1; i <= kConicSteps; ++i) {
      double t = double(i) / kConicSteps, u = 1 - t;
      f->contours.back().emplace_back(u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x,
                                      u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y);
    }
    f->last = p2;
    return 0;
  }
  static int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    if (f->contours.empty()) f->contours.emplace_back();
    OdGePoint2d p0 = f->last, p1 = f->pt(c1), p2 = f->pt(c2), p3 = f->pt(to);
    for (int i = 1; i <= kCubicSteps; ++i) {
      double t = double(i) / kCubicSteps, u = 1 - t;
      double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
      f->contours.back().emplace_back(a * p0.x + b * p1.x + c * p2.x + d * p3.x,
                                      a * p0.y + b * p1.y + c * p2.y + d * p3.y);
    }
    f->last = p3;
    return 0;
  }
};

// A TrueType face read with FreeType, for processes without a GUI application (QRawFont needs
// one): benchmarks, thumbnail workers started before the GUI.
class FreeTypeTextFont : public TextFont {
public:
  ~FreeTypeTextFont() override {
    if (m_face) FT_Done_Face(m_face);
    if (m_lib) FT_Done_FreeType(m_lib);
  }
  static std::shared_ptr<FreeTypeTextFont> load(const std::string& path) {
    auto f = std::shared_ptr<FreeTypeTextFont>(new FreeTypeTextFont);
    if (FT_Init_FreeType(&f->m_lib) != 0) return nullptr;
    if (FT_New_Face(f->m_lib, path.c_str(), 0, &f->m_face) != 0 || !FT_IS_SCALABLE(f->m_face)) return nullptr;
    double cap = 0;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f->m_face, FT_SFNT_OS2)); os2 && os2->version >= 2)
      cap = os2->sCapHeight;
    if (!(cap > 0)) cap = f->m_face->ascender * 0.7;
    if (!(cap > 0)) cap = f->m_face->units_per_EM * 0.7;
    if (!(cap > 0)) return nullptr;
    f->m_unit = cap;
    f->m_descent = -double(f->m_face->descender) / cap;
    f->m_path = path;
    return f;
  }
  double descent() const override { return m_descent; }
  bool isTrueType() const override { return true; }
  std::string description() const override { return m_path; }

protected:
  TextGlyphPtr makeGlyph(char32_t ch) const override {
    FT_UInt index = FT_Get_Char_Index(m_face, FT_ULong(ch));
    if (index == 0) return nullptr;
    if (FT_Load_Glyph(m_face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) return nullptr;
    auto g = std::make_shared<TextGlyph>();
    g->advance = m_face->glyph->metrics.horiAdvance / m_unit;
    if (m_face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
      Flattener fl;
      fl.unit = m_unit;
      FT_Outline_Funcs funcs{};
      funcs.move_to = &Flattener::moveTo;
      funcs.line_to = &Flattener::lineTo;
      funcs.conic_to = &Flattener::conicTo;
      funcs.cubic_to = &Flattener::cubicTo;
      FT_Outline_Decompose(&m_face->glyph->outline, &funcs, &fl);
      for (auto& c : fl.contours)
        if (c.size() >= 3) g->contours.push_back(std::move(c));
    }
    return g;
  }

private:
  FreeTypeTextFont() = default;
  FT_Library m_lib = nullptr;
  FT_Face m_face = nullptr;
  std::string m_path;
  double m_unit = 1, m_descent = 0.3;
};

}  // namespace

TextFontPtr loadFreeTypeFont(const std::string& path) { return FreeTypeTextFont::load(path); }

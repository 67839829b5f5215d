#include "kit/text/TextFont.h"

#include <cmath>

#include "kit/base/OdCodePage.h"

namespace {

// SHX text fonts keep the three special characters at these codes.
std::uint32_t shxSpecialCode(char32_t ch) {
  switch (ch) {
    case 0x00B0: return 127;  // degree
    case 0x00B1: return 128;  // plus or minus
    case 0x2205:
    case 0x00D8:
    case 0x2300: return 129;  // diameter
    default: return 0;
  }
}

std::string encodeOne(char32_t ch, int codePage) {
  if (ch > 0xFFFF) return {};
  std::u16string s(1, char16_t(ch));
  std::string bytes = odEncode(OdString(s), codePage);
  if (bytes == "?" && ch != u'?') return {};
  return bytes;
}

}  // namespace

TextGlyphPtr TextFont::glyph(char32_t ch, bool vertical) const {
  // Code points end below bit 31: it tells the vertical forms apart.
  const char32_t key = vertical ? (ch | 0x80000000u) : ch;
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  auto it = m_cache.find(key);
  if (it != m_cache.end()) return it->second;
  Made g = vertical ? makeVerticalGlyph(ch) : makeGlyph(ch);
  // A glyph that could not be made this time is drawn missing once, never for the process.
  if (!g) return nullptr;
  m_cache.emplace(key, *g);
  return *g;
}

TextFont::Made TextFont::makeVerticalGlyph(char32_t ch) const {
  Made upright = makeGlyph(ch);
  if (!upright) return std::nullopt;
  return *upright ? stackedForm(**upright) : nullptr;
}

TextGlyphPtr TextFont::stackedForm(const TextGlyph& upright) {
  auto g = std::make_shared<TextGlyph>(upright);
  const double dx = -upright.advance / 2;
  for (auto* set : {&g->strokes, &g->contours})
    for (auto& s : *set)
      for (auto& p : s) p = OdGePoint2d(p.x + dx, p.y - 1);
  g->advance = 1.5;
  return g;
}

ShxTextFont::ShxTextFont(std::shared_ptr<const ShxFont> primary, std::shared_ptr<const ShxFont> bigFont, int codePage)
    : m_primary(std::move(primary)), m_bigFont(std::move(bigFont)), m_codePage(codePage) {}

double ShxTextFont::descent() const {
  const ShxFont* f = m_primary ? m_primary.get() : m_bigFont.get();
  if (!f || !(f->above() > 0)) return 0.3;
  return f->below() / f->above();
}

std::string ShxTextFont::description() const {
  std::string s = m_primary ? m_primary->name() : std::string("-");
  if (m_bigFont) s += "," + m_bigFont->name();
  return s;
}

TextGlyphPtr ShxTextFont::fromShape(const ShxFont& font, std::uint32_t code, bool vertical) const {
  if (!font.hasShape(code)) return nullptr;
  if (vertical && !font.hasVerticalModes()) {
    TextGlyphPtr upright = fromShape(font, code, false);
    return upright ? stackedForm(*upright) : nullptr;
  }
  ShxFont::Outline o = font.outline(code, vertical);
  // A big font's shapes are drawn at the primary font's size when it has one: both are scaled so
  // that their "above" heights meet the text height.
  double above = font.above() > 0 ? font.above() : 1;
  auto g = std::make_shared<TextGlyph>();
  g->strokes = std::move(o.strokes);
  for (auto& s : g->strokes)
    for (auto& p : s) p = OdGePoint2d(p.x / above, p.y / above);
  // Vertical forms start at the top centre of the cell and end at the top of the next one below.
  g->advance = (vertical ? -o.advance.y : o.advance.x) / above;
  return g;
}

TextFont::Made ShxTextFont::make(char32_t ch, bool vertical) const {
  if (m_bigFont && ch >= 0x80) {
    std::string bytes = encodeOne(ch, m_codePage);
    // Drawings often name a Western code page while their big font and text are Korean.
    if (bytes.size() != 2 && odLegacyCodePage() != m_codePage) bytes = encodeOne(ch, odLegacyCodePage());
    if (bytes.size() == 2) {
      std::uint32_t code =
          std::uint32_t(static_cast<unsigned char>(bytes[0])) << 8 | static_cast<unsigned char>(bytes[1]);
      if (TextGlyphPtr g = fromShape(*m_bigFont, code, vertical)) return g;
    } else if (bytes.size() == 1 && m_bigFont->isLeadByte(static_cast<unsigned char>(bytes[0]))) {
      if (TextGlyphPtr g = fromShape(*m_bigFont, static_cast<unsigned char>(bytes[0]), vertical)) return g;
    }
  }
  if (!m_primary) return nullptr;
  if (m_primary->kind() == ShxFont::kUniFont) {
    if (TextGlyphPtr g = fromShape(*m_primary, std::uint32_t(ch), vertical)) return g;
    if (std::uint32_t special = shxSpecialCode(ch)) return fromShape(*m_primary, special, vertical);
    return nullptr;
  }
  if (ch < 0x80) return fromShape(*m_primary, std::uint32_t(ch), vertical);
  if (std::uint32_t special = shxSpecialCode(ch))
    if (TextGlyphPtr g = fromShape(*m_primary, special, vertical)) return g;
  std::string bytes = encodeOne(ch, m_codePage);
  if (bytes.size() == 1) return fromShape(*m_primary, static_cast<unsigned char>(bytes[0]), vertical);
  if (bytes.size() == 2 && m_primary->kind() == ShxFont::kBigFont)
    return fromShape(*m_primary,
                     std::uint32_t(static_cast<unsigned char>(bytes[0])) << 8 | static_cast<unsigned char>(bytes[1]),
                     vertical);
  return nullptr;
}

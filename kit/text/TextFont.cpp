#include "kit/text/TextFont.h"

#include <cmath>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>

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
  TextGlyphPtr g = vertical ? makeVerticalGlyph(ch) : makeGlyph(ch);
  m_cache.emplace(key, g);
  return g;
}

TextGlyphPtr TextFont::makeVerticalGlyph(char32_t ch) const {
  TextGlyphPtr upright = glyph(ch, false);
  return upright ? stackedForm(*upright) : nullptr;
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

TextGlyphPtr ShxTextFont::make(char32_t ch, bool vertical) const {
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

struct TrueTypeTextFont::Impl {
  QRawFont font;
};

TrueTypeTextFont::~TrueTypeTextFont() = default;

std::shared_ptr<const TextFont> TrueTypeTextFont::load(const std::string& path, bool bold, bool italic) {
  // QRawFont needs the GUI application's font database.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return loadFreeTypeFont(path);
  (void)bold;
  (void)italic;
  // Outlines are flattened at this size: coarse enough to keep drawings with much text light.
  constexpr double kPixelSize = 64;
  QRawFont raw(QString::fromStdString(path), kPixelSize);
  if (!raw.isValid()) return nullptr;
  auto f = std::shared_ptr<TrueTypeTextFont>(new TrueTypeTextFont);
  f->m_impl = std::make_unique<Impl>();
  f->m_impl->font = raw;
  f->m_path = path;
  double cap = raw.capHeight();
  if (!(cap > 0)) cap = raw.ascent() * 0.7;
  if (!(cap > 0)) cap = kPixelSize * 0.7;
  f->m_unit = cap;
  f->m_descent = raw.descent() / cap;
  return f;
}

TextGlyphPtr TrueTypeTextFont::makeGlyph(char32_t ch) const {
  QString s = QString::fromUcs4(&ch, 1);
  QList<quint32> idx = m_impl->font.glyphIndexesForString(s);
  if (idx.size() != 1 || idx[0] == 0) return nullptr;
  auto g = std::make_shared<TextGlyph>();
  QList<QPointF> adv = m_impl->font.advancesForGlyphIndexes(idx);
  g->advance = adv.isEmpty() ? 0 : adv[0].x() / m_unit;
  // Paths are in pixels with y down.
  QPainterPath path = m_impl->font.pathForGlyph(idx[0]);
  for (const QPolygonF& poly : path.toSubpathPolygons()) {
    if (poly.size() < 3) continue;
    std::vector<OdGePoint2d> c;
    c.reserve(std::size_t(poly.size()));
    for (const QPointF& p : poly) c.emplace_back(p.x() / m_unit, -p.y() / m_unit);
    g->contours.push_back(std::move(c));
  }
  return g;
}

#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "kit/ge/OdGePoint2d.h"
#include "kit/text/ShxFont.h"

// One character's geometry at a text height of 1: strokes (SHX fonts) and filled outlines
// (TrueType, even-odd), with the pen's advance along the baseline. A glyph of vertical text has
// its origin at the top centre of its cell and advances downwards by `advance`.
struct TextGlyph {
  std::vector<std::vector<OdGePoint2d>> strokes;
  std::vector<std::vector<OdGePoint2d>> contours;
  double advance = 0;
};
using TextGlyphPtr = std::shared_ptr<const TextGlyph>;

// A font as text layout sees it. Glyphs are made on first use and kept; thread-safe: one font is
// shared by every drawing and thread of the process.
class TextFont {
public:
  virtual ~TextFont() = default;
  // Null when the font has no such character. `vertical`: the form for text stacked top to
  // bottom (a style with the vertical flag).
  TextGlyphPtr glyph(char32_t ch, bool vertical = false) const;
  // Descent below the baseline at a text height of 1.
  virtual double descent() const = 0;
  virtual bool isTrueType() const { return false; }
  virtual std::string description() const = 0;

protected:
  // Null when the font has no such character; nothing when the glyph could not be made this time
  // (it is not remembered, so a later call tries again). Called under the font's lock.
  using Made = std::optional<TextGlyphPtr>;
  virtual Made makeGlyph(char32_t ch) const = 0;
  // Fonts without vertical forms: the upright glyph centred on the column, one and a half text
  // heights apart.
  virtual Made makeVerticalGlyph(char32_t ch) const;
  static TextGlyphPtr stackedForm(const TextGlyph& upright);

private:
  // Recursive: a vertical form is made from the cached upright glyph.
  mutable std::recursive_mutex m_lock;
  mutable std::unordered_map<char32_t, TextGlyphPtr> m_cache;
};
using TextFontPtr = std::shared_ptr<const TextFont>;

// An SHX font (shapes or unifont), optionally with a big font for the double-byte codes of the
// drawing's code page. Characters reach a big font by encoding them back to that code page.
class ShxTextFont : public TextFont {
public:
  ShxTextFont(std::shared_ptr<const ShxFont> primary, std::shared_ptr<const ShxFont> bigFont, int codePage);
  double descent() const override;
  std::string description() const override;
  const ShxFont* primary() const { return m_primary.get(); }
  const ShxFont* bigFont() const { return m_bigFont.get(); }

protected:
  Made makeGlyph(char32_t ch) const override { return make(ch, false); }
  // Fonts with vertical forms (modes byte bit 1) run the shapes' vertical-only commands.
  Made makeVerticalGlyph(char32_t ch) const override { return make(ch, true); }

private:
  Made make(char32_t ch, bool vertical) const;
  TextGlyphPtr fromShape(const ShxFont& font, std::uint32_t code, bool vertical) const;
  std::shared_ptr<const ShxFont> m_primary, m_bigFont;
  int m_codePage;
};

// A TrueType or OpenType face read with FreeType, through a library instance of its own: the font
// is used from any thread (under its lock) and lives as long as anyone holds it, whichever thread
// made it and whether or not that thread still runs. Its glyph outlines are filled; the text
// height is the height of its capital letters.
class TrueTypeTextFont : public TextFont {
public:
  // Null when the file cannot be read as a scalable font. Bold and italic faces are files of their
  // own, found by the caller; asked of a file whose face is not bold or italic, the style is made
  // from its outlines.
  static std::shared_ptr<const TextFont> load(const std::string& path, bool bold = false, bool italic = false);
  ~TrueTypeTextFont() override;
  double descent() const override { return m_descent; }
  bool isTrueType() const override { return true; }
  std::string description() const override { return m_path; }

protected:
  Made makeGlyph(char32_t ch) const override;

private:
  TrueTypeTextFont() = default;
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  std::string m_path;
  double m_descent = 0.3;
  double m_unit = 1;      // font units per text height
  double m_embolden = 0;  // font units added to the strokes (bold made from a regular face)
  double m_slant = 0;     // x moved per unit of y (italic made from an upright face)
};

// A TrueType face read with FreeType; null when the file is not a scalable font.
inline TextFontPtr loadFreeTypeFont(const std::string& path) { return TrueTypeTextFont::load(path); }

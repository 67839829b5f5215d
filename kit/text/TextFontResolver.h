#pragma once

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/text/TextFont.h"

// Finds the fonts of one drawing's text: through the host services' file lookup (font folders,
// support folders), their TrueType face lookup and font mapping file, then fontconfig; and the
// fallbacks for what none of those find: an SHX font from the font folders, and a TrueType face
// with Hangul for characters the SHX fonts cannot draw. Loaded files are shared by every drawing
// of the process; lookups are cached for the life of this object (one vectorization).
class TextFontResolver {
public:
  explicit TextFontResolver(const OdDbDatabase* db);

  // The font of a text style (null style: the drawing's "Standard" or the fallback). Never null
  // unless no font at all can be had.
  TextFontPtr styleFont(const OdDbObjectId& styleId);
  TextFontPtr styleFont(const OdDbTextStyleTableRecord* style);
  // A font named inline in MTEXT: an SHX file name (\F) or a TrueType family (\f). `bigFontOf`
  // gives the big font to pair with an SHX name. Null when not found.
  TextFontPtr namedFont(const OdString& name, bool trueType, bool bold, bool italic, const TextFontPtr& bigFontOf);

  // The text as its style's font reads it. Korean drawings made under a Western code page keep
  // their text in the Korean code page's bytes, which their Korean big font reads; when that font
  // is missing the text is read again as Korean (and drawn with a Korean fallback face).
  OdString textForStyle(const OdString& text, const OdDbObjectId& styleId);

  // Fallbacks for characters the chosen font does not have.
  TextFontPtr shxFallback();
  TextFontPtr trueTypeFallback();
  // A glyph of `ch` from the font, else from the next installed face that has it; null when none
  // has it.
  TextGlyphPtr glyph(const TextFontPtr& font, char32_t ch, bool vertical = false);

  // A compiled shape file (linetype shapes) by its style's file name; null when not found.
  std::shared_ptr<const ShxFont> shapeFile(const OdString& name);
  // A file through the host services' lookup with a hint (0 when it is not a font); empty when
  // not found.
  std::string locateFile(const OdString& name, int hint) { return locate(name, hint); }

  int codePage() const { return m_codePage; }
  const OdDbDatabase* database() const { return m_db; }

  // The "original;substitute" lines of a font mapping file (names compared without case).
  static std::map<std::string, std::string> parseFontMap(const std::string& text);
  // Process-wide cache of loaded SHX files by path (null when the file is not a font).
  static std::shared_ptr<const ShxFont> loadShx(const std::string& path);
  // Empties the process-wide caches of font files and fontconfig answers: the next drawing loads
  // what it needs again (fonts installed or changed since are seen).
  static void forgetLoadedFiles();

private:
  std::string locate(const OdString& name, int hint);
  std::string locateFont(const OdString& name, bool trueType);
  std::string mapped(const OdString& name);
  TextFontPtr makeShx(const std::string& primary, const std::string& bigFont);
  TextFontPtr trueTypeByFace(const OdString& face, bool bold, bool italic);
  // The installed face fontconfig puts first for a character `font` lacks; null when none has it.
  TextFontPtr faceWithChar(const TextFontPtr& font, char32_t ch);

  struct FontCharHash {
    std::size_t operator()(const std::pair<const TextFont*, char32_t>& k) const noexcept {
      return std::hash<const void*>()(k.first) ^ (std::size_t(k.second) * 0x9E3779B97F4A7C15ull);
    }
  };

  const OdDbDatabase* m_db;
  int m_codePage;
  bool m_mapLoaded = false;
  std::map<std::string, std::string> m_map;
  std::unordered_map<std::string, std::string> m_located;
  std::unordered_map<OdDbHandle, TextFontPtr> m_styles;
  std::unordered_map<OdDbHandle, bool> m_koreanWithoutBigFont;
  std::map<std::string, TextFontPtr> m_named;
  std::unordered_map<std::pair<const TextFont*, char32_t>, TextFontPtr, FontCharHash> m_withChar;
  bool m_shxFallbackDone = false;
  TextFontPtr m_shxFallback;
};

/*
 * Finds and loads the font for a text style or a named font, and finds a glyph when that font
 * lacks a character. Loaded SHX files, built fonts and fontconfig answers live in process-wide
 * maps guarded by g_filesLock and shared by every resolver. Each resolver also keeps caches of its
 * own for located paths, style fonts, named fonts and per-character faces, so it is meant for one
 * drawing. A style tries its typeface, its TrueType file, a known Windows file name, then its SHX
 * primary and big fonts with the font mapping file as a substitute, and ends at the SHX fallback
 * and then the TrueType fallback.
 */
#include "kit/text/TextFontResolver.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>

#include "kit/base/OdCodePage.h"
#include "kit/base/OdTrueTypeLookup.h"
#include "kit/services/OdDbHostAppServices.h"

namespace {

// The font files loaded by any drawing on any thread, shared by all of them.
std::mutex g_filesLock;
// Keyed by located path. Only loads that succeeded are stored, so a failed file is tried again
// later.
std::map<std::string, std::shared_ptr<const ShxFont>> g_shxFiles;
// Keyed by "shx|primary|big|codepage" or "ttf|path" with optional "|b" and "|i", as built by the
// callers below.
std::map<std::string, TextFontPtr> g_fonts;
// The face file fontconfig gives for (near face file, character); empty when none has it.
std::map<std::pair<std::string, char32_t>, std::string> g_withChar;

// Only A to Z change, so the bytes of UTF-8 letters outside ASCII pass through untouched.
std::string lowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// Returns the lowercased extension with its dot: "Arial.TTF" gives ".ttf". A dot before the last
// slash belongs to a directory, so "fonts.d/simplex" gives an empty string.
std::string extensionOf(const std::string& name) {
  auto dot = name.find_last_of('.');
  auto slash = name.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return lowerAscii(name.substr(dot));
}

// Judged by the extension alone; the file's content is not checked.
bool isTrueTypeName(const std::string& name) {
  std::string ext = extensionOf(name);
  return ext == ".ttf" || ext == ".ttc" || ext == ".otf";
}

// Drawings made on Windows name their fonts with backslash paths; only the file name counts here.
OdString baseName(const OdString& name) {
  // "C:\Fonts\romans.shx" gives "romans.shx"; a name without any slash is returned unchanged.
  std::string s = name.toUtf8();
  auto slash = s.find_last_of("/\\");
  return slash == std::string::npos ? name : OdString(s.substr(slash + 1));
}

// The face of the usual Windows font files, which drawings name without a typeface.
struct FileFace {
  const char* file;
  const char* face;
  bool bold, italic;
};
const FileFace* faceOfFile(const std::string& name) {
  static const FileFace kFiles[] = {
      {"arial.ttf", "Arial", false, false},           {"arialbd.ttf", "Arial", true, false},
      {"ariali.ttf", "Arial", false, true},           {"arialbi.ttf", "Arial", true, true},
      {"arialn.ttf", "Arial Narrow", false, false},   {"arialnb.ttf", "Arial Narrow", true, false},
      {"times.ttf", "Times New Roman", false, false}, {"timesbd.ttf", "Times New Roman", true, false},
      {"timesi.ttf", "Times New Roman", false, true}, {"timesbi.ttf", "Times New Roman", true, true},
      {"cour.ttf", "Courier New", false, false},      {"courbd.ttf", "Courier New", true, false},
      {"couri.ttf", "Courier New", false, true},      {"courbi.ttf", "Courier New", true, true},
      {"calibri.ttf", "Calibri", false, false},       {"calibrib.ttf", "Calibri", true, false},
  };
  // The match is on the whole file name, ignoring case. The pointer is into a static table and
  // stays valid for the process.
  const std::string key = lowerAscii(name);
  for (const FileFace& f : kFiles)
    if (key == f.file) return &f;
  return nullptr;
}

bool isReadableFile(const std::string& path) {
  // The error_code overload makes a missing path or a denied stat give false instead of throwing.
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// make() runs outside the lock so a slow load does not block other threads. Two threads may load
// the same key at once; emplace keeps whichever entry went in first, and both callers then get
// that same font.
TextFontPtr cachedFont(const std::string& key, const std::function<TextFontPtr()>& make) {
  {
    std::lock_guard<std::mutex> lock(g_filesLock);
    auto it = g_fonts.find(key);
    if (it != g_fonts.end()) return it->second;
  }
  TextFontPtr f = make();
  // A file that could not be read (it may be being written, or the process short of handles) is
  // tried again by the next drawing that needs it.
  if (!f) return nullptr;
  std::lock_guard<std::mutex> lock(g_filesLock);
  return g_fonts.emplace(key, f).first->second;
}

}  // namespace

TextFontResolver::TextFontResolver(const OdDbDatabase* db) : m_db(db) {
  // An unknown code-page name gives 0.
  m_codePage = db ? odCodePageFromName(db->getDWGCODEPAGE().toUtf8()) : 0;
  // UTF-8 (65001) and unknown pages become the legacy code page, because ShxTextFont encodes
  // characters back to single or double bytes with this page.
  if (m_codePage == 65001 || m_codePage == 0) m_codePage = odLegacyCodePage();
}

// Clears only the process-wide maps; this resolver's own caches keep their entries.
void TextFontResolver::forgetLoadedFiles() {
  std::map<std::string, std::shared_ptr<const ShxFont>> shx;
  std::map<std::string, TextFontPtr> fonts;
  std::map<std::pair<std::string, char32_t>, std::string> withChar;
  {
    std::lock_guard<std::mutex> lock(g_filesLock);
    // Swapped into locals so the old contents are destroyed at scope exit, after the lock is
    // released.
    shx.swap(g_shxFiles);
    fonts.swap(g_fonts);
    withChar.swap(g_withChar);
  }
  // Released outside the lock: fonts still held by lists or resolvers live on with them.
}

// Same cache pattern as cachedFont, keyed by the located path.
std::shared_ptr<const ShxFont> TextFontResolver::loadShx(const std::string& path) {
  {
    std::lock_guard<std::mutex> lock(g_filesLock);
    auto it = g_shxFiles.find(path);
    if (it != g_shxFiles.end()) return it->second;
  }
  auto font = ShxFont::load(path);
  if (!font) return nullptr;
  std::lock_guard<std::mutex> lock(g_filesLock);
  return g_shxFiles.emplace(path, font).first->second;
}

// Each line reads "from;to", split at the first ';'. Lines without ';' or with an empty side are
// skipped. Keys are lowercased, values kept as written, and the first entry wins over a duplicate.
// "Romans ; simplex.shx\r" gives {"romans", "simplex.shx"}.
std::map<std::string, std::string> TextFontResolver::parseFontMap(const std::string& text) {
  std::map<std::string, std::string> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    // After the last line pos passes text.size(), which ends the loop.
    pos = end + 1;
    auto trim = [](std::string s) {
      while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
      std::size_t b = s.find_first_not_of(" \t");
      return b == std::string::npos ? std::string() : s.substr(b);
    };
    auto semi = line.find(';');
    if (semi == std::string::npos) continue;
    std::string from = trim(line.substr(0, semi)), to = trim(line.substr(semi + 1));
    if (!from.empty() && !to.empty()) out.emplace(lowerAscii(from), to);
  }
  return out;
}

std::string TextFontResolver::locate(const OdString& name, int hint) {
  // The hint is part of the key, so one name looked up as a font and as a map file is located
  // separately.
  std::string key = std::to_string(hint) + "|" + name.toUtf8();
  auto it = m_located.find(key);
  if (it != m_located.end()) return it->second;
  std::string path;
  OdDbHostAppServices* host = m_db ? m_db->appServices() : nullptr;
  if (host) {
    try {
      path = host->locateFile(name, const_cast<OdDbDatabase*>(m_db), OdDbFindFileHint(hint)).toUtf8();
    } catch (...) {
      path.clear();  // a lookup never stops the drawing
    }
  } else if (isReadableFile(name.toUtf8())) {
    path = name.toUtf8();
  }
  // The host's answer must also be a regular file. Empty results are cached too, so a missing file
  // is looked up once per resolver.
  if (!isReadableFile(path)) path.clear();
  m_located.emplace(key, path);
  return path;
}

std::string TextFontResolver::mapped(const OdString& name) {
  if (!m_mapLoaded) {
    // Set before reading, so a mapping file that fails to load is not tried again.
    m_mapLoaded = true;
    OdDbHostAppServices* host = m_db ? m_db->appServices() : nullptr;
    std::string file;
    try {
      if (host) file = host->fontMappingFile().toUtf8();
    } catch (...) {
      file.clear();
    }
    // The host may give a bare name rather than a readable path; it is then located as a map file.
    if (!file.empty() && !isReadableFile(file)) file = locate(OdString(file), kFontMapFile);
    if (!file.empty()) {
      std::ifstream in(file, std::ios::binary);
      std::string text;
      char buf[4096];
      // A mapping file is a short text; a huge one is not read past 1 MB.
      while (in && text.size() < (1u << 20)) {
        in.read(buf, sizeof buf);
        text.append(buf, std::size_t(in.gcount()));
      }
      m_map = parseFontMap(text);
    }
  }
  // "C:\Fonts\ROMANS.SHX" tries "romans.shx", "romans.shx.shx" and "romans" in that order; the
  // first mapped key wins.
  std::string n = lowerAscii(baseName(name).toUtf8());
  for (const std::string& k :
       {n, n + ".shx", n.size() > 4 && extensionOf(n) == ".shx" ? n.substr(0, n.size() - 4) : n}) {
    auto it = m_map.find(k);
    if (it != m_map.end()) return it->second;
  }
  return {};
}

std::string TextFontResolver::locateFont(const OdString& name, bool trueType) {
  if (name.isEmpty()) return {};
  const int hint = trueType ? kTrueTypeFontFile : kCompiledShapeFile;
  // The full name is tried first and the bare file name second, with the hint choosing a TrueType
  // or compiled-shape lookup.
  std::string path = locate(name, hint);
  if (path.empty()) {
    OdString base = baseName(name);
    if (base != name) path = locate(base, hint);
  }
  return path;
}

TextFontPtr TextFontResolver::makeShx(const std::string& primary, const std::string& bigFont) {
  // The code page is in the key because ShxTextFont encodes with it; one file pair can give
  // different fonts under different pages.
  std::string key = "shx|" + primary + "|" + bigFont + "|" + std::to_string(m_codePage);
  const int cp = m_codePage;
  return cachedFont(key, [&]() -> TextFontPtr {
    auto p = primary.empty() ? nullptr : loadShx(primary);
    auto b = bigFont.empty() ? nullptr : loadShx(bigFont);
    // A file that is not a big font is dropped from the big-font slot.
    if (b && b->kind() != ShxFont::kBigFont) b = nullptr;
    // Returning null leaves nothing cached, so the pair is tried again later.
    if (!p && !b) return nullptr;
    return std::make_shared<ShxTextFont>(p, b, cp);
  });
}

TextFontPtr TextFontResolver::trueTypeByFace(const OdString& face, bool bold, bool italic) {
  std::string file;
  OdDbHostAppServices* host = m_db ? m_db->appServices() : nullptr;
  if (host) {
    OdTtfDescriptor d;
    d.face = face;
    d.bold = bold;
    d.italic = italic;
    OdString out;
    try {
      if (host->trueTypeFileForFace(d, out)) file = out.toUtf8();
    } catch (...) {
      file.clear();
    }
    // A name the host returns that is not readable is looked up as a TrueType file.
    if (!file.empty() && !isReadableFile(file)) file = locateFont(OdString(file), true);
  }
  if (file.empty()) {
    OdString out;
    // A face that is not installed: one with the same widths keeps the drawing's lines and fits.
    if (odFindTrueTypeFile(face, bold, italic, out) || odFindMetricCompatibleFile(face, bold, italic, out))
      file = out.toUtf8();
  }
  if (file.empty()) return nullptr;
  // Bold and italic are in the key because load() may make those styles from a regular file.
  const std::string key = "ttf|" + file + (bold ? "|b" : "") + (italic ? "|i" : "");
  return cachedFont(key, [&]() -> TextFontPtr { return TrueTypeTextFont::load(file, bold, italic); });
}

TextFontPtr TextFontResolver::styleFont(const OdDbObjectId& styleId) {
  const OdDbTextStyleTableRecord* style = nullptr;
  if (m_db) {
    // A missing or wrong-typed id falls back to the table's "Standard" record.
    style = dynamic_cast<const OdDbTextStyleTableRecord*>(m_db->object(styleId.getHandle()));
    if (!style) {
      auto* table = dynamic_cast<const OdDbTextStyleTable*>(m_db->object(m_db->getTextStyleTableId().getHandle()));
      if (table)
        style =
            dynamic_cast<const OdDbTextStyleTableRecord*>(m_db->object(table->getAt(OdString("Standard")).getHandle()));
    }
  }
  return styleFont(style);
}

TextFontPtr TextFontResolver::styleFont(const OdDbTextStyleTableRecord* style) {
  // Without a style the fallback is returned and not cached per handle.
  if (!style) return shxFallback() ? shxFallback() : trueTypeFallback();
  // Cached per style handle, fallbacks included, so each style is resolved once per resolver.
  auto it = m_styles.find(style->objectId().getHandle());
  if (it != m_styles.end()) return it->second;
  TextFontPtr font;
  const std::string file = style->fileName.toUtf8();
  // Two bits of ttfFlags are read as bold (0x02000000) and italic (0x01000000).
  const bool bold = style->ttfFlags & 0x02000000, italic = style->ttfFlags & 0x01000000;
  if (!style->typeface.isEmpty()) font = trueTypeByFace(style->typeface, bold, italic);
  if (!font && isTrueTypeName(file)) {
    std::string path = locateFont(style->fileName, true);
    if (!path.empty()) font = cachedFont("ttf|" + path, [&]() -> TextFontPtr { return TrueTypeTextFont::load(path); });
  }
  // Only when the mapping file has no entry for the name, so a mapping overrides the built-in
  // table of Windows file names.
  if (!font && isTrueTypeName(file) && mapped(style->fileName).empty())
    if (const FileFace* known = faceOfFile(baseName(style->fileName).toUtf8()))
      font = trueTypeByFace(OdString(known->face), bold || known->bold, italic || known->italic);
  if (!font) {
    // A TrueType file name is never looked up as a shape file.
    std::string primary = isTrueTypeName(file) ? std::string() : locateFont(style->fileName, false);
    std::string big = locateFont(style->bigFontFileName, false);
    if (primary.empty() && !file.empty()) {
      // A substitute from the mapping file may itself be a TrueType file.
      std::string sub = mapped(style->fileName);
      if (!sub.empty()) {
        if (isTrueTypeName(sub)) {
          std::string path = locateFont(OdString(sub), true);
          if (!path.empty())
            font = cachedFont("ttf|" + path, [&]() -> TextFontPtr { return TrueTypeTextFont::load(path); });
        } else {
          primary = locateFont(OdString(sub), false);
        }
      }
    }
    if (big.empty() && !style->bigFontFileName.isEmpty()) {
      std::string sub = mapped(style->bigFontFileName);
      if (!sub.empty()) big = locateFont(OdString(sub), false);
    }
    if (!font && primary.empty() && !big.empty()) {
      // A big font without its primary font: pair it with the SHX fallback's file.
      if (auto fb = std::dynamic_pointer_cast<const ShxTextFont>(shxFallback()); fb && fb->primary())
        primary = m_located["fallback"];
    }
    // An empty primary or big path is passed on, and makeShx loads only the other one.
    if (!font && (!primary.empty() || !big.empty())) font = makeShx(primary, big);
  }
  if (!font) font = shxFallback();
  if (!font) font = trueTypeFallback();
  m_styles.emplace(style->objectId().getHandle(), font);
  return font;
}

// Non-ASCII text is read again as Korean when the drawing's code page is not Korean but the
// style's Korean big font cannot be found, neither directly nor through the mapping file. The
// decision is cached per style handle.
OdString TextFontResolver::textForStyle(const OdString& text, const OdDbObjectId& styleId) {
  constexpr int kKorean = 949;
  if (m_codePage == kKorean || !m_db) return text;
  bool ascii = true;
  for (char16_t c : text.view()) ascii = ascii && c < 0x80;
  // Pure ASCII reads the same in either code page, so it returns early.
  if (ascii) return text;
  const OdDbHandle handle = styleId.getHandle();
  auto it = m_koreanWithoutBigFont.find(handle);
  if (it == m_koreanWithoutBigFont.end()) {
    bool korean = false;
    if (const auto* style = dynamic_cast<const OdDbTextStyleTableRecord*>(m_db->object(handle))) {
      // The Korean big fonts: whgtxt.shx, whgdtxt.shx, whtmtxt.shx, whtgtxt.shx and their kin.
      const std::string big = lowerAscii(baseName(style->bigFontFileName).toUtf8());
      korean =
          (big.rfind("whg", 0) == 0 || big.rfind("wht", 0) == 0) && locateFont(style->bigFontFileName, false).empty();
      if (korean) {
        const std::string sub = mapped(style->bigFontFileName);
        korean = sub.empty() || locateFont(OdString(sub), false).empty();
      }
    }
    it = m_koreanWithoutBigFont.emplace(handle, korean).first;
  }
  if (!it->second) return text;
  // Back to the bytes the file held, then read as Korean; text that does not go back whole (a
  // byte the Western code page has no character for) stays as it was read.
  const std::string bytes = odEncode(text, m_codePage);
  // Characters the page lacks encode as '?'. If text with one '?' and one such character gives two
  // '?' bytes, the counts differ and the text is kept.
  std::size_t marks = 0, was = 0;
  for (char c : bytes) marks += c == '?';
  for (char16_t c : text.view()) was += c == u'?';
  if (marks != was) return text;
  return odDecode(bytes, kKorean);
}

TextFontPtr TextFontResolver::namedFont(const OdString& name, bool trueType, bool bold, bool italic,
                                        const TextFontPtr& bigFontOf) {
  // Null results are cached as well, so a missing name is resolved once per resolver.
  std::string key = std::string(trueType ? "t|" : "s|") + name.toUtf8() + (bold ? "|b" : "") + (italic ? "|i" : "");
  auto it = m_named.find(key);
  if (it != m_named.end()) return it->second;
  TextFontPtr font;
  if (trueType) {
    font = trueTypeByFace(name, bold, italic);
  } else {
    std::string file = name.toUtf8();
    if (isTrueTypeName(file)) {
      std::string path = locateFont(name, true);
      if (!path.empty())
        font = cachedFont("ttf|" + path, [&]() -> TextFontPtr { return TrueTypeTextFont::load(path); });
    } else {
      // "txt.shx,whgtxt.shx" names a primary font and a big font.
      std::string primaryName = file, bigName;
      // Split at the first comma; "txt.shx,whgtxt.shx" gives "txt.shx" and "whgtxt.shx".
      if (auto comma = file.find(','); comma != std::string::npos) {
        primaryName = file.substr(0, comma);
        bigName = file.substr(comma + 1);
      }
      std::string primary = locateFont(OdString(primaryName), false);
      if (primary.empty()) {
        std::string sub = mapped(OdString(primaryName));
        if (!sub.empty()) primary = locateFont(OdString(sub), false);
      }
      std::string big = bigName.empty() ? std::string() : locateFont(OdString(bigName), false);
      if (big.empty())
        if (auto s = std::dynamic_pointer_cast<const ShxTextFont>(bigFontOf); s && s->bigFont()) {
          // The big font of bigFontOf is found again by its path: every located path whose cached
          // ShxFont is that same object matches, and the last match wins.
          for (auto& [k, v] : m_located)
            if (!v.empty() && loadShx(v).get() == s->bigFont()) big = v;
        }
      // Without a primary file there is no font, even when a big font was found.
      if (!primary.empty()) font = makeShx(primary, big);
    }
  }
  m_named.emplace(key, font);
  return font;
}

std::shared_ptr<const ShxFont> TextFontResolver::shapeFile(const OdString& name) {
  std::string path = locateFont(name, false);
  if (path.empty()) {
    std::string sub = mapped(name);
    if (!sub.empty()) path = locateFont(OdString(sub), false);
  }
  // Loaded through loadShx, so one file gives one ShxFont shared by the process.
  return path.empty() ? nullptr : loadShx(path);
}

TextFontPtr TextFontResolver::shxFallback() {
  // Decided once per resolver, including when no file is found.
  if (m_shxFallbackDone) return m_shxFallback;
  m_shxFallbackDone = true;
  for (const char* name : {"simplex.shx", "txt.shx", "romans.shx", "isocp.shx"}) {
    std::string path = locate(OdString(name), kCompiledShapeFile);
    if (path.empty()) continue;
    auto f = loadShx(path);
    // Takes the first of the four names that loads and is not a big font.
    if (!f || f->kind() == ShxFont::kBigFont) continue;
    m_located["fallback"] = path;
    m_shxFallback = makeShx(path, std::string());
    break;
  }
  return m_shxFallback;
}

TextFontPtr TextFontResolver::trueTypeFallback() {
  static std::once_flag once;
  static std::string file;
  // The face search runs once per process and its file is shared by every resolver; loading goes
  // through cachedFont, so a failed load is tried again.
  std::call_once(once, [] {
    for (const char* face : {"NanumGothic", "Noto Sans CJK KR", "UnDotum", "DejaVu Sans"}) {
      OdString out;
      if (odFindTrueTypeFile(OdString(face), false, false, out)) {
        file = out.toUtf8();
        break;
      }
    }
  });
  if (file.empty()) return nullptr;
  return cachedFont("ttf|" + file, [&]() -> TextFontPtr { return TrueTypeTextFont::load(file); });
}

TextFontPtr TextFontResolver::faceWithChar(const TextFontPtr& font, char32_t ch) {
  const std::pair<const TextFont*, char32_t> key{font.get(), ch};
  if (auto it = m_withChar.find(key); it != m_withChar.end()) return it->second;
  // Fontconfig's answer holds for the process: the installed faces do not change under us.
  const std::string nearFile = font && font->isTrueType() ? font->description() : std::string();
  std::string file;
  bool known = false;
  {
    std::lock_guard<std::mutex> lock(g_filesLock);
    if (auto it = g_withChar.find({nearFile, ch}); it != g_withChar.end()) {
      file = it->second;
      known = true;
    }
  }
  if (!known) {
    // A failed search is stored as an empty file so it is not repeated.
    if (!odFindTrueTypeFileForChar(nearFile, ch, file)) file.clear();
    std::lock_guard<std::mutex> lock(g_filesLock);
    g_withChar.emplace(std::make_pair(nearFile, ch), file);
  }
  TextFontPtr face;
  // The font's own file is skipped because it already lacks the character. A null face is cached
  // too.
  if (!file.empty() && (!font || file != font->description()))
    face = cachedFont("ttf|" + file, [&]() -> TextFontPtr { return TrueTypeTextFont::load(file); });
  m_withChar.emplace(key, face);
  return face;
}

TextGlyphPtr TextFontResolver::glyph(const TextFontPtr& font, char32_t ch, bool vertical) {
  if (font)
    if (TextGlyphPtr g = font->glyph(ch, vertical)) return g;
  // A character the font lacks comes from the next installed face that has it. SHX text first
  // tries the SHX fallback, whose strokes match it; TrueType text the faces fontconfig puts next.
  TextFontPtr shx = shxFallback();
  // For an SHX font lacking 'é' the order is SHX fallback, fontconfig face, TrueType fallback. For
  // a TrueType font the fontconfig face comes first, then the SHX fallback.
  const bool shxFirst = !font || !font->isTrueType();
  // shx != font keeps the same font from being asked twice.
  if (shxFirst && shx && shx != font)
    if (TextGlyphPtr g = shx->glyph(ch, vertical)) return g;
  if (TextFontPtr face = faceWithChar(font, ch))
    if (TextGlyphPtr g = face->glyph(ch, vertical)) return g;
  if (!shxFirst && shx && shx != font)
    if (TextGlyphPtr g = shx->glyph(ch, vertical)) return g;
  TextFontPtr ttf = trueTypeFallback();
  if (ttf && ttf != font)
    if (TextGlyphPtr g = ttf->glyph(ch, vertical)) return g;
  return nullptr;
}

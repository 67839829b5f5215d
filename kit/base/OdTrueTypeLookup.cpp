/*
 * Finds installed font files through fontconfig in three ways: by family name with weight and
 * slant, by a character the font must cover, or through a table of metric-compatible families. All
 * lookups share one private fontconfig configuration, made on first use, and one mutex that
 * serialises every query and guards the per-file family cache. odFindMetricCompatibleFile maps a
 * face to candidate families and hands each one to odFindTrueTypeFile. That function rejects
 * fontconfig's substitute whenever the found font's family key differs from the one asked for.
 */
#include "kit/base/OdTrueTypeLookup.h"

#include <fontconfig/fontconfig.h>

#include <cctype>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace {

// Held around every use of the private configuration and of the static cache in familyOfFile.
std::mutex g_lock;

// A configuration of our own, released at exit: the process-wide one belongs to whoever else uses
// fontconfig (Qt), and is never freed.
struct OwnConfig {
  // Loaded on the first call of ownConfig; when fontconfig fails this stays null and every lookup
  // returns false.
  FcConfig* config = FcInitLoadConfigAndFonts();
  ~OwnConfig() {
    if (config) FcConfigDestroy(config);
  }
};

FcConfig* ownConfig() {
  static OwnConfig holder;
  return holder.config;
}

// Comparison key: spaces dropped, each byte lowered by std::tolower, so "Times New Roman" becomes
// "timesnewroman".
std::string familyKey(std::string_view name) {
  std::string key;
  for (unsigned char c : name)
    if (c != ' ') key += static_cast<char>(std::tolower(c));
  return key;
}

// A font may list several family names; each index is tried until fontconfig reports no more.
bool familyMatches(FcPattern* font, const std::string& wanted) {
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch; ++i)
    if (familyKey(reinterpret_cast<const char*>(family)) == wanted) return true;
  return false;
}

bool isOutlineFormat(FcPattern* font) {
  FcChar8* format = nullptr;
  // A font with no format entry counts as outline; otherwise only TrueType and CFF pass.
  if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch) return true;
  const std::string f(reinterpret_cast<const char*>(format));
  return f == "TrueType" || f == "CFF";
}

// The family of an installed font file, from fontconfig's own list; empty when it is not there.
std::string familyOfFile(FcConfig* config, const std::string& file) {
  // Caches misses too (an empty family), so each path scans the system font list at most once;
  // only reached under g_lock.
  static std::map<std::string, std::string> known;
  if (auto it = known.find(file); it != known.end()) return it->second;
  std::string family;
  if (FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem)) {
    for (int i = 0; i < fonts->nfont && family.empty(); ++i) {
      FcChar8* path = nullptr;
      FcChar8* name = nullptr;
      if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &path) == FcResultMatch && path &&
          file == reinterpret_cast<const char*>(path) &&
          FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch && name)
        family = reinterpret_cast<const char*>(name);
    }
  }
  known.emplace(file, family);
  return family;
}

}  // namespace

bool odFindTrueTypeFileForChar(const std::string& nearFile, char32_t ch, std::string& fileName) {
  // Controls, surrogates and what lies past Unicode have no glyph in any face.
  if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0) || (ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF) return false;
  std::lock_guard<std::mutex> g(g_lock);
  FcConfig* config = ownConfig();
  if (!config) return false;
  FcPattern* pattern = FcPatternCreate();
  FcCharSet* wanted = FcCharSetCreate();
  bool found = false;
  if (pattern && wanted && FcCharSetAddChar(wanted, ch)) {
    // The near file's family is only a preference in the pattern: the sort still lists other
    // families after it, in fallback order.
    const std::string family = nearFile.empty() ? std::string() : familyOfFile(config, nearFile);
    if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // With trimming off, every font comes back ordered by closeness, so the loop takes the first
    // that passes the checks below.
    if (FcFontSet* sorted = FcFontSort(config, pattern, FcFalse, nullptr, &result)) {
      for (int i = 0; i < sorted->nfont && !found; ++i) {
        FcPattern* font = sorted->fonts[i];
        FcCharSet* has = nullptr;
        FcChar8* file = nullptr;
        int index = 0;
        // Faces past the first in a collection file are skipped, because only the file name is
        // returned, not the face index.
        if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch && index != 0) continue;
        // The sort order does not guarantee coverage, so each candidate's own character set is
        // checked for ch.
        if (!isOutlineFormat(font) || FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch ||
            !FcCharSetHasChar(has, ch) || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file ||
            !*file)
          continue;
        fileName = reinterpret_cast<const char*>(file);
        found = true;
      }
      FcFontSetDestroy(sorted);
    }
  }
  // Reached on every path, including when one of the two allocations failed.
  if (wanted) FcCharSetDestroy(wanted);
  if (pattern) FcPatternDestroy(pattern);
  return found;
}

bool odFindTrueTypeFile(const OdString& face, bool bold, bool italic, OdString& fileName) {
  std::string family = face.toUtf8();
  // A leading '@' asks for the vertical variant of a face; the file is the same.
  if (!family.empty() && family[0] == '@') family.erase(0, 1);
  // Empty for an empty name or one made only of spaces.
  const std::string wanted = familyKey(family);
  if (wanted.empty()) return false;

  std::lock_guard<std::mutex> g(g_lock);
  FcConfig* config = ownConfig();
  if (!config) return false;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  // The pattern gets the name as given (only '@' removed); case and spaces matter only in the
  // later familyMatches check.
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // FcFontMatch returns its best font even from another family; familyMatches turns that into a
  // miss. The caller owns the result and destroys it below.
  FcPattern* font = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  bool found = false;
  if (font) {
    FcChar8* file = nullptr;
    if (familyMatches(font, wanted) && isOutlineFormat(font) &&
        FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch && file && *file) {
      fileName = OdString(reinterpret_cast<const char*>(file));
      found = true;
    }
    FcPatternDestroy(font);
  }
  return found;
}

bool odFindMetricCompatibleFile(const OdString& face, bool bold, bool italic, OdString& fileName) {
  struct Family {
    const char* names;       // keys of the faces it stands for, separated by '|'
    const char* compatible;  // installed families to try in order, separated by '|'
  };
  static const Family kFamilies[] = {
      {"arial|helvetica|arimo|liberationsans|nimbussans", "Liberation Sans|Arimo|Nimbus Sans"},
      {"arialnarrow|helveticanarrow|liberationsansnarrow|nimbussansnarrow",
       "Liberation Sans Narrow|Nimbus Sans Narrow"},
      {"timesnewroman|times|tinos|liberationserif|nimbusroman", "Liberation Serif|Tinos|Nimbus Roman"},
      {"couriernew|courier|cousine|liberationmono|nimbusmonops", "Liberation Mono|Cousine|Nimbus Mono PS"},
      {"calibri|carlito", "Carlito"},
      {"cambria|caladea", "Caladea"},
  };
  std::string family = face.toUtf8();
  if (!family.empty() && family[0] == '@') family.erase(0, 1);
  const std::string key = familyKey(family);
  if (key.empty()) return false;
  // Only the first row listing the key is used: once a row matches, the function returns false if
  // none of its candidates is found.
  for (const Family& f : kFamilies) {
    bool listed = false;
    // Splits on '|': for key "arial" the first piece already matches and the loop stops.
    for (std::string_view names(f.names); !names.empty() && !listed;) {
      const auto bar = names.find('|');
      listed = names.substr(0, bar) == key;
      names = bar == std::string_view::npos ? std::string_view() : names.substr(bar + 1);
    }
    if (!listed) continue;
    for (std::string_view list(f.compatible); !list.empty();) {
      const auto bar = list.find('|');
      const std::string candidate(list.substr(0, bar));
      list = bar == std::string_view::npos ? std::string_view() : list.substr(bar + 1);
      // A candidate with the same key as the face is skipped, since the face itself is what is
      // missing; for "Liberation Sans" the candidates tried are Arimo, then Nimbus Sans.
      if (familyKey(candidate) != key && odFindTrueTypeFile(OdString(candidate), bold, italic, fileName)) return true;
    }
    return false;
  }
  return false;
}

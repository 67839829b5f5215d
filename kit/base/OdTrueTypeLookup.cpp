#include "kit/base/OdTrueTypeLookup.h"

#include <fontconfig/fontconfig.h>

#include <cctype>
#include <mutex>
#include <string>

namespace {

std::mutex g_lock;

// A configuration of our own, released at exit: the process-wide one belongs to whoever else uses
// fontconfig (Qt), and is never freed.
struct OwnConfig {
  FcConfig* config = FcInitLoadConfigAndFonts();
  ~OwnConfig() {
    if (config) FcConfigDestroy(config);
  }
};

FcConfig* ownConfig() {
  static OwnConfig holder;
  return holder.config;
}

std::string familyKey(std::string_view name) {
  std::string key;
  for (unsigned char c : name)
    if (c != ' ') key += static_cast<char>(std::tolower(c));
  return key;
}

bool familyMatches(FcPattern* font, const std::string& wanted) {
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch; ++i)
    if (familyKey(reinterpret_cast<const char*>(family)) == wanted) return true;
  return false;
}

bool isOutlineFormat(FcPattern* font) {
  FcChar8* format = nullptr;
  if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch) return true;
  const std::string f(reinterpret_cast<const char*>(format));
  return f == "TrueType" || f == "CFF";
}

}  // namespace

bool odFindTrueTypeFile(const OdString& face, bool bold, bool italic, OdString& fileName) {
  std::string family = face.toUtf8();
  // A leading '@' asks for the vertical variant of a face; the file is the same.
  if (!family.empty() && family[0] == '@') family.erase(0, 1);
  const std::string wanted = familyKey(family);
  if (wanted.empty()) return false;

  std::lock_guard<std::mutex> g(g_lock);
  FcConfig* config = ownConfig();
  if (!config) return false;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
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

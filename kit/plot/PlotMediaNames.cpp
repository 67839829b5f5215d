/*
 * Parses and builds the canonical media names that drawings store, where the paper's size sits in
 * the last bracket of the name. odPlotMediaFromName turns such a name into a PlotMedia in
 * millimetres. odStandardPlotMedia builds its papers by formatting names and parsing them back
 * through that same function, so each name and its stored size agree. odPlotSheetOf reduces a name
 * in any of its spellings to a series, a size and an orientation, and odSameSheetIn uses it to
 * find the equivalent paper in another device's list.
 */
#include "kit/plot/PlotMediaNames.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Compares the whole string without case, and both must end at the same place, so "MM" does not
// match "MMX".
bool equalsNoCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return i == a.size() && !b[i];
}

// A size number must be at most 16 characters, read to the end, finite and positive. from_chars
// takes no leading '+' or spaces, so "+210" and " 210" are refused.
bool parseNumber(const std::string& s, double& v) {
  if (s.empty() || s.size() > 16) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v) && v > 0;
}

// "210.00_x_297.00_MM" (also without the underscore before the unit, as some writers have it).
bool parseSize(std::string inside, double& w, double& h, bool& inches) {
  // Traced on "210.00_x_297.00_MM": first is "210.00" and rest is "297.00_MM". The unit starts at
  // the first character that is neither a digit nor a dot, so second is "297.00", and the name
  // "_MM" loses its underscore to become "MM".
  const std::size_t x = inside.find("_x_");
  if (x == std::string::npos) return false;
  std::string first = inside.substr(0, x), rest = inside.substr(x + 3);
  std::size_t unit = rest.find_first_not_of("0123456789.");
  // A rest made only of digits and dots has no unit and is refused.
  if (unit == std::string::npos) return false;
  std::string second = rest.substr(0, unit), name = rest.substr(unit);
  if (!name.empty() && name[0] == '_') name.erase(0, 1);
  if (equalsNoCase(name, "MM"))
    inches = false;
  else if (equalsNoCase(name, "Inches"))
    inches = true;
  else
    return false;
  if (!parseNumber(first, w) || !parseNumber(second, h)) return false;
  // Inch sizes are converted here, so 8.50 x 11.00 Inches yields 215.9 x 279.4 mm; the result is
  // always in millimetres.
  const double mm = inches ? 25.4 : 1.0;
  w *= mm;
  h *= mm;
  // Up to the largest roll a plotter takes.
  return w < 100000 && h < 100000;
}

// For example, "ISO_A4_(210.00_x_297.00_MM)" is shown as "ISO A4 (210.00 x 297.00 MM)".
std::string shownName(const std::string& canonical) {
  std::string s = canonical;
  for (char& c : s)
    if (c == '_') c = ' ';
  return s;
}

// Formats the name with two decimals and parses it back, so the size equals what the name says:
// ("ANSI_A", 8.5, 11, true) becomes "ANSI_A_(8.50_x_11.00_Inches)" and 215.9 x 279.4 mm.
PlotMedia paper(const char* prefix, double w, double h, bool inches) {
  char name[96];
  std::snprintf(name, sizeof name, "%s_(%.2f_x_%.2f_%s)", prefix, w, h, inches ? "Inches" : "MM");
  PlotMedia m;
  odPlotMediaFromName(OdString(name), m);
  return m;
}

}  // namespace

bool odPlotMediaFromName(const OdString& canonicalName, PlotMedia& media) {
  const std::string name = canonicalName.toUtf8();
  // Names over 256 bytes are refused before any search.
  if (name.size() > 256) return false;
  // The last bracket holds the size: "ISO_A3_(420.00_x_297.00_MM)_(420.00_x_297.00_MM)" occurs.
  const std::size_t close = name.rfind(')');
  if (close == std::string::npos) return false;
  // The opening bracket is searched backwards from the last closing one, so only the final bracket
  // pair is read.
  const std::size_t open = name.rfind('(', close);
  if (open == std::string::npos) return false;
  double w = 0, h = 0;
  bool inches = false;
  if (!parseSize(name.substr(open + 1, close - open - 1), w, h, inches)) return false;
  // The output is reset only once parsing has succeeded. On false the caller's media is left as it
  // was; on true its margins are zero.
  media = PlotMedia();
  media.canonicalName = canonicalName;
  media.localeName = OdString::fromUtf8(shownName(name));
  media.width = w;
  media.height = h;
  media.inches = inches;
  return true;
}

std::vector<PlotMedia> odStandardPlotMedia() {
  struct Size {
    const char* name;
    double w, h;
  };
  static const Size iso[] = {{"ISO_A0", 841, 1189}, {"ISO_A1", 594, 841}, {"ISO_A2", 420, 594}, {"ISO_A3", 297, 420},
                             {"ISO_A4", 210, 297},  {"ISO_A5", 148, 210}, {"ISO_A6", 105, 148}, {"ISO_B0", 1000, 1414},
                             {"ISO_B1", 707, 1000}, {"ISO_B2", 500, 707}, {"ISO_B3", 353, 500}, {"ISO_B4", 250, 353},
                             {"ISO_B5", 176, 250}};
  static const Size jis[] = {{"JIS_B0", 1030, 1456}, {"JIS_B1", 728, 1030}, {"JIS_B2", 515, 728},
                             {"JIS_B3", 364, 515},   {"JIS_B4", 257, 364},  {"JIS_B5", 182, 257},
                             {"JIS_B6", 128, 182}};
  static const Size inch[] = {{"ANSI_A", 8.5, 11}, {"ANSI_B", 11, 17}, {"ANSI_C", 17, 22}, {"ANSI_D", 22, 34},
                              {"ANSI_E", 34, 44},  {"ARCH_A", 9, 12},  {"ARCH_B", 12, 18}, {"ARCH_C", 18, 24},
                              {"ARCH_D", 24, 36},  {"ARCH_E", 36, 48}, {"ARCH_E1", 30, 42}};
  std::vector<PlotMedia> list;
  // Each size is added upright and then turned, under the same prefix, so the two names differ
  // only in the bracket; the 31 sizes give 62 papers.
  for (const Size& s : iso) {
    list.push_back(paper(s.name, s.w, s.h, false));
    list.push_back(paper(s.name, s.h, s.w, false));
  }
  for (const Size& s : jis) {
    list.push_back(paper(s.name, s.w, s.h, false));
    list.push_back(paper(s.name, s.h, s.w, false));
  }
  for (const Size& s : inch) {
    list.push_back(paper(s.name, s.w, s.h, true));
    list.push_back(paper(s.name, s.h, s.w, true));
  }
  return list;
}

bool odIsNoneDeviceName(const OdString& name) {
  return name.iCompare(OdString(kNoneDeviceName)) == 0 || name.iCompare(OdString("none_device")) == 0;
}

namespace {

// One or two digits, so "A10" passes and "A100" does not.
bool isDigits(const std::string& s) {
  return !s.empty() && s.size() <= 2 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "A4", "B10", "C5": an ISO size; for ANSI and ARCH a letter, for ARCH also "E1" to "E3".
bool validSize(const std::string& series, const std::string& size) {
  if (size.empty()) return false;
  if (series == "ISO") return (size[0] == 'A' || size[0] == 'B' || size[0] == 'C') && isDigits(size.substr(1));
  if (series == "JIS") return size[0] == 'B' && isDigits(size.substr(1));
  if (series == "ANSI") return size.size() == 1 && size[0] >= 'A' && size[0] <= 'E';
  if (series == "ARCH")
    return (size.size() == 1 && size[0] >= 'A' && size[0] <= 'E') ||
           (size.size() == 2 && size[0] == 'E' && size[1] >= '1' && size[1] <= '3');
  return false;
}

}  // namespace

bool odPlotSheetOf(const OdString& name, PlotSheet& sheet) {
  std::string text = name.toUtf8();
  if (text.size() > 256) return false;
  sheet = PlotSheet();
  PlotMedia sized;
  // Only a name with a parsable size bracket sets landscape; otherwise it stays -1.
  if (odPlotMediaFromName(name, sized)) sheet.landscape = sized.width > sized.height ? 1 : 0;
  // Everything from the first '(' is cut, so every size bracket goes and only the words before
  // them count.
  if (const std::size_t open = text.find('('); open != std::string::npos) text.resize(open);
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  // Words between underscores or spaces; the forms' own words carry no size.
  std::vector<std::string> words;
  std::string word;
  // The appended '_' ends the last word. Traced on "ISO_full_bleed_A2_(594.00_x_420.00_MM)":
  // landscape is 1, the text becomes "ISO_FULL_BLEED_A2_", and the words kept are ISO and A2.
  for (char c : text + '_') {
    if (c == '_' || c == ' ') {
      if (!word.empty() && word != "FULL" && word != "BLEED" && word != "EXPAND") words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  // A name with more than two words left, such as one with an extra qualifier, is no standard
  // sheet.
  if (words.empty() || words.size() > 2) return false;
  std::string series, size;
  if (words.size() == 2) {
    series = words[0], size = words[1];
  } else {
    // One word: "A4" is ISO; Qt's keys run the series into the size ("JISB4", "ANSIC", "ARCHD").
    series = "ISO", size = words[0];
    // "JISB4" becomes series JIS and size B4. The prefix must be followed by at least one
    // character, so a bare "ANSI" stays an ISO size and then fails validSize.
    for (const char* prefix : {"JIS", "ANSI", "ARCH"})
      if (words[0].size() > std::strlen(prefix) && words[0].rfind(prefix, 0) == 0)
        series = prefix, size = words[0].substr(std::strlen(prefix));
  }
  // JIS A sheets are the ISO ones.
  if (series == "JIS" && !size.empty() && size[0] == 'A') series = "ISO";
  if (!validSize(series, size)) return false;
  sheet.series = series;
  sheet.size = size;
  return true;
}

OdString odSameSheetIn(const OdString& name, const std::vector<OdString>& list) {
  PlotSheet wanted;
  if (!odPlotSheetOf(name, wanted)) return OdString();
  OdString anyWay;
  for (const OdString& candidate : list) {
    PlotSheet s;
    // Names that are no standard sheet are skipped, and the series and size must match exactly.
    if (!odPlotSheetOf(candidate, s) || s.series != wanted.series || s.size != wanted.size) continue;
    // If the wanted name has no orientation, the first match is taken. Otherwise a match the same
    // way round wins at once, and the first one turned the other way is kept as the fallback.
    if (wanted.landscape < 0 || s.landscape == wanted.landscape) return candidate;
    if (anyWay.isEmpty()) anyWay = candidate;
  }
  return anyWay;
}

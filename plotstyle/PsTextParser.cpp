/*
 * Parses the inflated text of a plot style table into a table object. A LineCursor hands out
 * lines. The head keys come first, then the aci_table, plot_style and custom_lineweight_table
 * blocks in any order, each read by its own function, which leaves the cursor on the line after
 * the block. Texts that held a CR LF are joined again across lines, and a style's original color=
 * value is kept when the record alone would not reproduce it. Only after every line is read are
 * the ACI names applied to the table's order and the lineweights stored; the lineweights start
 * from the 27 standard values.
 */
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kit/base/OdCodePage.h"
#include "plotstyle/OdPsPlotStyleImpl.h"
#include "plotstyle/PsLineweights.h"
#include "plotstyle/PsNumberText.h"
#include "plotstyle/PsTableReader.h"

namespace {

constexpr std::size_t kAciCount = 255;

// Walks the text line by line; lines end at line feeds, the end of the text ends the last one.
class LineCursor {
public:
  // Reads the first line at once, so has() is already false for an empty text.
  explicit LineCursor(std::string_view text) : m_text(text) { advance(); }
  bool has() const { return m_has; }
  std::string_view line() const { return m_line; }
  void advance() {
    if (m_pos >= m_text.size()) {
      m_has = false;
      m_line = {};
      return;
    }
    std::size_t end = m_text.find('\n', m_pos);
    if (end == std::string_view::npos) end = m_text.size();
    m_line = m_text.substr(m_pos, end - m_pos);
    // Moves past the line feed: a text ending in "\n" ends after its last line with no empty line
    // following, while "a\n\nb" gives "a", "" and "b".
    m_pos = end + 1;
    m_has = true;
  }

private:
  std::string_view m_text;
  std::size_t m_pos = 0;
  std::string_view m_line;
  bool m_has = false;
};

struct KeyValue {
  std::string_view key;
  std::string_view value;
};

// Splits at the first '='; the value loses one opening double quote.
std::optional<KeyValue> splitLine(std::string_view line) {
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  KeyValue kv{line.substr(0, eq), line.substr(eq + 1)};
  // Only the opening quote goes. The writer puts no closing quote, so a value keeps everything up
  // to the line's end, including a carriage return.
  if (!kv.value.empty() && kv.value.front() == '"') kv.value.remove_prefix(1);
  return kv;
}

bool hasEquals(const LineCursor& cur) { return cur.has() && cur.line().find('=') != std::string_view::npos; }

OdString decodeText(std::string_view bytes) { return odDecode(bytes, 0); }

constexpr std::string_view kHeadKeys[] = {"description", "aci_table_available", "scale_factor", "apply_factor",
                                          "custom_lineweight_display_units"};
// Style keys carry the writer's two-space indent, so a style key is never taken for a head key of
// the same name, such as description.
constexpr std::string_view kStyleKeys[] = {
    "  name",         "  localized_name",      "  description",        "  color",       "  mode_color",
    "  color_policy", "  physical_pen_number", "  virtual_pen_number", "  screen",      "  linepattern_size",
    "  linetype",     "  adaptive_linetype",   "  lineweight",         "  fill_style",  "  end_style",
    "  join_style"};

bool isBlockOpener(std::string_view line) {
  return line == "aci_table{" || line.starts_with("plot_style{") || line.starts_with("custom_lineweight_table{");
}

bool startsWithKey(std::string_view line, std::span<const std::string_view> keys) {
  for (std::string_view key : keys)
    if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == '=') return true;
  return false;
}

// A text written with Windows line breaks inside it (a CR LF) goes on over the next lines: a value
// line that ends with a carriage return takes each following line that is not a line of the
// table's own, up to one that ends without a carriage return.
std::string_view readTextValue(LineCursor& cur, std::string_view first, std::string& joined,
                               const std::function<bool(std::string_view)>& ownLine) {
  // For example, description "a\r\nb" is written as the lines "description=\"a\r" and "b". The
  // first ends in '\r' and "b" is not a key line, so joined becomes "a\r\nb"; it no longer ends in
  // '\r', so the loop stops.
  if (!first.ends_with('\r')) return first;
  joined.assign(first);
  // A copy looks ahead and cur moves only over lines that were taken, so the caller's advance()
  // lands on the first line that was not part of the value.
  LineCursor ahead = cur;
  for (ahead.advance(); ahead.has() && joined.ends_with('\r') && !ownLine(ahead.line()); ahead.advance()) {
    joined += '\n';
    joined += ahead.line();
    cur = ahead;
  }
  return joined;
}

// Block openers count too, so a head description ending in '\r' never swallows the start of a
// block.
bool headLine(std::string_view line) { return startsWithKey(line, kHeadKeys) || isBlockOpener(line); }

bool styleLine(std::string_view line) {
  // Both closing forms end a continuation: " }" closes a style block and "}" closes the plot_style
  // block.
  return startsWithKey(line, kStyleKeys) || line.starts_with(" }") || line.starts_with('}');
}

void readHeadKey(LineCursor& cur, const KeyValue& kv, OdPsPlotStyleTableImpl& table) {
  if (kv.key == "description") {
    std::string joined;
    table.setDescription(decodeText(readTextValue(cur, kv.value, joined, headLine)));
  } else if (kv.key == "aci_table_available") {
    // Any value other than exactly TRUE, including "true", reads as false.
    table.setAciTableAvailable(kv.value == "TRUE");
  } else if (kv.key == "scale_factor") {
    double v;
    // An unparsable value leaves the table's current scale factor.
    if (psParseDouble(kv.value, v)) table.setScaleFactor(v);
  } else if (kv.key == "apply_factor") {
    table.setApplyFactor(kv.value == "TRUE");
  } else if (kv.key == "custom_lineweight_display_units") {
    table.setCustomLineweightDisplayUnits(kv.value == "1");
  }
}

void readStyleKey(LineCursor& cur, const KeyValue& kv, OdPsPlotStyleImpl& style, PlotStyleRecord& rec,
                  std::optional<std::int32_t>& colorLine) {
  const std::string_view key = kv.key;
  std::string joined;
  if (key == "  name") {
    style.setName(decodeText(readTextValue(cur, kv.value, joined, styleLine)));
    return;
  }
  if (key == "  localized_name") {
    style.setLocalizedName(decodeText(readTextValue(cur, kv.value, joined, styleLine)));
    return;
  }
  if (key == "  description") {
    style.setDescription(decodeText(readTextValue(cur, kv.value, joined, styleLine)));
    return;
  }
  if (key == "  adaptive_linetype") {
    rec.adaptive_linetype = kv.value == "TRUE";
    return;
  }
  if (key == "  linepattern_size") {
    double v;
    if (psParseDouble(kv.value, v)) rec.linepattern_size = v;
    return;
  }

  // The std::int16_t fields share one parse below through this member pointer; keys not listed
  // here leave it null.
  std::int16_t PlotStyleRecord::*field = nullptr;
  if (key == "  color_policy")
    field = &PlotStyleRecord::color_policy;
  else if (key == "  physical_pen_number")
    field = &PlotStyleRecord::physical_pen_number;
  else if (key == "  virtual_pen_number")
    field = &PlotStyleRecord::virtual_pen_number;
  else if (key == "  screen")
    field = &PlotStyleRecord::screen;
  else if (key == "  linetype")
    field = &PlotStyleRecord::linetype;
  else if (key == "  fill_style")
    field = &PlotStyleRecord::fill_style;
  else if (key == "  end_style")
    field = &PlotStyleRecord::end_style;
  else if (key == "  join_style")
    field = &PlotStyleRecord::join_style;
  const bool isColor = key == "  color" || key == "  mode_color";
  const bool isLineweight = key == "  lineweight";
  // Unknown keys are ignored, so a file with extra keys still reads.
  if (!field && !isColor && !isLineweight) return;

  std::int32_t v;
  if (!psParseInt(kv.value, v)) return;
  if (field) {
    rec.*field = static_cast<std::int16_t>(v);
  } else if (isLineweight) {
    rec.lineweight = v;
  } else {
    // Both colour keys set rec.color, and the later one in the file wins; as the writer orders
    // them, that is mode_color. Only the color line's own value is remembered for writing back.
    if (key == "  color") colorLine = v;
    const std::uint32_t rgb = static_cast<std::uint32_t>(v) & 0xFFFFFFu;
    rec.color = kPsColorMethodRgb | rgb;
    // An RGB of 0xFFFFFF clears the kPsColorPolicyOwnColor bit and any other value sets it; a
    // color_policy line after the colour lines, as the writer orders them, then replaces the whole
    // policy.
    if (rgb == 0xFFFFFFu)
      rec.color_policy = static_cast<std::int16_t>(rec.color_policy & ~kPsColorPolicyOwnColor);
    else
      rec.color_policy = static_cast<std::int16_t>(rec.color_policy | kPsColorPolicyOwnColor);
  }
}

// The value a style's colour is written with (method 0xC3 and its red, green and blue).
std::int32_t writtenColor(std::uint32_t color) { return static_cast<std::int32_t>(0xC3000000u | (color & 0xFFFFFFu)); }

void readStyles(LineCursor& cur, OdPsPlotStyleTableImpl& table) {
  cur.advance();
  // The empty line allowed here would otherwise be taken for a style's opening line.
  if (cur.has() && cur.line().empty()) cur.advance();
  while (cur.has()) {
    if (cur.line().starts_with('}')) {
      cur.advance();
      return;
    }
    // The block's opening line; its number is not needed.
    cur.advance();
    auto style = OdPsPlotStyleImpl::createObject();
    PlotStyleRecord rec;
    std::optional<std::int32_t> colorLine;
    // Key lines run until a line without '=', normally the block's closing " }"; readStyleKey may
    // move the cursor over the joined lines of a text.
    while (hasEquals(cur)) {
      readStyleKey(cur, *splitLine(cur.line()), *style, rec, colorLine);
      cur.advance();
    }
    if (cur.has()) cur.advance();  // the block's closing line
    style->setData(rec);
    // The colour line is kept only when the writer could not rebuild it from rec.color, so a file
    // whose color= equals 0xC3 and the record's RGB stores nothing extra.
    if (colorLine && *colorLine != writtenColor(rec.color)) style->setColorLine(*colorLine, rec.color);
    // Styles beyond kPsMaxStyles are still parsed, which keeps the cursor in step, but they are
    // not added.
    if (table.getStyleCount() < kPsMaxStyles) table.addStyle(OdPsPlotStylePtr(style));
  }
}

std::vector<OdString> readAciNames(LineCursor& cur) {
  // All 255 slots exist from the start: positions the file leaves out stay empty names, and
  // positions outside 0 to 254 are dropped.
  std::vector<OdString> names(kAciCount);
  cur.advance();
  while (hasEquals(cur)) {
    KeyValue kv = *splitLine(cur.line());
    std::int32_t pos;
    std::string joined;
    const std::string_view value = readTextValue(cur, kv.value, joined, [](std::string_view line) {
      std::int32_t n;
      std::size_t used = 0;
      // A line belongs to the table when it closes the block or starts with a number and '=', as
      // in " 12=\"Style 12"; any other line continues a name that ended in '\r'.
      return line.starts_with('}') || (psParseInt(line, n, &used) && used < line.size() && line[used] == '=');
    });
    if (psParseInt(kv.key, pos) && pos >= 0 && static_cast<std::size_t>(pos) < kAciCount)
      names[static_cast<std::size_t>(pos)] = decodeText(value);
    cur.advance();
  }
  if (cur.has() && cur.line().starts_with('}')) cur.advance();
  return names;
}

// Lines "position=value" up to a line beginning with "}" (consumed) or the end of the text.
void readLineweights(LineCursor& cur, std::vector<double>& lineweights) {
  for (; cur.has() && !cur.line().starts_with('}'); cur.advance()) {
    std::string_view line = cur.line();
    std::int32_t pos;
    std::size_t used = 0;
    double value;
    // Lines that are not "number=value" are skipped rather than ending the block.
    if (!psParseInt(line, pos, &used) || used >= line.size() || line[used] != '=') continue;
    if (!psParseDouble(line.substr(used + 1), value)) continue;
    // Only the 27 standard positions are stored, so " 30=1.0" is ignored.
    if (pos >= 0 && static_cast<std::size_t>(pos) < lineweights.size())
      lineweights[static_cast<std::size_t>(pos)] = value;
  }
  // Consumes the closing line so the caller continues after the block.
  if (cur.has()) cur.advance();
}

}  // namespace

void parsePlotStyleText(std::string_view text, OdPsPlotStyleTableImpl& table, bool conversionTable) {
  LineCursor cur(text);

  // Head keys before the first block; the first line without '=', normally a block opener, ends
  // this loop.
  while (hasEquals(cur)) {
    readHeadKey(cur, *splitLine(cur.line()), table);
    cur.advance();
  }

  // The blocks, in whatever order the file has them; head keys after a block still count.
  std::optional<std::vector<OdString>> aciNames;
  std::vector<double> lineweights(kPsStandardLineweights.begin(), kPsStandardLineweights.end());
  bool stylesRead = false;
  while (cur.has()) {
    const std::string_view line = cur.line();
    if (line == "aci_table{") {
      aciNames = readAciNames(cur);
    } else if (line.starts_with("plot_style{") && !stylesRead) {
      readStyles(cur, table);
      stylesRead = true;
    } else if (line.starts_with("custom_lineweight_table{")) {
      cur.advance();
      readLineweights(cur, lineweights);
    } else if (hasEquals(cur) && startsWithKey(line, kHeadKeys)) {
      readHeadKey(cur, *splitLine(line), table);
      cur.advance();
    } else if (stylesRead && hasEquals(cur)) {
      // Lineweight lines after the styles without their opening line.
      readLineweights(cur, lineweights);
    } else {
      // Anything else, such as a stray closing line, is passed over.
      cur.advance();
    }
  }

  if (conversionTable) {
    // The ACI table converted the styles from colours: they stay named, in file order.
    table.setAciTableAvailable(false);
    // A converted table always gets 255 conversion names, all empty when the file had no
    // aci_table, and applyAciOrder is given no names.
    table.setConversionNames(aciNames ? std::move(*aciNames) : std::vector<OdString>(kAciCount));
    table.applyAciOrder(nullptr);
  } else {
    // Names are passed only when the file had an aci_table.
    table.applyAciOrder(aciNames ? &*aciNames : nullptr);
  }
  // Positions the file left out keep their standard values.
  table.setLineweights(lineweights);
}

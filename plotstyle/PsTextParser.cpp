#include <optional>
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
  if (!kv.value.empty() && kv.value.front() == '"') kv.value.remove_prefix(1);
  return kv;
}

bool hasEquals(const LineCursor& cur) { return cur.has() && cur.line().find('=') != std::string_view::npos; }

OdString decodeText(std::string_view bytes) { return odDecode(bytes, 0); }

void readHeadKey(const KeyValue& kv, OdPsPlotStyleTableImpl& table) {
  if (kv.key == "description") {
    table.setDescription(decodeText(kv.value));
  } else if (kv.key == "aci_table_available") {
    table.setAciTableAvailable(kv.value == "TRUE");
  } else if (kv.key == "scale_factor") {
    double v;
    if (psParseDouble(kv.value, v)) table.setScaleFactor(v);
  } else if (kv.key == "apply_factor") {
    table.setApplyFactor(kv.value == "TRUE");
  } else if (kv.key == "custom_lineweight_display_units") {
    table.setCustomLineweightDisplayUnits(kv.value == "1");
  }
}

void readStyleKey(const KeyValue& kv, OdPsPlotStyleImpl& style, PlotStyleRecord& rec) {
  const std::string_view key = kv.key;
  if (key == "  name") {
    style.setName(decodeText(kv.value));
    return;
  }
  if (key == "  localized_name") {
    style.setLocalizedName(decodeText(kv.value));
    return;
  }
  if (key == "  description") {
    style.setDescription(decodeText(kv.value));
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
  if (!field && !isColor && !isLineweight) return;

  std::int32_t v;
  if (!psParseInt(kv.value, v)) return;
  if (field) {
    rec.*field = static_cast<std::int16_t>(v);
  } else if (isLineweight) {
    rec.lineweight = v;
  } else {
    const std::uint32_t rgb = static_cast<std::uint32_t>(v) & 0xFFFFFFu;
    rec.color = kPsColorMethodRgb | rgb;
    if (rgb == 0xFFFFFFu)
      rec.color_policy = static_cast<std::int16_t>(rec.color_policy & ~kPsColorPolicyOwnColor);
    else
      rec.color_policy = static_cast<std::int16_t>(rec.color_policy | kPsColorPolicyOwnColor);
  }
}

void readStyles(LineCursor& cur, OdPsPlotStyleTableImpl& table) {
  cur.advance();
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
    while (hasEquals(cur)) {
      readStyleKey(*splitLine(cur.line()), *style, rec);
      cur.advance();
    }
    if (cur.has()) cur.advance();  // the block's closing line
    style->setData(rec);
    if (table.getStyleCount() < kPsMaxStyles) table.addStyle(OdPsPlotStylePtr(style));
  }
}

}  // namespace

void parsePlotStyleText(std::string_view text, OdPsPlotStyleTableImpl& table) {
  LineCursor cur(text);

  while (hasEquals(cur)) {
    readHeadKey(*splitLine(cur.line()), table);
    cur.advance();
  }

  std::optional<std::vector<OdString>> aciNames;
  if (cur.has() && cur.line() == "aci_table{") {
    aciNames.emplace(kAciCount);
    cur.advance();
    while (hasEquals(cur)) {
      KeyValue kv = *splitLine(cur.line());
      std::int32_t pos;
      if (psParseInt(kv.key, pos) && pos >= 0 && static_cast<std::size_t>(pos) < kAciCount)
        (*aciNames)[static_cast<std::size_t>(pos)] = decodeText(kv.value);
      cur.advance();
    }
    if (cur.has() && cur.line().starts_with('}')) cur.advance();
  }

  if (cur.has() && cur.line().starts_with("plot_style{")) readStyles(cur, table);

  table.applyAciOrder(aciNames ? &*aciNames : nullptr);

  std::vector<double> lineweights(kPsStandardLineweights.begin(), kPsStandardLineweights.end());
  for (; cur.has() && !cur.line().starts_with('}'); cur.advance()) {
    std::string_view line = cur.line();
    std::int32_t pos;
    std::size_t used = 0;
    double value;
    if (!psParseInt(line, pos, &used) || used >= line.size() || line[used] != '=') continue;
    if (!psParseDouble(line.substr(used + 1), value)) continue;
    if (pos >= 0 && static_cast<std::size_t>(pos) < lineweights.size())
      lineweights[static_cast<std::size_t>(pos)] = value;
  }
  table.setLineweights(lineweights);
}

/*
 * Converts between dialog texts and numbers without using the locale. PsScanDouble and PsScanInt
 * share ScannerText's trimming before std::from_chars, and PsFormatFixed uses std::to_chars.
 */
#include "plotstyle/editor/PsEditorText.h"

#include <charconv>
#include <climits>
#include <string>

// Copies whole characters while their UTF-8 bytes still fit, counting a surrogate pair as one
// character. For example, "aé" with maxBytes 2 keeps only "a", because "é" needs 2 more bytes.
QString PsCutToUtf8Bytes(const QString& text, int maxBytes) {
  QString out;
  int bytes = 0;
  for (int i = 0; i < text.size();) {
    int len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    int need = QStringView(text).mid(i, len).toUtf8().size();
    if (bytes + need > maxBytes) break;
    out += QStringView(text).mid(i, len);
    bytes += need;
    i += len;
  }
  return out;
}

namespace {

// The scanner's view of the text: blanks skipped, a '+' dropped (from_chars takes only '-').
std::string ScannerText(const QString& text) {
  std::string s = text.toStdString();
  std::size_t at = s.find_first_not_of(" \t\n\r\f\v");
  if (at == std::string::npos) return {};
  s.erase(0, at);
  if (!s.empty() && s[0] == '+' && (s.size() < 2 || s[1] != '-')) s.erase(0, 1);
  return s;
}

}  // namespace

// Gives empty for a text that starts with no number. "+-5" is also empty, because ScannerText
// keeps the '+' and from_chars stops on it. A value too large for a double is empty as well.
std::optional<double> PsScanDouble(const QString& text) {
  std::string s = ScannerText(text);
  double value = 0.0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  if (end == s.data()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) return std::nullopt;
  return value;
}

std::optional<int> PsScanInt(const QString& text) {
  std::string s = ScannerText(text);
  long long value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 10);
  if (end == s.data()) return std::nullopt;
  // The number is read either way; one beyond int's range is outside every edit's range too.
  if (ec == std::errc::result_out_of_range || value > INT_MAX || value < INT_MIN) return INT_MAX;
  return static_cast<int>(value);
}

QString PsFormatFixed(double value, int decimals) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // Only a buffer too small makes to_chars fail: a value whose fixed form needs more than 64
  // characters, such as 1e100, comes back as "0".
  if (ec != std::errc()) return QStringLiteral("0");
  return QString::fromLatin1(buffer, static_cast<int>(end - buffer));
}

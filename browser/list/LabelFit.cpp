/*
 * Fits a label by chopping whole characters off its end and appending "..." until the measure
 * fits, so surrogate pairs stay whole.
 */
#include "browser/list/LabelFit.h"

namespace {

// Length of the last character (1, or 2 for a surrogate pair).
qsizetype LastCharLength(const QString& text) {
  const qsizetype n = text.size();
  if (n >= 2 && text[n - 1].isLowSurrogate() && text[n - 2].isHighSurrogate()) return 2;
  return 1;
}

qsizetype FirstCharLength(const QString& text) {
  if (text.size() >= 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate()) return 2;
  return 1;
}

}  // namespace

QString FitLabelToWidth(const QString& text, int width, const std::function<int(const QString&)>& measure) {
  if (text.isEmpty()) return text;
  const qsizetype first = FirstCharLength(text);
  // The first character alone is too wide, so nothing can fit.
  if (measure(text.left(first)) > width) return QString();
  QString head = text;
  QString out = text;
  // Example: if "abcdef" is too wide, the loop tries "abcde...", then "abcd...", and so on. The
  // head never drops below its first character.
  while (head.size() > first && measure(out) > width) {
    head.chop(LastCharLength(head));
    out = head + QStringLiteral("...");
  }
  // If even "a..." is too wide, the dots come off one by one, down to the bare first character,
  // which the check above showed fits.
  if (head.size() == first) {
    while (!out.isEmpty() && measure(out) > width) out.chop(LastCharLength(out));
  }
  return out;
}

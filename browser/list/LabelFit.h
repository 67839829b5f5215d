#pragma once

#include <QString>
#include <functional>

// Shortens a label to a width: the longest start of the text that fits with "..." appended. Cuts
// fall on character boundaries (a Hangul syllable or a surrogate pair is never split). A text whose
// first character alone is too wide becomes empty. The measure returns a text's width in pixels.
QString FitLabelToWidth(const QString& text, int width, const std::function<int(const QString&)>& measure);

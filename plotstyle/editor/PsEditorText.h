#pragma once

#include <QString>
#include <optional>

#include "kit/base/OdString.h"

// Kit strings and the dialogs' texts (UTF-8 stands in for the system code page).
inline QString PsToQString(const OdString& s) { return QString::fromStdU16String(s.str()); }
inline OdString PsToOdString(const QString& s) { return OdString(s.toStdU16String()); }

// The text cut to at most maxBytes bytes of UTF-8, never inside a character.
QString PsCutToUtf8Bytes(const QString& text, int maxBytes);

// Leading number of a text the way the C library's scanners read it ("%lf", "%d"): blanks, an
// optional sign, then digits; trailing text is ignored. Empty when no number starts the text.
// Independent of the locale.
std::optional<double> PsScanDouble(const QString& text);
std::optional<int> PsScanInt(const QString& text);

// "%.<decimals>f" in the C locale.
QString PsFormatFixed(double value, int decimals);

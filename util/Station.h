#pragma once

// Station (chainage) texts in the notation "STA. 1K+234.567", elevation texts and plain value
// texts. decimals -1 means automatic: 4 with the scale flag, 1 without. A value that is not finite,
// or whose kilometre count does not fit an int, gives the empty text.

#include <string>

// x is the chainage; with scale it is divided by 1000 first. With prefix: "STA." + sign (" " or
// "-") + kilometres + "K+" + metres with three integer digits. Without: kilometres and metres run
// together ("1234.567"), each with its own sign for negative chainages.
std::string FormatStation(double x, int decimals, bool prefix, bool scale);
// As FormatStation with the prefix; without it "%3d" kilometres, "+" or "-", and the metres.
std::string FormatStationSigned(double x, int decimals, bool prefix, bool scale);
// Chainage in metres, four decimals: "STA. 1K+234.5678", or FormatDecimals(x, 4) without prefix.
std::string FormatStationMetres(double x, bool prefix);

// x (or x / 1000 with scale) with decimals digits; the library keeps this under two names.
std::string FormatScaled(double x, int decimals, bool scale);
std::string FormatScaledValue(double x, int decimals, bool scale);

// "EL. " + FormatDecimals(x, 4) with the prefix, FormatDecimals(x, 4) alone without.
std::string FormatElevation(double x, bool prefix);
// x × 100 with decimals digits, without a percent sign.
std::string FormatPercent(double x, int decimals);
// x with decimals digits; the same text as FormatFixed.
std::string FormatPrecision(double x, int decimals);

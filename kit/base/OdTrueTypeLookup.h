#pragma once

#include <string>

#include "kit/base/OdString.h"

// The file of an installed TrueType or OpenType face, through fontconfig. Accepted only when the
// font found really belongs to the family asked for (fontconfig would otherwise hand back its
// default face); letter case and spaces in the family name do not matter. When the family has no
// face of the asked weight or slant, the file of its nearest face is given. Thread-safe.
bool odFindTrueTypeFile(const OdString& face, bool bold, bool italic, OdString& fileName);

// The file of the installed outline face that has the character `ch`, first in fontconfig's
// fallback order for the face of `nearFile` (empty: the default face). False when no installed
// face has it. Thread-safe; callers cache the answer per face and character.
bool odFindTrueTypeFileForChar(const std::string& nearFile, char32_t ch, std::string& fileName);

// The file of an installed face with the same character widths as `face` (the metric-compatible
// families fontconfig also aliases: Liberation Sans or Nimbus Sans for Arial and Helvetica,
// Liberation Serif or Nimbus Roman for Times New Roman, Liberation Mono or Nimbus Mono PS for
// Courier New, ...), so that text set in a missing face keeps its length. False when `face` has
// no such family or none of them is installed. Thread-safe.
bool odFindMetricCompatibleFile(const OdString& face, bool bold, bool italic, OdString& fileName);

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/base/OdStreamBuf.h"
#include "plotstyle/OdPsPlotStyleTableImpl.h"

// Reading .ctb/.stb files: a 60-byte head with the text's length (byte 52) and the compressed
// length (byte 56), then the zlib-compressed text.

// Limits that keep a small hostile file from taking unbounded memory; real tables hold a few
// hundred styles in well under a megabyte of text.
inline constexpr std::uint32_t kPsMaxTextLength = 16u << 20;
inline constexpr unsigned kPsMaxStyles = 65535;

// Reads a table from the stream; null when the stream holds no readable table (too short, zero
// or impossible lengths, a compressed body that does not inflate).
OdPsPlotStyleTableImplPtr readPlotStyleTable(OdStreamBuf* stream);

// Inflates c bytes into at most m bytes of text; false on a zlib error.
bool inflatePlotStyleText(const std::uint8_t* data, std::uint32_t c, std::uint32_t m, std::string& text);

// Fills an empty table from the table file's text. conversionTable: the file's head says it is a
// named-style table with the ACI table it was converted with.
void parsePlotStyleText(std::string_view text, OdPsPlotStyleTableImpl& table, bool conversionTable = false);

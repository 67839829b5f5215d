#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/OdStreamBuf.h"
#include "kit/ps/OdPsPlotStyleTable.h"

// The table file's text: head keys, the ACI table (colour-dependent tables only), the plot style
// blocks and the custom lineweights, in the legacy code page.
std::string buildPlotStyleText(const OdPsPlotStyleTable& table);

// The zlib level the files are written with (zlib's default).
inline constexpr int kPsCompressionLevel = -1;

// One zlib stream; raises OdError when zlib fails.
std::vector<std::uint8_t> compressPlotStyleText(std::string_view text, int level = kPsCompressionLevel);

// Writes the head, the lengths and the compressed text at the stream's position. Everything is
// prepared before the first byte is written, so a failure leaves the stream untouched.
void writePlotStyleTable(OdStreamBuf* stream, const OdPsPlotStyleTable* table, int level = kPsCompressionLevel);

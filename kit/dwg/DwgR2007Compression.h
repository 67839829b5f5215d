#pragma once

#include <cstddef>
#include <cstdint>

// The LZ77 variant of 2007-format pages and system pages: literal runs stored with a shuffled byte
// order, then back-references into the output. Decompresses src into dst (at most dstSize bytes)
// and returns the number of bytes written. Raises OdError (eDwgObjectImproperlyRead) for a
// back-reference before the start of the output, output beyond dstSize, or input that ends inside
// an instruction; never reads or writes outside the two buffers.
std::size_t dwgDecompressR2007(const std::uint8_t* src, std::size_t srcSize, std::uint8_t* dst, std::size_t dstSize);

// The order in which a literal run of 1 to 32 bytes lands in the output: out[i] = in[order[i]].
// Runs longer than 32 bytes go in blocks of 32, the remainder last.
void dwgR2007LiteralOrder(std::size_t count, std::uint8_t* order);

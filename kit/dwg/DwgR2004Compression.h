#pragma once

#include <cstddef>
#include <cstdint>

// The LZ77 variant of R2004-format pages: literal runs and back-references into the output.
// Decompresses src into dst (exactly dstSize bytes are expected; the stream ends with opcode 0x11
// or when its input is used up). Returns the number of bytes written. Raises OdError
// (eDwgObjectImproperlyRead) for a back-reference before the start of the output, output beyond
// dstSize, or input that ends inside an opcode; never reads or writes outside the two buffers.
std::size_t dwgDecompressR2004(const std::uint8_t* src, std::size_t srcSize, std::uint8_t* dst, std::size_t dstSize);

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "kit/dwg/DwgFileHeader.h"

class DwgWarnings;

// Where the parts of a drawing are once the container is read. In R13-R2000 files every section
// is a plain byte range of the file and object offsets are file offsets; later versions will
// assemble these buffers from compressed pages and fill the same structure.
struct DwgSectionData {
  const std::uint8_t* data = nullptr;  // section payload (after sentinel and size)
  std::size_t size = 0;
};

// A sentinel-framed section: sentinel, RL size, payload, RS CRC (over size and payload, seeded),
// closing sentinel. The payload must lie in the file (eEndOfFile otherwise); CRC and closing
// sentinel mismatches are warnings.
DwgSectionData dwgFramedSection(std::span<const std::uint8_t> file, std::uint32_t seeker,
                                const std::uint8_t (&sentinel)[16], const std::uint8_t (&endSentinel)[16],
                                const char* name, DwgWarnings& warnings);

// The same framing inside an assembled section of a paged (R2004 and later) file: sentinel, RL
// size, from 2010 (maintenance release above 3) and 2018 a second RL, then the payload.
DwgSectionData dwgPagedSection(const std::vector<std::uint8_t>& section, const DwgFileHeader& header,
                               const std::uint8_t (&sentinel)[16], const char* name, DwgWarnings& warnings);

// The object map: handle -> offset of the object (an offset into the object buffer), and the
// handles in the order the map lists them.
struct DwgObjectMap {
  // Handles in the order the map first names them; offsets[i] is where order[i] lies (a later
  // entry for the same handle wins).
  std::vector<std::uint64_t> order;
  std::vector<std::uint64_t> offsets;

  // The offset of one handle (a scan, for occasional lookups). Raises OdError when the map does
  // not name it.
  std::uint64_t offsetOf(std::uint64_t handle) const;
};

// Reads the object map pages (big-endian page size, handle and offset deltas as modular chars,
// big-endian page CRC) from the range [seeker, seeker + size) of the file. Offsets outside
// objectBufferSize are dropped with a warning. Pages are read on `threads` threads (0: all cores).
DwgObjectMap dwgReadObjectMap(std::span<const std::uint8_t> file, const DwgSectionLocator& locator,
                              std::uint64_t objectBufferSize, DwgWarnings& warnings, unsigned threads = 0);

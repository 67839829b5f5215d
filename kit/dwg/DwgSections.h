#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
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
DwgSectionData dwgPagedSection(std::span<const std::uint8_t> section, const DwgFileHeader& header,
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

// Reads the object map as tasks that any threads may run at once, so that a caller can read the
// map alongside other work: task 0 puts the pages together in file order as they come (reading
// any page no other task took yet), task i reads page i - 1. Pages are found by their sizes when
// the reader is made: the bytes from the map's start to the end of the file must be there then;
// the bytes before may still be coming in. finish() gives the map once every task has run.
class DwgObjectMapReader {
public:
  DwgObjectMapReader(std::span<const std::uint8_t> file, const DwgSectionLocator& locator,
                     std::uint64_t objectBufferSize);
  ~DwgObjectMapReader();
  DwgObjectMapReader(const DwgObjectMapReader&) = delete;
  DwgObjectMapReader& operator=(const DwgObjectMapReader&) = delete;

  std::size_t tasks() const;
  // Whether the pages are worth spreading over threads (a few are read faster than threads start).
  bool worthThreads() const;
  void run(std::size_t task);
  // Reports the map's warnings and raises its errors (eEndOfFile when the map lies outside the
  // file or a page runs past its end), as a one-by-one read meets them.
  DwgObjectMap finish(DwgWarnings& warnings);

private:
  struct Page;
  void readPage(std::size_t page);
  void joinPages();
  void switchToHash();

  std::span<const std::uint8_t> m_file;
  std::uint64_t m_objectBufferSize;
  std::vector<Page> m_pages;
  std::unique_ptr<std::atomic<int>[]> m_state;  // per page: unread, being read, read
  bool m_outside = false, m_runsPast = false;
  // The join's own: the map so far, the handles named so far (one bit each while handles stay
  // below m_bitLimit, a hash by handle past it) and the entries naming a handle again.
  DwgObjectMap m_map;
  std::vector<std::uint64_t> m_named;
  std::uint64_t m_bitLimit = 0;
  struct Index;
  std::unique_ptr<Index> m_index;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> m_again;
};

// Reads the object map pages (big-endian page size, handle and offset deltas as modular chars,
// big-endian page CRC) from the range [seeker, seeker + size) of the file. Offsets outside
// objectBufferSize are dropped with a warning. Pages are read on `threads` threads (0: all cores).
DwgObjectMap dwgReadObjectMap(std::span<const std::uint8_t> file, const DwgSectionLocator& locator,
                              std::uint64_t objectBufferSize, DwgWarnings& warnings, unsigned threads = 0);

#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "kit/db/OdDbHugePageAllocator.h"

class DwgWarnings;

// An assembled section. The objects section of a big drawing takes megabytes: it lives in pages
// that can be given back while its objects are decoded.
using DwgSectionBytes = std::vector<std::uint8_t, OdDbHugePageAllocator<std::uint8_t>>;

// Gives the bytes of a drawing's data sections by name ("AcDb:Header", "AcDb:Classes",
// "AcDb:Handles", "AcDb:AcDbObjects", ...), however the file version stores them.
class DwgContainer {
public:
  virtual ~DwgContainer() = default;
  // True when the file has the section; its bytes are then in out. Raises OdError when the section
  // exists but cannot be assembled.
  virtual bool section(const std::string& name, DwgSectionBytes& out, DwgWarnings& warnings) const = 0;

  // Threads a section's pages are read on (0: all cores).
  void setThreads(unsigned threads) { m_threads = threads; }

protected:
  unsigned m_threads = 0;
};

// Reads the pages of one section, read(i) for page i, on up to `threads` threads when the pages
// are many and their parts of the section ([begin, end) each) do not overlap; one after the other
// otherwise. Returns what each page raised (null for a page that read), in page order, so that a
// damaged file gives the error and warnings a one-by-one read gives.
std::vector<std::exception_ptr> dwgReadSectionPages(std::span<const std::pair<std::uint64_t, std::uint64_t>> parts,
                                                    unsigned threads, const std::function<void(std::size_t)>& read);

// The page checksum of R2004-format files (two running sums modulo 0xFFF1, seeded).
std::uint32_t dwgPageChecksum(std::uint32_t seed, const std::uint8_t* data, std::size_t size);

// The standard 32-bit CRC (reflected, polynomial 0xEDB88320) the R2004 file header carries.
std::uint32_t dwgCrc32(const std::uint8_t* data, std::size_t size);

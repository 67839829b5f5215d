/*
 * Reads the 2007 container. decodeFileHeader recovers the coded header at 0x80, and the
 * constructor uses its fields to read the page map and then the section map as system pages.
 * section() assembles a named section from its data pages. readPageMap fills m_pages (page id to
 * file address), and both the section map lookup and every data page read depend on it, so it must
 * run first. Only the first k data bytes of each 255-byte code word are used: 239 for system pages
 * and 251 for data pages.
 */
#include "kit/dwg/DwgR2007Container.h"
#include "kit/dwg/DwgBytes.h"

#include <cstring>
#include <string_view>

#include "kit/base/OdError.h"
#include "kit/dwg/DwgDamage.h"
#include "kit/dwg/DwgR2007Compression.h"
#include "kit/dwg/DwgWarnings.h"

namespace {

constexpr std::uint64_t kDataStart = 0x480;  // page addresses count from here
constexpr std::size_t kCodeWord = 255;
constexpr std::size_t kSystemK = 239;
constexpr std::size_t kDataK = 251;

// Rounds up to a multiple of 8: 13 gives 16, and 16 stays 16.
std::uint64_t alignUp8(std::uint64_t v) { return (v + 7) & ~std::uint64_t{7}; }

// Field offsets of the decoded file header.
enum : std::size_t {
  // Each field is read as a 64-bit little-endian value with dwgLe64.
  kPagesMapCorrection = 0x18,
  kPagesMapOffset = 0x38,
  kPagesMapSizeCompressed = 0x50,
  kPagesMapSizeUncompressed = 0x58,
  kPagesMaxId = 0x68,
  kSectionsMapSizeCompressed = 0xB0,
  kSectionsMapId = 0xC0,
  kSectionsMapSizeUncompressed = 0xC8,
  kSectionsMapCorrection = 0xD8,
  kFileHeaderSize = 0x110
};

// The three code words at 0x80 give 717 data bytes. The value at 24 sizes the payload at 32: a
// negative value means that many bytes stored plainly, a positive one means that many compressed
// bytes.
std::vector<std::uint8_t> decodeFileHeader(std::span<const std::uint8_t> file) {
  constexpr std::size_t kCoded = 3 * kCodeWord;
  // Reaching 0x480 also covers the 765 coded bytes read from 0x80, which the static_assert bounds.
  if (file.size() < kDataStart) throw OdError(eBadDwgHeader, "2007 DWG file is shorter than its header");
  std::uint8_t plain[3 * kSystemK];
  dwgRsDeinterleave(file.data() + 0x80, 3, kSystemK, plain);
  static_assert(kCoded <= 0x3D8);
  // Only the low 32 bits count, read as signed. Example: 0xFFFFFF00 is -256, so 256 stored bytes.
  const auto length = static_cast<std::int32_t>(static_cast<std::uint32_t>(dwgLe64(plain + 24)));
  const std::size_t room = sizeof plain - 32;
  std::vector<std::uint8_t> header(kFileHeaderSize, 0);
  if (length < 0) {
    const std::size_t n = static_cast<std::size_t>(-static_cast<std::int64_t>(length));
    if (n > room) throw OdError(eBadDwgHeader, "2007 DWG header length is out of range");
    // At most 0x110 bytes are taken; a shorter payload leaves the rest zero.
    std::memcpy(header.data(), plain + 32, std::min(n, header.size()));
  } else {
    const std::size_t n = static_cast<std::size_t>(length);
    if (n == 0 || n > room) throw OdError(eBadDwgHeader, "2007 DWG header length is out of range");
    try {
      // Damage inside the header is reported as eBadDwgHeader rather than as a damaged object.
      dwgDecompressR2007(plain + 32, n, header.data(), header.size());
    } catch (const OdError&) {
      throw OdError(eBadDwgHeader, "2007 DWG header does not decompress");
    }
  }
  return header;
}

}  // namespace

// Example with blocks = 3: word 1 takes raw[1], raw[4], raw[7] and so on.
void dwgRsDeinterleave(const std::uint8_t* raw, std::size_t blocks, std::size_t k, std::uint8_t* out) {
  for (std::size_t j = 0; j < blocks; ++j)
    for (std::size_t i = 0; i < k; ++i) out[j * k + i] = raw[i * blocks + j];
}

DwgR2007Container::DwgR2007Container(std::span<const std::uint8_t> file, DwgWarnings& warnings) : m_file(file) {
  (void)warnings;
  // The page map's address is an offset from kDataStart. The section map's address instead comes
  // from the page map by the id in the header, so this order is needed.
  const std::vector<std::uint8_t> header = decodeFileHeader(file);
  const std::uint8_t* h = header.data();
  const std::vector<std::uint8_t> pageMap =
      readSystemPage(kDataStart + dwgLe64(h + kPagesMapOffset), dwgLe64(h + kPagesMapSizeCompressed),
                     dwgLe64(h + kPagesMapSizeUncompressed), dwgLe64(h + kPagesMapCorrection), "page map");
  readPageMap(pageMap);
  // A count above the header's largest id only warns; reading goes on.
  if (m_pages.size() > dwgLe64(h + kPagesMaxId) + 1)
    warnings.warn("2007 DWG page map holds more pages than its header says");
  const auto found = m_pages.find(dwgLe64(h + kSectionsMapId));
  if (found == m_pages.end()) dwgDamaged("2007 DWG section map page is not in the page map");
  const std::vector<std::uint8_t> sectionMap =
      readSystemPage(found->second.address, dwgLe64(h + kSectionsMapSizeCompressed),
                     dwgLe64(h + kSectionsMapSizeUncompressed), dwgLe64(h + kSectionsMapCorrection), "section map");
  readSectionMap(sectionMap);
}

// Example: compressed 100 and repeatCount 2 give 104 * 2 = 208 bytes, so one word of 239 (255 in
// the file).
std::vector<std::uint8_t> DwgR2007Container::readSystemPage(std::uint64_t address, std::uint64_t compressedSize,
                                                            std::uint64_t uncompressedSize, std::uint64_t repeatCount,
                                                            const char* what) const {
  if (compressedSize == 0 || compressedSize > kMaxSectionSize || uncompressedSize > kMaxSectionSize)
    dwgDamaged("2007 DWG system page size is out of range");
  // Bounding repeatCount by kMaxSectionSize divided by the aligned size keeps the product, and so
  // blocks, from overflowing.
  if (repeatCount == 0 || repeatCount > kMaxSectionSize / alignUp8(compressedSize))
    dwgDamaged("2007 DWG system page repeat count is out of range");
  // The data is stored repeatCount times, coded in words of 239 bytes: only the first copy is read.
  const std::uint64_t blocks = (alignUp8(compressedSize) * repeatCount + kSystemK - 1) / kSystemK;
  const std::uint64_t coded = blocks * kCodeWord;
  // Comparing address first keeps the subtraction from wrapping.
  if (address > m_file.size() || coded > m_file.size() - address)
    throw OdError(eEndOfFile, std::string("2007 DWG ") + what + " lies outside the file");
  std::vector<std::uint8_t> plain(static_cast<std::size_t>(blocks * kSystemK));
  dwgRsDeinterleave(m_file.data() + address, static_cast<std::size_t>(blocks), kSystemK, plain.data());
  std::vector<std::uint8_t> out(static_cast<std::size_t>(uncompressedSize), 0);
  // A compressed size at least as large as the output means the data is stored; plain holds at
  // least compressedSize bytes, so the copy stays inside it.
  if (compressedSize < uncompressedSize) {
    dwgDecompressR2007(plain.data(), static_cast<std::size_t>(compressedSize), out.data(), out.size());
  } else {
    std::memcpy(out.data(), plain.data(), out.size());
  }
  return out;
}

// Pairs of (size, id) list the pages end to end from kDataStart in map order. Example: sizes 0x400
// and 0x400 with ids 1 and 2 put page 1 at 0x480 and page 2 at 0x880. A negative id files under
// its magnitude, and a repeated id takes the later address.
void DwgR2007Container::readPageMap(const std::vector<std::uint8_t>& data) {
  std::uint64_t offset = 0;
  for (std::size_t at = 0; at + 16 <= data.size(); at += 16) {
    const std::uint64_t size = dwgLe64(&data[at]);
    const auto id = static_cast<std::int64_t>(dwgLe64(&data[at + 8]));
    if (size == 0 && id == 0) break;  // zero padding after the last pair
    const std::uint64_t index = id < 0 ? 0 - static_cast<std::uint64_t>(id) : static_cast<std::uint64_t>(id);
    m_pages[index] = FilePage{kDataStart + offset, size};
    if (size > m_file.size()) dwgDamaged("2007 DWG page is larger than the file");
    offset += size;
  }
}

void DwgR2007Container::readSectionMap(const std::vector<std::uint8_t>& data) {
  std::size_t at = 0;
  const std::size_t end = data.size();
  // Each record is a 64-byte head, the name, and then 56 bytes per page; fewer than 64 bytes left
  // ends the map.
  while (end - at >= 64) {
    const std::uint8_t* p = &data[at];
    Section s;
    s.size = dwgLe64(p);
    s.encrypted = dwgLe64(p + 0x10);
    const std::uint64_t nameLength = dwgLe64(p + 0x20);
    s.encoding = dwgLe64(p + 0x30);
    const std::uint64_t pageCount = dwgLe64(p + 0x38);
    at += 64;
    if (s.size > kMaxSectionSize) dwgDamaged("2007 DWG section is larger than the reader takes");
    // The name is UTF-16, its length counted in bytes including a closing zero.
    if (nameLength > end - at) dwgDamaged("2007 DWG section name runs past the section map");
    // Non-ASCII characters become '?', so names match only in their ASCII form. An odd last byte
    // is ignored.
    for (std::size_t i = 0; i + 1 < nameLength; i += 2) {
      const unsigned c = data[at + i] | (data[at + i + 1] << 8);
      if (c == 0) break;
      s.name.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    at += static_cast<std::size_t>(nameLength);
    // Dividing the space left avoids overflowing pageCount * 56.
    if (pageCount > (end - at) / 56) dwgDamaged("2007 DWG section lists more pages than its map holds");
    for (std::uint64_t i = 0; i < pageCount; ++i, at += 56) {
      const std::uint8_t* q = &data[at];
      Page page;
      page.dataOffset = dwgLe64(q);
      page.id = dwgLe64(q + 0x10);
      page.uncompressedSize = dwgLe64(q + 0x18);
      page.compressedSize = dwgLe64(q + 0x20);
      s.pages.push_back(page);
    }
    m_sections.push_back(std::move(s));
  }
}

void DwgR2007Container::readDataPage(const Section& section, const Page& page, DwgSectionBytes& out) const {
  const auto found = m_pages.find(page.id);
  if (found == m_pages.end()) dwgDamaged("2007 DWG data page is not in the page map");
  if (page.compressedSize == 0 || page.compressedSize > kMaxSectionSize)
    dwgDamaged("2007 DWG data page size is out of range");
  // This keeps the page's output range inside out; it is checked in two steps so the sum cannot
  // wrap.
  if (page.dataOffset > out.size() || page.uncompressedSize > out.size() - page.dataOffset)
    dwgDamaged("2007 DWG data page lies outside its section");
  // Data pages carry one copy, at 251 data bytes per word.
  const std::uint64_t blocks = (alignUp8(page.compressedSize) + kDataK - 1) / kDataK;
  const std::uint64_t coded = blocks * kCodeWord;
  const FilePage& where = found->second;
  if (where.address > m_file.size() || coded > m_file.size() - where.address)
    throw OdError(eEndOfFile, "2007 DWG data page lies outside the file");
  std::vector<std::uint8_t> plain(static_cast<std::size_t>(blocks * kDataK));
  const std::uint8_t* raw = m_file.data() + where.address;
  if (section.encoding == 4) {
    dwgRsDeinterleave(raw, static_cast<std::size_t>(blocks), kDataK, plain.data());
  } else {
    // Words one after the other: the data of every word first, the parity bytes after them.
    std::memcpy(plain.data(), raw, plain.size());
  }
  std::uint8_t* target = out.data() + page.dataOffset;
  const auto size = static_cast<std::size_t>(page.uncompressedSize);
  // Decompression is capped at size, so it never writes past this page's range.
  if (page.compressedSize < page.uncompressedSize) {
    dwgDecompressR2007(plain.data(), static_cast<std::size_t>(page.compressedSize), target, size);
  } else {
    std::memcpy(target, plain.data(), size);
  }
}

// Only the first section with the name is read. Sections flagged encrypted as 1 are refused.
bool DwgR2007Container::section(const std::string& name, DwgSectionBytes& out, DwgWarnings& warnings) const {
  for (const Section& s : m_sections) {
    if (s.name != name) continue;
    if (s.encrypted == 1) throw OdError(eDwgObjectImproperlyRead, "2007 DWG section " + name + " is encrypted");
    // Zero-filled, so a page that fails leaves zeros in its range.
    out.assign(static_cast<std::size_t>(s.size), 0);
    // Each page fills its own part of the section from its own bytes of the file.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> parts;
    parts.reserve(s.pages.size());
    for (const Page& page : s.pages) {
      // For each page, the range of out it fills, clamped to the section's size.
      const std::uint64_t begin = std::min<std::uint64_t>(page.dataOffset, out.size());
      parts.emplace_back(begin, begin + std::min<std::uint64_t>(out.size() - begin, page.uncompressedSize));
    }
    const auto failed = dwgReadSectionPages(parts, m_threads, [&](std::size_t i) { readDataPage(s, s.pages[i], out); });
    for (const std::exception_ptr& e : failed) {
      if (!e) continue;
      // Exceptions other than OdError are not caught here and leave section().
      try {
        std::rethrow_exception(e);
      } catch (const OdError&) {
        // The drawing cannot do without its objects and their map; other sections may lose a page.
        if (name == "AcDb:AcDbObjects" || name == "AcDb:Handles") throw;
        warnings.warn("2007 DWG section " + name + ": a page could not be read");
      }
    }
    // True once the name matched, even if some pages failed.
    return true;
  }
  return false;
}

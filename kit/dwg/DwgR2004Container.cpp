/*
 * Opens a file in the R2004 layout. The constructor decrypts the fixed header at 0x80 and checks
 * its signature and CRC. It then reads two system pages: the page map (page number to file
 * address, kept in m_pageAddress) and the section map (named sections with their page lists, kept
 * in m_sections). section() later finds a section by name, allocates its whole size, and fills
 * each page's slice through dwgReadSectionPages; failures raised by those page reads are rethrown
 * afterwards. Checksum mismatches only add warnings, while impossible sizes, addresses or types
 * throw OdError.
 */
#include "kit/dwg/DwgR2004Container.h"
#include "kit/dwg/DwgBytes.h"

#include <algorithm>
#include <cstring>

#include "kit/base/OdError.h"
#include "kit/dwg/DwgR2004Compression.h"
#include "kit/dwg/DwgWarnings.h"

namespace {

constexpr std::uint32_t kPageMapType = 0x41630E3B;
constexpr std::uint32_t kSectionMapType = 0x4163003B;
constexpr std::uint32_t kDataPageType = 0x4163043B;
constexpr std::size_t kHeaderAt = 0x80;
constexpr std::size_t kHeaderSize = 0x6C;

std::uint32_t u32(const std::uint8_t* p) { return dwgLe32(p); }

[[noreturn]] void damaged(const std::string& what) { throw OdError(eDwgObjectImproperlyRead, OdString("DWG " + what)); }

}  // namespace

// XORs each byte with bits 16 to 23 of a linear congruential sequence seeded with 1. The key
// stream does not depend on the data, so the same call also encrypts.
void dwgDecryptR2004Header(const std::uint8_t* in, std::uint8_t* out, std::size_t size) {
  std::uint32_t seed = 1;
  for (std::size_t i = 0; i < size; ++i) {
    seed = seed * 0x343FDu + 0x269EC3u;
    out[i] = static_cast<std::uint8_t>(in[i] ^ static_cast<std::uint8_t>(seed >> 16));
  }
}

DwgR2004Container::DwgR2004Container(std::span<const std::uint8_t> file, DwgWarnings& warnings) : m_file(file) {
  // 0x100 bytes cover the header at 0x80 with its 0x6C bytes, and 0x100 is where page addresses
  // start.
  if (file.size() < 0x100) throw OdError(eEndOfFile, "DWG file header truncated");
  std::uint8_t h[kHeaderSize];
  dwgDecryptR2004Header(file.data() + kHeaderAt, h, kHeaderSize);
  if (std::memcmp(h, "AcFssFcAJMB", 12) != 0) throw OdError(eBadDwgHeader, "DWG file header cannot be decrypted");
  // The CRC is computed over the header with its own field at 0x68 set to zero.
  std::uint8_t zeroed[kHeaderSize];
  std::memcpy(zeroed, h, kHeaderSize);
  std::memset(zeroed + 0x68, 0, 4);
  if (dwgCrc32(zeroed, kHeaderSize) != u32(h + 0x68)) warnings.warn("DWG: file header CRC does not match");

  // Stored addresses are relative to 0x100, so it is added back here.
  const std::uint64_t pageMapAddress = dwgLe64(h + 0x54) + 0x100;
  const std::uint32_t sectionMapId = u32(h + 0x5C);
  readPageMap(readSystemPage(pageMapAddress, kPageMapType, "page map", warnings));
  const auto it = m_pageAddress.find(sectionMapId);
  if (it == m_pageAddress.end()) damaged("section map missing from the page map");
  readSectionMap(readSystemPage(it->second, kSectionMapType, "section map", warnings));
}

std::vector<std::uint8_t> DwgR2004Container::readSystemPage(std::uint64_t address, std::uint32_t type, const char* what,
                                                            DwgWarnings& warnings) const {
  // The checks subtract from the file size instead of adding to the address, so a huge address
  // cannot overflow. The 0x14 header holds type, size, compressed size, compression type and
  // checksum.
  if (address > m_file.size() || m_file.size() - address < 0x14)
    throw OdError(eEndOfFile, OdString(std::string("DWG ") + what + " outside the file"));
  const std::uint8_t* p = m_file.data() + address;
  if (u32(p) != type) damaged(std::string(what) + " has the wrong page type");
  const std::uint32_t size = u32(p + 4);
  const std::uint32_t compSize = u32(p + 8);
  const std::uint32_t compType = u32(p + 12);
  if (compSize > m_file.size() - address - 0x14)
    throw OdError(eEndOfFile, OdString(std::string("DWG ") + what + " runs past the end of the file"));
  if (size > kMaxSectionSize) damaged(std::string(what) + " size is impossible");
  std::uint8_t head[0x14];
  std::memcpy(head, p, 0x14);
  // The checksum covers the header with its checksum field zeroed, then the compressed bytes,
  // chained through dwgPageChecksum.
  std::memset(head + 0x10, 0, 4);
  const std::uint32_t sum = dwgPageChecksum(dwgPageChecksum(0, head, 0x14), p + 0x14, compSize);
  if (sum != u32(p + 0x10)) warnings.warn(std::string("DWG: ") + what + " checksum does not match");
  std::vector<std::uint8_t> out;
  // Type 2 decompresses into a buffer of the announced size and is trimmed to what the stream
  // produced. Any other type copies at most size raw bytes.
  if (compType == 2) {
    out.resize(size);
    const std::size_t n = dwgDecompressR2004(p + 0x14, compSize, out.data(), out.size());
    out.resize(n);
  } else {
    out.assign(p + 0x14, p + 0x14 + std::min(compSize, size));
  }
  return out;
}

void DwgR2004Container::readPageMap(const std::vector<std::uint8_t>& data) {
  std::uint64_t address = 0x100;
  std::size_t at = 0;
  // Pages lie back to back from 0x100, so each address is the running sum of earlier sizes. For
  // example, entries (1, 0x400) and (2, 0x80) put page 2 at 0x500. A negative number is a gap that
  // still advances the address, and a repeated number keeps its last address.
  while (at + 8 <= data.size()) {
    const std::int32_t number = static_cast<std::int32_t>(u32(data.data() + at));
    const std::uint32_t size = u32(data.data() + at + 4);
    at += 8;
    if (number >= 0)
      m_pageAddress[static_cast<std::uint32_t>(number)] = address;
    else
      at += 16;  // a gap: parent, left, right and a zero follow
    address += size;
    if (address > m_file.size() + (1ull << 32)) damaged("page map runs far past the end of the file");
  }
}

void DwgR2004Container::readSectionMap(const std::vector<std::uint8_t>& data) {
  // A 20-byte header with the count first; each section then takes 0x60 bytes plus 16 bytes per
  // page.
  if (data.size() < 20) damaged("section map is truncated");
  const std::uint32_t count = u32(data.data());
  std::size_t at = 20;
  // The count is checked against what the remaining bytes could hold before any loop runs, so a
  // corrupt count cannot drive a long loop.
  if (count > (data.size() - at) / 0x60) damaged("section map count is impossible");
  for (std::uint32_t i = 0; i < count; ++i) {
    if (data.size() - at < 0x60) damaged("section map is truncated");
    const std::uint8_t* p = data.data() + at;
    Section s;
    s.size = dwgLe64(p);
    const std::uint32_t pageCount = u32(p + 8);
    s.maxPageSize = u32(p + 12);
    s.compressed = u32(p + 20) == 2;
    s.encrypted = u32(p + 28);
    const char* name = reinterpret_cast<const char*>(p + 32);
    // strnlen caps the name at 64 bytes, so an unterminated name stays inside its entry.
    s.name.assign(name, strnlen(name, 64));
    at += 0x60;
    if (pageCount > (data.size() - at) / 16) damaged("section page count is impossible");
    for (std::uint32_t k = 0; k < pageCount; ++k) {
      const std::uint8_t* q = data.data() + at;
      // Each 16-byte page entry holds the page number first and the start offset within the
      // section at +8.
      s.pages.push_back(Page{u32(q), u32(q + 4), dwgLe64(q + 8)});
      at += 16;
    }
    m_sections.push_back(std::move(s));
  }
}

bool DwgR2004Container::section(const std::string& name, DwgSectionBytes& out, DwgWarnings& warnings) const {
  // The first section with this name is used; the method returns false when there is none.
  const auto it = std::find_if(m_sections.begin(), m_sections.end(), [&](const Section& s) { return s.name == name; });
  if (it == m_sections.end()) return false;
  const Section& s = *it;
  if (s.encrypted == 1) throw OdError(eUnsupportedFileFormat, "encrypted DWG sections are not supported");
  // Real sections decompress to a few times their file size; a claim far beyond that is damage.
  const std::uint64_t plausible = std::max<std::uint64_t>(std::uint64_t(m_file.size()) * 64, 32ull << 20);
  if (s.size > kMaxSectionSize || s.size > plausible) damaged("section " + name + " is impossibly large");
  if (s.maxPageSize == 0 || s.maxPageSize > (1u << 22)) damaged("section " + name + " page size is impossible");
  out.assign(static_cast<std::size_t>(s.size), 0);
  // Each page fills its own part of the section from its own bytes of the file.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> parts;
  parts.reserve(s.pages.size());
  for (const Page& pg : s.pages) {
    // Each slice starts at the page's start offset clamped to the section size and spans at most
    // maxPageSize bytes. For example, with section size 0x1000 and maxPageSize 0x7400, a page at 0
    // gets [0, 0x1000). A page past the end gets an empty slice.
    const std::uint64_t begin = std::min<std::uint64_t>(pg.startOffset, out.size());
    parts.emplace_back(begin, begin + std::min<std::uint64_t>(out.size() - begin, s.maxPageSize));
  }
  std::vector<char> badSums(s.pages.size(), 0);
  const auto failed = dwgReadSectionPages(parts, m_threads, [&](std::size_t i) {
    const Page& pg = s.pages[i];
    const auto a = m_pageAddress.find(pg.number);
    if (a == m_pageAddress.end()) damaged("section " + name + " names a page the page map lacks");
    const std::uint64_t address = a->second;
    if (address > m_file.size() || m_file.size() - address < 32)
      throw OdError(eEndOfFile, OdString("DWG section " + name + " page outside the file"));
    std::uint8_t head[32];
    // The 32-byte data page header is stored XORed word by word with a mask built from the low 32
    // bits of its own address. It is rebuilt here in little-endian order.
    const std::uint32_t mask = 0x4164536Bu ^ static_cast<std::uint32_t>(address);
    for (int w = 0; w < 8; ++w) {
      const std::uint32_t v = u32(m_file.data() + address + 4 * w) ^ mask;
      for (int b = 0; b < 4; ++b) head[4 * w + b] = static_cast<std::uint8_t>(v >> (8 * b));
    }
    if (u32(head) != kDataPageType) damaged("section " + name + " page has the wrong page type");
    const std::uint32_t compSize = u32(head + 8);
    if (compSize > m_file.size() - address - 32)
      throw OdError(eEndOfFile, OdString("DWG section " + name + " page runs past the end of the file"));
    const std::uint8_t* data = m_file.data() + address + 32;
    // Files keep the data checksum in the last word of the page header.
    if (dwgPageChecksum(0, data, compSize) != u32(head + 0x1C)) badSums[i] = 1;
    if (pg.startOffset >= out.size()) return;  // nothing of the section is there
    const std::size_t room = static_cast<std::size_t>(parts[i].second - parts[i].first);
    std::uint8_t* dst = out.data() + pg.startOffset;
    if (!s.compressed) {
      std::memcpy(dst, data, std::min<std::size_t>(room, compSize));
    } else if (room == s.maxPageSize) {
      // A whole page decompresses in place; what it leaves short reads as zeros.
      const std::size_t n = dwgDecompressR2004(data, compSize, dst, room);
      std::memset(dst + n, 0, room - n);
    } else {
      // A page decompresses to its full page size (the last one padded); the section keeps its part.
      std::vector<std::uint8_t> page(s.maxPageSize, 0);
      // Decompressing into a full-size scratch page gives the stream all its room, so a short
      // final slice does not trip the output-size check.
      dwgDecompressR2004(data, compSize, page.data(), page.size());
      std::memcpy(dst, page.data(), room);
    }
  });
  // The first recorded page failure, in page order, is rethrown; the others are dropped.
  for (const std::exception_ptr& e : failed)
    if (e) std::rethrow_exception(e);
  const bool badSum = std::find(badSums.begin(), badSums.end(), 1) != badSums.end();
  if (badSum) warnings.warn("DWG: section " + name + " has pages that fail their checksum");
  return true;
}

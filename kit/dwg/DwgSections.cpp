#include "kit/dwg/DwgSections.h"
#include "kit/dwg/DwgBytes.h"

#include <algorithm>
#include <cstring>

#include "kit/base/OdError.h"
#include "kit/base/OdParallel.h"
#include "kit/db/OdDbHandleTable.h"
#include "kit/dwg/DwgCrc.h"
#include "kit/dwg/DwgWarnings.h"

DwgSectionData dwgFramedSection(std::span<const std::uint8_t> file, std::uint32_t seeker,
                                const std::uint8_t (&sentinel)[16], const std::uint8_t (&endSentinel)[16],
                                const char* name, DwgWarnings& warnings) {
  const std::uint64_t start = seeker;
  if (start + 20 > file.size())
    throw OdError(eEndOfFile, OdString(std::string("DWG ") + name + " section outside the file"));
  if (std::memcmp(file.data() + start, sentinel, 16) != 0)
    warnings.warn(std::string("DWG: ") + name + " section sentinel does not match");
  const std::uint8_t* p = file.data() + start + 16;
  const std::uint64_t size = dwgLe32(p);
  if (start + 20 + size > file.size())
    throw OdError(eEndOfFile, OdString(std::string("DWG ") + name + " section runs past the end of the file"));
  DwgSectionData d;
  d.data = p + 4;
  d.size = static_cast<std::size_t>(size);
  const std::uint64_t crcAt = start + 20 + size;
  if (crcAt + 2 <= file.size()) {
    const std::uint16_t stored = static_cast<std::uint16_t>(file[crcAt] | (file[crcAt + 1] << 8));
    if (dwgCrc8(kDwgCrcSeed, p, static_cast<std::size_t>(size) + 4) != stored)
      warnings.warn(std::string("DWG: ") + name + " section CRC does not match");
    if (crcAt + 18 > file.size() || std::memcmp(file.data() + crcAt + 2, endSentinel, 16) != 0)
      warnings.warn(std::string("DWG: ") + name + " section end sentinel does not match");
  } else {
    warnings.warn(std::string("DWG: ") + name + " section CRC missing");
  }
  return d;
}

DwgSectionData dwgPagedSection(const std::vector<std::uint8_t>& section, const DwgFileHeader& header,
                               const std::uint8_t (&sentinel)[16], const char* name, DwgWarnings& warnings) {
  const bool wideSize =
      dwgIsR2018Plus(header.version) || (dwgIsR2010Plus(header.version) && header.maintenanceVersion > 3);
  const std::size_t head = wideSize ? 24 : 20;
  if (section.size() < head) throw OdError(eEndOfFile, OdString(std::string("DWG ") + name + " section truncated"));
  if (std::memcmp(section.data(), sentinel, 16) != 0)
    warnings.warn(std::string("DWG: ") + name + " section sentinel does not match");
  const std::uint8_t* p = section.data() + 16;
  const std::uint64_t size = dwgLe32(p);
  if (size > section.size() - head)
    throw OdError(eEndOfFile, OdString(std::string("DWG ") + name + " section runs past its pages"));
  DwgSectionData d;
  d.data = section.data() + head;
  d.size = static_cast<std::size_t>(size);
  return d;
}

std::uint64_t DwgObjectMap::offsetOf(std::uint64_t handle) const {
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i] == handle) return offsets[i];
  throw OdError(eKeyNotFound, "handle not in the object map");
}

namespace {

// One page of the object map and what reading it gave.
struct ObjectMapPage {
  std::uint64_t pos = 0;
  std::uint32_t size = 0;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> entries;  // handle, offset
  std::uint64_t maxHandle = 0;
  bool crcMismatch = false, damaged = false, dropped = false;
};

// The map's modular chars are read straight from its bytes (a page is byte-aligned): through a
// bit reader they cost more than the rest of the open's container. False when the number runs
// past end or past the bytes a 64-bit value can take.
bool mapModular(const std::uint8_t*& p, const std::uint8_t* end, std::uint64_t& value) {
  std::uint64_t v = 0;
  for (unsigned shift = 0; p < end; shift += 7) {
    const std::uint8_t b = *p++;
    if (shift < 64) v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) {
      value = v;
      return true;
    }
    if (shift > 63) return false;
  }
  return false;
}

// The signed form: the last byte carries the sign in its 0x40 bit.
bool mapSignedModular(const std::uint8_t*& p, const std::uint8_t* end, std::int64_t& value) {
  std::uint64_t v = 0;
  for (unsigned shift = 0; p < end; shift += 7) {
    const std::uint8_t b = *p++;
    if (!(b & 0x80)) {
      if (shift < 64) v |= static_cast<std::uint64_t>(b & 0x3F) << shift;
      const std::int64_t s = static_cast<std::int64_t>(v & 0x7FFFFFFFFFFFFFFFull);
      value = (b & 0x40) ? -s : s;
      return true;
    }
    if (shift < 64) v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
    if (shift > 63) return false;
  }
  return false;
}

void readObjectMapPage(std::span<const std::uint8_t> file, std::uint64_t objectBufferSize, ObjectMapPage& page) {
  const std::uint64_t pos = page.pos;
  const std::uint32_t pageSize = page.size;
  const std::uint16_t stored = static_cast<std::uint16_t>((file[pos + pageSize] << 8) | file[pos + pageSize + 1]);
  page.crcMismatch = dwgCrc8(kDwgCrcSeed, file.data() + pos, pageSize) != stored;
  const std::uint8_t* p = file.data() + pos + 2;
  const std::uint8_t* const end = file.data() + pos + pageSize;
  // Each page starts its running handle and offset from zero again.
  std::uint64_t handle = 0;
  std::int64_t offset = 0;
  page.entries.reserve(pageSize / 2);
  while (end - p >= 2) {
    std::uint64_t dh;
    std::int64_t dl;
    // A damaged page can hold deltas that overflow the running offset.
    if (!mapModular(p, end, dh) || !mapSignedModular(p, end, dl) || __builtin_add_overflow(offset, dl, &offset)) {
      page.damaged = true;
      return;
    }
    handle += dh;
    if (offset < 0 || static_cast<std::uint64_t>(offset) >= objectBufferSize) {
      page.dropped = true;
      continue;
    }
    page.entries.emplace_back(handle, static_cast<std::uint64_t>(offset));
    page.maxHandle = std::max(page.maxHandle, handle);
  }
}

}  // namespace

DwgObjectMap dwgReadObjectMap(std::span<const std::uint8_t> file, const DwgSectionLocator& locator,
                              std::uint64_t objectBufferSize, DwgWarnings& warnings, unsigned threads) {
  std::uint64_t pos = locator.seeker;
  std::uint64_t end = static_cast<std::uint64_t>(locator.seeker) + locator.size;
  if (end > file.size()) end = file.size();
  if (pos + 2 > end) throw OdError(eEndOfFile, "DWG object map outside the file");
  // Pages are found by their sizes alone, and each starts from zero, so they are read on all
  // cores and put together in file order.
  std::vector<ObjectMapPage> pages;
  bool runsPast = false;
  while (pos + 2 <= end) {
    const std::uint32_t pageSize = (static_cast<std::uint32_t>(file[pos]) << 8) | file[pos + 1];
    if (pageSize <= 2) break;  // the closing page holds only its CRC
    if (pos + pageSize + 2 > file.size()) {
      runsPast = true;
      break;
    }
    pages.push_back(ObjectMapPage{pos, pageSize, {}, 0, false, false, false});
    pos += pageSize + 2;
  }
  // A few pages are read faster than threads start.
  constexpr std::size_t kPagesPerThread = 8;
  odParallelFor(pages.size(), pages.size() < 2 * kPagesPerThread ? 1 : threads,
                [&](std::size_t i) { readObjectMapPage(file, objectBufferSize, pages[i]); });

  DwgObjectMap map;
  std::size_t total = 0;
  std::uint64_t maxHandle = 0;
  for (const ObjectMapPage& page : pages) {
    total += page.entries.size();
    maxHandle = std::max(maxHandle, page.maxHandle);
  }
  map.order.reserve(total);
  map.offsets.reserve(total);
  // A handle named again keeps its first place and takes its last offset. Whether a handle was
  // named before is one bit per handle when handles lie close enough (they do in files writers
  // make); a hash by handle would miss the cache on every entry of a big map. Spread handles
  // (damaged or crafted files) take the hash, which costs memory by entries, not by handles.
  constexpr std::uint32_t kNone = ~std::uint32_t(0);
  struct HandleAt {
    const std::vector<std::uint64_t>* order;
    std::uint64_t operator()(std::uint32_t i) const { return (*order)[i]; }
  };
  OdDbHandleTable<std::uint32_t, kNone, HandleAt> indexOf{HandleAt{&map.order}};
  const bool bitmap = maxHandle / 64 < total + 4096;
  std::vector<std::uint64_t> named;
  if (bitmap)
    named.assign(static_cast<std::size_t>(maxHandle / 64) + 1, 0);
  else
    indexOf.reserve(total);
  // Entries for handles named before, in map order; rare, so resolved after.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> again;
  bool dropped = false;
  for (ObjectMapPage& page : pages) {
    if (page.crcMismatch) warnings.warn("DWG: object map page CRC does not match");
    for (const auto& [h, at] : page.entries) {
      bool before;
      if (bitmap) {
        std::uint64_t& word = named[static_cast<std::size_t>(h / 64)];
        const std::uint64_t bit = std::uint64_t(1) << (h % 64);
        before = (word & bit) != 0;
        word |= bit;
      } else {
        before = indexOf.insert(h, static_cast<std::uint32_t>(map.order.size())) != kNone;
      }
      if (before) {
        again.emplace_back(h, at);
        continue;
      }
      map.order.push_back(h);
      map.offsets.push_back(at);
    }
    if (page.damaged) warnings.warn("DWG: object map page damaged; its last entries were skipped");
    dropped = dropped || page.dropped;
    std::vector<std::pair<std::uint64_t, std::uint64_t>>().swap(page.entries);
  }
  if (!again.empty() && !bitmap) {
    for (const auto& [h, at] : again) map.offsets[indexOf.find(h)] = at;
  } else if (!again.empty()) {
    // Few handles are named again: one pass over the map finds them, the last entry of each wins.
    std::fill(named.begin(), named.end(), 0);
    for (const auto& entry : again)
      named[static_cast<std::size_t>(entry.first / 64)] |= std::uint64_t(1) << (entry.first % 64);
    std::stable_sort(again.begin(), again.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < map.order.size(); ++i) {
      const std::uint64_t h = map.order[i];
      if (!(named[static_cast<std::size_t>(h / 64)] & (std::uint64_t(1) << (h % 64)))) continue;
      const auto last = std::upper_bound(again.begin(), again.end(), h,
                                         [](std::uint64_t key, const auto& entry) { return key < entry.first; });
      map.offsets[i] = std::prev(last)->second;
    }
  }
  if (runsPast) throw OdError(eEndOfFile, "DWG object map page runs past the end of the file");
  if (dropped) warnings.warn("DWG: object map entries outside the object data were ignored");
  return map;
}

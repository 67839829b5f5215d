#include "kit/dwg/DwgSections.h"
#include "kit/dwg/DwgBytes.h"

#include <cstring>

#include "kit/base/OdError.h"
#include "kit/base/OdParallel.h"
#include "kit/db/OdDbHandleTable.h"
#include "kit/dwg/DwgBitReader.h"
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
  bool crcMismatch = false, damaged = false, dropped = false;
};

void readObjectMapPage(std::span<const std::uint8_t> file, std::uint64_t objectBufferSize, ObjectMapPage& page) {
  const std::uint64_t pos = page.pos;
  const std::uint32_t pageSize = page.size;
  const std::uint16_t stored = static_cast<std::uint16_t>((file[pos + pageSize] << 8) | file[pos + pageSize + 1]);
  page.crcMismatch = dwgCrc8(kDwgCrcSeed, file.data() + pos, pageSize) != stored;
  DwgBitReader r(file.data(), file.size(), (pos + 2) * 8, (pos + pageSize) * 8, DwgVersion::kR2000);
  // Each page starts its running handle and offset from zero again.
  std::uint64_t handle = 0;
  std::int64_t offset = 0;
  page.entries.reserve(pageSize / 2);
  try {
    while (r.bitsLeft() >= 16) {
      const std::uint64_t dh = r.MCu();
      const std::int64_t dl = r.MCs();
      handle += dh;
      // A damaged page can hold deltas that overflow the running offset.
      if (__builtin_add_overflow(offset, dl, &offset)) throw OdError(eDwgObjectImproperlyRead, "offset overflow");
      if (offset < 0 || static_cast<std::uint64_t>(offset) >= objectBufferSize) {
        page.dropped = true;
        continue;
      }
      page.entries.emplace_back(handle, static_cast<std::uint64_t>(offset));
    }
  } catch (const OdError&) {
    page.damaged = true;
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
    pages.push_back(ObjectMapPage{pos, pageSize, {}, false, false, false});
    pos += pageSize + 2;
  }
  // A few pages are read faster than threads start.
  constexpr std::size_t kPagesPerThread = 8;
  odParallelFor(pages.size(), pages.size() < 2 * kPagesPerThread ? 1 : threads,
                [&](std::size_t i) { readObjectMapPage(file, objectBufferSize, pages[i]); });

  DwgObjectMap map;
  std::size_t total = 0;
  for (const ObjectMapPage& page : pages) total += page.entries.size();
  map.order.reserve(total);
  map.offsets.reserve(total);
  // Handles normally rise through the map, so a handle above every one before is new without a
  // lookup; the index by handle is made only when a map goes back.
  std::uint64_t highest = 0;
  constexpr std::uint32_t kNone = ~std::uint32_t(0);
  struct HandleAt {
    const std::vector<std::uint64_t>* order;
    std::uint64_t operator()(std::uint32_t i) const { return (*order)[i]; }
  };
  OdDbHandleTable<std::uint32_t, kNone, HandleAt> indexOf{HandleAt{&map.order}};
  bool indexed = false;
  auto append = [&](std::uint64_t h, std::uint64_t at) {
    map.order.push_back(h);
    map.offsets.push_back(at);
    if (indexed) indexOf.insert(h, std::uint32_t(map.order.size() - 1));
  };
  bool dropped = false;
  for (ObjectMapPage& page : pages) {
    if (page.crcMismatch) warnings.warn("DWG: object map page CRC does not match");
    for (const auto& [h, at] : page.entries) {
      if (map.order.empty() || h > highest) {
        highest = h;
        append(h, at);
        continue;
      }
      if (!indexed) {
        indexed = true;
        indexOf.reserve(total);
        for (std::size_t i = 0; i < map.order.size(); ++i) indexOf.insert(map.order[i], std::uint32_t(i));
      }
      // A later entry for a handle already named moves it; it keeps its place in the order.
      if (const std::uint32_t i = indexOf.find(h); i != kNone)
        map.offsets[i] = at;
      else
        append(h, at);
    }
    if (page.damaged) warnings.warn("DWG: object map page damaged; its last entries were skipped");
    dropped = dropped || page.dropped;
    std::vector<std::pair<std::uint64_t, std::uint64_t>>().swap(page.entries);
  }
  if (runsPast) throw OdError(eEndOfFile, "DWG object map page runs past the end of the file");
  if (dropped) warnings.warn("DWG: object map entries outside the object data were ignored");
  return map;
}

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

DwgSectionData dwgPagedSection(std::span<const std::uint8_t> section, const DwgFileHeader& header,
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

}  // namespace

struct DwgObjectMapReader::Page {
  std::uint64_t pos = 0;
  std::uint32_t size = 0;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> entries;  // handle, offset
  std::uint64_t maxHandle = 0;
  bool crcMismatch = false, damaged = false, dropped = false;
};

struct DwgObjectMapReader::Index {
  static constexpr std::uint32_t kNone = ~std::uint32_t(0);
  struct HandleAt {
    const std::vector<std::uint64_t>* order;
    std::uint64_t operator()(std::uint32_t i) const { return (*order)[i]; }
  };
  explicit Index(const std::vector<std::uint64_t>& order) : table(HandleAt{&order}) {}
  OdDbHandleTable<std::uint32_t, kNone, HandleAt> table;
};

namespace {
enum : int { kUnread, kReading, kRead };
}  // namespace

DwgObjectMapReader::DwgObjectMapReader(std::span<const std::uint8_t> file, const DwgSectionLocator& locator,
                                       std::uint64_t objectBufferSize)
    : m_file(file), m_objectBufferSize(objectBufferSize) {
  std::uint64_t pos = locator.seeker;
  std::uint64_t end = static_cast<std::uint64_t>(locator.seeker) + locator.size;
  if (end > file.size()) end = file.size();
  if (pos + 2 > end) {
    m_outside = true;
    return;
  }
  // Pages are found by their sizes alone, and each starts from zero, so they are read on all
  // cores and put together in file order.
  std::uint64_t entriesAtMost = 0;
  while (pos + 2 <= end) {
    const std::uint32_t pageSize = (static_cast<std::uint32_t>(file[pos]) << 8) | file[pos + 1];
    if (pageSize <= 2) break;  // the closing page holds only its CRC
    if (pos + pageSize + 2 > file.size()) {
      m_runsPast = true;
      break;
    }
    m_pages.push_back(Page{pos, pageSize, {}, 0, false, false, false});
    entriesAtMost += pageSize / 2;
    pos += pageSize + 2;
  }
  m_state = std::make_unique<std::atomic<int>[]>(m_pages.size());
  for (std::size_t i = 0; i < m_pages.size(); ++i) m_state[i].store(kUnread, std::memory_order_relaxed);
  // A handle named again keeps its first place and takes its last offset. Whether a handle was
  // named before is one bit per handle while handles lie close enough (they do in files writers
  // make): a hash by handle would miss the cache on every entry of a big map. Handles spread
  // further (damaged or crafted files) go to the hash, whose memory grows with the entries.
  m_bitLimit = 64 * (entriesAtMost + 4096);
  // Room for every entry the pages can hold (two bytes at least each): the map does not move while
  // it grows, and what is not filled is never touched.
  m_map.order.reserve(static_cast<std::size_t>(entriesAtMost));
  m_map.offsets.reserve(static_cast<std::size_t>(entriesAtMost));
}

DwgObjectMapReader::~DwgObjectMapReader() = default;

std::size_t DwgObjectMapReader::tasks() const { return m_pages.size() + 1; }

bool DwgObjectMapReader::worthThreads() const {
  constexpr std::size_t kPagesPerThread = 8;
  return m_pages.size() >= 2 * kPagesPerThread;
}

void DwgObjectMapReader::run(std::size_t task) {
  if (task == 0) {
    joinPages();
    return;
  }
  int unread = kUnread;
  if (!m_state[task - 1].compare_exchange_strong(unread, kReading, std::memory_order_acquire)) return;
  // Marked read even when reading fails, so that the join never waits for it.
  struct Done {
    std::atomic<int>& state;
    ~Done() {
      state.store(kRead, std::memory_order_release);
      state.notify_all();
    }
  } done{m_state[task - 1]};
  readPage(task - 1);
}

void DwgObjectMapReader::readPage(std::size_t index) {
  Page& page = m_pages[index];
  const std::uint64_t pos = page.pos;
  const std::uint32_t pageSize = page.size;
  const std::uint16_t stored = static_cast<std::uint16_t>((m_file[pos + pageSize] << 8) | m_file[pos + pageSize + 1]);
  page.crcMismatch = dwgCrc8(kDwgCrcSeed, m_file.data() + pos, pageSize) != stored;
  const std::uint8_t* p = m_file.data() + pos + 2;
  const std::uint8_t* const end = m_file.data() + pos + pageSize;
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
    if (offset < 0 || static_cast<std::uint64_t>(offset) >= m_objectBufferSize) {
      page.dropped = true;
      continue;
    }
    page.entries.emplace_back(handle, static_cast<std::uint64_t>(offset));
    page.maxHandle = std::max(page.maxHandle, handle);
  }
}

void DwgObjectMapReader::joinPages() {
  for (std::size_t i = 0; i < m_pages.size(); ++i) {
    int state = kUnread;
    if (m_state[i].compare_exchange_strong(state, kReading, std::memory_order_acquire)) {
      readPage(i);
      m_state[i].store(kRead, std::memory_order_relaxed);
    } else {
      while ((state = m_state[i].load(std::memory_order_acquire)) != kRead) m_state[i].wait(state);
    }
    const Page& page = m_pages[i];
    if (!m_index && page.maxHandle < m_bitLimit) {
      // The page's handles all fit the bits: one check for the page, none per entry.
      const std::size_t words = static_cast<std::size_t>(page.maxHandle / 64) + 1;
      if (words > m_named.size())
        m_named.resize(std::max(words, std::min<std::size_t>(2 * m_named.size(), m_bitLimit / 64)));
      std::uint64_t* const named = m_named.data();
      for (const auto& [h, at] : page.entries) {
        std::uint64_t& word = named[h / 64];
        const std::uint64_t bit = std::uint64_t(1) << (h % 64);
        if (word & bit) {
          // Rare: resolved once the map is whole.
          m_again.emplace_back(h, at);
          continue;
        }
        word |= bit;
        m_map.order.push_back(h);
        m_map.offsets.push_back(at);
      }
    } else {
      if (!m_index) switchToHash();
      for (const auto& [h, at] : page.entries) {
        if (m_index->table.insert(h, static_cast<std::uint32_t>(m_map.order.size())) != Index::kNone) {
          m_again.emplace_back(h, at);
          continue;
        }
        m_map.order.push_back(h);
        m_map.offsets.push_back(at);
      }
    }
    std::vector<std::pair<std::uint64_t, std::uint64_t>>().swap(m_pages[i].entries);
  }
}

void DwgObjectMapReader::switchToHash() {
  std::vector<std::uint64_t>().swap(m_named);
  m_index = std::make_unique<Index>(m_map.order);
  m_index->table.reserve(m_map.order.size() + 1024);
  for (std::size_t i = 0; i < m_map.order.size(); ++i)
    m_index->table.insert(m_map.order[i], static_cast<std::uint32_t>(i));
}

DwgObjectMap DwgObjectMapReader::finish(DwgWarnings& warnings) {
  if (m_outside) throw OdError(eEndOfFile, "DWG object map outside the file");
  bool dropped = false;
  for (const Page& page : m_pages) {
    if (page.crcMismatch) warnings.warn("DWG: object map page CRC does not match");
    if (page.damaged) warnings.warn("DWG: object map page damaged; its last entries were skipped");
    dropped = dropped || page.dropped;
  }
  if (m_runsPast) throw OdError(eEndOfFile, "DWG object map page runs past the end of the file");
  if (dropped) warnings.warn("DWG: object map entries outside the object data were ignored");
  if (!m_again.empty() && m_index) {
    for (const auto& [h, at] : m_again) m_map.offsets[m_index->table.find(h)] = at;
  } else if (!m_again.empty()) {
    // Few handles are named again: one pass over the map finds them, the last entry of each wins.
    std::fill(m_named.begin(), m_named.end(), 0);
    for (const auto& entry : m_again)
      m_named[static_cast<std::size_t>(entry.first / 64)] |= std::uint64_t(1) << (entry.first % 64);
    std::stable_sort(m_again.begin(), m_again.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < m_map.order.size(); ++i) {
      const std::uint64_t h = m_map.order[i];
      if (!(m_named[static_cast<std::size_t>(h / 64)] & (std::uint64_t(1) << (h % 64)))) continue;
      const auto last = std::upper_bound(m_again.begin(), m_again.end(), h,
                                         [](std::uint64_t key, const auto& entry) { return key < entry.first; });
      m_map.offsets[i] = std::prev(last)->second;
    }
  }
  m_index.reset();
  std::vector<std::uint64_t>().swap(m_named);
  std::vector<std::pair<std::uint64_t, std::uint64_t>>().swap(m_again);
  return std::move(m_map);
}

DwgObjectMap dwgReadObjectMap(std::span<const std::uint8_t> file, const DwgSectionLocator& locator,
                              std::uint64_t objectBufferSize, DwgWarnings& warnings, unsigned threads) {
  DwgObjectMapReader reader(file, locator, objectBufferSize);
  odParallelFor(reader.tasks(), reader.worthThreads() ? threads : 1, [&](std::size_t task) { reader.run(task); });
  return reader.finish(warnings);
}

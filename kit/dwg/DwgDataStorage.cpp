#include "kit/dwg/DwgDataStorage.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// A segment's head: signature, six-byte name, index, flags, size, revision and alignments.
constexpr std::size_t kSegmentHead = 48;
// A record's size with this value is a reference to the pages of a large record.
constexpr std::uint32_t kBlobReference = 0xbb106bb1;
// More than any real model (as the other forms of the model are bounded).
constexpr std::uint64_t kMaxModel = 256u << 20;

// Little-endian values at checked offsets of the section.
class StoreBytes {
public:
  StoreBytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  std::size_t size() const { return m_size; }
  bool has(std::uint64_t at, std::uint64_t n) const { return at <= m_size && n <= m_size - at; }
  bool u32(std::uint64_t at, std::uint32_t& v) const { return raw(at, &v, 4); }
  bool u64(std::uint64_t at, std::uint64_t& v) const { return raw(at, &v, 8); }
  std::string_view view(std::uint64_t at, std::uint64_t n) const {
    return has(at, n) ? std::string_view(reinterpret_cast<const char*>(m_data) + at, std::size_t(n)) : std::string_view();
  }

private:
  bool raw(std::uint64_t at, void* v, std::size_t n) const {
    if (!has(at, n)) return false;
    std::memcpy(v, m_data + at, n);
    return true;
  }
  const std::uint8_t* m_data;
  std::size_t m_size;
};

struct Segment {
  std::uint64_t offset = 0;
  std::uint32_t size = 0;
};

bool isModel(std::string_view bytes) {
  return bytes.substr(0, 15) == "ACIS BinaryFile" || bytes.substr(0, 15) == "ASM BinaryFile4";
}

}  // namespace

bool DwgDataStorage::read(const std::uint8_t* data, std::size_t size) {
  const StoreBytes b(data, size);
  // File head: signature, head size, two words, version, revision, then the segment index's
  // offset, a word and its entry count, the schema and data indexes' segment numbers.
  std::uint32_t indexOffset = 0, indexCount = 0, dataIndex = 0;
  if (!b.u32(24, indexOffset) || !b.u32(32, indexCount) || !b.u32(40, dataIndex)) return false;
  if (!b.has(std::uint64_t(indexOffset) + kSegmentHead, std::uint64_t(indexCount) * 12)) return false;
  std::vector<Segment> segments(indexCount);
  for (std::uint32_t i = 0; i < indexCount; ++i) {
    const std::uint64_t at = std::uint64_t(indexOffset) + kSegmentHead + std::uint64_t(i) * 12;
    b.u64(at, segments[i].offset);
    b.u32(at + 8, segments[i].size);
  }
  auto segmentOf = [&](std::uint32_t index, Segment& s) {
    if (index >= segments.size() || !b.has(segments[index].offset, segments[index].size) ||
        segments[index].size < kSegmentHead)
      return false;
    s = segments[index];
    return true;
  };
  Segment di;
  std::uint32_t entries = 0;
  if (!segmentOf(dataIndex, di) || !b.u32(di.offset + kSegmentHead, entries)) return false;
  if (!b.has(di.offset + kSegmentHead + 8, std::uint64_t(entries) * 12)) return false;
  // The data index: per record its data segment and the offset of its head there.
  struct Entry {
    std::uint32_t segment, offset;
  };
  std::vector<Entry> index;
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::uint64_t at = di.offset + kSegmentHead + 8 + std::uint64_t(i) * 12;
    Entry e{};
    b.u32(at, e.segment);
    b.u32(at + 4, e.offset);
    if (e.segment != 0) index.push_back(e);  // 0: a stub
  }
  std::sort(index.begin(), index.end(),
            [](const Entry& x, const Entry& y) { return std::tie(x.segment, x.offset) < std::tie(y.segment, y.offset); });
  bool whole = true;
  for (std::size_t first = 0; first < index.size();) {
    std::size_t last = first;
    while (last < index.size() && index[last].segment == index[first].segment) ++last;
    Segment s;
    if (!segmentOf(index[first].segment, s)) {
      whole = false;
      first = last;
      continue;
    }
    const std::uint64_t end = s.offset + s.size;
    // The record heads (size, a word, handle, offset from the data's start) at their offsets
    // after the segment's head, then the data.
    struct Head {
      std::uint64_t handle = 0;
      std::uint32_t offset = 0;
    };
    std::vector<Head> heads;
    // The data starts where the segment's head says (in units of 16 bytes), else after the heads.
    std::uint32_t align = 0;
    b.u32(s.offset + 36, align);
    std::uint64_t dataStart = align ? s.offset + (std::uint64_t(align) << 4) : 0;
    for (std::size_t i = first; i < last; ++i) {
      const std::uint64_t at = s.offset + kSegmentHead + index[i].offset;
      Head h;
      if (at + 20 > end || !b.u64(at + 8, h.handle) || !b.u32(at + 16, h.offset)) {
        whole = false;
        continue;
      }
      heads.push_back(h);
      if (!align) dataStart = std::max(dataStart, at + 20);
    }
    for (const Head& h : heads) {
      const std::uint64_t at = dataStart + h.offset;
      std::uint32_t bytes = 0;
      if (at + 4 > end || !b.u32(at, bytes)) {
        whole = false;
        continue;
      }
      std::string model;
      if (bytes == kBlobReference) {
        // Pages in segments of their own: total size, page count, record size, page sizes,
        // two words, then each page's segment and size.
        std::uint64_t total = 0;
        std::uint32_t pages = 0;
        if (!b.u64(at + 4, total) || !b.u32(at + 12, pages) || total > kMaxModel || !b.has(at + 36, std::uint64_t(pages) * 8)) {
          whole = false;
          continue;
        }
        for (std::uint32_t p = 0; p < pages && model.size() < total; ++p) {
          std::uint32_t pageSegment = 0;
          std::uint64_t pageBytes = 0;
          Segment ps;
          b.u32(at + 36 + std::uint64_t(p) * 8, pageSegment);
          // A page: its head, the total, its start, index and count, and its data's size.
          if (!segmentOf(pageSegment, ps) || !b.u64(ps.offset + kSegmentHead + 24, pageBytes) ||
              kSegmentHead + 32 + pageBytes > ps.size) {
            whole = false;
            break;
          }
          model.append(b.view(ps.offset + kSegmentHead + 32, std::min<std::uint64_t>(pageBytes, total - model.size())));
        }
      } else {
        if (at + 4 + bytes > end || bytes > kMaxModel) {
          whole = false;
          continue;
        }
        model.assign(b.view(at + 4, bytes));
      }
      if (isModel(model)) m_models[h.handle] = std::move(model);
    }
    first = last;
  }
  return whole;
}

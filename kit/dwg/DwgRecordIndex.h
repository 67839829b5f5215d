#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/db/OdDbHandleTable.h"
#include "kit/db/OdDbHugePageAllocator.h"
#include "kit/dwg/DwgObjectLinks.h"

// The builder's records found by handle, for the handles of an object map. How handles spread
// decides the form: a slot per handle value when they are dense; a bitmap of the map's handles
// with a slot per handle named when they spread up to a few dozen times their count (random
// handles of big drawings do); a hash table otherwise. The first two find a record without
// probing or reading records.
class DwgRecordIndex {
public:
  static constexpr std::uint32_t kNone = ~std::uint32_t(0);
  using Records = std::vector<DwgObjectLinks, OdDbHugePageAllocator<DwgObjectLinks>>;

  // The hash table reads handles back from the records.
  explicit DwgRecordIndex(const Records& records) : m_hashed(HandleOfRecord{&records}) {}
  DwgRecordIndex(const DwgRecordIndex&) = delete;
  DwgRecordIndex& operator=(const DwgRecordIndex&) = delete;

  // Picks the form for the handles the map names; `expected` bounds the records it will hold.
  void prepare(const std::vector<std::uint64_t>& handles, std::size_t expected);

  std::uint32_t find(std::uint64_t h) const {
    if (!m_slots.empty()) {
      if (m_lines.empty()) return h < m_slots.size() ? m_slots[h] : kNone;
      if (h / kPerLine >= m_lines.size()) return kNone;
      const Line& l = m_lines[h / kPerLine];
      const unsigned word = unsigned(h % kPerLine) / 64, bit = unsigned(h % 64);
      return (l.bits[word] >> bit) & 1 ? m_slots[rank(l, word, bit)] : kNone;
    }
    return m_hashed.find(h);
  }

  // Files record i under h (one of the prepared handles) unless a record has it; true when filed.
  // Record i need not be in place yet: only records filed before are read.
  bool add(std::uint64_t h, std::uint32_t i);

private:
  // 384 handles in one cache line: the count of handles before the line and before each word,
  // so a lookup reads one line and counts one word.
  static constexpr unsigned kWords = 6, kPerLine = 64 * kWords;
  struct alignas(64) Line {
    std::uint32_t before = 0;
    std::uint16_t within[kWords] = {};
    std::uint64_t bits[kWords] = {};
  };
  static_assert(sizeof(Line) == 64);
  static std::size_t rank(const Line& l, unsigned word, unsigned bit) {
    return std::size_t(l.before) + l.within[word] +
           unsigned(__builtin_popcountll(l.bits[word] & ((std::uint64_t(1) << bit) - 1)));
  }
  struct HandleOfRecord {
    const Records* records = nullptr;
    std::uint64_t operator()(std::uint32_t i) const { return (*records)[i].handle; }
  };

  template <class T>
  using BigArray = std::vector<T, OdDbHugePageAllocator<T>>;
  BigArray<std::uint32_t> m_slots;  // by handle, or by rank when there are lines
  std::vector<Line> m_lines;        // the heap keeps their alignment
  OdDbHandleTable<std::uint32_t, kNone, HandleOfRecord> m_hashed;
};

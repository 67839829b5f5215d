#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/db/OdDbHandleTable.h"
#include "kit/db/OdDbHugePageAllocator.h"
#include "kit/dwg/DwgObjectLinks.h"

// The builder's records found by handle, for the handles of an object map; records are numbered
// in the order they are filed. How handles spread decides the form: a slot per handle value when
// they are dense; a bitmap of the map's handles when they spread up to a few dozen times their
// count (random handles of big drawings do), where a handle's rank among them is its record's
// number when the map lists them rising (else a slot per rank holds it); a hash table otherwise.
// All but the last find a record without probing or reading records.
class DwgRecordIndex {
public:
  static constexpr std::uint32_t kNone = ~std::uint32_t(0);
  using Records = std::vector<DwgObjectLinks, OdDbHugePageAllocator<DwgObjectLinks>>;

  // The hash table reads handles back from the records.
  explicit DwgRecordIndex(const Records& records) : m_hashed(HandleOfRecord{&records}) {}
  DwgRecordIndex(const DwgRecordIndex&) = delete;
  DwgRecordIndex& operator=(const DwgRecordIndex&) = delete;

  // Picks the form for the handles the map names, in its order; `expected` bounds the records it
  // will hold.
  void prepare(const std::vector<std::uint64_t>& handles, std::size_t expected);

  std::uint32_t find(std::uint64_t h) const {
    switch (m_form) {
      case Form::kDense: return h < m_slots.size() ? m_slots[h] : kNone;
      case Form::kRanked:
      case Form::kRankedInOrder: {
        if (h / kPerLine >= m_lines.size()) return kNone;
        const Line& l = m_lines[h / kPerLine];
        const unsigned word = unsigned(h % kPerLine) / 64, bit = unsigned(h % 64);
        if (!((l.bits[word] >> bit) & 1)) return kNone;
        const std::size_t r = rank(l, word, bit);
        return m_form == Form::kRanked ? m_slots[r] : numberOfRank(r);
      }
      case Form::kHashed: break;
    }
    return m_hashed.find(h);
  }

  // Files the next record under h, one of the prepared handles, unless a record has it; true
  // when filed. Handles come in the map's order. The record need not be in place yet: only
  // records filed before are read.
  bool file(std::uint64_t h);

  // Records filed.
  std::uint32_t size() const { return m_filed; }

private:
  enum class Form { kDense, kRanked, kRankedInOrder, kHashed };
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
  std::size_t rankOf(std::uint64_t h) const {
    return rank(m_lines[h / kPerLine], unsigned(h % kPerLine) / 64, unsigned(h % 64));
  }
  // With rising handles, ranks of handles not filed (damaged objects) are skipped in numbering.
  std::uint32_t numberOfRank(std::size_t r) const;
  struct HandleOfRecord {
    const Records* records = nullptr;
    std::uint64_t operator()(std::uint32_t i) const { return (*records)[i].handle; }
  };

  template <class T>
  using BigArray = std::vector<T, OdDbHugePageAllocator<T>>;
  Form m_form = Form::kDense;
  std::uint32_t m_filed = 0;
  BigArray<std::uint32_t> m_slots;  // by handle, or by rank
  std::vector<Line> m_lines;        // the heap keeps their alignment
  std::vector<std::uint32_t> m_skipped;  // ranks not filed, rising
  OdDbHandleTable<std::uint32_t, kNone, HandleOfRecord> m_hashed;
};

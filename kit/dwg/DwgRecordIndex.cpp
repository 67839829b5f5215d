#include "kit/dwg/DwgRecordIndex.h"

#include <algorithm>

void DwgRecordIndex::prepare(const std::vector<std::uint64_t>& handles, std::size_t expected) {
  std::uint64_t maxHandle = 0;
  for (std::uint64_t h : handles) maxHandle = std::max(maxHandle, h);
  if (maxHandle < 4 * std::uint64_t(expected) + 65536) {
    m_slots.assign(static_cast<std::size_t>(maxHandle) + 1, kNone);
    return;
  }
  // The bitmap may take as much as a slot per handle, and counts fit its fields.
  const std::uint64_t lines = maxHandle / kPerLine + 1;
  if (lines * sizeof(Line) > 4 * std::uint64_t(handles.size()) || handles.size() >= kNone) {
    m_hashed.reserve(expected);
    return;
  }
  m_lines.resize(static_cast<std::size_t>(lines));
  for (std::uint64_t h : handles) m_lines[h / kPerLine].bits[(h % kPerLine) / 64] |= std::uint64_t(1) << (h % 64);
  std::uint32_t before = 0;
  for (Line& l : m_lines) {
    l.before = before;
    unsigned within = 0;
    for (unsigned w = 0; w < kWords; ++w) {
      l.within[w] = std::uint16_t(within);
      within += unsigned(__builtin_popcountll(l.bits[w]));
    }
    before += within;
  }
  m_slots.assign(before, kNone);
}

bool DwgRecordIndex::add(std::uint64_t h, std::uint32_t i) {
  if (m_slots.empty()) return m_hashed.insert(h, i) == kNone;
  std::uint32_t* slot;
  if (m_lines.empty())
    slot = &m_slots[h];
  else
    slot = &m_slots[rank(m_lines[h / kPerLine], unsigned(h % kPerLine) / 64, unsigned(h % 64))];
  if (*slot != kNone) return false;
  *slot = i;
  return true;
}

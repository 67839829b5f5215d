/*
 * Finds builder records by handle. prepare scans the map's handles once and picks a form; file
 * then numbers records in the order they are filed and rejects a handle already filed. In the
 * in-order bitmap form no slots are kept: a record's number is its handle's rank minus the ranks
 * skipped before it, which numberOfRank works out.
 */
#include "kit/dwg/DwgRecordIndex.h"

#include <algorithm>

void DwgRecordIndex::prepare(const std::vector<std::uint64_t>& handles, std::size_t expected) {
  std::uint64_t maxHandle = 0;
  bool rising = true;
  for (std::size_t i = 0; i < handles.size(); ++i) {
    rising = rising && (i == 0 || handles[i] > handles[i - 1]);
    maxHandle = std::max(maxHandle, handles[i]);
  }
  // Example: expected 1000 gives dense slots for any largest handle below 69536.
  if (maxHandle < 4 * std::uint64_t(expected) + 65536) {
    m_form = Form::kDense;
    m_slots.assign(static_cast<std::size_t>(maxHandle) + 1, kNone);
    return;
  }
  // The bitmap may take as much as a slot per handle, and counts fit its fields.
  const std::uint64_t lines = maxHandle / kPerLine + 1;
  // A bitmap is used only if its lines take no more than four bytes per handle, as a slot array
  // would, and ranks fit below kNone.
  if (lines * sizeof(Line) > 4 * std::uint64_t(handles.size()) || handles.size() >= kNone) {
    m_form = Form::kHashed;
    m_hashed.reserve(expected);
    return;
  }
  m_lines.resize(static_cast<std::size_t>(lines));
  // Bits first, then running counts. within stays at most 384, so it fits its 16-bit field.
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
  m_form = rising ? Form::kRankedInOrder : Form::kRanked;
  if (!rising) m_slots.assign(before, kNone);
}

std::uint32_t DwgRecordIndex::numberOfRank(std::size_t r) const {
  std::size_t number = r;
  if (!m_skipped.empty()) {
    // Example: with rank 2 skipped, rank 5 is record 4, and rank 2 itself has no record.
    const auto it = std::lower_bound(m_skipped.begin(), m_skipped.end(), r);
    if (it != m_skipped.end() && *it == r) return kNone;
    number -= std::size_t(it - m_skipped.begin());
  }
  // Ranks past the last filed handle were not filed (yet).
  return number < m_filed ? std::uint32_t(number) : kNone;
}

bool DwgRecordIndex::file(std::uint64_t h) {
  switch (m_form) {
    case Form::kHashed:
      if (m_hashed.insert(h, m_filed) != kNone) return false;
      break;
    case Form::kRankedInOrder: {
      // Ranks rise with the handles: those between the last filed and this one were skipped.
      const std::size_t r = rankOf(h), next = std::size_t(m_filed) + m_skipped.size();
      // A rank already filed or skipped means a duplicate or out-of-order handle, which is
      // refused.
      if (r < next) return false;
      for (std::size_t q = next; q < r; ++q) m_skipped.push_back(std::uint32_t(q));
      break;
    }
    case Form::kDense:
    case Form::kRanked: {
      // In the dense form h is below m_slots' size only for handles that prepare saw.
      std::uint32_t& slot = m_form == Form::kDense ? m_slots[h] : m_slots[rankOf(h)];
      if (slot != kNone) return false;
      slot = m_filed;
      break;
    }
  }
  ++m_filed;
  return true;
}

#include "kit/dwg/DwgContainer.h"

#include <algorithm>
#include <array>

#include "kit/base/OdParallel.h"

std::uint32_t dwgPageChecksum(std::uint32_t seed, const std::uint8_t* data, std::size_t size) {
  std::uint32_t sum1 = seed & 0xFFFF;
  std::uint32_t sum2 = seed >> 16;
  while (size != 0) {
    // The sums are reduced every 0x15B0 bytes, before they could overflow.
    const std::size_t chunk = std::min<std::size_t>(0x15B0, size);
    size -= chunk;
    for (std::size_t i = 0; i < chunk; ++i) {
      sum1 += *data++;
      sum2 += sum1;
    }
    sum1 %= 0xFFF1;
    sum2 %= 0xFFF1;
  }
  return (sum2 << 16) | (sum1 & 0xFFFF);
}

std::uint32_t dwgCrc32(const std::uint8_t* data, std::size_t size) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::vector<std::exception_ptr> dwgReadSectionPages(std::span<const std::pair<std::uint64_t, std::uint64_t>> parts,
                                                    unsigned threads, const std::function<void(std::size_t)>& read) {
  std::vector<std::exception_ptr> failed(parts.size());
  // A damaged map can give two pages the same bytes: those pages are read one after the other.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> sorted(parts.begin(), parts.end());
  std::sort(sorted.begin(), sorted.end());
  bool apart = true;
  for (std::size_t i = 1; i < sorted.size() && apart; ++i) apart = sorted[i].first >= sorted[i - 1].second;
  // A few pages are read faster than threads start.
  constexpr std::size_t kPagesForThreads = 4;
  odParallelFor(parts.size(), apart && parts.size() >= kPagesForThreads ? threads : 1, [&](std::size_t i) {
    try {
      read(i);
    } catch (...) {
      failed[i] = std::current_exception();
    }
  });
  return failed;
}

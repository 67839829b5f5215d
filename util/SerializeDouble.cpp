/*
 * Moves a double through the archive as its raw bit pattern in two 32-bit words, so a load gives
 * back exactly the stored value.
 */
#include "util/SerializeDouble.h"

#include <cstring>

void SerializeDouble(CArchive& archive, double* value) {
  if (value == nullptr) return;
  if (archive.IsStoring()) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, value, sizeof bits);
    archive.StoreWord(static_cast<std::uint32_t>(bits));
    archive.StoreWord(static_cast<std::uint32_t>(bits >> 32));
    return;
  }
  std::uint32_t lo = 0, hi = 0;
  // Both words must load before any byte of *value is written.
  if (!archive.LoadWord(lo) || !archive.LoadWord(hi)) return;
  const std::uint64_t bits = (static_cast<std::uint64_t>(hi) << 32) | lo;
  std::memcpy(value, &bits, sizeof bits);
}

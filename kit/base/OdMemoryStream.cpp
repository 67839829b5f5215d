/*
 * Implements an in-memory stream over a byte vector and a position that never exceeds the vector's
 * size. Writes grow the vector through reserveFor. Reads and seeks outside it raise end-of-file.
 * copyDataTo sends a range to another stream in bounded pieces and leaves the position at the
 * range's end.
 */
#include "kit/base/OdMemoryStream.h"

#include <algorithm>
#include <cstring>

OdSmartPtr<OdMemoryStream> OdMemoryStream::createFrom(const void* data, std::size_t size) {
  auto s = createNew();
  s->reserveFor(size);
  const auto* p = static_cast<const std::uint8_t*>(data);
  s->m_data.assign(p, p + size);
  return s;
}

void OdMemoryStream::reserveFor(std::size_t size) {
  if (size > m_data.capacity()) {
    // Example: at capacity 0, a need of 3000 bytes is 2 pages, so 4096 is reserved; at capacity
    // 4096, a need of 5000 gives max(6144, 8192) = 8192.
    std::size_t pages = (size + kPageSize - 1) / kPageSize;
    // Grow geometrically by whole pages so that long runs of small writes stay linear.
    std::size_t want = std::max(pages * kPageSize, (m_data.capacity() / kPageSize) * 2 * kPageSize);
    m_data.reserve(want);
  }
}

std::uint64_t OdMemoryStream::seek(std::int64_t offset, SeekType from) {
  std::int64_t base = 0;
  if (from == kSeekFromCurrent)
    base = static_cast<std::int64_t>(m_pos);
  else if (from == kSeekFromEnd)
    base = static_cast<std::int64_t>(m_data.size());
  std::int64_t target = base + offset;
  // A position equal to the size is allowed, so a write there appends. A target before the start
  // or past the end throws and leaves the position unchanged.
  if (target < 0 || static_cast<std::uint64_t>(target) > m_data.size())
    throw OdError_FileException(eEndOfFile, OdString());
  m_pos = static_cast<std::size_t>(target);
  return m_pos;
}

std::uint8_t OdMemoryStream::getByte() {
  if (m_pos >= m_data.size()) throw OdError_FileException(eEndOfFile, OdString());
  return m_data[m_pos++];
}

void OdMemoryStream::getBytes(void* buffer, std::uint32_t count) {
  // Checked as size minus position, which cannot wrap because the position never exceeds the size.
  if (count > m_data.size() - m_pos) throw OdError_FileException(eEndOfFile, OdString());
  if (count) std::memcpy(buffer, m_data.data() + m_pos, count);
  m_pos += count;
}

void OdMemoryStream::putByte(std::uint8_t value) { putBytes(&value, 1); }

void OdMemoryStream::putBytes(const void* buffer, std::uint32_t count) {
  if (!count) return;
  // Writing in the middle overwrites, and only bytes past the current size extend it: 10 bytes
  // written at position 5 of an 8-byte stream give length 15.
  std::size_t end = m_pos + count;
  if (end > m_data.size()) {
    reserveFor(end);
    m_data.resize(end);
  }
  std::memcpy(m_data.data() + m_pos, buffer, count);
  m_pos = end;
}

void OdMemoryStream::copyDataTo(OdStreamBuf* dest, std::uint64_t start, std::uint64_t end) {
  // Both zero selects the default range, from the current position to the end.
  if (start == 0 && end == 0) {
    start = m_pos;
    end = m_data.size();
  }
  if (end <= start) return;
  if (!dest) throw OdError(eNullObjectPointer);
  if (end > m_data.size()) throw OdError_FileException(eEndOfFile, OdString());
  // In bounded pieces; a copy into this very stream goes through a buffer, because writing may
  // move the bytes being read.
  constexpr std::uint64_t kChunk = 1u << 20;
  std::vector<std::uint8_t> buffer;
  for (std::uint64_t at = start; at < end;) {
    const auto n = static_cast<std::uint32_t>(std::min(end - at, kChunk));
    const std::uint8_t* from = m_data.data() + at;
    if (dest == this) {
      buffer.assign(from, from + n);
      from = buffer.data();
    }
    dest->putBytes(from, n);
    at += n;
  }
  // Set even when the copy went into this same stream, whose writes moved the position.
  m_pos = static_cast<std::size_t>(end);
}

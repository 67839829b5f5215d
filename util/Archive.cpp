/*
 * Moves words and doubles between a stream and CArchive's buffer. Stores put bytes at m_pos, and
 * Flush hands them to the stream. Loads call Fill, which slides the unread bytes to the front and
 * reads more behind them, then take bytes from m_pos up to m_end. A double is two words, low word
 * first. A wrong mode, use after Close, short data or a refused write clears m_good.
 */
#include "util/Archive.h"

#include <algorithm>
#include <cstring>

CArchive::CArchive(std::streambuf* stream, Mode mode, std::size_t bufferSize)
    : m_stream(stream), m_mode(mode), m_buffer(std::max<std::size_t>(bufferSize, 16)) {
  if (m_stream == nullptr) m_good = false;
}

CArchive::~CArchive() { Close(); }

void CArchive::StoreWord(std::uint32_t w) {
  if (!IsStoring() || m_closed) {
    m_good = false;
    return;
  }
  if (m_pos + 4 > m_buffer.size()) Flush();
  // Lowest byte first: 0x11223344 goes out as 44 33 22 11.
  for (int i = 0; i < 4; ++i) m_buffer[m_pos++] = static_cast<unsigned char>(w >> (8 * i));
}

bool CArchive::LoadWord(std::uint32_t& w) {
  if (!IsLoading() || m_closed || !Fill(4)) {
    m_good = false;
    return false;
  }
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(m_buffer[m_pos++]) << (8 * i);
  w = v;
  return true;
}

CArchive& CArchive::operator<<(double d) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  StoreWord(static_cast<std::uint32_t>(bits));
  StoreWord(static_cast<std::uint32_t>(bits >> 32));
  return *this;
}

CArchive& CArchive::operator>>(double& d) {
  // Both words must be there before the target changes.
  if (!IsLoading() || m_closed || !Fill(8)) {
    m_good = false;
    return *this;
  }
  std::uint32_t lo = 0, hi = 0;
  // Fill(8) has already made both words readable, so neither LoadWord call refills or fails.
  LoadWord(lo);
  LoadWord(hi);
  const std::uint64_t bits = (static_cast<std::uint64_t>(hi) << 32) | lo;
  std::memcpy(&d, &bits, sizeof d);
  return *this;
}

void CArchive::Flush() {
  if (!IsStoring() || m_pos == 0) return;
  if (m_stream == nullptr ||
      m_stream->sputn(reinterpret_cast<const char*>(m_buffer.data()), static_cast<std::streamsize>(m_pos)) !=
          static_cast<std::streamsize>(m_pos))
    m_good = false;
  // m_pos returns to 0 even after a refused write, so those bytes are dropped.
  m_pos = 0;
}

void CArchive::Close() {
  if (m_closed) return;
  Flush();
  if (IsStoring() && m_stream != nullptr) m_stream->pubsync();
  m_closed = true;
}

bool CArchive::Fill(std::size_t need) {
  if (m_end - m_pos >= need) return true;
  if (m_stream == nullptr) return false;
  // Keep the unread bytes and read behind them.
  const std::size_t left = m_end - m_pos;
  std::memmove(m_buffer.data(), m_buffer.data() + m_pos, left);
  m_pos = 0;
  m_end = left;
  while (m_end < need) {
    const std::streamsize got = m_stream->sgetn(reinterpret_cast<char*>(m_buffer.data() + m_end),
                                                static_cast<std::streamsize>(m_buffer.size() - m_end));
    if (got <= 0) break;
    m_end += static_cast<std::size_t>(got);
  }
  return m_end >= need;
}

#pragma once

// A buffered binary archive over a stream, storing or loading. Values travel little-endian through
// a fixed buffer: a store that would overflow the buffer flushes it first, a load that would run
// past it refills it first. A load past the end of the data leaves the target unchanged and
// clears Good().

#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <vector>

class CArchive {
public:
  enum Mode { store = 0, load = 1 };

  CArchive(std::streambuf* stream, Mode mode, std::size_t bufferSize = 4096);
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  bool IsStoring() const { return m_mode == store; }
  bool IsLoading() const { return m_mode == load; }
  // False once a load ran past the end of the data or the stream refused bytes.
  bool Good() const { return m_good; }

  // Words and doubles, little-endian.
  void StoreWord(std::uint32_t w);
  bool LoadWord(std::uint32_t& w);
  CArchive& operator<<(double d);
  CArchive& operator>>(double& d);

  // Writes what is buffered to the stream (storing only).
  void Flush();
  // Flushes when storing; afterwards the archive takes nothing more.
  void Close();

private:
  // Makes at least need bytes readable in the buffer; false at the end of the data.
  bool Fill(std::size_t need);

  std::streambuf* m_stream;
  Mode m_mode;
  std::vector<unsigned char> m_buffer;
  std::size_t m_pos = 0;  // next byte to store or load
  std::size_t m_end = 0;  // loading: bytes valid in the buffer
  bool m_good = true;
  bool m_closed = false;
};

#pragma once

#include <cstddef>

// The bytes of a file being read, in memory of their own. Big files get pages mapped for them,
// in huge pages where the system gives them: a fresh page costs a fault, and a 100 MB file would
// otherwise take 25,000 of them before reading starts.
class DxfFileBuffer {
public:
  // Raises OdError(eOutOfMemory) when the memory cannot be had.
  explicit DxfFileBuffer(std::size_t size);
  ~DxfFileBuffer();
  DxfFileBuffer(const DxfFileBuffer&) = delete;
  DxfFileBuffer& operator=(const DxfFileBuffer&) = delete;

  char* data() const { return m_data; }
  std::size_t size() const { return m_size; }

private:
  char* m_data = nullptr;
  std::size_t m_size = 0;
  bool m_mapped = false;
};

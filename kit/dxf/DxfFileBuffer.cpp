/*
 * Allocates a buffer of the given size: 4 MiB or more gets an anonymous private mapping, and
 * smaller sizes get heap memory. The destructor frees it the same way, as recorded in m_mapped.
 */
#include "kit/dxf/DxfFileBuffer.h"

#include <sys/mman.h>

#include <new>

#include "kit/base/OdError.h"

namespace {

constexpr std::size_t kMapFrom = std::size_t(4) << 20;

}  // namespace

DxfFileBuffer::DxfFileBuffer(std::size_t size) : m_size(size) {
  if (size >= kMapFrom) {
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw OdError(eOutOfMemory, OdString("no memory for the DXF file"));
    ::madvise(p, size, MADV_HUGEPAGE);  // a hint: without huge pages the mapping works as well
    m_data = static_cast<char*>(p);
    m_mapped = true;
    return;
  }
  // A size of 0 still allocates one byte, so data() is never null.
  m_data = new (std::nothrow) char[size ? size : 1];
  if (!m_data) throw OdError(eOutOfMemory, OdString("no memory for the DXF file"));
}

DxfFileBuffer::~DxfFileBuffer() {
  if (m_mapped)
    ::munmap(m_data, m_size);
  else
    delete[] m_data;
}

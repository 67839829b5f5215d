/*
 * Serves a drawing file as a read-only kit stream. open refuses anything but a regular file and
 * records its size. seek and every read work from a position held in m_pos, and each read fetches
 * bytes with pread at that position, so the descriptor's own offset is never used. The write calls
 * and truncate always raise eFileWriteError.
 */
#include "bench/BenchFileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

OdSmartPtr<BenchFileStream> BenchFileStream::open(const std::string& path) {
  auto s = OdSmartPtr<BenchFileStream>::createObject();
  s->m_path = path;
  // O_CLOEXEC keeps the descriptor out of any child process the program starts.
  s->m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  // A directory or device can open but fails S_ISREG, so it is refused like a missing file; the
  // object is freed with s, and its destructor closes a descriptor already opened.
  if (s->m_fd < 0 || ::fstat(s->m_fd, &st) != 0 || !S_ISREG(st.st_mode))
    throw OdError_FileException(eCantOpenFile, OdString(path));
  s->m_size = static_cast<std::uint64_t>(st.st_size);
  return s;
}

BenchFileStream::~BenchFileStream() {
  if (m_fd >= 0) ::close(m_fd);
}

void BenchFileStream::truncate() { throw OdError(eFileWriteError); }

std::uint64_t BenchFileStream::seek(std::int64_t offset, SeekType from) {
  const std::int64_t base = from == kSeekFromStart     ? 0
                            : from == kSeekFromCurrent ? std::int64_t(m_pos)
                                                       : std::int64_t(m_size);
  const std::int64_t target = base + offset;
  // Seeking exactly to m_size (end of file) is allowed; past either end throws. E.g. size 100,
  // position 40, seek(-50, current) gives -10 and throws.
  if (target < 0 || std::uint64_t(target) > m_size) throw OdError(eFileInternalError);
  m_pos = std::uint64_t(target);
  return m_pos;
}

std::uint8_t BenchFileStream::getByte() {
  std::uint8_t b = 0;
  getBytes(&b, 1);
  return b;
}

void BenchFileStream::getBytes(void* buffer, std::uint32_t count) {
  // Checked before any read, so a request past the end never half-fills the buffer; m_pos never
  // exceeds m_size, so the subtraction cannot wrap.
  if (count > m_size - m_pos) throw OdError_FileException(eEndOfFile, OdString(m_path));
  auto* out = static_cast<char*>(buffer);
  for (std::uint32_t got = 0; got < count;) {
    const ssize_t n = ::pread(m_fd, out + got, count - got, static_cast<off_t>(m_pos + got));
    // pread may return fewer bytes than asked: the loop resumes at the offset already filled,
    // retries an interrupted call, and treats 0 (the file got shorter) as end of file.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw OdError_FileException(eEndOfFile, OdString(m_path));
    got += static_cast<std::uint32_t>(n);
  }
  m_pos += count;
}

void BenchFileStream::putByte(std::uint8_t) { throw OdError(eFileWriteError); }

void BenchFileStream::putBytes(const void*, std::uint32_t) { throw OdError(eFileWriteError); }

void BenchFileStream::copyDataTo(OdStreamBuf* dest, std::uint64_t start, std::uint64_t end) {
  // Both bounds 0 is the default call and means from the current position to the end.
  if (start == 0 && end == 0) {
    start = m_pos;
    end = m_size;
  }
  if (end <= start) return;
  if (!dest) throw OdError(eNullObjectPointer);
  // The copy goes in 1 MiB chunks, each read through getBytes, which leaves m_pos at end.
  std::vector<char> buffer(1 << 20);
  m_pos = start;
  while (m_pos < end) {
    const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(end - m_pos, buffer.size()));
    getBytes(buffer.data(), n);
    dest->putBytes(buffer.data(), n);
  }
}

/*
 * Implements the POSIX file calls the file streams share. commonOpen maps the kit's access and
 * creation codes to open flags and admits only regular files. The file* calls wrap lseek, fstat,
 * read, write and ftruncate and turn failures into the kit's file errors. commonClose flushes to
 * disk when something was written and resets the fields. A successful open must come before any
 * file* call, since those calls use m_hFile directly.
 */
#include "viewer/services/FileStreamBase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <vector>

#include "kit/base/OdDbSystemServices.h"

void CFileStreamBase::raise(OdResult code) const { throw OdError_FileException(code, m_strFileName); }

void CFileStreamBase::commonOpen(const OdString& fileName, int shareMode, std::uint32_t access,
                                 std::uint32_t creationDisposition) {
  if (fileName.isEmpty()) throw OdError_FileException(eNoFileName, fileName);
  const bool read = (access & Oda_GENERIC_READ) != 0;
  const bool write = (access & Oda_GENERIC_WRITE) != 0;
  // With neither the read nor the write bit set, the file opens read-only.
  int flags = write ? (read ? O_RDWR : O_WRONLY) : O_RDONLY;
  switch (creationDisposition) {
    case Oda_CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case Oda_CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case Oda_OPEN_EXISTING: break;
    case Oda_OPEN_ALWAYS: flags |= O_CREAT; break;
    case Oda_TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    // An unknown disposition throws before any file is touched.
    default: throw OdError_FileException(eCantOpenFile, fileName);
  }
  // Emptying a file the stream may not write to would destroy it for nothing.
  if ((flags & O_TRUNC) && !write) throw OdError_FileException(eCantOpenFile, fileName);

  // Non-blocking until the file is known to be a regular one: opening a FIFO must not hang.
  const std::string path = fileName.toUtf8();
  int fd;
  do {
    // The 0666 mode is filtered by the process umask; the open is retried only when a signal
    // interrupts it.
    fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw OdError_FileException(eCantOpenFile, fileName);
  struct stat st {};
  // Directories, FIFOs and devices are refused after opening, and their descriptor is closed
  // before the throw.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw OdError_FileException(eCantOpenFile, fileName);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

  // The fields are set only after every check has passed, so a failed open leaves them as they
  // were.
  m_hFile = fd;
  m_strFileName = fileName;
  m_nShareMode = shareMode;
}

void CFileStreamBase::commonClose() {
  if (m_hFile >= 0) {
    // fsync runs only after a write has succeeded, so closing a file that was only read costs no
    // disk flush.
    if (m_bWritten) ::fsync(m_hFile);
    ::close(m_hFile);
    m_hFile = -1;
  }
  m_strFileName.empty();
  m_nShareMode = 0;
  m_bWritten = false;
  m_bError = false;
}

std::uint64_t CFileStreamBase::filePointer() const {
  // lseek by 0 from the current position reports the position without moving it.
  const off_t pos = ::lseek(m_hFile, 0, SEEK_CUR);
  if (pos < 0) raise(eFileInternalError);
  return static_cast<std::uint64_t>(pos);
}

std::uint64_t CFileStreamBase::fileSize() const {
  struct stat st {};
  if (::fstat(m_hFile, &st) != 0) raise(eFileInternalError);
  return static_cast<std::uint64_t>(st.st_size);
}

std::uint64_t CFileStreamBase::fileSeek(std::int64_t offset, int origin) {
  // Any origin other than current or end counts as from the start.
  const int whence = origin == kSeekFromCurrent ? SEEK_CUR : origin == kSeekFromEnd ? SEEK_END : SEEK_SET;
  const off_t pos = ::lseek(m_hFile, static_cast<off_t>(offset), whence);
  if (pos < 0) raise(eFileInternalError);
  return static_cast<std::uint64_t>(pos);
}

std::size_t CFileStreamBase::fileRead(void* buffer, std::size_t count) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(m_hFile, out + done, count - done);
    if (n < 0) {
      // An interrupted read is retried; any other error raises.
      if (errno == EINTR) continue;
      raise(eFileInternalError);
    }
    // End of file ends the loop early, so the count can only fall short at the end.
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void CFileStreamBase::fileReadExact(void* buffer, std::size_t count) {
  if (fileRead(buffer, count) != count) raise(eEndOfFile);
}

void CFileStreamBase::fileWrite(const void* buffer, std::size_t count) {
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(m_hFile, in + done, count - done);
    // A zero-byte write also counts as a failure, so the loop cannot spin without progress.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      m_bError = true;
      throw OdError(eFileWriteError, m_strFileName);
    }
    done += static_cast<std::size_t>(n);
    // The flag is set after the first partial success, so close flushes even when a later write
    // fails.
    m_bWritten = true;
  }
}

void CFileStreamBase::fileTruncate() {
  const std::uint64_t at = filePointer();
  // Cuts or extends the file to end exactly at the current position.
  if (::ftruncate(m_hFile, static_cast<off_t>(at)) != 0) raise(eFileInternalError);
}

void CFileStreamBase::fileCopyTo(OdStreamBuf* dest, std::uint64_t start, std::uint64_t end) {
  if (!dest) raise(eNullObjectPointer);
  // Checked first, so that a range past the end neither moves the stream nor half-fills dest.
  if (end > fileSize()) raise(eEndOfFile);
  const std::uint64_t remembered = filePointer();
  // Seeks only when not already at start; a seek that lands anywhere else raises end-of-file.
  if (remembered != start && fileSeek(static_cast<std::int64_t>(start), kSeekFromStart) != start) raise(eEndOfFile);
  std::vector<std::uint8_t> chunk;
  try {
    // The buffer holds at most one chunk: copying 10 bytes allocates 10, while copying 1 MiB
    // allocates 64 KiB and loops 16 times.
    chunk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(end - start, kFileCopyChunk)));
  } catch (const std::bad_alloc&) {
    // When allocation fails, the position is restored before raising, so the stream stays where it
    // was.
    fileSeek(static_cast<std::int64_t>(remembered), kSeekFromStart);
    raise(eOutOfMemory);
  }
  for (std::uint64_t at = start; at < end;) {
    const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(end - at, chunk.size()));
    // Each pass reads and forwards at most one chunk; only the last may be smaller.
    fileReadExact(chunk.data(), n);
    dest->putBytes(chunk.data(), n);
    at += n;
  }
}

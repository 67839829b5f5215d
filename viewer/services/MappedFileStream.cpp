/*
 * Reads a file through a size snapshot taken at open. A 64 KiB window is refilled with pread, and
 * the stream keeps its own position in m_nPosition. When no snapshot is taken (an empty file,
 * another disposition, or a size that cannot be read), every call goes to the base class's file
 * calls. open chooses the mode once, and close resets the window and position before closing the
 * handle. In snapshot mode, writes and truncation raise eFileWriteError.
 */
#include "viewer/services/MappedFileStream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "kit/base/OdDbSystemServices.h"

CMappedFileStream::~CMappedFileStream() { close(); }

void CMappedFileStream::open(const OdString& fileName, int shareMode, std::uint32_t access,
                             std::uint32_t creationDisposition) {
  close();
  if (access & Oda_GENERIC_WRITE) throw OdError_FileException(eCantOpenFile, fileName);
  commonOpen(fileName, shareMode, access, creationDisposition);
  if (creationDisposition != Oda_OPEN_EXISTING && creationDisposition != Oda_OPEN_ALWAYS) return;
  try {
    const std::uint64_t size = fileSize();
    if (size == 0) return;  // nothing to view: the file calls serve it
    m_nFileSize = size;
    m_nPosition = 0;
    m_bMapped = true;
  } catch (const OdError&) {
    // Taking the view never fails an open: the stream stays on the file calls.
  }
}

void CMappedFileStream::close() {
  m_bMapped = false;
  m_nFileSize = 0;
  m_nPosition = 0;
  m_window.clear();
  m_window.shrink_to_fit();
  m_nWindowStart = 0;
  commonClose();
}

// When pos falls inside the window, as much as the window holds is copied and the loop goes on for
// the rest. A miss of fewer than kWindowSize bytes refills the window at pos, and the next pass
// copies from it. Example: a 10-byte read at 65530 with window [0, 65536) copies 6 bytes, refills
// at 65536, then copies 4.
void CMappedFileStream::readView(std::uint64_t pos, void* buffer, std::size_t count) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  while (count) {
    if (pos >= m_nWindowStart && pos < m_nWindowStart + m_window.size()) {
      const std::size_t offset = static_cast<std::size_t>(pos - m_nWindowStart);
      const std::size_t n = std::min(count, m_window.size() - offset);
      std::memcpy(out, m_window.data() + offset, n);
      out += n;
      pos += n;
      count -= n;
      continue;
    }
    if (count >= kWindowSize) {
      // Large reads go straight to the caller's buffer.
      preadExact(pos, out, count);
      return;
    }
    // Refill the window at pos, never beyond the viewed size.
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kWindowSize, m_nFileSize - pos));
    m_window.resize(want);
    m_nWindowStart = pos;
    try {
      preadExact(pos, m_window.data(), want);
    } catch (...) {
      // A failed fill empties the window so m_nWindowStart no longer claims bytes that were never
      // read.
      m_window.clear();
      throw;
    }
  }
}

// pread may return fewer bytes than asked, so it loops. EINTR retries, other errors raise
// eFileInternalError, and zero bytes before count is reached means end of file.
void CMappedFileStream::preadExact(std::uint64_t pos, std::uint8_t* out, std::size_t count) {
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = ::pread(m_hFile, out + got, count - got, static_cast<off_t>(pos + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      raise(eFileInternalError);
    }
    if (n == 0) raise(eEndOfFile);  // the file shrank under the view
    got += static_cast<std::size_t>(n);
  }
}

bool CMappedFileStream::isEof() {
  if (!m_bMapped) return filePointer() == fileSize();
  return m_nPosition >= m_nFileSize;
}

std::uint64_t CMappedFileStream::tell() { return m_bMapped ? m_nPosition : filePointer(); }

std::uint64_t CMappedFileStream::length() { return m_bMapped ? m_nFileSize : fileSize(); }

void CMappedFileStream::truncate() {
  if (m_bMapped) raise(eFileWriteError);
  fileTruncate();
}

std::uint64_t CMappedFileStream::seek(std::int64_t offset, SeekType from) {
  if (!m_bMapped) return fileSeek(offset, from);
  const std::uint64_t size = m_nFileSize;
  std::uint64_t target = m_nPosition;
  switch (from) {
    case kSeekFromStart:
      if (offset < 0 || static_cast<std::uint64_t>(offset) > size) raise(eFileInternalError);
      target = static_cast<std::uint64_t>(offset);
      break;
    case kSeekFromCurrent:
      // Unsigned on purpose: a move before the beginning wraps to a huge value and fails.
      target = m_nPosition + static_cast<std::uint64_t>(offset);
      if (target > size) raise(eFileInternalError);
      break;
    case kSeekFromEnd:
      // The offset must be zero or negative with magnitude at most size. Subtracting from zero
      // gives the magnitude: size 100 and offset -30 give 70.
      if (offset > 0 || static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(offset) > size)
        raise(eFileInternalError);
      target = size - (static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(offset));
      break;
    default: break;
  }
  m_nPosition = target;
  return m_nPosition;
}

std::uint8_t CMappedFileStream::getByte() {
  std::uint8_t b = 0;
  if (!m_bMapped) {
    fileReadExact(&b, 1);
    return b;
  }
  if (m_nPosition >= m_nFileSize) raise(eEndOfFile);
  readView(m_nPosition, &b, 1);
  ++m_nPosition;
  return b;
}

void CMappedFileStream::getBytes(void* buffer, std::uint32_t count) {
  if (!m_bMapped) {
    fileReadExact(buffer, count);
    return;
  }
  // min keeps the remainder from wrapping; a read longer than the rest raises eEndOfFile without
  // moving the position.
  if (count > m_nFileSize - std::min(m_nPosition, m_nFileSize)) raise(eEndOfFile);
  readView(m_nPosition, buffer, count);
  m_nPosition += count;
}

void CMappedFileStream::putByte(std::uint8_t value) {
  if (m_bMapped) raise(eFileWriteError);
  fileWrite(&value, 1);
}

void CMappedFileStream::putBytes(const void* buffer, std::uint32_t count) {
  if (m_bMapped) raise(eFileWriteError);
  fileWrite(buffer, count);
}

void CMappedFileStream::copyDataTo(OdStreamBuf* dest, std::uint64_t start, std::uint64_t end) {
  if (start == 0 && end == 0) {
    start = tell();
    end = length();
  }
  if (end <= start) return;
  if (!m_bMapped) {
    fileCopyTo(dest, start, end);
    return;
  }
  if (!dest) raise(eNullObjectPointer);
  if (end > m_nFileSize) raise(eEndOfFile);
  // In window-sized pieces: the position does not move.
  std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min<std::uint64_t>(end - start, kWindowSize)));
  for (std::uint64_t at = start; at < end;) {
    const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(end - at, chunk.size()));
    readView(at, chunk.data(), n);
    dest->putBytes(chunk.data(), n);
    at += n;
  }
}

/*
 * Gathers small writes in a kBufferSize buffer before passing them to the base class's file calls.
 * Every read, seek, copy and close flushes first, so the handle's position matches what was
 * written. tell counts buffered bytes as written, and length takes the larger of the file size and
 * that position. Read-only opens are refused.
 */
#include "viewer/services/Win32FileStream.h"

#include <algorithm>
#include <cstring>

#include "kit/base/OdDbSystemServices.h"

CWin32FileStream::~CWin32FileStream() {
  try {
    close();
  } catch (const OdError&) {
    // Nothing to tell from a destructor; the error flag already kept the bytes from a second try.
  }
}

void CWin32FileStream::flushBuffer() {
  if (!m_nBuffered) return;
  const std::size_t n = m_nBuffered;
  // Emptied first: after a failed write these bytes are lost, not written again on close.
  m_nBuffered = 0;
  fileWrite(m_buffer.data(), n);
}

bool CWin32FileStream::isEof() { return filePointer() == fileSize(); }

std::uint64_t CWin32FileStream::tell() { return filePointer() + m_nBuffered; }

std::uint64_t CWin32FileStream::length() { return std::max(fileSize(), tell()); }

void CWin32FileStream::truncate() { fileTruncate(); }

std::uint64_t CWin32FileStream::seek(std::int64_t offset, SeekType from) {
  flushBuffer();
  return fileSeek(offset, from);
}

std::uint8_t CWin32FileStream::getByte() {
  flushBuffer();
  std::uint8_t b = 0;
  fileReadExact(&b, 1);
  return b;
}

void CWin32FileStream::getBytes(void* buffer, std::uint32_t count) {
  flushBuffer();
  fileReadExact(buffer, count);
}

void CWin32FileStream::putByte(std::uint8_t value) {
  // Flushes only when full, so the byte always fits afterward.
  if (m_nBuffered == kBufferSize) flushBuffer();
  m_buffer[m_nBuffered++] = value;
}

void CWin32FileStream::putBytes(const void* buffer, std::uint32_t count) {
  // Blocks larger than the buffer skip it after a flush, which keeps the bytes in order.
  if (count > kBufferSize) {
    flushBuffer();
    fileWrite(buffer, count);
    return;
  }
  // A block that does not fit the free space flushes first; one exactly equal to it still fits.
  if (m_nBuffered + count > kBufferSize) flushBuffer();
  if (count) std::memcpy(m_buffer.data() + m_nBuffered, buffer, count);
  m_nBuffered += count;
}

void CWin32FileStream::copyDataTo(OdStreamBuf* dest, std::uint64_t start, std::uint64_t end) {
  flushBuffer();
  if (start == 0 && end == 0) {
    start = filePointer();
    end = fileSize();
  }
  if (end <= start) return;
  fileCopyTo(dest, start, end);
}

void CWin32FileStream::open(const OdString& fileName, int shareMode, std::uint32_t access,
                            std::uint32_t creationDisposition) {
  close();
  if (access == Oda_GENERIC_READ) throw OdError_FileException(eCantOpenFile, fileName);
  commonOpen(fileName, shareMode, access, creationDisposition);
}

void CWin32FileStream::close() {
  try {
    // With m_bError set, buffered bytes are dropped unwritten. A failed flush still closes the
    // handle before the error is passed on.
    if (!m_bError) flushBuffer();
  } catch (...) {
    m_nBuffered = 0;
    commonClose();
    throw;
  }
  m_nBuffered = 0;
  commonClose();
}

#pragma once

#include <cstddef>
#include <cstdint>

#include "kit/base/OdStreamBuf.h"

// What the two file streams share: the open file, its name and share mode, the error and written
// flags, and the plain file calls. Share modes are kept and reported but not enforced here.
// Positions are 64-bit throughout.
class CFileStreamBase : public OdStreamBuf {
public:
  OdString fileName() override { return m_strFileName; }
  int getShareMode() override { return m_nShareMode; }

  // Opens the file; failures raise the kit's file errors and leave the stream closed.
  virtual void open(const OdString& fileName, int shareMode, std::uint32_t access,
                    std::uint32_t creationDisposition) = 0;
  virtual void close() = 0;
  bool isOpen() const { return m_hFile >= 0; }

protected:
  CFileStreamBase() = default;

  // Opens without closing first; see the class's open for the checks.
  void commonOpen(const OdString& fileName, int shareMode, std::uint32_t access, std::uint32_t creationDisposition);
  // Closes the handle (flushing the system's buffers when something was written) and clears the fields.
  void commonClose();

  [[noreturn]] void raise(OdResult code) const;

  // Plain file calls. Failures of the call raise 34 (eFileInternalError) unless noted.
  std::uint64_t filePointer() const;
  std::uint64_t fileSize() const;
  std::uint64_t fileSeek(std::int64_t offset, int origin);
  // Reads up to count bytes at the file pointer; returns how many were read (fewer only at the end).
  std::size_t fileRead(void* buffer, std::size_t count);
  // Reads exactly count bytes; fewer raises 29 (eEndOfFile).
  void fileReadExact(void* buffer, std::size_t count);
  // Writes all bytes; a failed or short write sets the error flag and raises 32 as a plain OdError.
  void fileWrite(const void* buffer, std::size_t count);
  void fileTruncate();
  // Copies [start, end) through the file calls in bounded chunks; the position ends at end.
  void fileCopyTo(OdStreamBuf* dest, std::uint64_t start, std::uint64_t end);

  bool m_bError = false;    // a write failed: the buffer is not written again on close
  int m_hFile = -1;         // -1 while closed
  OdString m_strFileName;   // empty while closed
  int m_nShareMode = 0;     // 0 while closed
  bool m_bWritten = false;  // something reached the file: flush the system's buffers on close
};

// Bytes moved per system call when copying; bounds the memory a copy takes.
inline constexpr std::size_t kFileCopyChunk = 64 * 1024;

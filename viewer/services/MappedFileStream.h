#pragma once

#include <vector>

#include "viewer/services/FileStreamBase.h"

// The read-only file stream. An existing, non-empty regular file opened with "open existing" or
// "open always" is served from a fixed view of its size taken at open: reads come from a read-ahead
// window filled with pread, so most reads make no system call. A file that shrinks afterwards gives
// "Unexpected end of file" rather than the crash a memory mapping would cause. Other files are
// served through the plain file calls.
class CMappedFileStream : public CFileStreamBase {
public:
  static constexpr std::size_t kWindowSize = 64 * 1024;

  static OdSmartPtr<CMappedFileStream> createObject() { return OdSmartPtr<CMappedFileStream>::createObject(); }
  ~CMappedFileStream() override;

  bool isEof() override;
  std::uint64_t tell() override;
  std::uint64_t length() override;
  void truncate() override;
  std::uint64_t seek(std::int64_t offset, SeekType from) override;
  std::uint8_t getByte() override;
  void getBytes(void* buffer, std::uint32_t count) override;
  void putByte(std::uint8_t value) override;
  void putBytes(const void* buffer, std::uint32_t count) override;
  void copyDataTo(OdStreamBuf* dest, std::uint64_t start = 0, std::uint64_t end = 0) override;

  // Refuses any write access (eCantOpenFile).
  void open(const OdString& fileName, int shareMode, std::uint32_t access, std::uint32_t creationDisposition) override;
  void close() override;

  bool isMapped() const { return m_bMapped; }

private:
  // Copies count bytes at pos of the view; the caller has checked pos + count against the size.
  void readView(std::uint64_t pos, void* buffer, std::size_t count);
  void preadExact(std::uint64_t pos, std::uint8_t* out, std::size_t count);

  bool m_bMapped = false;
  std::uint64_t m_nFileSize = 0;  // the size when the view was taken
  std::uint64_t m_nPosition = 0;
  std::vector<std::uint8_t> m_window;  // bytes [m_nWindowStart, m_nWindowStart + size)
  std::uint64_t m_nWindowStart = 0;
};

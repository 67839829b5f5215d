#pragma once

#include <array>

#include "viewer/services/FileStreamBase.h"

// The write and read-write file stream: bytes are collected in an 8192-byte buffer before they go
// to the file; blocks larger than the buffer go to the file directly. The logical position is the
// file pointer plus the buffered count.
class CWin32FileStream : public CFileStreamBase {
public:
  static constexpr std::size_t kBufferSize = 8192;

  static OdSmartPtr<CWin32FileStream> createObject() { return OdSmartPtr<CWin32FileStream>::createObject(); }
  ~CWin32FileStream() override;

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

  // Refuses read-only access (eCantOpenFile): that is the mapped stream's job.
  void open(const OdString& fileName, int shareMode, std::uint32_t access, std::uint32_t creationDisposition) override;
  // Writes the buffer out unless a write failed before, then closes the file. The file is closed
  // even when that last write fails (the error is still raised).
  void close() override;

  std::size_t bufferedCount() const { return m_nBuffered; }

private:
  void flushBuffer();

  std::array<std::uint8_t, kBufferSize> m_buffer{};
  std::size_t m_nBuffered = 0;
};

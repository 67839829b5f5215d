#pragma once

#include <string>

#include "kit/base/OdStreamBuf.h"

// A read-only stream over a file, as the viewer reads drawings: every read goes to the file with
// pread, straight into the caller's buffer, so a reader that takes the whole file at once holds the
// only copy.
class BenchFileStream : public OdStreamBuf {
public:
  // Raises OdError_FileException(eCantOpenFile) when the file cannot be opened.
  static OdSmartPtr<BenchFileStream> open(const std::string& path);
  ~BenchFileStream() override;

  OdString fileName() override { return OdString(m_path); }
  bool isEof() override { return m_pos >= m_size; }
  std::uint64_t tell() override { return m_pos; }
  std::uint64_t length() override { return m_size; }
  void truncate() override;
  std::uint64_t seek(std::int64_t offset, SeekType from) override;
  std::uint8_t getByte() override;
  void getBytes(void* buffer, std::uint32_t count) override;
  void putByte(std::uint8_t value) override;
  void putBytes(const void* buffer, std::uint32_t count) override;
  void copyDataTo(OdStreamBuf* dest, std::uint64_t start = 0, std::uint64_t end = 0) override;

private:
  std::string m_path;
  int m_fd = -1;
  std::uint64_t m_size = 0;
  std::uint64_t m_pos = 0;
};

#pragma once

#include <vector>

#include "kit/base/OdStreamBuf.h"

// A stream over memory that grows in pages of 2048 bytes as it is written.
class OdMemoryStream : public OdStreamBuf {
public:
  static constexpr std::size_t kPageSize = 2048;

  static OdSmartPtr<OdMemoryStream> createNew() { return OdSmartPtr<OdMemoryStream>::createObject(); }
  // A read-write stream holding a copy of the bytes, positioned at 0.
  static OdSmartPtr<OdMemoryStream> createFrom(const void* data, std::size_t size);

  bool isEof() override { return m_pos >= m_data.size(); }
  std::uint64_t tell() override { return m_pos; }
  std::uint64_t length() override { return m_data.size(); }
  void truncate() override { m_data.resize(m_pos); }
  std::uint64_t seek(std::int64_t offset, SeekType from) override;
  std::uint8_t getByte() override;
  void getBytes(void* buffer, std::uint32_t count) override;
  void putByte(std::uint8_t value) override;
  void putBytes(const void* buffer, std::uint32_t count) override;
  void copyDataTo(OdStreamBuf* dest, std::uint64_t start = 0, std::uint64_t end = 0) override;

  const std::vector<std::uint8_t>& data() const { return m_data; }

private:
  void reserveFor(std::size_t size);

  std::vector<std::uint8_t> m_data;
  std::size_t m_pos = 0;
};

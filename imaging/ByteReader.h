#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace imaging {

// Little-endian reads over a byte range; every read is checked against the end, and a read past
// it sets the failure flag and yields zero, so parsers check ok() once after a group of reads.
class ByteReader {
public:
  ByteReader(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}
  ByteReader(const char* data, size_t size) : m_data(reinterpret_cast<const unsigned char*>(data)), m_size(size) {}

  bool ok() const { return m_ok; }
  size_t pos() const { return m_pos; }
  size_t size() const { return m_size; }
  size_t remaining() const { return m_pos <= m_size ? m_size - m_pos : 0; }
  const unsigned char* data() const { return m_data; }
  const unsigned char* here() const { return m_data + m_pos; }

  bool has(size_t n) const { return m_ok && n <= remaining(); }
  void seek(size_t pos) {
    if (pos > m_size)
      m_ok = false;
    else
      m_pos = pos;
  }
  void skip(size_t n) {
    if (!has(n))
      m_ok = false;
    else
      m_pos += n;
  }

  uint8_t u8() { return static_cast<uint8_t>(get(1)); }
  uint16_t u16() { return static_cast<uint16_t>(get(2)); }
  uint32_t u32() { return static_cast<uint32_t>(get(4)); }
  int16_t i16() { return static_cast<int16_t>(u16()); }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  float f32() {
    uint32_t v = u32();
    float f;
    std::memcpy(&f, &v, sizeof f);
    return f;
  }

private:
  uint64_t get(size_t n) {
    if (!has(n)) {
      m_ok = false;
      return 0;
    }
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v |= uint64_t(m_data[m_pos + i]) << (8 * i);
    m_pos += n;
    return v;
  }

  const unsigned char* m_data;
  size_t m_size;
  size_t m_pos = 0;
  bool m_ok = true;
};

}  // namespace imaging

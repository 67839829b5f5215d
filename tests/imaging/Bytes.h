/*
 * Builds little-endian byte strings for fixtures written in code. Each appender returns the
 * builder, so calls chain. put16 and put32 overwrite bytes already appended, for fields known only
 * later.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <initializer_list>

// Little-endian byte building for fixtures made in code.
class Bytes {
public:
  Bytes& u8(int v) {
    m_data.append(char(uint8_t(v)));
    return *this;
  }
  // Low byte first: u16(0x1234) appends 0x34 then 0x12, and bits above 16 are dropped.
  Bytes& u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
  Bytes& i16(int v) { return u16(v & 0xFFFF); }
  Bytes& u32(uint32_t v) { return u16(int(v & 0xFFFF)).u16(int(v >> 16)); }
  Bytes& i32(int32_t v) { return u32(uint32_t(v)); }
  Bytes& f32(float f) {
    uint32_t v;
    memcpy(&v, &f, 4);
    return u32(v);
  }
  Bytes& raw(const QByteArray& b) {
    m_data.append(b);
    return *this;
  }
  Bytes& raw(std::initializer_list<int> b) {
    for (int v : b) u8(v);
    return *this;
  }
  Bytes& zeros(int n) {
    m_data.append(QByteArray(n, '\0'));
    return *this;
  }
  // Appends zero bytes up to the next multiple, so size 6 with pad(4) gains two bytes, and a size
  // that is already a multiple gains none.
  Bytes& pad(int multiple) {
    while (m_data.size() % multiple) u8(0);
    return *this;
  }
  void put32(int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) m_data[at + i] = char((v >> (8 * i)) & 0xFF);
  }
  void put16(int at, int v) {
    m_data[at] = char(v & 0xFF);
    m_data[at + 1] = char((v >> 8) & 0xFF);
  }
  int size() const { return int(m_data.size()); }
  const QByteArray& data() const { return m_data; }
  operator const QByteArray&() const { return m_data; }

private:
  QByteArray m_data;
};

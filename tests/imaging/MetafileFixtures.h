#pragma once

#include "Bytes.h"

#include <QString>

// Builds Windows metafiles record by record.
class WmfBuilder {
public:
  WmfBuilder& record(int function, const Bytes& params = Bytes()) {
    Bytes p = params;
    p.pad(2);
    m_records.u32(uint32_t(3 + p.size() / 2)).u16(function).raw(p.data());
    ++m_count;
    return *this;
  }
  // Placeable header with bounds (left, top, right, bottom) and units per inch; inch 0: none.
  QByteArray build(int left, int top, int right, int bottom, int inch, int objects = 8) const {
    Bytes b;
    if (inch) {
      b.u32(0x9AC6CDD7).u16(0).i16(left).i16(top).i16(right).i16(bottom).u16(inch).u32(0);
      b.u16(0);  // checksum, not checked
    }
    Bytes records = m_records;
    records.u32(3).u16(0);  // end of file
    b.u16(1).u16(9).u16(0x300).u32(uint32_t(9 + records.size() / 2)).u16(objects).u32(64).u16(0);
    b.raw(records.data());
    return b.data();
  }

private:
  Bytes m_records;
  int m_count = 0;
};

// Builds enhanced metafiles: a header whose frame is width x height reference pixels at 10 pixels
// per millimetre, then the records.
class EmfBuilder {
public:
  EmfBuilder& record(uint32_t type, const Bytes& params = Bytes()) {
    Bytes p = params;
    p.pad(4);
    m_records.u32(type).u32(uint32_t(8 + p.size())).raw(p.data());
    return *this;
  }
  QByteArray build(int width, int height, int handles = 8) const {
    Bytes records = m_records;
    records.u32(14).u32(20).u32(0).u32(0).u32(20);  // end of file
    Bytes b;
    b.u32(1).u32(88).i32(0).i32(0).i32(width - 1).i32(height - 1);
    b.i32(0).i32(0).i32(width * 10 - 1).i32(height * 10 - 1);  // hundredths of a millimetre
    b.u32(0x464D4520).u32(0x10000).u32(uint32_t(88 + records.size())).u32(0).u16(handles).u16(0);
    b.u32(0).u32(0).u32(0).i32(1000).i32(1000).i32(100).i32(100);
    b.raw(records.data());
    return b.data();
  }

private:
  Bytes m_records;
};

inline Bytes emfText(int x, int y, const QString& text) {
  Bytes p;
  p.i32(0).i32(0).i32(-1).i32(-1).u32(1).f32(1).f32(1);
  p.i32(x).i32(y).u32(uint32_t(text.size())).u32(76).u32(0).i32(0).i32(0).i32(0).i32(0).u32(0);
  for (QChar c : text) p.u16(c.unicode());
  return p;
}

#pragma once

#include <string>

#include "kit/dxf/DxfEntityBuilders.h"

// Sequential access to a record's groups for the entities whose groups repeat in counted runs
// (hatch loops and edges, multiline vertices). Counts from the file are never trusted: every run
// ends when the groups run out or the expected code is not next.
class DxfCursor {
public:
  explicit DxfCursor(const DxfGroups& g, std::size_t start = 0) : m_g(g), m_i(start) {}

  bool atEnd() const { return m_i >= m_g.size(); }
  int peekCode(std::size_t ahead = 0) const { return m_i + ahead < m_g.size() ? m_g[m_i + ahead].code : -1000; }
  const DxfGroup& next() { return m_g[m_i++]; }
  // Takes the next group when it has the code.
  const DxfGroup* take(int code) { return peekCode() == code ? &m_g[m_i++] : nullptr; }
  double real(int code, double def = 0) {
    const DxfGroup* g = take(code);
    return g ? g->real() : def;
  }
  int integer(int code, int def = 0) {
    const DxfGroup* g = take(code);
    return g ? g->int32() : def;
  }
  std::size_t index() const { return m_i; }

private:
  const DxfGroups& m_g;
  std::size_t m_i;
};

// Bytes of a binary chunk group: raw bytes in binary files, hex text in ASCII files.
void dxfAppendChunk(const DxfGroup& g, std::string& out);
// A colour stored as one 32-bit value (method in the high byte: 0xC0 by layer, 0xC1 by block,
// 0xC2 true colour, 0xC3 ACI).
OdCmColor dxfColorFromRaw(std::int64_t raw);

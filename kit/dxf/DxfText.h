#pragma once

#include <string_view>

#include "kit/base/OdString.h"

// Decodes the text values of a DXF file: UTF-8 from AutoCAD 2007 files on, the $DWGCODEPAGE
// code page before; then the \U+XXXX (Unicode) and \M+NXXXX (double-byte character of a legacy
// code page) escapes that every version may hold.
class DxfTextDecoder {
public:
  // utf8: the file is a 2007-or-later file; codePage: the Windows code page of $DWGCODEPAGE
  // (0: the legacy one).
  void setEncoding(bool utf8, int codePage) {
    m_utf8 = utf8;
    m_codePage = codePage;
  }
  bool isUtf8() const { return m_utf8; }
  int codePage() const { return m_codePage; }

  OdString decode(std::string_view bytes) const;

private:
  bool m_utf8 = false;
  int m_codePage = 1252;
};

// Windows code page of the \M+N escape's N (1 Japanese 932, 2 Traditional Chinese 950,
// 3 Korean Wansung 949, 4 Korean Johab 1361, 5 Simplified Chinese 936); 0 when unknown.
int dxfMifCodePage(int n);

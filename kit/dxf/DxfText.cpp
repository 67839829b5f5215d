#include "kit/dxf/DxfText.h"

#include <charconv>
#include <string>

#include "kit/base/OdCodePage.h"

int dxfMifCodePage(int n) {
  switch (n) {
    case 1: return 932;
    case 2: return 950;
    case 3: return 949;
    case 4: return 1361;
    case 5: return 936;
    default: return 0;
  }
}

namespace {

bool hexValue(std::string_view s, unsigned& v) {
  if (s.size() != 4) return false;
  auto r = std::from_chars(s.data(), s.data() + 4, v, 16);
  return r.ec == std::errc() && r.ptr == s.data() + 4;
}

// Replaces the escapes in decoded text. \U+XXXX gives the UTF-16 unit; \M+NXXXX the character of
// code page N with the bytes XX XX. Anything else stays as written.
OdString unescape(const std::u16string& in) {
  std::u16string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    char16_t c = in[i];
    if (c == u'\\' && i + 1 < in.size()) {
      char16_t k = in[i + 1];
      if ((k == u'U' || k == u'u') && i + 7 <= in.size() && in[i + 2] == u'+') {
        std::string hex;
        for (std::size_t j = i + 3; j < i + 7; ++j) hex += in[j] < 128 ? static_cast<char>(in[j]) : '?';
        unsigned v = 0;
        if (hexValue(hex, v)) {
          out += static_cast<char16_t>(v);
          i += 6;
          continue;
        }
      } else if ((k == u'M' || k == u'm') && i + 8 <= in.size() && in[i + 2] == u'+') {
        int n = in[i + 3] - u'0';
        std::string hex;
        for (std::size_t j = i + 4; j < i + 8; ++j) hex += in[j] < 128 ? static_cast<char>(in[j]) : '?';
        unsigned v = 0;
        int cp = dxfMifCodePage(n);
        if (cp && hexValue(hex, v)) {
          char bytes[2] = {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
          OdString ch = odDecode(std::string_view(bytes, (v >> 8) ? 2 : 1), cp);
          out += ch.str();
          i += 7;
          continue;
        }
      }
    }
    out += c;
  }
  return OdString(std::move(out));
}

// Control characters are written as ^ and the character 64 above ("^J" a line feed, "^ " a caret).
std::u16string uncaret(const std::u16string& in) {
  std::u16string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    char16_t n = i + 1 < in.size() ? in[i + 1] : 0;
    if (in[i] == u'^' && n == u' ') {
      out += u'^';
      ++i;
    } else if (in[i] == u'^' && n >= u'@' && n <= u'_') {
      out += static_cast<char16_t>(n - u'@');
      ++i;
    } else {
      out += in[i];
    }
  }
  return out;
}

}  // namespace

OdString DxfTextDecoder::decode(std::string_view bytes) const {
  bool ascii = true, escape = false, caret = false;
  for (char ch : bytes) {
    if (static_cast<unsigned char>(ch) >= 0x80) ascii = false;
    if (ch == '\\') escape = true;
    if (ch == '^') caret = true;
  }

  OdString text;
  if (ascii) {
    std::u16string s(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) s[i] = static_cast<unsigned char>(bytes[i]);
    text = OdString(std::move(s));
  } else if ((m_utf8 || m_codePage == 65001) && odIsValidUtf8(bytes)) {
    text = OdString::fromUtf8(bytes);
  } else if (m_utf8 || m_codePage == 65001) {
    // Some writers put legacy text in files that should be UTF-8: read it in the legacy code page.
    text = odDecode(bytes, m_codePage == 65001 ? 0 : m_codePage);
  } else {
    text = odDecode(bytes, m_codePage);
  }
  if (caret) text = uncaret(text.str());  // on characters: a trail byte of a double-byte character may be '^'
  if (!escape) return text;
  return unescape(text.str());
}

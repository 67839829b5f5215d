/*
 * Implements OdString's operations over its UTF-16 storage. These cover conversion to and from
 * UTF-8, and slicing and search that report -1 for not found and clamp out-of-range arguments.
 * They also cover ASCII-only case changes and comparison, in-place replacing and trimming, and
 * printf-style formatting whose output is decoded as UTF-8.
 */
#include "kit/base/OdString.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

OdString OdString::fromUtf8(std::string_view in) {
  std::u16string out;
  out.reserve(in.size());
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  const std::size_t n = in.size();
  std::size_t i = 0;
  while (i < n) {
    unsigned c = p[i];
    // A byte that starts no complete sequence becomes U+FFFD and consumes one byte. A complete
    // sequence that is overlong, a surrogate or out of range becomes one U+FFFD for all its bytes.
    unsigned cp = 0xFFFD;
    std::size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
      cp = ((c & 0x1F) << 6) | (p[i + 1] & 0x3F);
      len = 2;
      // A value small enough for a shorter form is an overlong encoding and is refused.
      if (cp < 0x80) cp = 0xFFFD;
    } else if ((c & 0xF0) == 0xE0 && i + 2 < n && (p[i + 1] & 0xC0) == 0x80 && (p[i + 2] & 0xC0) == 0x80) {
      cp = ((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F);
      len = 3;
      if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    } else if ((c & 0xF8) == 0xF0 && i + 3 < n && (p[i + 1] & 0xC0) == 0x80 && (p[i + 2] & 0xC0) == 0x80 &&
               (p[i + 3] & 0xC0) == 0x80) {
      cp = ((c & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12) | ((p[i + 2] & 0x3F) << 6) | (p[i + 3] & 0x3F);
      len = 4;
      if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
    }
    // Code points above the BMP become a surrogate pair; for example, U+1F600 gives 0xF600 after
    // subtracting 0x10000, so the high unit is 0xD800 + 0x3D = 0xD83D and the low unit is 0xDC00 +
    // 0x200 = 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += len;
  }
  return OdString(std::move(out));
}

std::string OdString::toUtf8() const {
  std::string out;
  out.reserve(m_s.size());
  for (std::size_t i = 0; i < m_s.size(); ++i) {
    unsigned cp = m_s[i];
    // A valid high-low pair combines into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < m_s.size() && m_s[i + 1] >= 0xDC00 && m_s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (m_s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

OdString OdString::left(int n) const {
  if (n <= 0) return OdString();
  // substr clamps n to the remaining length, so left(100) of a 5-unit string returns all of it.
  return OdString(m_s.substr(0, static_cast<std::size_t>(n)));
}

OdString OdString::right(int n) const {
  if (n <= 0) return OdString();
  if (static_cast<std::size_t>(n) >= m_s.size()) return *this;
  return OdString(m_s.substr(m_s.size() - static_cast<std::size_t>(n)));
}

OdString OdString::mid(int start, int n) const {
  if (start < 0) start = 0;
  // A start at or past the end gives an empty string. A negative n means up to the end, and a
  // too-large n is clamped by substr.
  if (static_cast<std::size_t>(start) >= m_s.size()) return OdString();
  if (n < 0) return OdString(m_s.substr(static_cast<std::size_t>(start)));
  return OdString(m_s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(n)));
}

int OdString::find(char16_t c, int start) const {
  if (start < 0) start = 0;
  // A start beyond the length makes find return npos, which is reported as -1.
  auto pos = m_s.find(c, static_cast<std::size_t>(start));
  return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int OdString::find(const OdString& s, int start) const {
  if (start < 0) start = 0;
  auto pos = m_s.find(s.m_s, static_cast<std::size_t>(start));
  return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int OdString::reverseFind(char16_t c) const {
  auto pos = m_s.rfind(c);
  return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

OdString& OdString::makeUpper() {
  // Only ASCII letters change; accented and other non-ASCII letters stay as they are.
  for (auto& c : m_s)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return *this;
}

OdString& OdString::makeLower() {
  for (auto& c : m_s)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return *this;
}

int OdString::iCompare(const OdString& o) const {
  // Compared in place: dictionaries and tables compare names by the thousand while a drawing loads.
  auto up = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
  const std::size_t n = std::min(m_s.size(), o.m_s.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t a = up(m_s[i]), b = up(o.m_s[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  // When the common part is equal, the shorter string sorts first: "ab" comes before "ABC".
  return m_s.size() == o.m_s.size() ? 0 : (m_s.size() < o.m_s.size() ? -1 : 1);
}

int OdString::replace(const OdString& from, const OdString& to) {
  // An empty pattern would match at every position without advancing, so it replaces nothing.
  if (from.isEmpty()) return 0;
  int count = 0;
  std::size_t pos = 0;
  while ((pos = m_s.find(from.m_s, pos)) != std::u16string::npos) {
    m_s.replace(pos, from.m_s.size(), to.m_s);
    // Scanning resumes after the inserted text, so replacements are never rescanned: "aaaa" with
    // "aa" to "a" makes 2 replacements and leaves "aa".
    pos += to.m_s.size();
    ++count;
  }
  return count;
}

OdString& OdString::trimLeft() {
  std::size_t i = 0;
  while (i < m_s.size() && (m_s[i] == u' ' || m_s[i] == u'\t' || m_s[i] == u'\r' || m_s[i] == u'\n')) ++i;
  m_s.erase(0, i);
  return *this;
}

OdString& OdString::trimRight() {
  while (!m_s.empty() && (m_s.back() == u' ' || m_s.back() == u'\t' || m_s.back() == u'\r' || m_s.back() == u'\n'))
    m_s.pop_back();
  return *this;
}

OdString OdString::format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  OdString text = formatV(fmt, ap);
  va_end(ap);
  return text;
}

OdString OdString::formatV(const char* fmt, va_list args) {
  // A null format gives an empty string.
  if (!fmt) return OdString();
  va_list sizing;
  // vsnprintf consumes a va_list, so the sizing pass and the writing pass each use their own copy
  // and the caller's list stays untouched.
  va_copy(sizing, args);
  int n = std::vsnprintf(nullptr, 0, fmt, sizing);
  va_end(sizing);
  std::string buf;
  // A negative result (a formatting error) or an empty output leaves the buffer empty, so the
  // result is an empty string.
  if (n > 0) {
    std::vector<char> tmp(static_cast<std::size_t>(n) + 1);
    va_list writing;
    va_copy(writing, args);
    std::vsnprintf(tmp.data(), tmp.size(), fmt, writing);
    va_end(writing);
    buf.assign(tmp.data(), static_cast<std::size_t>(n));
  }
  // The formatted bytes are decoded as UTF-8, so %s arguments are read as UTF-8 text.
  return fromUtf8(buf);
}

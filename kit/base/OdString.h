#pragma once

#include <cstdarg>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The kit's string: UTF-16 text, as the kit's interfaces carry it. Conversions to and from UTF-8
// are lossless; legacy code pages go through OdCodePage.h.
class OdString {
public:
  OdString() = default;
  OdString(const char16_t* s) : m_s(s ? s : u"") {}
  OdString(std::u16string s) : m_s(std::move(s)) {}
  OdString(std::u16string_view s) : m_s(s) {}
  // UTF-8 text (invalid sequences become U+FFFD).
  OdString(const char* utf8) : m_s(fromUtf8(utf8 ? std::string_view(utf8) : std::string_view()).m_s) {}
  OdString(const std::string& utf8) : m_s(fromUtf8(utf8).m_s) {}

  static OdString fromUtf8(std::string_view utf8);
  std::string toUtf8() const;

  const char16_t* c_str() const { return m_s.c_str(); }
  const std::u16string& str() const { return m_s; }
  std::u16string& str() { return m_s; }
  std::u16string_view view() const { return m_s; }

  int getLength() const { return static_cast<int>(m_s.size()); }
  std::size_t size() const { return m_s.size(); }
  bool isEmpty() const { return m_s.empty(); }
  void empty() { m_s.clear(); }
  char16_t operator[](std::size_t i) const { return m_s[i]; }
  char16_t getAt(int i) const { return (i >= 0 && i < getLength()) ? m_s[static_cast<std::size_t>(i)] : 0; }

  // Substrings with the kit's clamping rules: out-of-range counts are cut, never thrown.
  OdString left(int n) const;
  OdString right(int n) const;
  OdString mid(int start, int n = -1) const;
  int find(char16_t c, int start = 0) const;
  int find(const OdString& s, int start = 0) const;
  int reverseFind(char16_t c) const;
  // ASCII-only case mapping: names of files, keys and extensions.
  OdString& makeUpper();
  OdString& makeLower();
  OdString upper() const {
    OdString s(*this);
    return s.makeUpper();
  }
  OdString lower() const {
    OdString s(*this);
    return s.makeLower();
  }
  int iCompare(const OdString& o) const;                  // ASCII case-insensitive, <0, 0, >0
  int replace(const OdString& from, const OdString& to);  // returns the count replaced
  OdString& trimLeft();
  OdString& trimRight();

  OdString& operator+=(const OdString& o) {
    m_s += o.m_s;
    return *this;
  }
  OdString& operator+=(char16_t c) {
    m_s += c;
    return *this;
  }
  friend OdString operator+(OdString a, const OdString& b) {
    a += b;
    return a;
  }
  friend bool operator==(const OdString& a, const OdString& b) { return a.m_s == b.m_s; }
  friend bool operator!=(const OdString& a, const OdString& b) { return a.m_s != b.m_s; }
  friend bool operator<(const OdString& a, const OdString& b) { return a.m_s < b.m_s; }

  // printf-style formatting with a UTF-8 format; %s takes const char* (UTF-8), %ls is not supported.
  static OdString format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
  // The same with an argument list (left untouched: the caller still owns and ends it).
  static OdString formatV(const char* fmt, va_list args) __attribute__((format(printf, 1, 0)));

private:
  std::u16string m_s;
};

template <>
struct std::hash<OdString> {
  std::size_t operator()(const OdString& s) const noexcept { return std::hash<std::u16string>()(s.str()); }
};

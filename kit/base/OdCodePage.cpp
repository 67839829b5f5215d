/*
 * Converts text between Windows code-page bytes and OdString UTF-16 through iconv. Each Windows
 * number is mapped to an iconv name, and code page 0 resolves to a process-wide atomic setting.
 * Decoding and encoding take a shortcut for pure ASCII. Otherwise they run convert with a callback
 * that writes a substitute and says how far to skip. They fall back to keeping only ASCII when a
 * code page has no iconv name or iconv cannot open it. UTF-8 checking, parsing of code-page names
 * and a fixed table of the kit's code-page ids complete the file.
 */
#include "kit/base/OdCodePage.h"

#include <iconv.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The legacy code page is atomic, so threads can read and set it without a lock.
std::atomic<int> g_legacyCodePage{949};

// An empty name means the code page is unknown, and every caller tests for that. 1250..1258 and
// the listed DOS pages map to "CP" and their number.
std::string iconvName(int cp) {
  switch (cp) {
    case 65001: return "UTF-8";
    case 949: return "CP949";
    case 932: return "CP932";
    case 936: return "GBK";
    case 950: return "BIG5";
    case 874: return "CP874";
    case 1361: return "JOHAB";
    case 20127: return "ASCII";
    case 28591: return "ISO-8859-1";
    default: break;
  }
  if (cp >= 1250 && cp <= 1258) return "CP" + std::to_string(cp);
  if (cp == 437 || cp == 850 || cp == 852 || cp == 855 || cp == 857 || cp == 860 || cp == 861 || cp == 863 ||
      cp == 864 || cp == 865 || cp == 866 || cp == 869)
    return "CP" + std::to_string(cp);
  return std::string();
}

int effective(int cp) { return cp == 0 ? g_legacyCodePage.load() : cp; }

// Runs iconv over the whole input; on an invalid or unmappable sequence calls onBad, which appends
// a substitute to the output and returns how many input bytes to skip.
template <class OnBad>
bool convert(const char* from, const char* to, std::string_view in, std::string& out, OnBad onBad) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out.clear();
  // This is only a first guess at the output size; out still grows as needed.
  out.reserve(in.size() * 2 + 16);
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  // Output goes through a fixed 4096-byte buffer, which is appended to out after each iconv call.
  std::vector<char> buf(4096);
  while (srcLeft > 0) {
    char* dst = buf.data();
    std::size_t dstLeft = buf.size();
    std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buf.data(), buf.size() - dstLeft);
    if (r == static_cast<std::size_t>(-1)) {
      // E2BIG only means the buffer is full; what it held is already appended, so the loop goes on
      // with the buffer empty.
      if (errno == E2BIG) continue;
      // An invalid or unfinished sequence is handed to onBad. Its skip is clamped to the bytes
      // left, so src never passes the end.
      std::size_t skip = onBad(out, src, srcLeft);
      if (skip > srcLeft) skip = srcLeft;
      src += skip;
      srcLeft -= skip;
      // Resets iconv's shift state after the skip.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return true;
}

}  // namespace

int odLegacyCodePage() { return g_legacyCodePage.load(); }
// Setting 0 restores the default 949.
void odSetLegacyCodePage(int cp) { g_legacyCodePage.store(cp == 0 ? 949 : cp); }

int odCodePageFromName(std::string_view name) {
  std::string n;
  // The name is upper-cased, and trailing spaces and NUL bytes are dropped.
  for (char c : name) n += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  while (!n.empty() && (n.back() == ' ' || n.back() == '\0')) n.pop_back();
  if (n == "UTF8" || n == "UTF-8") return 65001;
  std::string_view digits;
  // For example, "ansi_1252" gives the digits "1252" and so 1252. "DOS932" gives 932. "ANSI_1200"
  // gives 0, because iconvName has no name for 1200.
  if (n.rfind("ANSI_", 0) == 0)
    digits = std::string_view(n).substr(5);
  else if (n.rfind("DOS", 0) == 0)
    digits = std::string_view(n).substr(3);
  else if (n.rfind("CP", 0) == 0)
    digits = std::string_view(n).substr(2);
  else
    return 0;
  // At most five digits keeps v below 100000, so it cannot overflow an int.
  if (digits.empty() || digits.size() > 5) return 0;
  int v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
  }
  return iconvName(v).empty() ? 0 : v;
}

bool odIsValidUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t i = 0, n = s.size();
  while (i < n) {
    unsigned c = p[i];
    // The lead byte gives the length. Continuation bytes (0x80..0xBF) and bytes from 0xF8 up give
    // 0 and are refused.
    std::size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > n) return false;
    for (std::size_t k = 1; k < len; ++k)
      if ((p[i + k] & 0xC0) != 0x80) return false;
    // C0 and C1 could only encode ASCII in two bytes, which is overlong.
    if (len == 2 && c < 0xC2) return false;
    if (len == 3) {
      unsigned cp = ((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F);
      if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    }
    if (len == 4) {
      // The lead byte and the second byte are enough for the range check. For example, F4 90 gives
      // 0x110000, which is refused, and F0 8F is below 0x10000.
      unsigned cp = ((c & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12);
      if (cp < 0x10000 || cp > 0x10FFFF) return false;
    }
    i += len;
  }
  return true;
}

OdString odDecode(std::string_view bytes, int cp) {
  cp = effective(cp);
  bool ascii = true;
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  // Pure ASCII, or text already in UTF-8, skips iconv.
  if (ascii || cp == 65001) return OdString::fromUtf8(bytes);
  std::string name = iconvName(cp);
  std::string utf16;
  // Each bad byte becomes one U+FFFD, and decoding resumes at the next byte.
  if (name.empty() || !convert(name.c_str(), "UTF-16LE", bytes, utf16, [](std::string& out, const char*, std::size_t) {
        out.append("\xFD\xFF", 2);  // U+FFFD in UTF-16LE
        return std::size_t(1);
      })) {
    // Unknown code page: keep ASCII, mark the rest.
    std::u16string s;
    for (char c : bytes) s += static_cast<unsigned char>(c) < 0x80 ? static_cast<char16_t>(c) : u'\uFFFD';
    return OdString(std::move(s));
  }
  // Two output bytes make one UTF-16 unit; an odd trailing byte would be dropped.
  std::u16string s(utf16.size() / 2, u'\0');
  std::memcpy(s.data(), utf16.data(), s.size() * 2);
  return OdString(std::move(s));
}

std::string odEncode(const OdString& text, int cp) {
  cp = effective(cp);
  if (cp == 65001) return text.toUtf8();
  bool ascii = true;
  for (char16_t c : text.view())
    if (c >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii) return text.toUtf8();
  std::string name = iconvName(cp);
  // The text's units go to iconv as raw bytes, two per unit, labelled UTF-16LE.
  std::string in(reinterpret_cast<const char*>(text.c_str()), text.size() * 2);
  std::string out;
  if (name.empty() ||
      !convert("UTF-16LE", name.c_str(), in, out, [](std::string& o, const char* src, std::size_t left) {
        o += '?';
        // Skip one UTF-16 unit, or a whole surrogate pair.
        if (left >= 4) {
          unsigned u = static_cast<unsigned char>(src[0]) | (static_cast<unsigned char>(src[1]) << 8);
          if (u >= 0xD800 && u <= 0xDBFF) return std::size_t(4);
        }
        return std::size_t(2);
      })) {
    std::string s;
    for (char16_t c : text.view()) s += c < 0x80 ? static_cast<char>(c) : '?';
    return s;
  }
  return out;
}

namespace {

struct AnsiId {
  int ansi;
  int id;
};

// Pairs each Windows code page with the kit's id. Both columns are free of duplicates, so the two
// lookups below are inverses of each other.
constexpr AnsiId kAnsiIds[] = {
    {874, 37},  {932, 38},  {936, 39},  {949, 40},  {950, 41},  {1200, 43}, {1250, 28},
    {1251, 29}, {1252, 30}, {1253, 32}, {1254, 33}, {1255, 34}, {1256, 35}, {1257, 36},
};

}  // namespace

int odCodePageIdFromAnsi(int windowsCodePage) {
  for (const auto& e : kAnsiIds)
    if (e.ansi == windowsCodePage) return e.id;
  return 0;
}

int odAnsiFromCodePageId(int codePageId) {
  for (const auto& e : kAnsiIds)
    if (e.id == codePageId) return e.ansi;
  return 0;
}

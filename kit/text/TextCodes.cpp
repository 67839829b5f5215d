#include "kit/text/TextCodes.h"

#include <charconv>
#include <cmath>

namespace {

constexpr std::size_t kMaxItems = 50000;
constexpr std::size_t kMaxDepth = 64;

char32_t lowerAscii(char32_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// A number at the start of s (C locale); false when none.
bool parseNumber(const std::u32string& s, double& v) {
  std::string a;
  for (char32_t c : s) {
    if (c > 127) break;
    a += char(c);
  }
  const char* b = a.data();
  const char* e = a.data() + a.size();
  if (b != e && *b == '+') ++b;
  auto r = std::from_chars(b, e, v);
  return r.ec == std::errc() && std::isfinite(v);
}

// The symbol a %%c, %%d or %%p code stands for; 0 for another letter.
char32_t percentSymbol(char32_t c) {
  switch (lowerAscii(c)) {
    case 'c': return 0x2205;  // diameter
    case 'd': return 0x00B0;  // degree
    case 'p': return 0x00B1;  // plus or minus
    default: return 0;
  }
}

// The character of a %%nnn code: 127, 128 and 129 are the degree, plus-minus and diameter places
// of the CAD fonts, not the code page's (DEL, the euro sign and an unused byte).
char32_t numberedChar(unsigned v) {
  switch (v) {
    case 127: return 0x00B0;
    case 128: return 0x00B1;
    case 129: return 0x2205;
    default: return char32_t(v);
  }
}

// Reads %%nnn (up to three digits) at s[i]; the code's length, 0 when there is none.
std::size_t numberedCode(const std::u32string& s, std::size_t i, char32_t& out) {
  if (i + 2 >= s.size() || s[i] != '%' || s[i + 1] != '%' || s[i + 2] < '0' || s[i + 2] > '9') return 0;
  unsigned v = 0;
  std::size_t j = i + 2;
  for (; j < s.size() && j < i + 5 && s[j] >= '0' && s[j] <= '9'; ++j) v = v * 10 + unsigned(s[j] - '0');
  out = numberedChar(v);
  return j - i;
}

}  // namespace

std::u32string toCodePoints(const OdString& text) {
  std::u32string out;
  const std::u16string& s = text.str();
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      out += char32_t(0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00));
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      out += char32_t(0xFFFD);
    } else {
      out += char32_t(c);
    }
  }
  return out;
}

std::vector<TextChar> decodeTextCodes(const OdString& text) {
  std::u32string s = toCodePoints(text);
  std::vector<TextChar> out;
  bool under = false, over = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && s[i + 1] == '%') {
      char32_t c = lowerAscii(s[i + 2]);
      char32_t put = percentSymbol(c);
      if (c == '%')
        put = '%';
      else if (c == 'u') {
        under = !under;
        i += 2;
        continue;
      } else if (c == 'o') {
        over = !over;
        i += 2;
        continue;
      } else if (char32_t numbered = 0; std::size_t len = numberedCode(s, i, numbered)) {
        out.push_back({numbered, under, over});
        i += len - 1;
        continue;
      }
      if (put) {
        out.push_back({put, under, over});
        i += 2;
        continue;
      }
    }
    out.push_back({s[i], under, over});
  }
  return out;
}

std::vector<MTextParagraph> parseMText(const OdString& contents, const MTextFormat& base) {
  const std::u32string s = toCodePoints(contents);
  std::vector<MTextParagraph> paras(1);
  std::vector<MTextFormat> stack;
  MTextFormat fmt = base;
  std::size_t count = 0;
  auto put = [&](MTextItem item) {
    if (count++ >= kMaxItems) return;
    item.format = fmt;
    paras.back().items.push_back(std::move(item));
  };
  // Paragraphs count as items too: text of nothing but breaks stays bounded.
  auto newParagraph = [&](bool columnBreak) {
    if (count++ >= kMaxItems) return;
    paras.emplace_back();
    paras.back().columnBreak = columnBreak;
  };
  auto putChar = [&](char32_t c) {
    MTextItem it;
    it.ch = c;
    put(std::move(it));
  };
  // The argument of a code up to ';' (or the end).
  auto argument = [&](std::size_t& i) {
    std::u32string a;
    while (i < s.size() && s[i] != ';') a += s[i++];
    if (i < s.size()) ++i;  // the ';'
    return a;
  };
  // A colour code's number. Some programs write it without its ';' ("\\C1text"): then only the
  // digits belong to the code and the text goes on right after them instead of being swallowed
  // up to some later ';'.
  auto colourArgument = [&](std::size_t& i) {
    std::size_t end = i;
    bool numeric = true;
    for (; end < s.size() && s[end] != ';'; ++end)
      numeric = numeric && ((s[end] >= '0' && s[end] <= '9') || s[end] == '.' || s[end] == '+');
    std::size_t digits = i;
    while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9' && digits - i < 10) ++digits;
    if (numeric || digits == i) return argument(i);
    std::u32string a = s.substr(i, digits - i);
    i = digits;
    return a;
  };
  for (std::size_t i = 0; i < s.size() && count < kMaxItems;) {
    char32_t c = s[i];
    if (c == '{') {
      if (stack.size() < kMaxDepth) stack.push_back(fmt);
      ++i;
      continue;
    }
    if (c == '}') {
      if (!stack.empty()) {
        fmt = stack.back();
        stack.pop_back();
      }
      ++i;
      continue;
    }
    if (c == '\n') {
      newParagraph(false);
      ++i;
      continue;
    }
    if (c == '\t') {
      MTextItem it;
      it.kind = MTextItem::kTab;
      put(std::move(it));
      ++i;
      continue;
    }
    if (c == '^' && i + 1 < s.size()) {  // caret codes: ^I tab, ^J line feed, ^M return
      char32_t n = s[i + 1];
      if (n == 'I' || n == 'J' || n == 'M' || n == ' ') {
        if (n == 'I') {
          MTextItem it;
          it.kind = MTextItem::kTab;
          put(std::move(it));
        } else if (n == 'J') {
          newParagraph(false);
        } else if (n == ' ') {
          putChar('^');
        }
        i += 2;
        continue;
      }
    }
    // The symbol codes of single-line text hold in MTEXT too.
    if (c == '%' && i + 2 < s.size() && s[i + 1] == '%') {
      if (char32_t symbol = percentSymbol(s[i + 2])) {
        putChar(symbol);
        i += 3;
        continue;
      }
      if (char32_t numbered = 0; std::size_t len = numberedCode(s, i, numbered)) {
        putChar(numbered);
        i += len;
        continue;
      }
    }
    if (c != '\\' || i + 1 >= s.size()) {
      putChar(c);
      ++i;
      continue;
    }
    char32_t code = s[i + 1];
    i += 2;
    switch (code) {
      case 'P':
      case 'X': newParagraph(false); break;
      case 'N': newParagraph(true); break;
      case '~': putChar(0x00A0); break;
      case '\\':
      case '{':
      case '}': putChar(code); break;
      case 'L': fmt.underline = true; break;
      case 'l': fmt.underline = false; break;
      case 'O': fmt.overline = true; break;
      case 'o': fmt.overline = false; break;
      case 'K': fmt.strike = true; break;
      case 'k': fmt.strike = false; break;
      case 'f':
      case 'F': {
        std::u32string a = argument(i);
        // \fArial|b1|i0|c0|p34; names a TrueType family; \Ftxt.shx; an SHX file.
        std::u32string name = a.substr(0, a.find('|'));
        std::u16string n16;
        for (char32_t ch : name)
          if (ch <= 0xFFFF) n16 += char16_t(ch);
        fmt.fontName = OdString(n16);
        fmt.fontIsTrueType = code == 'f';
        fmt.bold = a.find(U"|b1") != std::u32string::npos;
        fmt.italic = a.find(U"|i1") != std::u32string::npos;
        if (code == 'f' && (name.size() > 4) &&
            (name.substr(name.size() - 4) == U".shx" || name.substr(name.size() - 4) == U".SHX"))
          fmt.fontIsTrueType = false;
        break;
      }
      case 'H': {
        std::u32string a = argument(i);
        double v;
        if (parseNumber(a, v) && v > 0) {
          bool relative = !a.empty() && (a.back() == 'x' || a.back() == 'X');
          double h = relative ? fmt.height * v : v;
          if (h > 0 && h < 1e12) fmt.height = h;
        }
        break;
      }
      case 'W': {
        std::u32string a = argument(i);
        double v;
        if (parseNumber(a, v) && v > 0 && v < 100) fmt.widthFactor = v;
        break;
      }
      case 'Q': {
        std::u32string a = argument(i);
        double v;
        if (parseNumber(a, v) && std::fabs(v) < 85) fmt.oblique = v;
        break;
      }
      case 'T': {
        std::u32string a = argument(i);
        double v;
        if (parseNumber(a, v) && v >= 0.75 && v <= 4) fmt.tracking = v;
        break;
      }
      case 'C': {
        std::u32string a = colourArgument(i);
        double v;
        if (parseNumber(a, v) && v >= 0 && v <= 257) {
          fmt.aci = int(v);
          fmt.hasRgb = false;
        }
        break;
      }
      case 'c': {
        std::u32string a = colourArgument(i);
        double v;
        if (parseNumber(a, v) && v >= 0 && v <= 0xFFFFFFFFu) {
          // Stored as a Windows colour: blue in the high byte.
          auto bgr = std::uint32_t(v);
          fmt.rgb = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
          fmt.hasRgb = true;
        }
        break;
      }
      case 'p': {
        std::u32string a = argument(i);
        auto q = a.find('q');
        if (q != std::u32string::npos && q + 1 < a.size()) {
          char32_t al = a[q + 1];
          paras.back().alignment = al == 'c' ? 1 : al == 'r' ? 2 : al == 'j' ? 3 : (al == 'l' || al == 'd') ? 0 : -1;
        }
        break;
      }
      case 'A':
        argument(i);  // vertical alignment of the line: not drawn differently here
        break;
      case 'S': {
        std::u32string a = argument(i);
        MTextItem it;
        it.kind = MTextItem::kStack;
        std::size_t sep = a.find_first_of(U"/#^");
        auto to16 = [](const std::u32string& x) {
          // A fraction's parts are short; a damaged file's are cut.
          std::u16string r;
          for (char32_t ch : x)
            if (ch <= 0xFFFF && ch != '\\' && r.size() < 256) r += char16_t(ch);
          return OdString(r);
        };
        if (sep == std::u32string::npos) {
          it.top = to16(a);
        } else {
          it.top = to16(a.substr(0, sep));
          it.bottom = to16(a.substr(sep + 1));
          it.stackType = char(a[sep]);
        }
        put(std::move(it));
        break;
      }
      case 'U':
        // \U+XXXX left in the text: read it here too.
        if (i < s.size() && s[i] == '+' && i + 5 <= s.size()) {
          char32_t v = 0;
          bool ok = true;
          for (std::size_t k = i + 1; k < i + 5; ++k) {
            char32_t h = s[k];
            int d = (h >= '0' && h <= '9')   ? int(h - '0')
                    : (h >= 'a' && h <= 'f') ? int(h - 'a' + 10)
                    : (h >= 'A' && h <= 'F') ? int(h - 'A' + 10)
                                             : -1;
            if (d < 0) ok = false;
            v = v * 16 + char32_t(d < 0 ? 0 : d);
          }
          if (ok) {
            putChar(v);
            i += 5;
            break;
          }
        }
        putChar(code);
        break;
      default:
        putChar(code);  // an unknown escape shows its character
        break;
    }
  }
  return paras;
}

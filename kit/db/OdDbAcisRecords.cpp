/*
 * Turns an ACIS model's bytes into a flat list of named records, each a vector of typed fields,
 * and picks the text or binary reader by the leading signature. The text reader steps over up to
 * three header lines, splits the rest with SatTokens and classifies each token with satField; a
 * "#" token closes a record. The binary reader checks the signature and reads the untagged and
 * tagged header values, then decodes one tagged value at a time until an end tag closes a record.
 * Both return true with the records read so far when they meet an end marker or reach a limit.
 * Views in the records point into the input, or into out.joined for joined binary names.
 */
#include "kit/db/OdDbAcisRecords.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Fields past this cap are dropped while reading goes on, so one record with no end cannot grow
// without bound.
constexpr std::size_t kMaxFieldsPerRecord = 1u << 16;

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\v'; }

// These names end the stream only where a record name is expected; nothing after them is kept.
bool endMarker(std::string_view name) {
  return name == "End-of-ACIS-data" || name == "End-of-ASM-data" || name == "Begin-of-ACIS-History-data";
}

// A text token as a field: "$n" a pointer, a whole number a number, anything else a word.
OdDbAcisField satField(std::string_view token) {
  OdDbAcisField f;
  const char* end = token.data() + token.size();
  // A pointer needs "$" and at least one digit. "$-1" gives pointer -1, which Model::at treats as
  // pointing at no record.
  if (token.size() >= 2 && token[0] == '$') {
    long target = 0;
    const auto r = std::from_chars(token.data() + 1, end, target);
    if (r.ec == std::errc() && r.ptr == end) {
      f.kind = OdDbAcisField::kPointer;
      f.number = double(target);
      return f;
    }
  }
  double v = 0;
  // from_chars rejects a leading plus, so it is stepped over: "+2.5" reads as 2.5. A lone "+"
  // leaves an empty range, fails, and stays a word.
  const char* begin = token.data() + (!token.empty() && token[0] == '+' ? 1 : 0);
  const auto r = std::from_chars(begin, end, v);
  // The whole token must be used and the value must be finite, so "12abc", "inf" and "nan" stay
  // words.
  if (!token.empty() && r.ec == std::errc() && r.ptr == end && std::isfinite(v)) {
    f.kind = OdDbAcisField::kNumber;
    f.number = v;
    return f;
  }
  f.text = token;
  return f;
}

// Splits text into tokens: runs of non-space, and "@n" counted strings taken whole.
class SatTokens {
public:
  explicit SatTokens(std::string_view text, std::size_t pos = 0) : m_text(text), m_pos(pos) {}
  bool next(std::string_view& token) {
    while (m_pos < m_text.size() && isSpace(m_text[m_pos])) ++m_pos;
    if (m_pos >= m_text.size()) return false;
    std::size_t end = m_pos;
    // A counted string runs from "@" through its digits, one separator and n characters. For
    // example, "@3 abc" gives end = pos + 2 + 1 + 3, and the token "@3 abc" keeps its header.
    if (m_text[m_pos] == '@') {
      std::size_t digits = m_pos + 1;
      std::size_t n = 0;
      while (digits < m_text.size() && m_text[digits] >= '0' && m_text[digits] <= '9') {
        // The clamp at each digit keeps n from overflowing on a long run of digits; a count that
        // large reaches past the text anyway.
        n = std::min<std::size_t>(n * 10 + std::size_t(m_text[digits] - '0'), m_text.size());
        ++digits;
      }
      // A count that runs past the end takes the rest of the text.
      end = std::min(m_text.size(), digits + 1 + n);
    } else {
      while (end < m_text.size() && !isSpace(m_text[end])) ++end;
    }
    token = m_text.substr(m_pos, end - m_pos);
    m_pos = end;
    return true;
  }

private:
  std::string_view m_text;
  std::size_t m_pos;
};

bool readSat(std::string_view sat, OdDbAcisRecords& out, const OdDbAcisReadLimits& limits) {
  // A version line; then, from about version 200, a line naming the writer and one of units and
  // tolerances. Neither is a record: no record line starts with a number or a string and ends
  // without its "#".
  std::size_t pos = 0;
  for (int line = 0; line < 3; ++line) {
    const std::size_t nl = sat.find('\n', pos);
    if (nl == std::string_view::npos) {
      // With no newline at all there is no version line, so the data is not a model. A missing
      // second or third line only ends the header.
      if (line == 0) return false;
      break;
    }
    std::string_view text = sat.substr(pos, nl - pos);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    if (line == 0) {
      // The version is the line's first word: "700 0 1 0" gives 700.
      const OdDbAcisField version = satField(text.substr(0, text.find(' ')));
      if (version.kind != OdDbAcisField::kNumber || version.number < 100) return false;
      // The clamp keeps the int conversion in range for a huge number.
      out.version = int(std::min(version.number, 1e9));
    } else {
      const bool header = !text.empty() && ((text[0] >= '0' && text[0] <= '9') || text[0] == '@') && text.back() != '#';
      // The first line that fails the test is left in place and read as records.
      if (!header) break;
    }
    pos = nl + 1;
  }
  SatTokens tokens(sat, pos);
  OdDbAcisRecord rec;
  bool started = false;
  std::size_t fields = 0;
  std::string_view token;
  while (tokens.next(token)) {
    if (token == "#") {
      // Only a record that has a name is kept, so a stray "#" adds nothing.
      if (started) out.records.push_back(std::move(rec));
      rec = OdDbAcisRecord();
      started = false;
      // The limit is checked after each kept record, and reaching it still returns true.
      if (out.records.size() >= limits.maxRecords) return true;
      continue;
    }
    if (!started) {
      // Some writers number their records ("-12 edge ..."): the number is the index we count.
      if (token.size() > 1 && token[0] == '-' && token[1] >= '0' && token[1] <= '9') continue;
      if (endMarker(token)) return true;
      rec.name = token;
      started = true;
      continue;
    }
    // Fields over the per-record cap are skipped before they count toward maxFields.
    if (rec.fields.size() >= kMaxFieldsPerRecord) continue;
    // Passing the total limit ends reading, and the open record is not kept.
    if (++fields > limits.maxFields) return true;
    rec.fields.push_back(satField(token));
  }
  // A record that is still open when the text runs out has no "#" and is not kept.
  return true;
}

// The binary form's values, one tag byte before each.
enum SabTag : std::uint8_t {
  kSabByte = 0x01, kSabChar = 0x02, kSabShort = 0x03, kSabInt = 0x04, kSabFloat = 0x05, kSabDouble = 0x06,
  kSabStr1 = 0x07, kSabStr2 = 0x08, kSabStr4 = 0x09, kSabTrue = 0x0A, kSabFalse = 0x0B, kSabPointer = 0x0C,
  kSabName = 0x0D, kSabNamePart = 0x0E, kSabOpen = 0x0F, kSabClose = 0x10, kSabEnd = 0x11, kSabLiteral = 0x12,
  kSabPosition = 0x13, kSabDirection = 0x14, kSabEnum = 0x15, kSabDouble2 = 0x17,
};

constexpr std::string_view kSabSignatures[] = {"ACIS BinaryFile", "ASM BinaryFile4"};

class SabReader {
public:
  explicit SabReader(std::string_view data) : m_data(data) {}
  std::size_t pos() const { return m_pos; }
  bool atEnd() const { return m_pos >= m_data.size(); }
  // The skip clamps at the end, so the position never passes the data's size.
  void skip(std::size_t n) { m_pos = n > m_data.size() - m_pos ? m_data.size() : m_pos + n; }
  bool byte(std::uint8_t& v) {
    if (m_pos >= m_data.size()) return false;
    v = std::uint8_t(m_data[m_pos++]);
    return true;
  }
  bool int32(std::int32_t& v) { return raw(&v, 4); }
  bool dbl(double& v) {
    if (!raw(&v, 8)) return false;
    if (!std::isfinite(v)) v = 0;  // a damaged number places nothing far away
    return true;
  }
  bool text(std::size_t n, std::string_view& v) {
    // The check is written as n > size - pos so that pos + n cannot overflow.
    if (n > m_data.size() - m_pos) return false;
    v = m_data.substr(m_pos, n);
    m_pos += n;
    return true;
  }

private:
  bool raw(void* v, std::size_t n) {
    if (n > m_data.size() - m_pos) return false;
    std::memcpy(v, m_data.data() + m_pos, n);  // little-endian, as every target of ours
    m_pos += n;
    return true;
  }
  std::string_view m_data;
  std::size_t m_pos = 0;
};

bool readSab(std::string_view sab, OdDbAcisRecords& out, const OdDbAcisReadLimits& limits) {
  SabReader r(sab);
  bool signed_ = false;
  for (std::string_view s : kSabSignatures)
    if (sab.substr(0, s.size()) == s) {
      r.skip(s.size());
      signed_ = true;
    }
  if (!signed_) return false;
  // Version, record count, body count and flags, untagged; then the tagged product, ACIS
  // version and date strings and three doubles (units, two tolerances).
  std::int32_t head[4];
  for (std::int32_t& h : head)
    if (!r.int32(h)) return false;
  out.version = head[0];
  // The header loop accepts only one-byte-length strings and doubles. It stops after the third
  // double and gives up after 17 values or on any other tag.
  for (int doubles = 0, values = 0; doubles < 3; ++values) {
    std::uint8_t tag = 0;
    std::string_view s;
    double d = 0;
    if (values > 16 || !r.byte(tag)) return false;
    std::uint8_t n = 0;
    if (tag == kSabStr1) {
      if (!r.byte(n) || !r.text(n, s)) return false;
    } else if (tag == kSabDouble) {
      if (!r.dbl(d)) return false;
      ++doubles;
    } else {
      return false;
    }
  }
  OdDbAcisRecord rec;
  std::string name;  // parts of a name not yet ended
  std::size_t fields = 0;
  // Unlike the text form, reading goes on past either limit and drops the extra fields silently.
  auto add = [&](OdDbAcisField f) {
    if (rec.fields.size() < kMaxFieldsPerRecord && fields < limits.maxFields) {
      ++fields;
      rec.fields.push_back(f);
    }
  };
  auto number = [&](double v) {
    OdDbAcisField f;
    f.kind = OdDbAcisField::kNumber;
    f.number = v;
    add(f);
  };
  auto word = [&](std::string_view w) {
    OdDbAcisField f;
    f.text = w;
    add(f);
  };
  while (!r.atEnd()) {
    std::uint8_t tag = 0;
    r.byte(tag);
    bool ok = true;
    switch (tag) {
      case kSabByte:
      case kSabChar: {
        std::uint8_t v = 0;
        ok = r.byte(v);
        number(v);
        break;
      }
      case kSabShort: {
        std::string_view two;
        ok = r.text(2, two);
        // The two bytes are read low byte first and taken as signed: 0x34 0x12 gives 4660.
        if (ok) number(std::int16_t(std::uint16_t(std::uint8_t(two[0])) | std::uint16_t(std::uint8_t(two[1])) << 8));
        break;
      }
      case kSabInt:
      case kSabEnum: {
        std::int32_t v = 0;
        ok = r.int32(v);
        if (tag == kSabInt) {
          number(v);
        } else {
          // An enumeration (a word of the text form): kept as a word, its value as the number.
          OdDbAcisField f;
          f.number = v;
          add(f);
        }
        break;
      }
      case kSabFloat: {
        float v = 0;
        std::string_view four;
        ok = r.text(4, four);
        if (ok) std::memcpy(&v, four.data(), 4);
        // Non-finite floats become 0, as dbl does for doubles.
        number(std::isfinite(v) ? v : 0);
        break;
      }
      case kSabDouble:
      case kSabDouble2: {
        double v = 0;
        ok = r.dbl(v);
        number(v);
        break;
      }
      // Positions and directions become three plain numbers, as the text form writes them.
      case kSabPosition:
      case kSabDirection:
        for (int i = 0; i < 3 && ok; ++i) {
          double v = 0;
          ok = r.dbl(v);
          number(v);
        }
        break;
      case kSabStr1:
      case kSabStr2:
      case kSabStr4:
      case kSabLiteral:
      case kSabName:
      case kSabNamePart: {
        std::size_t n = 0;
        // The length comes before the text: one byte for these tags, two bytes for Str2, and a
        // signed int32 otherwise, which must not be negative.
        if (tag == kSabStr1 || tag == kSabName || tag == kSabNamePart) {
          std::uint8_t v = 0;
          ok = r.byte(v);
          n = v;
        } else if (tag == kSabStr2) {
          std::string_view two;
          ok = r.text(2, two);
          if (ok) n = std::size_t(std::uint8_t(two[0])) | std::size_t(std::uint8_t(two[1])) << 8;
        } else {
          std::int32_t v = 0;
          ok = r.int32(v) && v >= 0;
          n = std::size_t(v);
        }
        std::string_view s;
        ok = ok && r.text(n, s);
        if (!ok) break;
        if (tag == kSabNamePart) {
          // Each part gets a "-" after it, so the parts "straight" and then the name "curve" give
          // "straight-curve". Parts beyond 4096 characters are dropped.
          if (name.size() < 4096) name.append(s).push_back('-');
        } else if (tag == kSabName) {
          std::string_view full = s;
          if (!name.empty()) {
            // A deque's push_back leaves earlier elements in place, so views into earlier joined
            // names stay valid.
            out.joined.push_back(name.append(s));
            full = out.joined.back();
            name.clear();
          }
          // The first name in a record is its own name; any later name is a field.
          if (rec.name.empty()) {
            if (endMarker(full)) return true;
            rec.name = full;
          } else {
            word(full);  // a subtype's name ("exactcur")
          }
        } else if (tag == kSabLiteral) {
          // A string of the text form's words (a transform's numbers, say).
          SatTokens tokens(s);
          std::string_view token;
          while (tokens.next(token)) add(satField(token));
        } else {
          word(s);
        }
        break;
      }
      case kSabTrue:
      case kSabFalse: {
        OdDbAcisField f;
        f.kind = tag == kSabTrue ? OdDbAcisField::kTrue : OdDbAcisField::kFalse;
        add(f);
        break;
      }
      case kSabPointer: {
        std::int32_t v = 0;
        ok = r.int32(v);
        OdDbAcisField f;
        f.kind = OdDbAcisField::kPointer;
        f.number = v;
        add(f);
        break;
      }
      // Brackets become the words "{" and "}" that the text form uses.
      case kSabOpen: word("{"); break;
      case kSabClose: word("}"); break;
      case kSabEnd:
        // A record is kept only if it was named. Clearing the name drops parts left open at the
        // end.
        if (!rec.name.empty()) out.records.push_back(std::move(rec));
        rec = OdDbAcisRecord();
        name.clear();
        if (out.records.size() >= limits.maxRecords) return true;
        break;
      default:
        ok = false;  // a tag of no known form: nothing after it can be told apart
        break;
    }
    // A read past the end or an unknown tag ends the loop; the records kept so far are returned
    // and the open record is dropped.
    if (!ok) break;
  }
  return true;
}

}  // namespace

bool odDbAcisIsBinary(std::string_view data) {
  for (std::string_view s : kSabSignatures)
    if (data.substr(0, s.size()) == s) return true;
  return false;
}

// Anything without a binary signature goes to the text reader, which rejects it if there is no
// version line.
bool odDbAcisReadRecords(std::string_view data, OdDbAcisRecords& out, const OdDbAcisReadLimits& limits) {
  return odDbAcisIsBinary(data) ? readSab(data, out, limits) : readSat(data, out, limits);
}

/*
 * Splits DXF bytes, ASCII or binary, into groups of a code and a value. The constructor skips the
 * binary sentinel or a UTF-8 byte order mark. next replays a pushed-back group or reads a new one,
 * and every 4096th read polls for cancellation and progress. ASCII values stay as text in raw, and
 * DxfGroup converts them on request. Binary values are decoded at read time by the type
 * dxfValueType gives the code. Malformed input throws OdError naming a line or byte.
 */
#include "kit/dxf/DxfGroupReader.h"
#include "kit/services/OdDbHostAppServices.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "kit/base/OdError.h"

namespace {

// The sentinel ends in a NUL, so its length is given; the literal alone would stop at that NUL.
constexpr std::string_view kBinarySentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);

// Leading spaces and tabs are stripped, and trailing ones plus CR and NUL, so "  10\r" gives "10".
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\0'))
    s.remove_suffix(1);
  return s;
}

template <class T>
T readLe(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof(T));  // the files are little endian, as is every target we build for
  return v;
}

}  // namespace

// A leading '+' is dropped because from_chars rejects it. Unparsable or non-finite text gives 0,
// while trailing junk is ignored: "+1.5" gives 1.5, "1.5x" gives 1.5 and "abc" gives 0.
double DxfGroup::real() const {
  if (binary) return num;
  std::string_view s = trim(raw);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || !std::isfinite(v)) return 0;
  return v;
}

// Only double-typed codes can be non-finite.
bool DxfGroup::isNonFiniteReal() const {
  if (dxfValueType(code) != DxfValueType::kDouble) return false;
  if (binary) return binaryNonFinite;
  // Plain decimals are always finite; only spellings with letters can overflow or name NaN.
  std::string_view s = trim(raw);
  if (s.find_first_of("eEnNiI") == std::string_view::npos) return false;
  // The sign does not change finiteness, so either sign is stripped.
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec == std::errc()) return !std::isfinite(v);
  // Other parse failures are not numbers at all; real() reads them as 0.
  if (r.ec != std::errc::result_out_of_range) return false;
  // Out of range: too large (non-finite) unless the exponent is negative (it rounds to 0).
  const std::size_t e = s.find_first_of("eE");
  // For example, "1e999" is non-finite but "1e-999" is not.
  return e == std::string_view::npos || e + 1 >= s.size() || s[e + 1] != '-';
}

// Both paths keep values inside ±9.2e18 before casting, so the conversion stays within int64. Text
// must parse completely as an integer; otherwise it is truncated toward zero from real(), so "2.9"
// gives 2 and "-2.9" gives -2.
std::int64_t DxfGroup::integer() const {
  if (binary) return (num > -9.2e18 && num < 9.2e18) ? static_cast<std::int64_t>(num) : 0;
  std::string_view s = trim(raw);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  std::int64_t v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec == std::errc() && r.ptr == s.data() + s.size()) return v;
  // Some writers put reals where integers belong ("1.0").
  double d = real();
  if (d > -9.2e18 && d < 9.2e18) return static_cast<std::int64_t>(d);
  return 0;
}

// Clamps, so 3000000000 gives INT32_MAX.
int DxfGroup::int32() const {
  std::int64_t v = integer();
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int>(v);
}

// Handles are hexadecimal text, so "1A" gives 26. Invalid text gives 0.
std::uint64_t DxfGroup::handle() const {
  std::string_view s = trim(raw);
  std::uint64_t v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v, 16);
  return r.ec == std::errc() ? v : 0;
}

// Code 1004 is tested before the 1000–1009 range, so it reads as a binary chunk. Codes not listed
// default to string, which in binary files means NUL-terminated.
DxfValueType dxfValueType(int c) {
  if (c >= 0 && c <= 9) return c == 5 ? DxfValueType::kHandle : DxfValueType::kString;
  if (c >= 10 && c <= 59) return DxfValueType::kDouble;
  if (c >= 60 && c <= 79) return DxfValueType::kInt16;
  if (c >= 90 && c <= 99) return DxfValueType::kInt32;
  if (c == 100 || c == 101 || c == 102) return DxfValueType::kString;
  if (c == 105) return DxfValueType::kHandle;
  if (c >= 110 && c <= 149) return DxfValueType::kDouble;
  if (c >= 160 && c <= 169) return DxfValueType::kInt64;
  if (c >= 170 && c <= 179) return DxfValueType::kInt16;
  if (c >= 210 && c <= 239) return DxfValueType::kDouble;
  if (c >= 270 && c <= 289) return DxfValueType::kInt16;
  if (c >= 290 && c <= 299) return DxfValueType::kBool;
  if (c >= 300 && c <= 309) return DxfValueType::kString;
  if (c >= 310 && c <= 319) return DxfValueType::kBinaryChunk;
  if (c >= 320 && c <= 369) return DxfValueType::kHandle;
  if (c >= 370 && c <= 389) return DxfValueType::kInt16;
  if (c >= 390 && c <= 399) return DxfValueType::kHandle;
  if (c >= 400 && c <= 409) return DxfValueType::kInt16;
  if (c >= 410 && c <= 419) return DxfValueType::kString;
  if (c >= 420 && c <= 429) return DxfValueType::kInt32;
  if (c >= 430 && c <= 439) return DxfValueType::kString;
  if (c >= 440 && c <= 459) return DxfValueType::kInt32;
  if (c >= 460 && c <= 469) return DxfValueType::kDouble;
  if (c >= 470 && c <= 479) return DxfValueType::kString;
  if (c >= 480 && c <= 481) return DxfValueType::kHandle;
  if (c == 999) return DxfValueType::kString;
  if (c == 1004) return DxfValueType::kBinaryChunk;
  if (c >= 1000 && c <= 1009) return DxfValueType::kString;
  if (c >= 1010 && c <= 1059) return DxfValueType::kDouble;
  if (c >= 1060 && c <= 1070) return DxfValueType::kInt16;
  if (c == 1071) return DxfValueType::kInt32;
  return DxfValueType::kString;
}

DxfGroupReader::DxfGroupReader(std::string_view file) : m_data(file) {
  if (isBinary(file)) {
    m_binary = true;
    m_pos = kBinarySentinel.size();
    // The first group is (0, "SECTION"): with one-byte codes the text starts right after the code.
    m_twoByteCodes = !(m_data.size() > m_pos + 1 && m_data[m_pos + 1] == 'S');
  } else if (file.size() >= 3 && static_cast<unsigned char>(file[0]) == 0xEF &&
             static_cast<unsigned char>(file[1]) == 0xBB && static_cast<unsigned char>(file[2]) == 0xBF) {
    m_pos = 3;  // UTF-8 byte order mark
  }
}

bool DxfGroupReader::isBinary(std::string_view file) { return file.substr(0, 22) == kBinarySentinel; }

// A pushed-back group comes back from m_last without advancing, so m_last must hold every group
// read.
bool DxfGroupReader::next(DxfGroup& g) {
  if (m_pushedBack) {
    m_pushedBack = false;
    g = m_last;
    return true;
  }
  // The mask is zero every 4096 groups.
  if ((++m_groups & 0xFFF) == 0) poll();
  bool ok = m_binary ? nextBinary(g) : nextAscii(g);
  if (ok) m_last = g;
  return ok;
}

void DxfGroupReader::setProgressMeter(OdDbHostAppProgressMeter* meter) {
  m_meter = meter;
  m_metered = 0;
  if (m_meter) m_meter->setLimit(100);
}

void DxfGroupReader::finishProgress() {
  if (m_meter)
    for (; m_metered < 100; ++m_metered) m_meter->meterProgress();
}

// A set cancel flag throws UserBreak. Progress is the byte position as a percent, and the meter is
// stepped up to it but never past 100.
void DxfGroupReader::poll() {
  if (m_cancel && m_cancel->load(std::memory_order_relaxed)) throw UserBreak();
  if (!m_meter || m_data.empty()) return;
  const int done = static_cast<int>(static_cast<double>(m_pos) * 100.0 / static_cast<double>(m_data.size()));
  for (; m_metered < done && m_metered < 100; ++m_metered) m_meter->meterProgress();
}

// A final line without a newline is still returned. A trailing CR is removed so CRLF files parse
// the same.
bool DxfGroupReader::readLine(std::string_view& line) {
  if (m_pos >= m_data.size()) return false;
  const char* start = m_data.data() + m_pos;
  const void* nl = std::memchr(start, '\n', m_data.size() - m_pos);
  std::size_t len = nl ? static_cast<const char*>(nl) - start : m_data.size() - m_pos;
  line = std::string_view(start, len);
  m_pos += len + (nl ? 1 : 0);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  ++m_line;
  return true;
}

bool DxfGroupReader::nextAscii(DxfGroup& g) {
  // Where the group begins is saved before anything is read.
  m_groupStart = m_pos;
  m_groupLine = m_line;
  std::string_view codeLine;
  // Blank lines between groups are tolerated at the end of a file only.
  if (!readLine(codeLine)) return false;
  std::string_view c = trim(codeLine);
  // A blank code line ends the data only if every later line is blank as well. Otherwise m_pos
  // goes back and the group code is rejected.
  if (c.empty()) {
    std::size_t save = m_pos;
    std::string_view rest;
    while (readLine(rest))
      if (!trim(rest).empty()) {
        m_pos = save;
        throw OdError(eDxfInvalidGroupCode, OdString::format("line %zu", m_line));
      }
    return false;
  }
  int code = 0;
  auto r = std::from_chars(c.data(), c.data() + c.size(), code);
  // The code must be a whole integer from -5 to 1071.
  if (r.ec != std::errc() || r.ptr != c.data() + c.size() || code < -5 || code > 1071)
    throw OdError(eDxfInvalidGroupCode, OdString::format("line %zu", m_line));
  std::string_view value;
  if (!readLine(value)) throw OdError(eEndOfFile, OdString::format("line %zu", m_line));
  g.code = code;
  g.raw = value;
  g.num = 0;
  g.binary = false;
  g.binaryNonFinite = false;
  return true;
}

bool DxfGroupReader::nextBinary(DxfGroup& g) {
  const std::size_t size = m_data.size();
  if (m_pos >= size) return false;
  m_groupStart = m_pos;
  auto need = [&](std::size_t n) {
    if (size - m_pos < n) throw OdError(eEndOfFile, OdString::format("byte %zu", m_groupStart));
  };
  int code;
  // Two-byte codes are little-endian int16. With one-byte codes, 255 is an escape followed by an
  // int16 code.
  if (m_twoByteCodes) {
    need(2);
    code = readLe<std::int16_t>(m_data.data() + m_pos);
    m_pos += 2;
  } else {
    need(1);
    code = static_cast<unsigned char>(m_data[m_pos++]);
    if (code == 255) {
      need(2);
      code = readLe<std::int16_t>(m_data.data() + m_pos);
      m_pos += 2;
    }
  }
  if (code < -5 || code > 1071) throw OdError(eDxfInvalidGroupCode, OdString::format("byte %zu", m_groupStart));
  g.code = code;
  g.binary = true;
  g.binaryNonFinite = false;
  g.num = 0;
  g.raw = std::string_view();
  const char* p = m_data.data() + m_pos;
  switch (dxfValueType(code)) {
    case DxfValueType::kString:
    case DxfValueType::kHandle: {
      // Strings and handles end at a NUL. A missing NUL means the file ended early.
      const void* z = std::memchr(p, '\0', size - m_pos);
      if (!z) throw OdError(eEndOfFile, OdString::format("byte %zu", m_groupStart));
      std::size_t len = static_cast<const char*>(z) - p;
      g.raw = std::string_view(p, len);
      m_pos += len + 1;
      break;
    }
    case DxfValueType::kDouble:
      need(8);
      g.num = readLe<double>(p);
      m_pos += 8;
      // A non-finite double is stored as 0 with a flag, so real() gives 0 and isNonFiniteReal
      // still reports it.
      if (!std::isfinite(g.num)) {
        g.num = 0;
        g.binaryNonFinite = true;
      }
      break;
    case DxfValueType::kInt16:
      need(2);
      g.num = readLe<std::int16_t>(p);
      m_pos += 2;
      break;
    case DxfValueType::kInt32:
      need(4);
      g.num = readLe<std::int32_t>(p);
      m_pos += 4;
      break;
    case DxfValueType::kInt64:
      need(8);
      g.num = static_cast<double>(readLe<std::int64_t>(p));
      m_pos += 8;
      break;
    case DxfValueType::kBool:
      need(1);
      g.num = static_cast<unsigned char>(*p);
      m_pos += 1;
      break;
    // A length byte precedes up to 255 bytes of data.
    case DxfValueType::kBinaryChunk: {
      need(1);
      std::size_t len = static_cast<unsigned char>(*p);
      need(1 + len);
      g.raw = std::string_view(p + 1, len);
      m_pos += 1 + len;
      break;
    }
  }
  return true;
}

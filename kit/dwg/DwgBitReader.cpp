/*
 * Decodes DWG's bit-packed values from a byte buffer, using a cursor m_pos and a limit m_end, both
 * counted in bits. Fixed-width reads go through rawBytes, which handles positions that do not fall
 * on a byte boundary. The compressed forms (BS, BL, BD, DD, BT, BE, OT) first read a short code,
 * then either return a constant or fall back to a raw read. Non-finite doubles come back as 0 and
 * are counted in m_nonFinite. From R2007 on, TV reads through m_strings when it is set;
 * dwgLocateStringStream finds the bounds of that string stream at an object's end.
 */
#include "kit/dwg/DwgBitReader.h"

#include <cmath>
#include <cstring>

#include "kit/base/OdError.h"
#include "kit/base/OdString.h"

DwgBitReader::DwgBitReader(const std::uint8_t* data, std::size_t size, DwgVersion version)
    : m_data(data), m_pos(0), m_end(static_cast<std::uint64_t>(size) * 8), m_version(version) {}

// Both bounds are clamped: an end past the buffer becomes the buffer's bit length, and a start
// past the end becomes the end, so an oversized range reads as short rather than beyond the data.
DwgBitReader::DwgBitReader(const std::uint8_t* data, std::size_t size, std::uint64_t startBit, std::uint64_t endBit,
                           DwgVersion version)
    : m_data(data), m_pos(startBit), m_end(endBit), m_version(version) {
  const std::uint64_t limit = static_cast<std::uint64_t>(size) * 8;
  if (m_end > limit) m_end = limit;
  if (m_pos > m_end) m_pos = m_end;
}

void DwgBitReader::overrun() { throw OdError(eEndOfFile); }

void DwgBitReader::seekBit(std::uint64_t pos) {
  // Seeking to exactly m_end is allowed; it leaves nothing to read.
  if (pos > m_end) overrun();
  m_pos = pos;
}

void DwgBitReader::skipBits(std::uint64_t count) {
  need(count);
  m_pos += count;
}

void DwgBitReader::alignToByte() {
  // Example: at bit 13 the remainder is 5, so 3 bits are skipped and the cursor lands on 16.
  const std::uint64_t rest = m_pos % 8;
  if (rest != 0) skipBits(8 - rest);
}

// Reads at most three bits and stops at the first 0: "0" gives 0, "10" gives 2, "110" gives 6 and
// "111" gives 7.
std::uint8_t DwgBitReader::B3() {
  std::uint8_t v = 0;
  for (int i = 0; i < 3; ++i) {
    const bool bit = B();
    v = static_cast<std::uint8_t>((v << 1) | (bit ? 1 : 0));
    if (!bit) break;
  }
  return v;
}

std::int16_t DwgBitReader::RS() {
  std::uint8_t b[2];
  rawBytes(b, 2);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | (b[1] << 8)));
}

std::int32_t DwgBitReader::RL() {
  std::uint8_t b[4];
  rawBytes(b, 4);
  return static_cast<std::int32_t>(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                                   std::uint32_t(b[3]) << 24);
}

double DwgBitReader::RD() {
  std::uint8_t bytes[8];
  rawBytes(bytes, 8);
  return finiteOrCounted(bytes);
}

// Replaces NaN and infinity with 0.0 and counts them, so callers can detect damaged data without
// an exception.
double DwgBitReader::finiteOrCounted(const std::uint8_t* bytes) {
  double d;
  std::memcpy(&d, bytes, 8);
  if (std::isfinite(d)) return d;
  ++m_nonFinite;
  return 0.0;
}

void DwgBitReader::rawBytes(std::uint8_t* out, std::size_t count) {
  if (count == 0) return;
  need(static_cast<std::uint64_t>(count) * 8);
  const std::uint8_t* from = m_data + (m_pos >> 3);
  const unsigned offset = static_cast<unsigned>(m_pos & 7);
  if (offset == 0) {
    std::memcpy(out, from, count);
  } else if (count == 8) {
    // A real: the nine bytes it straddles are shifted as one big-endian word.
    std::uint64_t v;
    std::memcpy(&v, from, 8);
    // Byte-swapping puts the first byte on top; shifting left by the offset drops the bits already
    // consumed, and the top bits of from[8] fill the gap. The ninth byte lies inside the checked
    // 64 bits whenever the offset is nonzero.
    v = (__builtin_bswap64(v) << offset) | (from[8] >> (8 - offset));
    v = __builtin_bswap64(v);
    std::memcpy(out, &v, 8);
  } else if (count == 4 || count == 2) {
    // A long or a short: its five or three bytes, left-aligned in a big-endian word.
    std::uint64_t v = 0;
    if (count == 4)
      std::memcpy(&v, from, 5);
    else
      std::memcpy(&v, from, 3);
    // Same shift trick on a five- or three-byte window; the extra byte holds the low bits the
    // value needs when the offset is nonzero.
    v = __builtin_bswap64(__builtin_bswap64(v) << offset);
    if (count == 4)
      std::memcpy(out, &v, 4);
    else
      std::memcpy(out, &v, 2);
  } else {
    // Each byte straddles two: the window check above covers the last one's bits too.
    for (std::size_t i = 0; i < count; ++i)
      out[i] = static_cast<std::uint8_t>((from[i] << offset) | (from[i + 1] >> (8 - offset)));
  }
  m_pos += static_cast<std::uint64_t>(count) * 8;
}

std::int16_t DwgBitReader::BS() {
  // Two-bit code: 0 a full 16-bit short, 1 one unsigned byte (0xFF gives 255), 2 the value 0, 3
  // the value 256.
  switch (BB()) {
    case 0: return RS();
    case 1: return static_cast<std::int16_t>(RC());
    case 2: return 0;
    default: return 256;
  }
}

std::int32_t DwgBitReader::BL() {
  switch (BB()) {
    case 0: return RL();
    case 1: return static_cast<std::int32_t>(RC());
    case 2: return 0;
    default: return 0;  // unused code; read as 0 so a damaged value stays harmless
  }
}

std::uint64_t DwgBitReader::BLL() {
  // A plain 3-bit byte count (the files do not use the unary triplet here).
  const unsigned length = readBits8(3);
  std::uint64_t v = 0;
  for (unsigned i = 0; i < length; ++i) v |= static_cast<std::uint64_t>(RC()) << (8 * i);
  return v;
}

double DwgBitReader::BD() {
  switch (BB()) {
    case 0: return RD();
    case 1: return 1.0;
    case 2: return 0.0;
    default: return 0.0;  // unused code
  }
}

// The value is stored relative to a default. Code 0 keeps the default; code 1 replaces the first
// four bytes of its stored form; code 2 replaces bytes 4 and 5 and then the first four; code 3
// reads a full double.
double DwgBitReader::DD(double defaultValue) {
  std::uint8_t bytes[8];
  std::memcpy(bytes, &defaultValue, 8);
  switch (BB()) {
    case 0: return defaultValue;
    case 1: rawBytes(bytes, 4); break;
    case 2:
      bytes[4] = RC();
      bytes[5] = RC();
      rawBytes(bytes, 4);
      break;
    default: return RD();
  }
  return finiteOrCounted(bytes);
}

double DwgBitReader::BT() {
  if (r2000Plus() && B()) return 0.0;
  return BD();
}

DwgPoint3 DwgBitReader::BE() {
  if (r2000Plus() && B()) return DwgPoint3{0.0, 0.0, 1.0};
  return BD3();
}

DwgPoint2 DwgBitReader::BD2() {
  DwgPoint2 p;
  p.x = BD();
  p.y = BD();
  return p;
}

DwgPoint3 DwgBitReader::BD3() {
  DwgPoint3 p;
  p.x = BD();
  p.y = BD();
  p.z = BD();
  return p;
}

DwgPoint2 DwgBitReader::RD2() {
  DwgPoint2 p;
  p.x = RD();
  p.y = RD();
  return p;
}

DwgPoint3 DwgBitReader::RD3() {
  DwgPoint3 p;
  p.x = RD();
  p.y = RD();
  p.z = RD();
  return p;
}

// Seven bits per byte, low group first, high bit meaning "more": 0x81 0x01 gives 1 + 1·128 = 129.
// Bits above 64 are dropped, and an eleventh byte that still has its continuation bit set throws.
std::uint64_t DwgBitReader::MCu() {
  std::uint64_t v = 0;
  for (unsigned shift = 0;; shift += 7) {
    const std::uint8_t b = RC();
    if (shift < 64) v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) return v;
    if (shift > 63) throw OdError(eDwgObjectImproperlyRead, "modular number too long");
  }
}

std::int64_t DwgBitReader::MCs() {
  std::uint64_t v = 0;
  for (unsigned shift = 0;; shift += 7) {
    const std::uint8_t b = RC();
    // The final byte gives six value bits plus the sign: a single byte 0x41 gives -1.
    if (!(b & 0x80)) {
      // The last byte carries the sign in its 0x40 bit.
      if (shift < 64) v |= static_cast<std::uint64_t>(b & 0x3F) << shift;
      const std::int64_t s = static_cast<std::int64_t>(v & 0x7FFFFFFFFFFFFFFFull);
      return (b & 0x40) ? -s : s;
    }
    if (shift < 64) v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
    if (shift > 63) throw OdError(eDwgObjectImproperlyRead, "modular number too long");
  }
}

std::uint32_t DwgBitReader::MS() {
  std::uint64_t v = 0;
  // Fifteen bits per little-endian short, with the high bit meaning "more"; a third short that
  // still has it set throws, and results above 32 bits are rejected.
  for (unsigned shift = 0;; shift += 15) {
    const std::uint16_t w = static_cast<std::uint16_t>(RS());
    v |= static_cast<std::uint64_t>(w & 0x7FFF) << shift;
    if (!(w & 0x8000)) break;
    if (shift >= 30) throw OdError(eDwgObjectImproperlyRead, "modular short too long");
  }
  if (v > 0xFFFFFFFFull) throw OdError(eDwgObjectImproperlyRead, "object size too large");
  return static_cast<std::uint32_t>(v);
}

DwgHandleRef DwgBitReader::H(std::uint64_t ownerHandle) {
  DwgHandleRef ref;
  std::uint64_t v = 0;
  std::uint64_t window = 0;
  // Most handles (a code byte and up to six more) lie in the next 64 bits: read as one word.
  const bool whole = m_pos <= m_end && m_end - m_pos >= 64;
  if (whole) {
    std::memcpy(&window, m_data + (m_pos >> 3), 8);
    window = __builtin_bswap64(window) << (m_pos & 7);
  }
  const std::uint8_t head = whole ? static_cast<std::uint8_t>(window >> 56) : RC();
  ref.code = static_cast<std::uint8_t>(head >> 4);
  const unsigned counter = head & 0x0F;
  if (counter > 8) throw OdError(eDwgObjectImproperlyRead, "handle longer than 8 bytes");
  if (whole && counter <= 6) {
    // Example: head 0x52 followed by 0x01 0x2C gives code 5 and value 300, the bytes read
    // big-endian.
    if (counter > 0) v = (window << 8) >> (64 - 8 * counter);
    m_pos += 8 * (1 + counter);
  } else {
    if (whole) m_pos += 8;
    for (unsigned i = 0; i < counter; ++i) v = (v << 8) | RC();
  }
  switch (ref.code) {
    // Codes 6, 8, A and C are relative to ownerHandle: with owner 100, code 0xA and value 5 give
    // 105, while code 6 gives 101 without needing a value.
    case 0x6: ref.value = ownerHandle + 1; break;
    case 0x8: ref.value = ownerHandle - 1; break;
    case 0xA: ref.value = ownerHandle + v; break;
    case 0xC: ref.value = ownerHandle - v; break;
    default: ref.value = v; break;
  }
  return ref;
}

std::string DwgBitReader::TV() {
  // From R2007, text is UTF-16, read from the separate string stream when one is attached.
  if (dwgIsR2007Plus(m_version)) return m_strings ? m_strings->TU() : TU();
  const std::int16_t len = BS();
  if (len < 0) throw OdError(eDwgObjectImproperlyRead, "negative text length");
  if (len == 0) return std::string();
  // The length is a byte count of at most 32767; trailing NUL bytes are trimmed after the read.
  const std::size_t n = static_cast<std::uint16_t>(len);
  need(static_cast<std::uint64_t>(n) * 8);
  std::string s(n, '\0');
  rawBytes(reinterpret_cast<std::uint8_t*>(s.data()), n);
  while (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}

std::string DwgBitReader::TU() {
  const std::int16_t len = BS();
  if (len < 0) throw OdError(eDwgObjectImproperlyRead, "negative text length");
  const std::size_t n = static_cast<std::uint16_t>(len);
  // The count is in 16-bit units, so twice as many bits must remain.
  need(static_cast<std::uint64_t>(n) * 16);
  std::u16string units;
  units.reserve(n);
  for (std::size_t i = 0; i < n; ++i) units.push_back(static_cast<char16_t>(RS()));
  // Lone surrogates become U+FFFD in the conversion.
  std::string out = OdString(std::move(units)).toUtf8();
  while (!out.empty() && out.back() == '\0') out.pop_back();
  return out;
}

namespace {

// The RGB word of a colour: its high byte says how the colour is given.
void applyRgbWord(DwgColor& c, std::uint32_t word) {
  // The high byte selects the meaning: 0xC0 gives ByLayer (256), 0xC1 gives ByBlock (0), 0xC2 a
  // 24-bit true colour, and 0xC3 an index in the low byte. Any other high byte leaves the colour
  // as it was.
  switch (word >> 24) {
    case 0xC0: c.index = 256; break;  // ByLayer
    case 0xC1: c.index = 0; break;    // ByBlock
    case 0xC2:
      c.trueColor = true;
      c.rgb = word & 0xFFFFFF;
      break;
    case 0xC3: c.index = static_cast<int>(word & 0xFF); break;
    default: break;
  }
}

}  // namespace

DwgColor DwgBitReader::color() {
  DwgColor c;
  c.index = BS();
  // Before R2004 a colour is only the index. Later versions follow it with an RGB word, a flags
  // byte and then the optional name and book strings, read in that order.
  if (!dwgIsR2004Plus(m_version)) return c;
  const std::uint32_t word = static_cast<std::uint32_t>(BL());
  const std::uint8_t flags = RC();
  if (flags & 1) c.name = TV();
  if (flags & 2) c.book = TV();
  applyRgbWord(c, word);
  return c;
}

DwgColor DwgBitReader::ENC() {
  DwgColor c;
  const std::uint16_t v = static_cast<std::uint16_t>(BS());
  if (!dwgIsR2004Plus(m_version)) {
    c.index = static_cast<std::int16_t>(v);
    return c;
  }
  // The low nine bits carry the index; bit 0x2000 means a transparency long follows any RGB word.
  c.index = v & 0x1FF;
  // A colour-book colour (0x4000, with 0x8000) stores no RGB word here: the colour object named
  // in the handle stream holds it, and the index is its nearest ACI.
  if (v & 0x4000)
    c.bookHandle = true;
  else if (v & 0x8000)
    applyRgbWord(c, static_cast<std::uint32_t>(BL()));
  if (v & 0x2000) c.transparency = static_cast<std::int32_t>(BL());
  return c;
}

int DwgBitReader::OT() {
  // R2010+: code 0 gives one byte, code 1 a byte plus 0x1F0 (0x02 gives 0x1F2), otherwise a full
  // short.
  if (!dwgIsR2010Plus(m_version)) return static_cast<std::uint16_t>(BS());
  switch (BB()) {
    case 0: return RC();
    case 1: return RC() + 0x1F0;
    default: return static_cast<std::uint16_t>(RS());
  }
}

// The object's last data bit says whether a string stream is present. If so, a 16-bit bit count
// sits just before that bit; when its high bit is set, another 16 bits before it supply the higher
// bits. Example: endBit 1000 with size 200 gives a stream from 783 to 983.
bool dwgLocateStringStream(const std::uint8_t* data, std::size_t size, std::uint64_t dataStart, std::uint64_t endBit,
                           std::uint64_t& start, std::uint64_t& end) {
  if (endBit <= dataStart) return false;
  DwgBitReader r(data, size, dataStart, endBit, DwgVersion::kR2007);
  r.seekBit(endBit - 1);
  if (!r.B()) return false;
  if (endBit - dataStart < 17) throw OdError(eDwgObjectImproperlyRead, "string stream size outside the object");
  std::uint64_t at = endBit - 17;
  r.seekBit(at);
  std::uint64_t strSize = static_cast<std::uint16_t>(r.RS());
  if (strSize & 0x8000) {
    if (at - dataStart < 16) throw OdError(eDwgObjectImproperlyRead, "string stream size outside the object");
    at -= 16;
    r.seekBit(at);
    const std::uint64_t hi = static_cast<std::uint16_t>(r.RS());
    strSize = (strSize & 0x7FFF) | (hi << 15);
  }
  // The stream must fit between the object's data start and the size field; otherwise reading it
  // would run into other data.
  if (strSize > at - dataStart) throw OdError(eDwgObjectImproperlyRead, "string stream larger than its object");
  start = at - strSize;
  end = at;
  return true;
}

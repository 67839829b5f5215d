#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "kit/dwg/DwgVersion.h"

struct DwgPoint2 {
  double x = 0.0, y = 0.0;
};
struct DwgPoint3 {
  double x = 0.0, y = 0.0, z = 0.0;
};

// A handle reference as stored: the 4-bit code, and the handle it names after the code's offset
// rule was applied against the referencing object's own handle.
struct DwgHandleRef {
  std::uint8_t code = 0;
  std::uint64_t value = 0;
  bool isNull() const { return value == 0; }
};

// A colour as stored from 2004 on: index, and an RGB value when the colour is a true colour.
struct DwgColor {
  int index = 256;          // ACI, 0 ByBlock, 256 ByLayer
  bool trueColor = false;   // rgb holds the colour
  std::uint32_t rgb = 0;    // 0xRRGGBB
  bool bookHandle = false;  // entity colours: a colour-book handle follows in the handle stream
  std::int32_t transparency = 0;  // as DXF group 440: 0 ByLayer, 0x01000000 ByBlock, 0x020000TT alpha
  std::string name, book;   // colour-book colours: the colour's and its book's names (as stored)
};

// Reads the bit-coded values of the DWG format from a byte buffer it does not own. Every read is
// bounds-checked against [start, end) bits: running past the end raises OdError(eEndOfFile) and
// never touches memory outside the buffer.
class DwgBitReader {
public:
  DwgBitReader(const std::uint8_t* data, std::size_t size, DwgVersion version = DwgVersion::kR2000);
  // A window of the buffer, in bits (end is clamped to the buffer).
  DwgBitReader(const std::uint8_t* data, std::size_t size, std::uint64_t startBit, std::uint64_t endBit,
               DwgVersion version);

  DwgVersion version() const { return m_version; }
  bool r2000Plus() const { return dwgIsR2000Plus(m_version); }

  std::uint64_t bitPos() const { return m_pos; }
  std::uint64_t endBit() const { return m_end; }
  std::uint64_t bitsLeft() const { return m_pos < m_end ? m_end - m_pos : 0; }
  void seekBit(std::uint64_t pos);  // raises eEndOfFile beyond the end
  void skipBits(std::uint64_t count);
  void alignToByte();

  // Bit codes.
  bool B() { return readBits8(1) != 0; }
  std::uint8_t BB() { return readBits8(2); }
  std::uint8_t B3();
  std::int16_t BS();
  std::int32_t BL();
  std::uint64_t BLL();
  double BD();
  double DD(double defaultValue);
  double BT();     // thickness: BD before R2000, flag bit then optional BD after
  DwgPoint3 BE();  // extrusion: 3BD before R2000, flag bit then optional 3BD after
  DwgPoint2 BD2();
  DwgPoint3 BD3();
  DwgPoint2 RD2();
  DwgPoint3 RD3();

  // Raw values (not byte-aligned in general).
  std::uint8_t RC() { return readBits8(8); }
  std::int16_t RS();
  std::int32_t RL();
  double RD();
  void rawBytes(std::uint8_t* out, std::size_t count);

  // Modular values; these are read byte-wise from the current bit position.
  std::uint64_t MCu();
  std::int64_t MCs();
  std::uint32_t MS();

  // A handle reference; relative codes (6, 8, 0xA, 0xC) resolve against ownerHandle.
  DwgHandleRef H(std::uint64_t ownerHandle = 0);
  // Text as stored: code-page bytes up to 2004, UTF-8 from 2007 (whose text is UTF-16, read from the
  // string stream when one is set). Trailing NULs removed.
  std::string TV();
  // UTF-16 text (bitshort length in characters), as UTF-8.
  std::string TU();
  // Colour index (R2000 and earlier store a bitshort; 2004 adds RGB and names, the index is derived).
  std::int16_t CMC() { return static_cast<std::int16_t>(color().index); }
  DwgColor color();
  // Entity colour of 2004 and later (flags in the high bits, then RGB and transparency).
  DwgColor ENC();
  // Object type: a bitshort up to 2007, from 2010 a bit pair and one or two bytes.
  int OT();

  // From 2007 an object's text lives in a separate stream at the end of its data.
  void setStringStream(std::shared_ptr<DwgBitReader> strings) { m_strings = std::move(strings); }
  const std::shared_ptr<DwgBitReader>& stringStream() const { return m_strings; }

  // Reals that were NaN or infinite in the file; each was read as 0.
  std::uint32_t nonFiniteCount() const { return m_nonFinite; }

private:
  [[noreturn]] static void overrun();
  // 1..8 bits, MSB first. Inline: objects are read a few bits at a time, and the call cost more
  // than the read.
  std::uint8_t readBits8(unsigned count) {
    need(count);
    const std::uint64_t byteIndex = m_pos >> 3;
    const unsigned offset = static_cast<unsigned>(m_pos & 7);
    unsigned word = static_cast<unsigned>(m_data[byteIndex]) << 8;
    // The second byte is only touched when the bits run into it (it is inside the window then).
    if (offset + count > 8) word |= m_data[byteIndex + 1];
    m_pos += count;
    return static_cast<std::uint8_t>((word >> (16 - offset - count)) & ((1u << count) - 1));
  }
  double finiteOrCounted(const std::uint8_t* bytes);
  void need(std::uint64_t bits) const {
    if (m_pos > m_end || bits > m_end - m_pos) overrun();
  }

  const std::uint8_t* m_data;
  std::uint64_t m_pos;
  std::uint64_t m_end;
  DwgVersion m_version;
  std::shared_ptr<DwgBitReader> m_strings;
  std::uint32_t m_nonFinite = 0;
};

// Where the string stream of 2007-format data ending at endBit lies: [start, end) in bits. Returns
// false when the data holds no string stream (its last bit is clear). Raises OdError when the
// recorded size does not fit in [dataStart, endBit).
bool dwgLocateStringStream(const std::uint8_t* data, std::size_t size, std::uint64_t dataStart, std::uint64_t endBit,
                           std::uint64_t& start, std::uint64_t& end);

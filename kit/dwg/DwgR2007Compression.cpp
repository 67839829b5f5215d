/*
 * Decompresses the 2007-format LZ77 stream. R2007Decompressor alternates a literal run with a
 * chain of back-references, keeping a read position m_in into src and a write position m_out into
 * dst until the input is used up. Literal runs are copied in blocks of at most 32 bytes, with the
 * byte order that orderBlock gives through dwgR2007LiteralOrder. Every length and offset is
 * checked against both buffers before any byte moves, and damage is reported through dwgDamaged.
 */
#include "kit/dwg/DwgR2007Compression.h"

#include "kit/base/OdError.h"
#include "kit/dwg/DwgDamage.h"

namespace {

// Literal runs are written in blocks: 1, 4 and 8 bytes in order, 2 and 3 bytes reversed, and
// larger blocks as pieces taken from the end of the block first. order receives, for each output
// byte, the index of the input byte relative to base.
void orderBlock(std::size_t n, std::size_t base, std::uint8_t*& order) {
  // A piece recurses with base shifted by at, so nested indices stay relative to the outer block;
  // order is shared by reference and advances over all levels.
  auto piece = [&](std::size_t size, std::size_t at) { orderBlock(size, base + at, order); };
  auto put = [&](std::size_t at) { *order++ = static_cast<std::uint8_t>(base + at); };
  // Example, n = 6: put(5), then piece(4, 1) gives 1, 2, 3, 4, then put(0); the order becomes 5,
  // 1, 2, 3, 4, 0. copyLiteral only asks for blocks of 1 to 32 bytes.
  switch (n) {
    case 1: put(0); break;
    case 2:
      put(1);
      put(0);
      break;
    case 3:
      put(2);
      put(1);
      put(0);
      break;
    case 4:
      for (std::size_t i = 0; i < 4; ++i) put(i);
      break;
    case 5:
      put(4);
      piece(4, 0);
      break;
    case 6:
      put(5);
      piece(4, 1);
      put(0);
      break;
    case 7:
      piece(2, 5);
      piece(4, 1);
      put(0);
      break;
    case 8:
      for (std::size_t i = 0; i < 8; ++i) put(i);
      break;
    case 9:
      put(8);
      piece(8, 0);
      break;
    case 10:
      put(9);
      piece(8, 1);
      put(0);
      break;
    case 11:
      piece(2, 9);
      piece(8, 1);
      put(0);
      break;
    case 12:
      piece(4, 8);
      piece(8, 0);
      break;
    case 13:
      put(12);
      piece(4, 8);
      piece(8, 0);
      break;
    case 14:
      put(13);
      piece(4, 9);
      piece(8, 1);
      put(0);
      break;
    case 15:
      piece(2, 13);
      piece(4, 9);
      piece(8, 1);
      put(0);
      break;
    case 16:
      piece(8, 8);
      piece(8, 0);
      break;
    case 17:
      piece(8, 9);
      put(8);
      piece(8, 0);
      break;
    case 18:
      put(17);
      piece(16, 1);
      put(0);
      break;
    case 19:
      piece(3, 16);
      piece(16, 0);
      break;
    case 20:
      piece(4, 16);
      piece(16, 0);
      break;
    case 21:
      put(20);
      piece(4, 16);
      piece(16, 0);
      break;
    case 22:
      piece(2, 20);
      piece(4, 16);
      piece(16, 0);
      break;
    case 23:
      piece(3, 20);
      piece(4, 16);
      piece(16, 0);
      break;
    case 24:
      piece(8, 16);
      piece(16, 0);
      break;
    case 25:
      piece(8, 17);
      put(16);
      piece(16, 0);
      break;
    case 26:
      put(25);
      piece(8, 17);
      put(16);
      piece(16, 0);
      break;
    case 27:
      piece(2, 25);
      piece(8, 17);
      put(16);
      piece(16, 0);
      break;
    case 28:
      piece(4, 24);
      piece(8, 16);
      piece(16, 0);
      break;
    case 29:
      put(28);
      piece(4, 24);
      piece(8, 16);
      piece(16, 0);
      break;
    case 30:
      piece(2, 28);
      piece(4, 24);
      piece(8, 16);
      piece(16, 0);
      break;
    case 31:
      put(30);
      piece(4, 26);
      piece(8, 18);
      piece(16, 2);
      piece(2, 0);
      break;
    case 32:
      piece(16, 16);
      piece(16, 0);
      break;
    default: break;
  }
}

class R2007Decompressor {
public:
  R2007Decompressor(const std::uint8_t* src, std::size_t srcSize, std::uint8_t* dst, std::size_t dstSize)
      : m_src(src), m_end(srcSize), m_dst(dst), m_dstSize(dstSize) {}

  // Empty input writes nothing and returns 0.
  std::size_t run() {
    if (m_end == 0) return 0;
    std::size_t length = 0;
    // A stream may open with a four-byte instruction whose last byte gives the first literal
    // run's length.
    if ((m_src[0] >> 4) == 2) {
      if (m_end < 4) dwgDamaged("compressed stream ends inside its first instruction");
      m_in = 4;
      // Only the low three bits count; when they are zero, the loop reads the first run's length
      // with literalLength instead.
      length = m_src[3] & 7;
    }
    // copyBackReferences hands back the next literal run's length from its last instruction byte,
    // or 0 when a separate length byte must be read.
    while (m_in < m_end) {
      if (length == 0) length = literalLength();
      copyLiteral(length);
      // Input that ends right after a literal run is a normal end of stream.
      if (m_in >= m_end) break;
      length = copyBackReferences();
    }
    // The count can be below dstSize; bytes past it keep whatever dst held.
    return m_out;
  }

private:
  std::uint8_t next() {
    if (m_in >= m_end) dwgDamaged("compressed stream ends inside an instruction");
    return m_src[m_in++];
  }

  // The byte plus 8, with escapes for long runs. Example: 0x03 gives 11. 0x0F gives 0x17, so the
  // next byte is added: 0x0F, 0x05 gives 28. A next byte of 0xFF adds 16-bit little-endian values
  // until one is not 0xFFFF.
  std::size_t literalLength() {
    std::size_t length = static_cast<std::size_t>(next()) + 8;
    if (length == 0x17) {
      std::size_t n = next();
      length += n;
      if (n == 0xFF) {
        do {
          n = next();
          n |= static_cast<std::size_t>(next()) << 8;
          length += n;
        } while (n == 0xFFFF);
      }
    }
    return length;
  }

  void copyLiteral(std::size_t length) {
    // Both checks come before any copy, so a damaged length never writes part of a run.
    if (length > m_end - m_in) dwgDamaged("literal run goes past the compressed data");
    if (length > m_dstSize - m_out) dwgDamaged("literal run goes past the expected size");
    std::uint8_t order[32];
    while (length > 0) {
      // A run of 40 goes as a block of 32 and then a block of 8, each ordered on its own.
      const std::size_t block = length >= 32 ? 32 : length;
      dwgR2007LiteralOrder(block, order);
      // Every order index is below block, so reads stay inside the run checked above.
      for (std::size_t i = 0; i < block; ++i) m_dst[m_out + i] = m_src[m_in + order[i]];
      m_in += block;
      m_out += block;
      length -= block;
    }
  }

  // One instruction: the back-reference it names (offset back from the output's end, length);
  // op becomes the byte whose low three bits say how many literal bytes follow.
  void instruction(std::uint8_t& op, std::size_t& offset, std::size_t& length) {
    // Example for the default branch: op 0x52 followed by 0x18 gives length 5 and offset 2 + (0x18
    // << 1) + 1 = 0x33. The new op 0x18 then names 0 literal bytes.
    switch (op >> 4) {
      case 0:
        length = static_cast<std::size_t>(op & 0x0F) + 0x13;
        offset = next();
        op = next();
        // Bit 7 of the second byte adds 0x10 to the length.
        length += (op >> 3) & 0x10;
        offset += (static_cast<std::size_t>(op & 0x78) << 5) + 1;
        break;
      case 1:
        length = static_cast<std::size_t>(op & 0x0F) + 3;
        offset = next();
        op = next();
        offset += (static_cast<std::size_t>(op & 0xF8) << 5) + 1;
        break;
      case 2:
        offset = next();
        offset |= static_cast<std::size_t>(next()) << 8;
        length = op & 7;
        // Bit 3 selects the short form (no +1 on the offset) or the long form, which adds two more
        // length bytes and 0x100.
        if ((op & 8) == 0) {
          op = next();
          length += op & 0xF8;
        } else {
          ++offset;
          length += static_cast<std::size_t>(next()) << 3;
          op = next();
          length += (static_cast<std::size_t>(op & 0xF8) << 8) + 0x100;
        }
        break;
      default:
        length = op >> 4;
        offset = op & 0x0F;
        op = next();
        offset += (static_cast<std::size_t>(op & 0xF8) << 1) + 1;
        break;
    }
  }

  // Chains instructions until op's low three bits name a literal count, the input ends, or a byte
  // with a zero high nibble appears.
  std::size_t copyBackReferences() {
    std::uint8_t op = next();
    std::size_t offset = 0, length = 0;
    instruction(op, offset, length);
    for (;;) {
      // Checked before copying, so a damaged instruction fails without writing any of its bytes.
      if (offset > m_out) dwgDamaged("back-reference before the start of the output");
      if (length > m_dstSize - m_out) dwgDamaged("back-reference goes past the expected size");
      // Byte by byte: a reference may overlap the bytes it produces.
      for (std::size_t i = 0; i < length; ++i, ++m_out) m_dst[m_out] = m_dst[m_out - offset];
      // The low three bits of the last instruction byte are the length of the literal run that
      // follows.
      length = op & 7;
      if (length != 0 || m_in >= m_end) return length;
      op = next();
      if ((op >> 4) == 0) {
        // Not an instruction: this byte is the next literal run's length.
        --m_in;
        return 0;
      }
      // After the first instruction, a high nibble of 15 stands for the case-0 form: the mask
      // clears it, so the switch takes case 0. A byte that already has a zero nibble was returned
      // above as a literal length.
      if ((op >> 4) == 15) op &= 0x0F;
      instruction(op, offset, length);
    }
  }

  const std::uint8_t* m_src;
  // The size of src: m_in never passes it.
  std::size_t m_end;
  std::size_t m_in = 0;
  std::uint8_t* m_dst;
  std::size_t m_dstSize;
  // Bytes written so far; back-references reach back from here.
  std::size_t m_out = 0;
};

}  // namespace

// Starts at base 0, so order holds indices 0 to count-1 in the order they are written.
void dwgR2007LiteralOrder(std::size_t count, std::uint8_t* order) { orderBlock(count, 0, order); }

std::size_t dwgDecompressR2007(const std::uint8_t* src, std::size_t srcSize, std::uint8_t* dst, std::size_t dstSize) {
  // Each call uses a fresh decompressor, so no state carries over between calls.
  return R2007Decompressor(src, srcSize, dst, dstSize).run();
}

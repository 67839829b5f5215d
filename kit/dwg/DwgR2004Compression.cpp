/*
 * Decodes the LZ77 stream of R2004-format pages into a caller-sized buffer. run() takes an
 * optional leading literal run, then loops over opcodes. Each opcode gives a back-reference (count
 * and offset into the output already written), followed by 0 to 3 literals or an explicit literal
 * length. next(), copyLiteral and copyBack check the buffers before each access and call
 * dwgDamaged otherwise. The only state is m_in and m_out, which advance as bytes are consumed and
 * produced.
 */
#include "kit/dwg/DwgR2004Compression.h"

#include <cstring>

#include "kit/base/OdError.h"
#include "kit/dwg/DwgDamage.h"

namespace {

class R2004Decompressor {
public:
  R2004Decompressor(const std::uint8_t* src, std::size_t srcSize, std::uint8_t* dst, std::size_t dstSize)
      : m_src(src), m_srcSize(srcSize), m_dst(dst), m_dstSize(dstSize) {}

  std::size_t run() {
    if (m_srcSize == 0) return 0;
    // A leading literal run is optional: a first byte of 0x10 or more is already an opcode.
    std::size_t lit = 0;
    std::uint8_t op = next();
    if (op < 0x10) {
      lit = literalLength(op);
      copyLiteral(lit);
      if (m_in >= m_srcSize) return m_out;
      op = next();
    }
    for (;;) {
      std::size_t count = 0, offset = 0;
      unsigned litCount = 0;
      if (op == 0x11) return m_out;
      if (op < 0x10) dwgDamaged("compressed stream holds a literal length where an opcode belongs");
      // Long forms: the next two bytes carry a 14-bit offset and a literal count in their low two
      // bits. Opcodes 0x10 to 0x1F add 0x3FFF to the offset. For example, op 0x14 copies 4+2 = 6
      // bytes and op 0x25 copies 0x25-0x1E = 7 bytes.
      if (op == 0x10 || op == 0x20 || (op >= 0x12 && op <= 0x1F) || (op >= 0x21 && op <= 0x3F)) {
        if (op == 0x10)
          count = longLength() + 9;
        else if (op == 0x20)
          count = longLength() + 0x21;
        else if (op < 0x20)
          count = static_cast<std::size_t>(op & 0x0F) + 2;
        else
          count = static_cast<std::size_t>(op) - 0x1E;
        const std::uint8_t first = next();
        const std::uint8_t second = next();
        offset = static_cast<std::size_t>(first >> 2) | (static_cast<std::size_t>(second) << 6);
        if (op < 0x20) offset += 0x3FFF;
        litCount = first & 0x03;
      } else {
        // Short form (0x40 and above): the count is the high nibble minus 1, and the offset
        // combines a second byte with bits 2 and 3. For example, op 0x5D gives count 4, offset
        // op2*4+3 and 1 literal.
        count = static_cast<std::size_t>((op & 0xF0) >> 4) - 1;
        const std::uint8_t op2 = next();
        offset = (static_cast<std::size_t>(op2) << 2) | static_cast<std::size_t>((op & 0x0C) >> 2);
        litCount = op & 0x03;
      }
      // The distance is offset+1, so offset 0 repeats the last byte written.
      copyBack(offset + 1, count);
      // A zero literal count means an optional literal length byte follows.
      std::size_t literals = litCount;
      if (litCount == 0) {
        if (m_in >= m_srcSize) return m_out;
        const std::uint8_t b = next();
        if (b < 0x10) {
          literals = literalLength(b);
        } else {
          op = b;  // no literals: the byte is the next opcode
          continue;
        }
      }
      copyLiteral(literals);
      if (m_in >= m_srcSize) return m_out;
      op = next();
    }
  }

private:
  std::uint8_t next() {
    if (m_in >= m_srcSize) dwgDamaged("compressed stream ends inside an opcode");
    return m_src[m_in++];
  }

  // A literal run length whose first byte (0x00-0x0F) was read already.
  std::size_t literalLength(std::uint8_t first) {
    // A byte n from 1 to 15 means n+3 literals. A 0 starts an extension in which each further zero
    // adds 0xFF and the first nonzero byte b ends it. For example, bytes 00 00 05 give
    // 0x0F+0xFF+5+3 = 278.
    if (first != 0) return static_cast<std::size_t>(first) + 3;
    std::size_t total = 0x0F;
    for (;;) {
      const std::uint8_t b = next();
      if (b != 0) return total + b + 3;
      total += 0xFF;
    }
  }

  // Works the same way without a base or the +3. For example, bytes 00 07 give 0xFF+7 = 262.
  std::size_t longLength() {
    std::size_t total = 0;
    for (;;) {
      const std::uint8_t b = next();
      if (b != 0) return total + b;
      total += 0xFF;
    }
  }

  void copyLiteral(std::size_t n) {
    // Comparing n with the remaining room, rather than adding n to the position, keeps a huge n
    // from wrapping the sum.
    if (n > m_srcSize - m_in) dwgDamaged("literal run past the end of the compressed stream");
    if (n > m_dstSize - m_out) dwgDamaged("decompressed data larger than announced");
    std::memcpy(m_dst + m_out, m_src + m_in, n);
    m_in += n;
    m_out += n;
  }

  void copyBack(std::size_t distance, std::size_t n) {
    if (distance > m_out) dwgDamaged("back-reference before the start of the data");
    if (n > m_dstSize - m_out) dwgDamaged("decompressed data larger than announced");
    // Byte by byte: the source may overlap what is being written (runs).
    std::uint8_t* d = m_dst + m_out;
    const std::uint8_t* s = d - distance;
    for (std::size_t i = 0; i < n; ++i) d[i] = s[i];
    m_out += n;
  }

  const std::uint8_t* m_src;
  std::size_t m_srcSize;
  std::size_t m_in = 0;
  std::uint8_t* m_dst;
  std::size_t m_dstSize;
  std::size_t m_out = 0;
};

}  // namespace

std::size_t dwgDecompressR2004(const std::uint8_t* src, std::size_t srcSize, std::uint8_t* dst, std::size_t dstSize) {
  return R2004Decompressor(src, srcSize, dst, dstSize).run();
}

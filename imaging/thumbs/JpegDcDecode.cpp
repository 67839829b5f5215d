#include "imaging/thumbs/JpegDcDecode.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "imaging/ImageLimits.h"

namespace imaging {
namespace {

// The head given, then the device in chunks; whatever is left of one part moves to the front of
// the buffer, so a caller can always ask for a few bytes in a row.
class DcInput {
public:
  DcInput(const unsigned char* head, std::size_t headSize, QIODevice* rest)
      : m_p(head), m_end(head + headSize), m_rest(rest) {}

  std::size_t avail() const { return std::size_t(m_end - m_p); }
  const unsigned char* at() const { return m_p; }
  void advance(std::size_t n) { m_p += n; }

  // True when at least n (up to a chunk) bytes lie at at(); false when the data ends first.
  bool ensure(std::size_t n) {
    while (avail() < n) {
      if (!m_rest) return false;
      if (!m_buffer) m_buffer = std::make_unique<unsigned char[]>(kChunk);
      const std::size_t kept = avail();
      if (kept > 0) std::memmove(m_buffer.get(), m_p, kept);
      m_p = m_buffer.get();
      m_end = m_p + kept;
      const qint64 got = m_rest->read(reinterpret_cast<char*>(m_buffer.get() + kept), qint64(kChunk - kept));
      if (got <= 0) {
        m_rest = nullptr;
        return avail() >= n;
      }
      m_end += got;
    }
    return true;
  }
  bool byte(unsigned& b) {
    if (!ensure(1)) return false;
    b = *m_p++;
    return true;
  }
  bool read(unsigned char* out, std::size_t n) {
    while (n > 0) {
      if (!ensure(1)) return false;
      const std::size_t k = std::min(n, avail());
      std::memcpy(out, m_p, k);
      out += k;
      m_p += k;
      n -= k;
    }
    return true;
  }

private:
  static constexpr std::size_t kChunk = 64 * 1024;
  const unsigned char* m_p;
  const unsigned char* m_end;
  QIODevice* m_rest;
  std::unique_ptr<unsigned char[]> m_buffer;
};

// Codes up to this many bits are found with one look in a table; longer ones by their lengths.
constexpr int kLookBits = 13;
constexpr unsigned kLookMask = (1u << kLookBits) - 1;
// DC codes are short and looked up once a block: a small table stays in the cache beside the AC
// tables.
constexpr int kDcLookBits = 9;

// A code on its own, in 16 bits: bits 0-4 its length, 5-8 the value bits after it, 9-15 how far
// it moves the coefficient index (64 ends the block). 0: no code of kLookBits or fewer.
constexpr unsigned kEndStep = 64;

unsigned StepOf(unsigned symbol) {
  const unsigned size = symbol & 15, run = symbol >> 4;
  // A zero size ends the block, except 16 zeros in a row (run 15).
  return size != 0 ? run + 1 : (run == 15 ? 16 : kEndStep);
}

uint16_t SingleEntry(int length, unsigned symbol) {
  return uint16_t(unsigned(length) | (symbol & 15) << 5 | StepOf(symbol) << 9);
}

// An AC value's bits are never read, only stepped over, so the codes that follow one another in
// the looked-at bits are taken together: bits 0-4 the length of them all with their value bits,
// 5-10 how far they move the index (an end of block not counted), bit 11 the last one ends the
// block. 0: the first code is longer than kLookBits.
constexpr unsigned kEndsBlock = 1u << 11;

struct HuffTable {
  int lookBits = kLookBits;  // kDcLookBits for DC tables, whose single holds 1 << kDcLookBits
  std::array<uint16_t, 1 << kLookBits> single{};
  std::array<uint16_t, 1 << kLookBits> run{};  // AC tables only
  int32_t maxCode[17] = {};                    // per length, the largest code; -1 when none
  int32_t valueAt[17] = {};                    // per length, code + valueAt = index into values
  int count = 0;
  unsigned char values[256] = {};
};

// Canonical codes from the counts per length; false for counts that give more codes than a
// length holds, or a DC size beyond what 8-bit samples use.
bool BuildTable(const unsigned char counts[16], const unsigned char* values, int count, bool dc, HuffTable& t) {
  t.lookBits = dc ? kDcLookBits : kLookBits;
  t.single.fill(0);
  std::memcpy(t.values, values, std::size_t(count));
  t.count = count;
  int32_t code = 0;
  int k = 0;
  for (int length = 1; length <= 16; ++length) {
    const int n = counts[length - 1];
    t.valueAt[length] = k - code;
    if (code + n > (1 << length)) return false;
    for (int i = 0; i < n; ++i, ++code, ++k) {
      if (dc && values[k] > 11) return false;
      if (length <= t.lookBits) {
        const int shift = t.lookBits - length;
        std::fill_n(t.single.begin() + (code << shift), 1 << shift, SingleEntry(length, values[k]));
      }
    }
    t.maxCode[length] = n > 0 ? code - 1 : -1;
    code <<= 1;
  }
  if (dc) return true;
  for (unsigned w = 0; w <= kLookMask; ++w) {
    unsigned e = t.single[w], at = 0, steps = 0, ends = 0;
    if (e == 0) {
      t.run[w] = 0;
      continue;
    }
    for (;;) {
      const unsigned length = e & 31, size = (e >> 5) & 15, step = e >> 9;
      if (step == kEndStep) {
        at += length;
        ends = kEndsBlock;
        break;
      }
      if (steps + step > 63 && at > 0) break;
      at += length + size;
      steps += step;
      if (at >= unsigned(kLookBits)) break;
      e = t.single[(w << at) & kLookMask];
      if (e == 0 || (e & 31) > unsigned(kLookBits) - at) break;
    }
    t.run[w] = uint16_t(at | steps << 5 | ends);
  }
  return true;
}

constexpr uint64_t kOnes = 0x0101010101010101ull;

// The entropy-coded bits, most significant first: what the decoding loop keeps in registers.
struct Bits {
  uint64_t acc = 0;
  int count = 0;

  uint32_t peek(int n) const { return uint32_t(acc >> (64 - n)); }
  void drop(int n) {
    acc <<= n;
    count -= n;
  }
};

// Where the bits come from. At a marker or the end of the data zero bits are given instead;
// taking any of them means the data was damaged or cut short.
struct BitFeed {
  DcInput& in;
  int padding = 0;  // zero bits given past the data, at the bottom of the bits
  bool stopped = false;

  bool tookPadding(const Bits& b) const { return b.count < padding; }
};

// Byte by byte: stuffed 0xFF bytes, markers, the end of a chunk or of the data.
[[gnu::noinline]] Bits RefillSlowly(BitFeed& feed, Bits b) {
  DcInput& in = feed.in;
  while (b.count <= 56) {
    unsigned byte = 0;
    if (!feed.stopped) {
      if (in.avail() < 2) in.ensure(2);
      if (in.avail() == 0) {
        feed.stopped = true;
      } else if ((byte = in.at()[0]) != 0xFF) {
        in.advance(1);
      } else if (in.avail() >= 2 && in.at()[1] == 0x00) {
        in.advance(2);
      } else {
        feed.stopped = true;  // a marker: the scan or its restart interval ends here
      }
    }
    if (feed.stopped) {
      byte = 0;
      feed.padding += 8;
    }
    b.acc |= uint64_t(byte) << (56 - b.count);
    b.count += 8;
  }
  return b;
}

// At least 32 bits ready after this.
inline void Fill(BitFeed& feed, Bits& b) {
  if (b.count >= 32) return;
  DcInput& in = feed.in;
  if (!feed.stopped && in.avail() >= 8) {
    uint64_t w;
    std::memcpy(&w, in.at(), 8);
    w = qFromBigEndian(w);
    // Eight bytes without a 0xFF (no stuffing, no marker) go in at once.
    if ((((~w) - kOnes) & w & (kOnes << 7)) == 0) {
      const int bytes = (64 - b.count) >> 3;
      b.acc |= (w & (~uint64_t(0) << (64 - 8 * bytes))) >> b.count;
      b.count += 8 * bytes;
      in.advance(std::size_t(bytes));
      return;
    }
  }
  b = RefillSlowly(feed, b);
}

// A code longer than the table's look-up at the front of the bits, as SingleEntry gives it; 0 for a code
// the table lacks.
[[gnu::noinline]] unsigned LongCode(Bits bits, const HuffTable& t) {
  for (int length = t.lookBits + 1; length <= 16; ++length) {
    const int32_t code = int32_t(bits.peek(length));
    if (code <= t.maxCode[length]) {
      const int32_t index = code + t.valueAt[length];
      if (index < 0 || index >= t.count) return 0;
      return SingleEntry(length, t.values[index]);
    }
  }
  return 0;
}

struct Component {
  int id = 0, h = 1, v = 1, quant = 0;
  const HuffTable* dc = nullptr;
  const HuffTable* ac = nullptr;
  int64_t predictor = 0;
  int stride = 0;                    // blocks per row of its plane
  std::vector<unsigned char> plane;  // each block's mean level
};

struct Frame {
  int width = 0, height = 0;
  bool progressive = false;
  std::vector<Component> comps;
  int hMax = 1, vMax = 1;
};

// One block: its DC difference and, in a sequential scan, the codes of its other coefficients,
// whose values are stepped over unread. The level is the block's mean: DC x quant / 8 around 128.
inline bool DecodeBlock(BitFeed& feed, Bits& bits, Component& c, int shift, unsigned char& level) {
  Fill(feed, bits);
  unsigned e = c.dc->single[bits.peek(kDcLookBits)];
  if (e == 0 && (e = LongCode(bits, *c.dc)) == 0) return false;
  bits.drop(int(e & 31));
  const int size = int((e >> 5) & 15);
  if (size != 0) {
    const int v = int(bits.peek(size));
    bits.drop(size);
    const int diff = v < (1 << (size - 1)) ? v - (1 << size) + 1 : v;
    // 64 bits: no run of differences in a picture within the limits can overflow it.
    c.predictor += int64_t(diff) * (int64_t(1) << shift);
  }
  if (c.ac) {
    const HuffTable& ac = *c.ac;
    for (unsigned k = 1;;) {
      Fill(feed, bits);
      const unsigned look = bits.peek(kLookBits);
      e = ac.run[look];
      if (e != 0) {
        const unsigned all = (e >> 5) & 63;
        if (k + all < 64) {  // every code taken lies inside this block
          bits.drop(int(e & 31));
          if (e & kEndsBlock) break;
          k += all;
          continue;
        }
        e = ac.single[look];
      } else if ((e = LongCode(bits, ac)) == 0) {
        return false;
      }
      bits.drop(int(e & 31) + int((e >> 5) & 15));
      k += e >> 9;
      if (k >= 64) break;
    }
  }
  const int64_t mean = ((c.predictor * c.quant + 4) >> 3) + 128;
  level = static_cast<unsigned char>(std::clamp<int64_t>(mean, 0, 255));
  return true;
}

// YCbCr to RGB as JFIF defines it, in 16-bit fixed point.
struct ColourTables {
  int crR[256], cbB[256], cbG[256], crG[256];
  ColourTables() {
    for (int i = 0; i < 256; ++i) {
      const int x = i - 128;
      crR[i] = int((91881 * x + 32768) >> 16);   // 1.402
      cbB[i] = int((116130 * x + 32768) >> 16);  // 1.772
      cbG[i] = -22554 * x;                       // 0.344136
      crG[i] = -46802 * x + 32768;               // 0.714136
    }
  }
};

inline int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

QImage ToImage(const Frame& f) {
  const int w = (f.width + 7) / 8, h = (f.height + 7) / 8;
  QImage image(w, h, QImage::Format_RGB32);
  if (image.isNull()) return {};
  const Component& y = f.comps[0];
  if (f.comps.size() == 1) {
    for (int r = 0; r < h; ++r) {
      auto* out = reinterpret_cast<QRgb*>(image.scanLine(r));
      const unsigned char* ys = y.plane.data() + std::size_t(r) * std::size_t(y.stride);
      for (int x = 0; x < w; ++x) out[x] = qRgb(ys[x], ys[x], ys[x]);
    }
    return image;
  }
  static const ColourTables t;
  const Component &cb = f.comps[1], &cr = f.comps[2];
  for (int r = 0; r < h; ++r) {
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(r));
    const unsigned char* ys = y.plane.data() + std::size_t(r) * std::size_t(y.stride);
    const std::size_t chromaRow = std::size_t(r / f.vMax);
    const unsigned char* bs = cb.plane.data() + chromaRow * std::size_t(cb.stride);
    const unsigned char* rs = cr.plane.data() + chromaRow * std::size_t(cr.stride);
    for (int x = 0; x < w; ++x) {
      const int l = ys[x], b = bs[x / f.hMax], c = rs[x / f.hMax];
      out[x] = qRgb(Clamp255(l + t.crR[c]), Clamp255(l + ((t.cbG[b] + t.crG[c]) >> 16)), Clamp255(l + t.cbB[b]));
    }
  }
  return image;
}

// Decodes the frame's first scan, which must hold every component and their DC coefficients.
// A function of its own, so the bits stay in registers through the loop.
[[gnu::noinline]] bool DecodeScan(DcInput& in, Frame& f, int restartInterval, int shift) {
  const int mcusX = (f.width + 8 * f.hMax - 1) / (8 * f.hMax), mcusY = (f.height + 8 * f.vMax - 1) / (8 * f.vMax);
  for (Component& c : f.comps) {
    c.stride = mcusX * c.h;
    c.plane.assign(std::size_t(c.stride) * std::size_t(mcusY * c.v), 0);
  }
  BitFeed feed{in};
  Bits bits;
  int left = restartInterval, expected = 0;
  for (int my = 0; my < mcusY; ++my) {
    for (int mx = 0; mx < mcusX; ++mx) {
      if (restartInterval > 0 && left == 0) {
        if (feed.tookPadding(bits)) return false;
        // The marker must come next, after any fill bytes.
        bits = Bits();
        feed.padding = 0;
        feed.stopped = false;
        unsigned b = 0;
        if (!in.byte(b) || b != 0xFF) return false;
        do {
          if (!in.byte(b)) return false;
        } while (b == 0xFF);
        if (b != 0xD0u + unsigned(expected)) return false;
        expected = (expected + 1) & 7;
        for (Component& c : f.comps) c.predictor = 0;
        left = restartInterval;
      }
      for (Component& c : f.comps) {
        for (int by = 0; by < c.v; ++by) {
          unsigned char* row = c.plane.data() + std::size_t(my * c.v + by) * std::size_t(c.stride);
          for (int bx = 0; bx < c.h; ++bx)
            if (!DecodeBlock(feed, bits, c, shift, row[mx * c.h + bx])) return false;
        }
      }
      --left;
    }
    if (feed.tookPadding(bits)) return false;
  }
  return !feed.tookPadding(bits);
}

// The markers up to the first scan, then the scan.
QImage DecodeDcPicture(DcInput& in) {
  unsigned b = 0, b2 = 0;
  if (!in.byte(b) || !in.byte(b2) || b != 0xFF || b2 != 0xD8) return {};
  // Tables on the heap: eight of them are too big for a worker's stack.
  std::unique_ptr<HuffTable> dcTables[4], acTables[4];
  int quant[4] = {};
  bool quantDefined[4] = {};
  bool jfif = false, adobe = false;
  int adobeTransform = -1, restartInterval = 0;
  Frame f;
  bool frameSeen = false;
  std::vector<unsigned char> seg;
  for (;;) {
    if (!in.byte(b) || b != 0xFF) return {};
    do {
      if (!in.byte(b)) return {};
    } while (b == 0xFF);
    const unsigned marker = b;
    // Markers without a length before the first scan (or a start/end out of place).
    if (marker == 0x00 || marker == 0x01 || marker == 0xD8 || marker == 0xD9 || (marker >= 0xD0 && marker <= 0xD7))
      return {};
    if (!in.byte(b) || !in.byte(b2)) return {};
    const std::size_t length = std::size_t(b << 8 | b2);
    if (length < 2) return {};
    seg.resize(length - 2);
    if (!in.read(seg.data(), seg.size())) return {};
    const std::size_t n = seg.size();
    const unsigned char* s = seg.data();
    // Lossless, hierarchical or arithmetic coding, or a height given only after the scan.
    if ((marker >= 0xC3 && marker <= 0xCF && marker != 0xC4) || marker == 0xDC) return {};
    switch (marker) {
      case 0xC0:  // baseline
      case 0xC1:  // extended sequential
      case 0xC2:  // progressive: its first scan holds the DC coefficients
      {
        if (frameSeen || n < 6 || s[0] != 8) return {};
        frameSeen = true;
        f.progressive = marker == 0xC2;
        f.height = s[1] << 8 | s[2];
        f.width = s[3] << 8 | s[4];
        const int count = s[5];
        if ((count != 1 && count != 3) || n != std::size_t(6 + 3 * count)) return {};
        if (!SaneImageSize(f.width, f.height)) return {};
        for (int i = 0; i < count; ++i) {
          Component c;
          c.id = s[6 + 3 * i];
          c.h = s[7 + 3 * i] >> 4;
          c.v = s[7 + 3 * i] & 15;
          c.quant = s[8 + 3 * i];
          if (c.quant > 3) return {};
          for (const Component& o : f.comps)
            if (o.id == c.id) return {};
          f.comps.push_back(c);
        }
        if (count == 1) {
          f.comps[0].h = f.comps[0].v = 1;  // one component's scan goes block by block
        } else {
          const Component& y = f.comps[0];
          if (y.h < 1 || y.h > 2 || y.v < 1 || y.v > 2) return {};
          for (int i = 1; i < 3; ++i)
            if (f.comps[std::size_t(i)].h != 1 || f.comps[std::size_t(i)].v != 1) return {};
        }
        f.hMax = f.comps[0].h;
        f.vMax = f.comps[0].v;
        break;
      }
      case 0xC4:  // Huffman tables
        for (std::size_t at = 0; at < n;) {
          if (n - at < 17) return {};
          const unsigned cls = s[at] >> 4, slot = s[at] & 15;
          if (cls > 1 || slot > 3) return {};
          int count = 0;
          for (int i = 0; i < 16; ++i) count += s[at + 1 + std::size_t(i)];
          if (count > 256 || n - at - 17 < std::size_t(count)) return {};
          std::unique_ptr<HuffTable>& t = cls == 0 ? dcTables[slot] : acTables[slot];
          if (!t) t = std::make_unique<HuffTable>();
          if (!BuildTable(s + at + 1, s + at + 17, count, cls == 0, *t)) {
            t.reset();
            return {};
          }
          at += 17 + std::size_t(count);
        }
        break;
      case 0xDB:  // quantization tables: only each one's DC entry is used
        for (std::size_t at = 0; at < n;) {
          const unsigned precision = s[at] >> 4, slot = s[at] & 15;
          const std::size_t size = precision == 0 ? 64 : 128;
          if (precision > 1 || slot > 3 || n - at - 1 < size) return {};
          quant[slot] = precision == 0 ? s[at + 1] : (s[at + 1] << 8 | s[at + 2]);
          if (quant[slot] > 32767) return {};  // no real file has one; libjpeg reads it as negative
          quantDefined[slot] = true;
          at += 1 + size;
        }
        break;
      case 0xDD:  // restart interval
        if (n != 2) return {};
        restartInterval = s[0] << 8 | s[1];
        break;
      case 0xE0:
        if (n >= 5 && std::memcmp(s, "JFIF\0", 5) == 0) jfif = true;
        break;
      case 0xEE:
        if (n >= 12 && std::memcmp(s, "Adobe", 5) == 0) {
          adobe = true;
          adobeTransform = s[11];
        }
        break;
      case 0xDA: {  // the first scan
        if (!frameSeen || n < 1) return {};
        const std::size_t count = s[0];
        if (count != f.comps.size() || n != 4 + 2 * count) return {};
        for (std::size_t i = 0; i < count; ++i) {
          Component& c = f.comps[i];
          // Components come in the frame's order.
          if (s[1 + 2 * i] != c.id || !quantDefined[c.quant]) return {};
          const unsigned dc = s[2 + 2 * i] >> 4, ac = s[2 + 2 * i] & 15;
          if (dc > 3 || ac > 3 || !dcTables[dc]) return {};
          c.dc = dcTables[dc].get();
          c.ac = nullptr;
          if (!f.progressive) {
            if (!acTables[ac]) return {};
            c.ac = acTables[ac].get();
          }
          c.quant = quant[c.quant];
        }
        const unsigned start = s[1 + 2 * count], end = s[2 + 2 * count], high = s[3 + 2 * count] >> 4,
                       low = s[3 + 2 * count] & 15;
        int shift = 0;
        if (f.progressive) {
          // The first pass over the DC coefficients, perhaps without their lowest bits.
          if (start != 0 || end != 0 || high != 0 || low > 10) return {};
          shift = int(low);
        } else if (start != 0 || end != 63 || high != 0 || low != 0) {
          return {};
        }
        // Three components are YCbCr unless the file says they are RGB.
        if (count == 3) {
          if (!jfif && adobe && adobeTransform != 1) return {};
          if (!jfif && !adobe && f.comps[0].id == 'R' && f.comps[1].id == 'G' && f.comps[2].id == 'B') return {};
        }
        if (!DecodeScan(in, f, restartInterval, shift)) return {};
        return ToImage(f);
      }
      default: break;  // application blocks, comments
    }
  }
}

}  // namespace

QImage DecodeJpegDc(const unsigned char* data, std::size_t size) {
  if (!data || size < 4) return {};
  DcInput in(data, size, nullptr);
  return DecodeDcPicture(in);
}

QImage DecodeJpegDc(const unsigned char* head, std::size_t headSize, QIODevice* rest) {
  DcInput in(head, head ? headSize : 0, rest);
  return DecodeDcPicture(in);
}

}  // namespace imaging

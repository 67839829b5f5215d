#include "imaging/JpegHead.h"

#include <cstdint>
#include <cstring>

namespace imaging {
namespace {

// A TIFF structure inside the EXIF block: offsets count from its first byte.
class Tiff {
public:
  Tiff(const unsigned char* p, std::size_t size) : m_p(p), m_size(size) {}

  bool init() {
    if (m_size < 8) return false;
    if (m_p[0] == 'I' && m_p[1] == 'I')
      m_little = true;
    else if (m_p[0] == 'M' && m_p[1] == 'M')
      m_little = false;
    else
      return false;
    return u16(2) == 42;
  }
  bool has(std::size_t at, std::size_t n) const { return at <= m_size && n <= m_size - at; }
  uint32_t u16(std::size_t at) const {
    return m_little ? uint32_t(m_p[at] | m_p[at + 1] << 8) : uint32_t(m_p[at] << 8 | m_p[at + 1]);
  }
  uint32_t u32(std::size_t at) const {
    return m_little ? uint32_t(m_p[at]) | uint32_t(m_p[at + 1]) << 8 | uint32_t(m_p[at + 2]) << 16 |
                          uint32_t(m_p[at + 3]) << 24
                    : uint32_t(m_p[at]) << 24 | uint32_t(m_p[at + 1]) << 16 | uint32_t(m_p[at + 2]) << 8 |
                          uint32_t(m_p[at + 3]);
  }
  // The single SHORT or LONG value of an entry; false for other types or counts.
  bool value(std::size_t entry, uint32_t& v) const {
    const uint32_t type = u16(entry + 2), count = u32(entry + 4);
    if (count != 1) return false;
    if (type == 3)
      v = u16(entry + 8);
    else if (type == 4)
      v = u32(entry + 8);
    else
      return false;
    return true;
  }
  // The entries of the directory at `at`: where they start and how many; false when it does not fit.
  bool directory(std::size_t at, std::size_t& first, std::size_t& count) const {
    if (at < 8 || !has(at, 2)) return false;
    count = u16(at);
    first = at + 2;
    return has(first, count * 12 + 4);
  }

private:
  const unsigned char* m_p;
  std::size_t m_size;
  bool m_little = true;
};

// The EXIF block (after "Exif\0\0") at offset `base` of the file's data.
void readExif(const unsigned char* block, std::size_t size, std::size_t base, JpegHead& head) {
  Tiff tiff(block, size);
  if (!tiff.init()) return;
  std::size_t first = 0, count = 0;
  if (!tiff.directory(tiff.u32(4), first, count)) return;
  for (std::size_t i = 0; i < count; ++i) {
    uint32_t v = 0;
    if (tiff.u16(first + i * 12) == 0x0112 && tiff.value(first + i * 12, v) && v >= 1 && v <= 8)
      head.orientation = int(v);
  }
  // The second directory describes the thumbnail.
  const uint32_t next = tiff.u32(first + count * 12);
  if (next == 0 || !tiff.directory(next, first, count)) return;
  uint32_t compression = 6, offset = 0, length = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = first + i * 12;
    uint32_t v = 0;
    if (!tiff.value(entry, v)) continue;
    switch (tiff.u16(entry)) {
      case 0x0103: compression = v; break;
      case 0x0201: offset = v; break;
      case 0x0202: length = v; break;
      default: break;
    }
  }
  // Only JPEG thumbnails (old cameras also stored uncompressed strips).
  if (compression != 6 || offset < 8 || length < 4 || !tiff.has(offset, length)) return;
  if (block[offset] != 0xFF || block[offset + 1] != 0xD8) return;
  head.thumbOffset = base + offset;
  head.thumbSize = length;
}

bool isFrameHeader(unsigned m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

}  // namespace

bool ReadJpegHead(const unsigned char* data, std::size_t size, JpegHead& head) {
  head = JpegHead();
  if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
  bool exifSeen = false;
  std::size_t at = 2;
  for (;;) {
    // A marker is 0xFF, any fill bytes 0xFF, then its code.
    if (at >= size || data[at] != 0xFF) return false;
    while (at < size && data[at] == 0xFF) ++at;
    if (at >= size) return false;
    const unsigned m = data[at++];
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;                 // no length follows
    if (m == 0xD8 || m == 0xD9 || m == 0xDA || m == 0x00) return false;  // no frame header before the data
    if (size - at < 2) return false;
    const std::size_t length = std::size_t(data[at]) << 8 | data[at + 1];
    if (length < 2 || length > size - at) return false;
    const unsigned char* seg = data + at + 2;
    const std::size_t segSize = length - 2;
    if (isFrameHeader(m)) {
      if (segSize < 6) return false;
      head.height = seg[1] << 8 | seg[2];
      head.width = seg[3] << 8 | seg[4];
      head.components = seg[5];
      head.progressive = m == 0xC2 || m == 0xC6 || m == 0xCA || m == 0xCE;
      return head.width > 0 && head.height > 0;
    }
    // The first EXIF block counts; later APP1 blocks (XMP and others) are not EXIF.
    if (m == 0xE1 && !exifSeen && segSize >= 6 && std::memcmp(seg, "Exif\0\0", 6) == 0) {
      exifSeen = true;
      readExif(seg + 6, segSize - 6, std::size_t(seg + 6 - data), head);
    }
    at += length;
  }
}

}  // namespace imaging

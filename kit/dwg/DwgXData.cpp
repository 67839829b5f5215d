/*
 * Turns the raw extended-data bytes of a DWG object into DXF-style items, and reads a paper space
 * viewport's view back out of those items. ByteCursor walks the byte vector little-endian and
 * checks nothing itself: dwgDecodeXDataItems asks has() before each read. dwgApplyViewportXData
 * works only on decoded items, so it runs after decoding.
 */
#include "kit/dwg/DwgXData.h"

#include <cstring>
#include <string>

#include "kit/db/OdDbViewport.h"
#include "kit/dwg/DwgDecoder.h"
#include "kit/dwg/DwgWarnings.h"

namespace {

class ByteCursor {
public:
  explicit ByteCursor(const std::vector<std::uint8_t>& b) : m_b(b) {}
  bool has(std::size_t n) const { return m_pos + n <= m_b.size(); }
  std::uint8_t u8() { return m_b[m_pos++]; }
  std::uint16_t u16() {
    // Little-endian: the bytes 0x34 0x12 give 0x1234.
    const std::uint16_t v = static_cast<std::uint16_t>(m_b[m_pos] | (m_b[m_pos + 1] << 8));
    m_pos += 2;
    return v;
  }
  std::int32_t i32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(m_b[m_pos + static_cast<std::size_t>(i)]) << (8 * i);
    m_pos += 4;
    return static_cast<std::int32_t>(v);
  }
  double f64() {
    double d;
    std::memcpy(&d, m_b.data() + m_pos, 8);
    m_pos += 8;
    return d;
  }
  std::string bytes(std::size_t n) {
    std::string s(reinterpret_cast<const char*>(m_b.data() + m_pos), n);
    m_pos += n;
    return s;
  }

private:
  const std::vector<std::uint8_t>& m_b;
  std::size_t m_pos = 0;
};

}  // namespace

std::vector<OdDbXDataItem> dwgDecodeXDataItems(const std::vector<std::uint8_t>& bytes, const DwgDecodeContext& ctx) {
  std::vector<OdDbXDataItem> items;
  ByteCursor c(bytes);
  while (c.has(1)) {
    const int code = c.u8();
    OdDbXDataItem item;
    // The byte holds the group code minus 1000: a stored 0 becomes 1000 and a stored 40 becomes
    // 1040.
    item.code = 1000 + code;
    // From R2007 a string has a 16-bit length counted in UTF-16 units, and trailing NULs are
    // trimmed; earlier files give a one-byte length and a code page.
    if (code == 0 && dwgIsR2007Plus(ctx.version)) {  // string: length, UTF-16 characters
      if (!c.has(2)) break;
      const std::size_t n = c.u16();
      if (!c.has(2 * n)) break;
      std::u16string text;
      for (std::size_t i = 0; i < n; ++i) text += static_cast<char16_t>(c.u16());
      while (!text.empty() && text.back() == u'\0') text.pop_back();
      item.text = OdString(text);
    } else if (code == 0) {  // string: length, code page, characters
      if (!c.has(3)) break;
      const std::size_t n = c.u8();
      // The code page is read past; ctx.text decodes the bytes.
      c.u16();
      if (!c.has(n)) break;
      item.text = ctx.text(c.bytes(n));
    } else if (code == 2) {  // brace
      if (!c.has(1)) break;
      // A byte of 0 opens a group and any other value closes it; dwgApplyViewportXData tracks
      // nesting from these braces.
      item.text = OdString(c.u8() == 0 ? "{" : "}");
    } else if (code == 3 || code == 5) {  // layer or entity handle: 8 bytes
      if (!c.has(8)) break;
      std::uint64_t h = 0;
      // Handle bytes come most significant first, unlike the other numbers: bytes 00 00 00 00 00
      // 00 01 2A give 0x12A, with the text "12A".
      for (int i = 0; i < 8; ++i) h = (h << 8) | c.u8();
      item.text = OdString(dwgHandleText(h));
      item.integer = static_cast<std::int64_t>(h);
    } else if (code == 4) {  // binary chunk
      if (!c.has(1)) break;
      const std::size_t n = c.u8();
      if (!c.has(n)) break;
      // The chunk's bytes are skipped; the item keeps only its length as hex text, so a 16-byte
      // chunk gives "10".
      item.text = OdString(dwgHandleText(n));
      c.bytes(n);
    } else if (code >= 10 && code <= 13) {
      if (!c.has(24)) break;
      item.point.x = c.f64();
      item.point.y = c.f64();
      item.point.z = c.f64();
    } else if (code >= 40 && code <= 42) {
      if (!c.has(8)) break;
      item.real = c.f64();
    } else if (code == 70) {
      if (!c.has(2)) break;
      // Sign-extended from 16 bits: 0xFFFF gives -1.
      item.integer = static_cast<std::int16_t>(c.u16());
    } else if (code == 71) {
      if (!c.has(4)) break;
      item.integer = c.i32();
    } else {
      // The length of an unknown code's value cannot be known, so decoding ends here and the items
      // before it are kept.
      break;
    }
    items.push_back(std::move(item));
  }
  return items;
}

bool dwgApplyViewportXData(OdDbViewport& vp, const std::vector<OdDbXDataItem>& items) {
  // The view starts after the first 1000 string "MVIEW".
  std::size_t i = 0;
  while (i < items.size() && !(items[i].code == 1000 && items[i].text == OdString("MVIEW"))) ++i;
  if (i == items.size()) return false;
  std::vector<OdGePoint3d> points;
  std::vector<double> reals;
  std::vector<std::int64_t> ints;
  int depth = 0;
  for (++i; i < items.size(); ++i) {
    const OdDbXDataItem& it = items[i];
    if (it.code == 1002) {
      // The first "{" takes depth to 1. A nested "{" takes it to 2, and its items are skipped
      // until the matching "}". The brace that brings depth back to 0 ends the scan.
      depth += (it.text == OdString("{")) ? 1 : -1;
      if (depth <= 0) break;
      continue;
    }
    if (depth != 1) continue;  // the nested group lists frozen layers
    if (it.code == 1010) points.push_back(it.point);
    if (it.code == 1040) reals.push_back(it.real);
    if (it.code == 1070) ints.push_back(it.integer);
  }
  // Version, then target, direction, twist, height, centre x/y, lens, front and back clip, mode.
  if (points.size() < 2 || reals.size() < 7) return false;
  // points[0] is the target and points[1] the direction; reals follow the order listed above. The
  // version is the first 1070, so ints[1] is the view mode.
  vp.viewTarget = points[0];
  vp.viewDirection = OdGeVector3d(points[1].x, points[1].y, points[1].z);
  vp.twistAngle = reals[0];
  vp.viewHeight = reals[1];
  vp.viewCenter = OdGePoint2d(reals[2], reals[3]);
  vp.lensLength = reals[4];
  vp.frontClipDistance = reals[5];
  vp.backClipDistance = reals[6];
  if (ints.size() >= 3) {
    // Only the low five bits of the mode are kept.
    vp.statusFlags = static_cast<int>(ints[1]) & 0x1F;
    vp.circleSides = static_cast<int>(ints[2]);
  }
  return true;
}

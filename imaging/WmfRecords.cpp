/*
 * Handles the metafile records that create, select and delete GDI objects, plus those that draw
 * bitmaps, pattern blocks and regions. Objects live in a table indexed as the file numbers them.
 * Each create record takes the lowest free slot, and select records copy an object into the device
 * context or set the clip. Delete records empty a slot for reuse, so records for objects that are
 * never drawn still take a slot to keep later indexes in step.
 */
#include "imaging/Dib.h"
#include "imaging/WmfPlayback.h"

namespace imaging {

// A new object takes the lowest free slot; the search starts at the lowest slot that can be free, so
// that a file creating objects by the thousand does not rescan the table each time.
int WmfPlayer::addObject(const GdiObject& o) {
  // Every slot below m_firstFree is in use, so the search can start there.
  for (size_t i = m_firstFree; i < m_objects.size(); ++i)
    if (m_objects[i].kind == GdiObject::None) {
      m_objects[i] = o;
      m_firstFree = i + 1;
      return int(i);
    }
  m_firstFree = m_objects.size();
  // At the limit the object is dropped and -1 is returned; the callers here ignore the result.
  if (m_objects.size() >= kMaxWmfObjects) return -1;
  m_objects.push_back(o);
  m_firstFree = m_objects.size();
  return int(m_objects.size() - 1);
}

void WmfPlayer::deleteObject(size_t i) {
  if (i >= m_objects.size()) return;
  m_objects[i] = GdiObject{};
  // With slots 0 to 4 in use, deleting 2 sets m_firstFree to 2, so the next object fills slot 2
  // and the search then resumes at 3.
  m_firstFree = std::min(m_firstFree, i);
}

void WmfPlayer::selectObject(size_t i) {
  if (i >= m_objects.size()) return;
  const GdiObject& o = m_objects[i];
  // The kind picks which device-context slot receives a copy; other kinds select nothing.
  if (o.kind == GdiObject::Pen)
    dc().pen = o;
  else if (o.kind == GdiObject::Brush)
    dc().brush = o;
  else if (o.kind == GdiObject::Font)
    dc().font = o;
  else if (o.kind == GdiObject::Region)
    selectRegion(&o);
}

void WmfPlayer::selectRegion(const GdiObject* o) {
  if (!o) {
    m_gdi.setClipFrame(nullptr, 5);
    return;
  }
  // Region rectangles are in logical units and are converted with the mapping in force when the
  // region is selected.
  const QRegion frame = GdiPlayback::regionOf(o->regionRects, m_gdi.logicalToFrame());
  m_gdi.setClipFrame(&frame, 5);
}

void WmfPlayer::bitmapRecord(ByteReader& p, uint32_t rop, QRectF src, QRectF dest) {
  DibHeader h;
  // The DIB header starts the parameters and its bits follow at bitsOffset; a header that fails to
  // parse, or bits that lie past the record, draw nothing.
  if (!ParseDibHeader(p.here(), p.remaining(), h) || h.bitsOffset() > p.remaining()) return;
  const QImage img =
      m_gdi.decodeBitmap(p.here(), p.remaining(), p.here() + h.bitsOffset(), p.remaining() - h.bitsOffset());
  if (img.isNull()) return;
  m_gdi.bitmap(img, DibSourceRect(h, src.x(), src.y(), src.width(), src.height()), dest, rop);
}

void WmfPlayer::createRegion(ByteReader& p) {
  GdiObject o;
  o.kind = GdiObject::Region;
  p.skip(2 + 2 + 4 + 2);  // next in chain, object type, object count, region size
  const int scans = p.i16();
  p.skip(2 + 8);  // max scan, bounds
  // Each scan holds a count of x values, its top and bottom, pairs of left and right edges, and a
  // trailing 16-bit value, so a count of 4 gives two rectangles. At most 5000 rectangles are kept.
  for (int s = 0; s < scans && p.ok(); ++s) {
    const int count = p.u16(), top = p.i16(), bottom = p.i16();
    for (int i = 0; i + 1 < count && p.ok(); i += 2) {
      const int l = p.i16(), r = p.i16();
      if (p.ok() && o.regionRects.size() < 5000) o.regionRects.push_back(Ltrb(l, top, r, bottom).normalized());
    }
    p.skip(2);
  }
  addObject(o);
}

void WmfPlayer::otherRecord(int func, ByteReader& p, size_t bytes) {
  switch (func) {
    case 0x012D: selectObject(p.u16()); break;
    case 0x01F0: {
      const size_t i = p.u16();
      if (p.ok()) deleteObject(i);
      break;
    }
    case 0x012C: {
      const size_t i = p.u16();
      if (!p.ok()) break;
      // An index that does not name a region selects no region.
      selectRegion(i < m_objects.size() && m_objects[i].kind == GdiObject::Region ? &m_objects[i] : nullptr);
      break;
    }
    case 0x02FA: {
      GdiObject o;
      o.kind = GdiObject::Pen;
      o.penStyle = p.u16();
      // The record holds the style, the width, a skipped 16-bit value, then the colour.
      o.penWidth = p.i16();
      p.skip(2);
      o.colour = ColourRef(p.u32());
      o.cosmetic = o.penWidth <= 0;
      addObject(o);
      break;
    }
    case 0x02FC: {
      GdiObject o;
      o.kind = GdiObject::Brush;
      o.brushStyle = p.u16();
      o.colour = ColourRef(p.u32());
      o.hatch = p.u16();
      addObject(o);
      break;
    }
    case 0x02FB: {
      GdiObject o;
      o.kind = GdiObject::Font;
      o.fontHeight = p.i16();
      p.skip(2);
      o.escapement = p.i16();
      p.skip(2);
      o.weight = p.i16();
      o.italic = p.u8(), o.underline = p.u8(), o.strikeOut = p.u8(), o.charset = p.u8();
      p.skip(4);
      const char* face = reinterpret_cast<const char*>(p.here());
      // The face name takes at most 32 bytes and ends at the first NUL.
      const int n = int(std::min<size_t>(p.remaining(), 32));
      o.face = DecodeAnsiText(face, int(qstrnlen(face, uint(n))), o.charset);
      addObject(o);
      break;
    }
    case 0x0142: {
      GdiObject o;
      o.kind = GdiObject::Brush;
      // A pattern brush whose DIB follows 4 skipped bytes; if the DIB fails, the brush still takes
      // its slot, without a pattern.
      o.brushStyle = 5;
      p.skip(4);
      DibHeader h;
      if (p.ok() && ParseDibHeader(p.here(), p.remaining(), h) && h.bitsOffset() <= p.remaining())
        o.pattern =
            m_gdi.decodeBitmap(p.here(), p.remaining(), p.here() + h.bitsOffset(), p.remaining() - h.bitsOffset());
      addObject(o);
      break;
    }
    case 0x01F9:
    case 0x00F7: {
      // Creates an empty object only so that it occupies a slot.
      GdiObject o;
      o.kind = func == 0x01F9 ? GdiObject::Brush : GdiObject::Other;
      addObject(o);
      break;
    }
    case 0x06FF: createRegion(p); break;
    case 0x0228:
    case 0x012B: {  // fill a region with a brush, or paint it with the selected one
      const size_t region = p.u16();
      const size_t brush = func == 0x0228 ? p.u16() : 0;
      if (!p.ok() || region >= m_objects.size() || m_objects[region].kind != GdiObject::Region) break;
      // Only the form that names a brush checks a second index; the other passes no brush.
      if (func == 0x0228 && (brush >= m_objects.size() || m_objects[brush].kind != GdiObject::Brush)) break;
      m_gdi.fillRegion(GdiPlayback::regionOf(m_objects[region].regionRects, m_gdi.logicalToFrame()),
                       func == 0x0228 ? &m_objects[brush] : nullptr);
      break;
    }
    case 0x0F43: {
      const uint32_t rop = p.u32();
      p.skip(2);
      const int sh = p.i16(), sw = p.i16(), sy = p.i16(), sx = p.i16();
      const int dh = p.i16(), dw = p.i16(), dy = p.i16(), dx = p.i16();
      if (p.ok()) bitmapRecord(p, rop, QRectF(sx, sy, sw, sh), QRectF(dx, dy, dw, dh));
      break;
    }
    case 0x0B41:
    case 0x0940: {
      const bool stretch = func == 0x0B41;
      // A record of exactly (func >> 8) + 3 words carries no bitmap: for 0x0B41 that is 14 words.
      // That form has a skipped 16-bit value before the destination.
      const bool withBitmap = bytes != size_t((func >> 8) + 3) * 2;
      const uint32_t rop = p.u32();
      int sh = 0, sw = 0;
      if (stretch) sh = p.i16(), sw = p.i16();
      const int sy = p.i16(), sx = p.i16();
      if (!withBitmap) p.skip(2);
      const int dh = p.i16(), dw = p.i16(), dy = p.i16(), dx = p.i16();
      // Without stretching, the source takes the destination's size.
      if (!stretch) sh = dh, sw = dw;
      if (!p.ok()) break;
      if (withBitmap)
        bitmapRecord(p, rop, QRectF(sx, sy, sw, sh), QRectF(dx, dy, dw, dh));
      else
        m_gdi.patBlt(QRectF(dx, dy, dw, dh), rop);
      break;
    }
    case 0x061D: {
      const uint32_t rop = p.u32();
      const int h = p.i16(), w = p.i16(), y = p.i16(), x = p.i16();
      if (p.ok()) m_gdi.patBlt(QRectF(x, y, w, h), rop);
      break;
    }
    case 0x0D33: {
      // The drawing uses a fixed raster operation rather than one from the record.
      p.skip(2 + 4);  // colour use, scan count, start scan
      const int sy = p.i16(), sx = p.i16(), h = p.i16(), w = p.i16(), dy = p.i16(), dx = p.i16();
      if (p.ok()) bitmapRecord(p, 0x00CC0020, QRectF(sx, sy, w, h), QRectF(dx, dy, w, h));
      break;
    }
    default: break;  // records that draw nothing we show
  }
}

}  // namespace imaging

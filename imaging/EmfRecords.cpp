/*
 * Handles the object, bitmap, text and region records of enhanced metafile playback for EmfPlayer.
 * Created pens, brushes and fonts are stored in m_objects by handle index. A select record copies
 * one of them into the DcState through apply(), so later edits to the table do not change what is
 * already selected. Bitmaps are cut from the record by offsets checked against its size and are
 * decoded through GdiPlayback, which also receives the text, clip and fill calls.
 */
#include "imaging/EmfPlayback.h"

namespace imaging {

GdiObject* EmfPlayer::object(uint32_t ih, bool create) {
  // Index 0 and indexes at or above the cap are refused. The table grows only for create records,
  // so selecting or deleting an index never created finds nothing.
  if (ih == 0 || ih >= kMaxEmfObjects) return nullptr;
  if (ih >= m_objects.size()) {
    if (!create) return nullptr;
    m_objects.resize(ih + 1);
  }
  return &m_objects[ih];
}

// A bitmap that a record carries at offsets from its start.
QImage EmfPlayer::dib(ByteReader& rec, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits, uint32_t cbBits,
                      DibHeader* header, bool alpha) {
  // The sums are taken in 64 bits so huge offsets cannot wrap past the check. A zero-length header
  // yields a null image.
  if (uint64_t(offBmi) + cbBmi > rec.size() || uint64_t(offBits) + cbBits > rec.size() || !cbBmi) return {};
  const unsigned char* base = rec.data();
  // The header is parsed only when the caller needs it to work out the source rectangle.
  if (header && !ParseDibHeader(base + offBmi, cbBmi, *header)) return {};
  return m_gdi.decodeBitmap(base + offBmi, cbBmi, base + offBits, cbBits, alpha);
}

void EmfPlayer::text(ByteReader& r, bool wide) {
  // Jumps past the record head, the bounds, and the graphics mode and scale fields to reach the
  // text fields.
  r.seek(36);
  const QPointF ref = point(r);
  const uint32_t chars = r.u32(), offString = r.u32(), options = r.u32();
  const QRectF rect = ReadRectl(r, false);
  const uint32_t offDx = r.u32();
  // Empty text and text of more than 65536 characters are ignored.
  if (!r.ok() || chars == 0 || chars > 1u << 16) return;
  const size_t bytes = size_t(chars) * (wide ? 2 : 1);
  if (uint64_t(offString) + bytes > r.size()) return;
  const char* s = reinterpret_cast<const char*>(r.data() + offString);
  QString str;
  if (wide) {
    str.resize(qsizetype(chars));
    // UTF-16 is read as little-endian byte pairs.
    for (uint32_t i = 0; i < chars; ++i)
      str[qsizetype(i)] = QChar(char16_t(uint8_t(s[2 * i]) | uint8_t(s[2 * i + 1]) << 8));
  } else {
    str = DecodeAnsiText(s, int(chars), dc().font.charset);
  }
  std::vector<double> dx;
  const size_t step = (options & 0x2000) ? 8 : 4;  // ETO_PDY: x and y advances
  // Advances are used only when they fit in the record and the decoded string has one character
  // per stored one. ANSI decoding can change the count, and in that case no advances are passed.
  if (offDx && uint64_t(offDx) + chars * step <= r.size() && size_t(str.size()) == chars) {
    ByteReader d(r.data() + offDx, chars * step);
    for (uint32_t i = 0; i < chars; ++i) {
      dx.push_back(d.i32());
      if (step == 8) d.skip(4);
    }
  }
  // A rectangle with zero width or height means there is no clip rectangle.
  const bool hasRect = rect.width() != 0 && rect.height() != 0;
  m_gdi.text(ref, str, dx, hasRect ? &rect : nullptr, options);
}

void EmfPlayer::select(uint32_t ih) {
  // The high bit marks a stock object, and the low 31 bits are its index.
  if (ih & 0x80000000u) {
    const GdiObject o = StockObject(ih & 0x7FFFFFFFu);
    apply(o);
  } else if (const GdiObject* o = object(ih, false)) {
    apply(*o);
  }
}

void EmfPlayer::apply(const GdiObject& o) {
  // Objects of kind Other, such as the placeholders made for type 49, change nothing when
  // selected.
  if (o.kind == GdiObject::Pen)
    dc().pen = o;
  else if (o.kind == GdiObject::Brush)
    dc().brush = o;
  else if (o.kind == GdiObject::Font)
    dc().font = o;
}

// Region data (a header and rectangles) is in device units, which are the frame's.
bool EmfPlayer::readRegion(ByteReader& r, uint32_t cb, QRegion& region) {
  // The 32-byte header holds the rectangle count at byte 8, and the rectangles follow it.
  if (cb < 32) return false;
  r.skip(8);
  const uint32_t count = r.u32();
  r.skip(4 + 16);
  // All count rectangles must fit both in the reader and within cb, and at most 5000 of them are
  // read.
  if (!r.has(size_t(count) * 16) || uint64_t(count) * 16 + 32 > cb) return false;
  std::vector<QRectF> rects;
  for (uint32_t i = 0; i < count && i < 5000; ++i) rects.push_back(ReadRectl(r, false));
  region = GdiPlayback::regionOf(rects, QTransform());
  return true;
}

void EmfPlayer::clipRegion(ByteReader& r) {
  const uint32_t cb = r.u32(), mode = r.u32();
  if (!r.ok()) return;
  // Without region data only mode 5 has any effect, and it removes the clip.
  if (cb < 32) {
    m_gdi.setClipFrame(nullptr, int(mode));
    return;
  }
  QRegion region;
  if (readRegion(r, cb, region)) m_gdi.setClipFrame(&region, int(mode));
}

QImage EmfPlayer::transparent(const QImage& img, QRgb key) {
  QImage out = img.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    // Only the colour is compared, so a pixel matches the key whatever its alpha; matching pixels
    // become fully transparent.
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) line[x] = 0;
  }
  return out;
}

// Text with its characters either as bytes or as UTF-16 and an optional clip rectangle.
void EmfPlayer::smallText(ByteReader& r) {
  const QPointF ref = point(r);
  const uint32_t chars = r.u32(), options = r.u32();
  r.skip(12);  // graphics mode, scales
  QRectF rect;
  // When bit 0x100 is set, no clip rectangle is stored and the rectangle field is absent.
  const bool hasRect = !(options & 0x100);
  if (hasRect) rect = ReadRectl(r, false);
  const bool narrow = options & 0x200;
  // Narrow text takes one byte per character, otherwise two, and the whole string must fit in the
  // record.
  if (!r.ok() || chars == 0 || chars > 1u << 16 || !r.has(size_t(chars) * (narrow ? 1 : 2))) return;
  QString str;
  if (narrow) {
    str = DecodeAnsiText(reinterpret_cast<const char*>(r.here()), int(chars), dc().font.charset);
  } else {
    for (uint32_t i = 0; i < chars; ++i) str += QChar(char16_t(r.u16()));
  }
  // Only the option bits 2 and 4 are passed on to text().
  m_gdi.text(ref, str, {}, hasRect ? &rect : nullptr, options & 6);
}

void EmfPlayer::otherRecord(uint32_t type, ByteReader& r) {
  switch (type) {
    case 37: select(r.u32()); break;
    case 40: {
      // Deleting resets the slot to an empty object, so the same index can be created again.
      if (GdiObject* o = object(r.u32(), false)) *o = GdiObject{};
      break;
    }
    case 38: {
      GdiObject* o = object(r.u32(), true);
      if (!o) break;
      *o = GdiObject{};
      o->kind = GdiObject::Pen;
      o->penStyle = r.u32();
      o->penWidth = r.i32();
      r.skip(4);
      o->colour = ColourRef(r.u32());
      // A pen at most one unit wide is cosmetic and is drawn one device pixel wide.
      o->cosmetic = o->penWidth <= 1;
      break;
    }
    case 95: {
      GdiObject* o = object(r.u32(), true);
      if (!o) break;
      *o = GdiObject{};
      o->kind = GdiObject::Pen;
      // Skips the four bitmap offset and size fields that come before the pen style.
      r.skip(16);
      o->penStyle = r.u32();
      o->penWidth = r.u32();
      r.skip(4);
      o->colour = ColourRef(r.u32());
      o->cosmetic = !(o->penStyle & 0x10000);  // only geometric pens have a logical width
      break;
    }
    case 39: {
      GdiObject* o = object(r.u32(), true);
      if (!o) break;
      *o = GdiObject{};
      o->kind = GdiObject::Brush;
      o->brushStyle = r.u32();
      o->colour = ColourRef(r.u32());
      o->hatch = r.u32();
      break;
    }
    case 93:
    case 94: {
      GdiObject* o = object(r.u32(), true);
      if (!o) break;
      *o = GdiObject{};
      o->kind = GdiObject::Brush;
      // Style 5 makes makeBrush use the pattern image, or the plain colour when the bitmap fails
      // to decode.
      o->brushStyle = 5;
      r.skip(4);
      const uint32_t offBmi = r.u32(), cbBmi = r.u32(), offBits = r.u32(), cbBits = r.u32();
      if (r.ok()) o->pattern = dib(r, offBmi, cbBmi, offBits, cbBits, nullptr);
      break;
    }
    case 82: {
      GdiObject* o = object(r.u32(), true);
      if (!o) break;
      *o = GdiObject{};
      o->kind = GdiObject::Font;
      o->fontHeight = r.i32();
      r.skip(4);
      o->escapement = r.i32();
      r.skip(4);
      o->weight = r.i32();
      o->italic = r.u8(), o->underline = r.u8(), o->strikeOut = r.u8(), o->charset = r.u8();
      r.skip(4);
      // The face name holds up to 32 UTF-16 units and ends at the first nul.
      for (int i = 0; i < 32 && r.has(2); ++i) {
        const char16_t c = r.u16();
        if (!c) break;
        o->face += QChar(c);
      }
      break;
    }
    case 49: {
      // Fills the slot with an Other object, so the handle exists but selecting it changes
      // nothing.
      if (GdiObject* o = object(r.u32(), true)) *o = GdiObject{}, o->kind = GdiObject::Other;
      break;
    }
    case 83:
    case 84: text(r, type == 84); break;
    case 75: clipRegion(r); break;
    case 76:
    case 77:
    case 114:
    case 116: {
      // Block transfers; alpha blends and transparent blits share the stretched layout.
      r.skip(16);
      const int xd = r.i32(), yd = r.i32(), cxd = r.i32(), cyd = r.i32();
      uint32_t rop = r.u32();
      const int xs = r.i32(), ys = r.i32();
      r.skip(24 + 4 + 4);  // source transform, background colour, colour use
      const uint32_t offBmi = r.u32(), cbBmi = r.u32(), offBits = r.u32(), cbBits = r.u32();
      // Type 76 stores no source size, so the source takes the destination's size; the other three
      // types store the source size after the bitmap fields.
      int cxs = cxd, cys = cyd;
      if (type != 76) cxs = r.i32(), cys = r.i32();
      if (!r.ok()) break;
      const QRectF dest(xd, yd, cxd, cyd);
      // Without a bitmap, only types 76 and 77 draw anything, as a pattern fill of the
      // destination.
      if (!cbBmi) {
        if (type == 76 || type == 77) m_gdi.patBlt(dest, rop);
        break;
      }
      double opacity = 1;
      bool alpha = false;
      if (type == 114) {  // the blend function: constant alpha in byte 2, per-pixel alpha flag in byte 3
        // For example, a constant alpha byte of 128 gives an opacity of about 0.5.
        opacity = ((rop >> 16) & 0xFF) / 255.0;
        alpha = (rop >> 24) & 1;
        // A blend carries no raster operation. This value matches none of the modes bitmap()
        // switches on, so the image is drawn with the painter's default composition.
        rop = 0x00CC0020;
      }
      DibHeader h;
      QImage img = dib(r, offBmi, cbBmi, offBits, cbBits, &h, alpha);
      if (img.isNull()) break;
      if (type == 116) {
        // For type 116, the raster-operation field holds the colour to make transparent.
        img = transparent(img, ColourRef(rop).rgb());
        rop = 0x00CC0020;
      }
      m_gdi.bitmap(img, DibSourceRect(h, xs, ys, cxs, cys), dest, rop, opacity);
      break;
    }
    case 108: smallText(r); break;
    case 71:
    case 74: {
      r.skip(16);
      const uint32_t cb = r.u32();
      const uint32_t ih = type == 71 ? r.u32() : 0;
      QRegion region;
      if (!r.ok() || !readRegion(r, cb, region)) break;
      // Type 71 names a brush by handle and is skipped unless that handle holds a brush. Type 74
      // passes no brush, so the current one fills the region.
      const GdiObject* brush = type == 71 ? object(ih, false) : nullptr;
      if (type == 71 && (!brush || brush->kind != GdiObject::Brush)) break;
      m_gdi.fillRegion(region, brush);
      break;
    }
    case 80:
    case 81: {
      r.skip(16);
      const int xd = r.i32(), yd = r.i32(), xs = r.i32(), ys = r.i32(), cxs = r.i32(), cys = r.i32();
      const uint32_t offBmi = r.u32(), cbBmi = r.u32(), offBits = r.u32(), cbBits = r.u32();
      r.skip(4);
      uint32_t rop = 0x00CC0020;
      // Type 80 draws the source at its own size with the default copy; type 81 adds a raster
      // operation and a destination size.
      int cxd = cxs, cyd = cys;
      if (type == 81) {
        rop = r.u32();
        cxd = r.i32(), cyd = r.i32();
      }
      if (!r.ok()) break;
      DibHeader h;
      const QImage img = dib(r, offBmi, cbBmi, offBits, cbBits, &h);
      if (!img.isNull()) m_gdi.bitmap(img, DibSourceRect(h, xs, ys, cxs, cys), QRectF(xd, yd, cxd, cyd), rop);
      break;
    }
    default: break;  // records that draw nothing we show
  }
}

}  // namespace imaging

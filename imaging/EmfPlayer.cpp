#include "imaging/ByteReader.h"
#include "imaging/Dib.h"
#include "imaging/GdiPlayback.h"
#include "imaging/Metafile.h"

#include <QPainter>

#include <cmath>
#include <vector>

namespace imaging {
namespace {

constexpr uint32_t kSignature = 0x464D4520;  // " EMF"
constexpr size_t kMaxObjects = 65535;

bool fail(QString* error, const char* why) {
  if (error) *error = QString::fromLatin1(why);
  return false;
}

struct EmfHeader {
  QRectF bounds;      // reference device pixels
  QRectF frameMm100;  // hundredths of a millimetre
  double pxPerMmX = 96 / 25.4, pxPerMmY = 96 / 25.4;
  size_t handles = 0;
  QRectF frame() const {  // the picture's frame in reference device pixels
    if (frameMm100.width() <= 0 || frameMm100.height() <= 0) return bounds;
    return QRectF(frameMm100.left() / 100 * pxPerMmX, frameMm100.top() / 100 * pxPerMmY,
                  frameMm100.width() / 100 * pxPerMmX, frameMm100.height() / 100 * pxPerMmY);
  }
};

QRectF readRectl(ByteReader& r, bool inclusive) {
  const int l = r.i32(), t = r.i32(), rr = r.i32(), b = r.i32();
  const double extra = inclusive ? 1 : 0;
  return QRectF(QPointF(l, t), QPointF(double(rr) + extra, double(b) + extra));
}

bool readHeader(const QByteArray& data, EmfHeader& h, QString* error) {
  ByteReader r(data.constData(), size_t(data.size()));
  const uint32_t type = r.u32(), size = r.u32();
  h.bounds = readRectl(r, true).normalized();
  h.frameMm100 = readRectl(r, true).normalized();
  const uint32_t signature = r.u32();
  r.skip(12);  // version, bytes, records
  h.handles = r.u16();
  r.skip(2 + 4 + 4 + 4);  // reserved, description, palette
  const int devX = r.i32(), devY = r.i32(), mmX = r.i32(), mmY = r.i32();
  if (!r.ok()) return fail(error, "EMF header truncated");
  if (type != 1 || signature != kSignature || size < 88 || size > size_t(data.size()))
    return fail(error, "not an enhanced metafile");
  if (devX > 0 && devY > 0 && mmX > 0 && mmY > 0)
    h.pxPerMmX = double(devX) / mmX, h.pxPerMmY = double(devY) / mmY;
  const QRectF f = h.frame();
  if (!(f.width() > 0 && f.height() > 0) || f.width() > 1e7 || f.height() > 1e7)
    return fail(error, "EMF without a usable frame");
  return true;
}

template <typename Read>
std::vector<QPointF> points(ByteReader& r, uint32_t count, size_t each, Read read) {
  std::vector<QPointF> pts;
  if (count == 0 || !r.has(size_t(count) * each)) return pts;
  pts.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const double x = read(r), y = read(r);
    pts.emplace_back(x, y);
  }
  return pts;
}

class EmfPlayer {
public:
  EmfPlayer(const QByteArray& data, const EmfHeader& h, GdiPlayback& gdi)
      : m_data(data), m_header(h), m_gdi(gdi), m_objects(std::min(h.handles, kMaxObjects)) {}

  void play() {
    updateMapping();
    size_t pos = 0;
    while (pos + 8 <= size_t(m_data.size())) {
      ByteReader head(m_data.constData() + pos, 8);
      const uint32_t type = head.u32(), size = head.u32();
      if (size < 8 || size > size_t(m_data.size()) - pos || type == 14) break;
      ByteReader rec(m_data.constData() + pos, size);
      rec.seek(8);
      record(type, rec);
      pos += size;
    }
  }

private:
  DcState& dc() { return m_gdi.dc; }

  void updateMapping() {
    DcState& d = dc();
    double sx = 1, sy = 1;
    static const double unitsPerMm[] = {0, 0, 10, 100, 100 / 25.4, 1000 / 25.4, 1440 / 25.4};
    if (d.mapMode >= 2 && d.mapMode <= 6) {
      sx = m_header.pxPerMmX / unitsPerMm[d.mapMode];
      sy = -m_header.pxPerMmY / unitsPerMm[d.mapMode];
    } else if (d.mapMode == 7 || d.mapMode == 8) {
      if (d.windowExt.width() == 0 || d.windowExt.height() == 0) return;
      sx = d.viewportExt.width() / d.windowExt.width();
      sy = d.viewportExt.height() / d.windowExt.height();
      if (d.mapMode == 7) {
        const double m = std::min(std::fabs(sx), std::fabs(sy));
        sx = std::copysign(m, sx), sy = std::copysign(m, sy);
      }
    }
    d.pageToFrame = QTransform(sx, 0, 0, sy, d.viewportOrg.x() - d.windowOrg.x() * sx,
                               d.viewportOrg.y() - d.windowOrg.y() * sy);
  }

  GdiObject* object(uint32_t ih, bool create) {
    if (ih == 0 || ih >= kMaxObjects) return nullptr;
    if (ih >= m_objects.size()) {
      if (!create) return nullptr;
      m_objects.resize(ih + 1);
    }
    return &m_objects[ih];
  }

  // A bitmap that a record carries at offsets from its start.
  QImage dib(ByteReader& rec, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits, uint32_t cbBits,
             DibHeader* header, bool alpha = false) {
    if (uint64_t(offBmi) + cbBmi > rec.size() || uint64_t(offBits) + cbBits > rec.size() || !cbBmi)
      return {};
    const unsigned char* base = rec.data();
    if (header && !ParseDibHeader(base + offBmi, cbBmi, *header)) return {};
    return m_gdi.decodeBitmap(base + offBmi, cbBmi, base + offBits, cbBits, alpha);
  }

  QPointF point(ByteReader& r) {
    const int x = r.i32(), y = r.i32();
    return QPointF(x, y);
  }

  void polyRecord(uint32_t type, ByteReader& r) {
    const bool small = type >= 85;
    const uint32_t base = small ? type - 83 : type;  // 16-bit forms map onto 2..8
    r.skip(16);
    auto read16 = [](ByteReader& b) { return double(b.i16()); };
    auto read32 = [](ByteReader& b) { return double(b.i32()); };
    if (base == 7 || base == 8) {
      const uint32_t n = r.u32(), total = r.u32();
      if (!r.has(size_t(n) * 4) || n > 1u << 20) return;
      std::vector<uint32_t> counts(n);
      for (uint32_t& c : counts) c = r.u32();
      const auto all = small ? points(r, total, 4, read16) : points(r, total, 8, read32);
      std::vector<std::vector<QPointF>> polys;
      size_t at = 0;
      for (uint32_t c : counts) {
        if (c > all.size() - at) break;
        polys.emplace_back(all.begin() + long(at), all.begin() + long(at + c));
        at += c;
      }
      if (base == 8) m_gdi.polyPolygon(polys);
      else for (const auto& p : polys) m_gdi.polyline(p);
      return;
    }
    const uint32_t count = r.u32();
    const auto pts = small ? points(r, count, 4, read16) : points(r, count, 8, read32);
    if (pts.empty()) return;
    switch (base) {
      case 2: case 5: {  // Bézier curves, from the first point or from the current position
        QPainterPath p(base == 2 ? pts[0] : dc().current);
        for (size_t i = base == 2 ? 1 : 0; i + 2 < pts.size(); i += 3) p.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
        pathOrStroke(p);
        break;
      }
      case 3: m_gdi.polygon(pts); break;
      case 4: m_gdi.polyline(pts); break;
      case 6: for (const QPointF& p : pts) m_gdi.lineTo(p); return;
    }
    if (base == 5) dc().current = pts.back();
  }

  void pathOrStroke(const QPainterPath& p) {
    if (m_gdi.recording()) m_gdi.path().addPath(m_gdi.logicalToFrame().map(p));
    else m_gdi.shape(p, false, true);
  }

  void text(ByteReader& r, bool wide) {
    r.seek(36);
    const QPointF ref = point(r);
    const uint32_t chars = r.u32(), offString = r.u32(), options = r.u32();
    const QRectF rect = readRectl(r, false);
    const uint32_t offDx = r.u32();
    if (!r.ok() || chars == 0 || chars > 1u << 16) return;
    const size_t bytes = size_t(chars) * (wide ? 2 : 1);
    if (uint64_t(offString) + bytes > r.size()) return;
    const char* s = reinterpret_cast<const char*>(r.data() + offString);
    QString str;
    if (wide) {
      str.resize(qsizetype(chars));
      for (uint32_t i = 0; i < chars; ++i)
        str[qsizetype(i)] = QChar(char16_t(uint8_t(s[2 * i]) | uint8_t(s[2 * i + 1]) << 8));
    } else {
      str = DecodeAnsiText(s, int(chars), dc().font.charset);
    }
    std::vector<double> dx;
    const size_t step = (options & 0x2000) ? 8 : 4;  // ETO_PDY: x and y advances
    if (offDx && uint64_t(offDx) + chars * step <= r.size() && size_t(str.size()) == chars) {
      ByteReader d(r.data() + offDx, chars * step);
      for (uint32_t i = 0; i < chars; ++i) {
        dx.push_back(d.i32());
        if (step == 8) d.skip(4);
      }
    }
    const bool hasRect = rect.width() != 0 && rect.height() != 0;
    m_gdi.text(ref, str, dx, hasRect ? &rect : nullptr, options);
  }

  void record(uint32_t type, ByteReader& r) {
    switch (type) {
      case 2: case 3: case 4: case 5: case 6: case 7: case 8:
      case 85: case 86: case 87: case 88: case 89: case 90: case 91:
        polyRecord(type, r);
        break;
      case 9: case 11: {
        const int x = r.i32(), y = r.i32();
        if (!r.ok() || !x || !y) break;
        (type == 9 ? dc().windowExt : dc().viewportExt) = QSizeF(x, y);
        updateMapping();
        break;
      }
      case 10: case 12: {
        const QPointF p = point(r);
        if (!r.ok()) break;
        (type == 10 ? dc().windowOrg : dc().viewportOrg) = p;
        updateMapping();
        break;
      }
      case 31: case 32: {
        const int xn = r.i32(), xd = r.i32(), yn = r.i32(), yd = r.i32();
        if (!r.ok() || !xn || !xd || !yn || !yd) break;
        QSizeF& e = type == 31 ? dc().viewportExt : dc().windowExt;
        e = QSizeF(e.width() * xn / xd, e.height() * yn / yd);
        updateMapping();
        break;
      }
      case 17: dc().mapMode = int(r.u32()); updateMapping(); break;
      case 18: dc().bkMode = int(r.u32()); break;
      case 19: dc().polyFillMode = int(r.u32()); break;
      case 22: dc().textAlign = r.u32(); break;
      case 24: dc().textColour = ColourRef(r.u32()); break;
      case 25: dc().bkColour = ColourRef(r.u32()); break;
      case 27: { const QPointF p = point(r); if (r.ok()) m_gdi.moveTo(p); break; }
      case 54: { const QPointF p = point(r); if (r.ok()) m_gdi.lineTo(p); break; }
      case 15: {
        const QPointF p = point(r);
        const uint32_t c = r.u32();
        if (r.ok()) m_gdi.setPixel(p, ColourRef(c));
        break;
      }
      case 29: case 30: {
        const QRectF rect = readRectl(r, false);
        if (!r.ok()) break;
        if (type == 30) m_gdi.intersectClip(rect);
        else m_gdi.excludeClip(rect);
        break;
      }
      case 33: m_gdi.saveDc(); break;
      case 34: { const int n = r.i32(); if (r.ok()) m_gdi.restoreDc(n); break; }
      case 35: case 36: {
        const float m11 = r.f32(), m12 = r.f32(), m21 = r.f32(), m22 = r.f32(), dx = r.f32(), dy = r.f32();
        const uint32_t mode = type == 36 ? r.u32() : 4;
        if (!r.ok() || !std::isfinite(m11 + m12 + m21 + m22 + dx + dy)) break;
        const QTransform x(m11, m12, m21, m22, dx, dy);
        if (mode == 1) dc().world = QTransform();
        else if (mode == 2) dc().world = x * dc().world;
        else if (mode == 3) dc().world = dc().world * x;
        else if (mode == 4) dc().world = x;
        break;
      }
      case 37: select(r.u32()); break;
      case 40: { if (GdiObject* o = object(r.u32(), false)) *o = GdiObject{}; break; }
      case 38: {
        GdiObject* o = object(r.u32(), true);
        if (!o) break;
        *o = GdiObject{};
        o->kind = GdiObject::Pen;
        o->penStyle = r.u32();
        o->penWidth = r.i32();
        r.skip(4);
        o->colour = ColourRef(r.u32());
        o->cosmetic = o->penWidth <= 1;
        break;
      }
      case 95: {
        GdiObject* o = object(r.u32(), true);
        if (!o) break;
        *o = GdiObject{};
        o->kind = GdiObject::Pen;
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
      case 93: case 94: {
        GdiObject* o = object(r.u32(), true);
        if (!o) break;
        *o = GdiObject{};
        o->kind = GdiObject::Brush;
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
        for (int i = 0; i < 32 && r.has(2); ++i) {
          const char16_t c = r.u16();
          if (!c) break;
          o->face += QChar(c);
        }
        break;
      }
      case 49: {
        if (GdiObject* o = object(r.u32(), true)) *o = GdiObject{}, o->kind = GdiObject::Other;
        break;
      }
      case 42: case 43: {
        const QRectF rect = readRectl(r, false);
        if (!r.ok()) break;
        if (type == 42) m_gdi.ellipse(rect);
        else m_gdi.rectangle(rect);
        break;
      }
      case 44: {
        const QRectF rect = readRectl(r, false);
        const int cw = r.i32(), ch = r.i32();
        if (r.ok()) m_gdi.roundRect(rect, QSizeF(cw, ch));
        break;
      }
      case 45: case 46: case 47: case 55: {
        const QRectF rect = readRectl(r, false);
        const QPointF a = point(r), b = point(r);
        if (!r.ok()) break;
        const auto kind = type == 46 ? GdiPlayback::Chord : type == 47 ? GdiPlayback::Pie : GdiPlayback::Arc;
        m_gdi.arc(rect, a, b, kind);
        break;
      }
      case 83: case 84: text(r, type == 84); break;
      case 59: m_gdi.beginPath(); break;
      case 60: m_gdi.endPath(); break;
      case 61: m_gdi.closeFigure(); break;
      case 62: m_gdi.fillPath(true, false); break;
      case 63: m_gdi.fillPath(true, true); break;
      case 64: m_gdi.fillPath(false, true); break;
      case 67: m_gdi.selectClipPath(int(r.u32())); break;
      case 68: m_gdi.abortPath(); break;
      case 75: clipRegion(r); break;
      case 76: case 77: case 114: case 116: {
        // Block transfers; alpha blends and transparent blits share the stretched layout.
        r.skip(16);
        const int xd = r.i32(), yd = r.i32(), cxd = r.i32(), cyd = r.i32();
        uint32_t rop = r.u32();
        const int xs = r.i32(), ys = r.i32();
        r.skip(24 + 4 + 4);  // source transform, background colour, colour use
        const uint32_t offBmi = r.u32(), cbBmi = r.u32(), offBits = r.u32(), cbBits = r.u32();
        int cxs = cxd, cys = cyd;
        if (type != 76) cxs = r.i32(), cys = r.i32();
        if (!r.ok()) break;
        const QRectF dest(xd, yd, cxd, cyd);
        if (!cbBmi) {
          if (type == 76 || type == 77) m_gdi.patBlt(dest, rop);
          break;
        }
        double opacity = 1;
        bool alpha = false;
        if (type == 114) {  // the blend function: constant alpha in byte 2, per-pixel alpha flag in byte 3
          opacity = ((rop >> 16) & 0xFF) / 255.0;
          alpha = (rop >> 24) & 1;
          rop = 0x00CC0020;
        }
        DibHeader h;
        QImage img = dib(r, offBmi, cbBmi, offBits, cbBits, &h, alpha);
        if (img.isNull()) break;
        if (type == 116) {
          img = transparent(img, ColourRef(rop).rgb());
          rop = 0x00CC0020;
        }
        m_gdi.bitmap(img, DibSourceRect(h, xs, ys, cxs, cys), dest, rop, opacity);
        break;
      }
      case 108: smallText(r); break;
      case 71: case 74: {
        r.skip(16);
        const uint32_t cb = r.u32();
        const uint32_t ih = type == 71 ? r.u32() : 0;
        QRegion region;
        if (!r.ok() || !readRegion(r, cb, region)) break;
        const GdiObject* brush = type == 71 ? object(ih, false) : nullptr;
        if (type == 71 && (!brush || brush->kind != GdiObject::Brush)) break;
        m_gdi.fillRegion(region, brush);
        break;
      }
      case 80: case 81: {
        r.skip(16);
        const int xd = r.i32(), yd = r.i32(), xs = r.i32(), ys = r.i32(), cxs = r.i32(), cys = r.i32();
        const uint32_t offBmi = r.u32(), cbBmi = r.u32(), offBits = r.u32(), cbBits = r.u32();
        r.skip(4);
        uint32_t rop = 0x00CC0020;
        int cxd = cxs, cyd = cys;
        if (type == 81) {
          rop = r.u32();
          cxd = r.i32(), cyd = r.i32();
        }
        if (!r.ok()) break;
        DibHeader h;
        const QImage img = dib(r, offBmi, cbBmi, offBits, cbBits, &h);
        if (!img.isNull())
          m_gdi.bitmap(img, DibSourceRect(h, xs, ys, cxs, cys), QRectF(xd, yd, cxd, cyd), rop);
        break;
      }
      default: break;  // records that draw nothing we show
    }
  }

  void select(uint32_t ih) {
    if (ih & 0x80000000u) {
      const GdiObject o = StockObject(ih & 0x7FFFFFFFu);
      apply(o);
    } else if (const GdiObject* o = object(ih, false)) {
      apply(*o);
    }
  }

  void apply(const GdiObject& o) {
    if (o.kind == GdiObject::Pen) dc().pen = o;
    else if (o.kind == GdiObject::Brush) dc().brush = o;
    else if (o.kind == GdiObject::Font) dc().font = o;
  }

  // Region data (a header and rectangles) is in device units, which are the frame's.
  bool readRegion(ByteReader& r, uint32_t cb, QRegion& region) {
    if (cb < 32) return false;
    r.skip(8);
    const uint32_t count = r.u32();
    r.skip(4 + 16);
    if (!r.has(size_t(count) * 16) || uint64_t(count) * 16 + 32 > cb) return false;
    std::vector<QRectF> rects;
    for (uint32_t i = 0; i < count && i < 5000; ++i) rects.push_back(readRectl(r, false));
    region = GdiPlayback::regionOf(rects, QTransform());
    return true;
  }

  void clipRegion(ByteReader& r) {
    const uint32_t cb = r.u32(), mode = r.u32();
    if (!r.ok()) return;
    if (cb < 32) {
      m_gdi.setClipFrame(nullptr, int(mode));
      return;
    }
    QRegion region;
    if (readRegion(r, cb, region)) m_gdi.setClipFrame(&region, int(mode));
  }

  static QImage transparent(const QImage& img, QRgb key) {
    QImage out = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
      for (int x = 0; x < out.width(); ++x)
        if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) line[x] = 0;
    }
    return out;
  }

  // Text with its characters either as bytes or as UTF-16 and an optional clip rectangle.
  void smallText(ByteReader& r) {
    const QPointF ref = point(r);
    const uint32_t chars = r.u32(), options = r.u32();
    r.skip(12);  // graphics mode, scales
    QRectF rect;
    const bool hasRect = !(options & 0x100);
    if (hasRect) rect = readRectl(r, false);
    const bool narrow = options & 0x200;
    if (!r.ok() || chars == 0 || chars > 1u << 16 || !r.has(size_t(chars) * (narrow ? 1 : 2))) return;
    QString str;
    if (narrow) {
      str = DecodeAnsiText(reinterpret_cast<const char*>(r.here()), int(chars), dc().font.charset);
    } else {
      for (uint32_t i = 0; i < chars; ++i) str += QChar(char16_t(r.u16()));
    }
    m_gdi.text(ref, str, {}, hasRect ? &rect : nullptr, options & 6);
  }

  const QByteArray& m_data;
  const EmfHeader& m_header;
  GdiPlayback& m_gdi;
  std::vector<GdiObject> m_objects;
};

}  // namespace

bool LooksLikeEmf(const QByteArray& data) {
  ByteReader r(data.constData(), size_t(data.size()));
  const uint32_t type = r.u32();
  r.seek(40);
  return type == 1 && r.u32() == kSignature && r.ok();
}

bool ProbeEmf(const QByteArray& data, QSize* pixels, QString* error) {
  EmfHeader h;
  if (!readHeader(data, h, error)) return false;
  if (pixels) {
    const QRectF m = h.frameMm100;
    QSizeF s = m.width() > 0 && m.height() > 0 ? QSizeF(m.width() * 96 / 2540, m.height() * 96 / 2540)
                                               : h.bounds.size();
    *pixels = QSize(int(std::min(s.width() + 0.5, 1e6)), int(std::min(s.height() + 0.5, 1e6)))
                  .expandedTo(QSize(1, 1));
  }
  return true;
}

bool PlayEmf(const QByteArray& data, QPainter& painter, const QRectF& target, QString* error) {
  EmfHeader h;
  if (!readHeader(data, h, error)) return false;
  const QRectF f = h.frame();
  const double sx = target.width() / f.width(), sy = target.height() / f.height();
  const QTransform frameToTarget(sx, 0, 0, sy, target.left() - f.left() * sx, target.top() - f.top() * sy);
  GdiPlayback gdi(painter, frameToTarget);
  EmfPlayer(data, h, gdi).play();
  return true;
}

}  // namespace imaging

#include "imaging/ByteReader.h"
#include "imaging/Dib.h"
#include "imaging/GdiPlayback.h"
#include "imaging/Metafile.h"

#include <QPainter>

#include <vector>

namespace imaging {
namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kMaxObjects = 65535;

bool fail(QString* error, const char* why) {
  if (error) *error = QString::fromLatin1(why);
  return false;
}

struct WmfHeader {
  bool placeable = false;
  QRectF bounds;  // logical units
  int inch = 1440;
  size_t recordsAt = 0;
  size_t objects = 0;
};

// Reads the headers; for a file without the placeable header the picture's bounds come from the
// first window origin and extent records.
bool readHeader(const QByteArray& data, WmfHeader& h, QString* error) {
  ByteReader r(data.constData(), size_t(data.size()));
  size_t start = 0;
  if (r.u32() == kPlaceableKey) {
    h.placeable = true;
    r.skip(2);
    const int left = r.i16(), top = r.i16(), right = r.i16(), bottom = r.i16();
    h.inch = r.u16();
    if (!r.ok()) return fail(error, "placeable header truncated");
    h.bounds = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
    if (h.inch == 0) h.inch = 1440;
    start = 22;
  }
  r.seek(start);
  const int type = r.u16(), headerWords = r.u16();
  r.skip(2 + 4);  // version, size
  h.objects = r.u16();
  if (!r.ok()) return fail(error, "metafile header truncated");
  if ((type != 1 && type != 2) || headerWords != 9) return fail(error, "not a Windows metafile");
  h.recordsAt = start + 18;
  if (h.placeable) return !h.bounds.isEmpty() || fail(error, "empty picture bounds");

  QPointF org(0, 0);
  bool haveExt = false;
  size_t pos = h.recordsAt;
  while (!haveExt && pos + 6 <= size_t(data.size())) {
    ByteReader rec(data.constData() + pos, size_t(data.size()) - pos);
    const uint64_t bytes = uint64_t(rec.u32()) * 2;
    const int func = rec.u16();
    if (bytes < 6 || bytes > rec.size() || func == 0) break;
    if (func == 0x020B || func == 0x020C) {
      const int y = rec.i16(), x = rec.i16();
      if (!rec.ok()) break;
      if (func == 0x020B) org = QPointF(x, y);
      else h.bounds = QRectF(org, QSizeF(x, y)).normalized(), haveExt = true;
    }
    pos += size_t(bytes);
  }
  return (haveExt && !h.bounds.isEmpty()) || fail(error, "metafile without picture bounds");
}

std::vector<QPointF> points(ByteReader& r, int count) {
  std::vector<QPointF> pts;
  if (count <= 0 || !r.has(size_t(count) * 4)) return pts;
  pts.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    const int x = r.i16(), y = r.i16();
    pts.emplace_back(x, y);
  }
  return pts;
}

QRectF ltrb(int l, int t, int rr, int b) { return QRectF(QPointF(l, t), QPointF(rr, b)); }

class WmfPlayer {
public:
  WmfPlayer(const QByteArray& data, const WmfHeader& h, GdiPlayback& gdi)
      : m_data(data), m_header(h), m_gdi(gdi), m_objects(std::min(h.objects, kMaxObjects)) {}

  void play() {
    // The window starts as the picture's bounds; records may move it.
    dc().windowOrg = m_header.bounds.topLeft();
    dc().windowExt = m_header.bounds.size();
    updateMapping();
    size_t pos = m_header.recordsAt;
    while (pos + 6 <= size_t(m_data.size())) {
      ByteReader rec(m_data.constData() + pos, size_t(m_data.size()) - pos);
      const uint64_t bytes = uint64_t(rec.u32()) * 2;
      const int func = rec.u16();
      if (bytes < 6 || bytes > rec.size() || func == 0) break;
      ByteReader p(m_data.constData() + pos + 6, size_t(bytes) - 6);
      record(func, p, size_t(bytes));
      pos += size_t(bytes);
    }
  }

private:
  DcState& dc() { return m_gdi.dc; }

  // The window maps onto the picture's bounds, which the caller's rectangle shows.
  void updateMapping() {
    const QRectF b = m_header.bounds;
    const QSizeF e = dc().windowExt;
    if (e.width() == 0 || e.height() == 0) return;
    const double sx = b.width() / e.width(), sy = b.height() / e.height();
    dc().pageToFrame = QTransform(sx, 0, 0, sy, b.left() - dc().windowOrg.x() * sx,
                                  b.top() - dc().windowOrg.y() * sy);
  }

  int addObject(const GdiObject& o) {
    for (size_t i = 0; i < m_objects.size(); ++i)
      if (m_objects[i].kind == GdiObject::None) {
        m_objects[i] = o;
        return int(i);
      }
    if (m_objects.size() >= kMaxObjects) return -1;
    m_objects.push_back(o);
    return int(m_objects.size() - 1);
  }

  void selectObject(size_t i) {
    if (i >= m_objects.size()) return;
    const GdiObject& o = m_objects[i];
    if (o.kind == GdiObject::Pen) dc().pen = o;
    else if (o.kind == GdiObject::Brush) dc().brush = o;
    else if (o.kind == GdiObject::Font) dc().font = o;
    else if (o.kind == GdiObject::Region) selectRegion(&o);
  }

  void selectRegion(const GdiObject* o) {
    if (!o) {
      m_gdi.setClipFrame(nullptr, 5);
      return;
    }
    const QRegion frame = GdiPlayback::regionOf(o->regionRects, m_gdi.logicalToFrame());
    m_gdi.setClipFrame(&frame, 5);
  }

  void text(ByteReader& p, QPointF at, int count, uint32_t options, const QRectF* rect) {
    if (count <= 0 || !p.has(size_t(count))) return;
    const QString s = DecodeAnsiText(reinterpret_cast<const char*>(p.here()), count, dc().font.charset);
    p.skip(size_t(count + (count & 1)));
    std::vector<double> dx;
    if (p.has(size_t(count) * 2))
      for (int i = 0; i < count; ++i) dx.push_back(p.i16());
    // Advances are per byte; a double-byte character gets the sum of its two.
    if (!dx.empty() && s.size() != count) {
      std::vector<double> merged;
      size_t k = 0;
      for (qsizetype i = 0; i < s.size() && k < dx.size(); ++i) {
        const int bytes = s[i].unicode() >= 0x80 ? 2 : 1;
        double sum = 0;
        for (int j = 0; j < bytes && k < dx.size(); ++j) sum += dx[k++];
        merged.push_back(sum);
      }
      dx.swap(merged);
    }
    m_gdi.text(at, s, dx, rect, options);
  }

  void bitmapRecord(ByteReader& p, uint32_t rop, QRectF src, QRectF dest) {
    DibHeader h;
    if (!ParseDibHeader(p.here(), p.remaining(), h) || h.bitsOffset() > p.remaining()) return;
    const QImage img = m_gdi.decodeBitmap(p.here(), p.remaining(), p.here() + h.bitsOffset(),
                                          p.remaining() - h.bitsOffset());
    if (img.isNull()) return;
    m_gdi.bitmap(img, DibSourceRect(h, src.x(), src.y(), src.width(), src.height()), dest, rop);
  }

  void record(int func, ByteReader& p, size_t bytes) {
    switch (func) {
      case 0x0201: dc().bkColour = ColourRef(p.u32()); break;
      case 0x0102: dc().bkMode = p.u16(); break;
      case 0x0103: dc().mapMode = p.u16(); break;
      case 0x0106: dc().polyFillMode = p.u16(); break;
      case 0x0209: dc().textColour = ColourRef(p.u32()); break;
      case 0x012E: dc().textAlign = p.u16(); break;
      case 0x020B: {
        const int y = p.i16(), x = p.i16();
        if (p.ok()) dc().windowOrg = QPointF(x, y), updateMapping();
        break;
      }
      case 0x020C: {
        const int y = p.i16(), x = p.i16();
        if (p.ok() && x && y) dc().windowExt = QSizeF(x, y), updateMapping();
        break;
      }
      case 0x020F: {
        const int y = p.i16(), x = p.i16();
        if (p.ok()) dc().windowOrg += QPointF(x, y), updateMapping();
        break;
      }
      case 0x0410: {
        const int yd = p.i16(), yn = p.i16(), xd = p.i16(), xn = p.i16();
        if (p.ok() && xd && yd && xn && yn) {
          dc().windowExt = QSizeF(dc().windowExt.width() * xn / xd, dc().windowExt.height() * yn / yd);
          updateMapping();
        }
        break;
      }
      case 0x0213: case 0x0214: {
        const int y = p.i16(), x = p.i16();
        if (!p.ok()) break;
        if (func == 0x0213) m_gdi.lineTo(QPointF(x, y));
        else m_gdi.moveTo(QPointF(x, y));
        break;
      }
      case 0x0415: case 0x0416: {
        const int b = p.i16(), r = p.i16(), t = p.i16(), l = p.i16();
        if (!p.ok()) break;
        if (func == 0x0416) m_gdi.intersectClip(ltrb(l, t, r, b));
        else m_gdi.excludeClip(ltrb(l, t, r, b));
        break;
      }
      case 0x0817: case 0x081A: case 0x0830: {
        const int ye = p.i16(), xe = p.i16(), ys = p.i16(), xs = p.i16();
        const int b = p.i16(), r = p.i16(), t = p.i16(), l = p.i16();
        if (!p.ok()) break;
        const auto kind = func == 0x0817 ? GdiPlayback::Arc : func == 0x081A ? GdiPlayback::Pie : GdiPlayback::Chord;
        m_gdi.arc(ltrb(l, t, r, b), QPointF(xs, ys), QPointF(xe, ye), kind);
        break;
      }
      case 0x0418: case 0x041B: {
        const int b = p.i16(), r = p.i16(), t = p.i16(), l = p.i16();
        if (!p.ok()) break;
        if (func == 0x0418) m_gdi.ellipse(ltrb(l, t, r, b));
        else m_gdi.rectangle(ltrb(l, t, r, b));
        break;
      }
      case 0x061C: {
        const int ch = p.i16(), cw = p.i16(), b = p.i16(), r = p.i16(), t = p.i16(), l = p.i16();
        if (p.ok()) m_gdi.roundRect(ltrb(l, t, r, b), QSizeF(cw, ch));
        break;
      }
      case 0x001E: m_gdi.saveDc(); break;
      case 0x0127: {
        const int n = p.i16();
        if (p.ok()) m_gdi.restoreDc(n);
        break;
      }
      case 0x041F: {
        const uint32_t c = p.u32();
        const int y = p.i16(), x = p.i16();
        if (p.ok()) m_gdi.setPixel(QPointF(x, y), ColourRef(c));
        break;
      }
      case 0x0521: {
        const int count = p.i16();
        if (count <= 0 || !p.has(size_t(count + (count & 1)) + 4)) break;
        ByteReader tail(p.here() + count + (count & 1), 4);
        const int y = tail.i16(), x = tail.i16();
        m_gdi.text(QPointF(x, y), DecodeAnsiText(reinterpret_cast<const char*>(p.here()), count,
                                                  dc().font.charset), {}, nullptr, 0);
        break;
      }
      case 0x0A32: {
        const int y = p.i16(), x = p.i16(), count = p.i16();
        const uint32_t options = p.u16();
        if (!p.ok()) break;
        QRectF rect;
        const bool hasRect = options & 6;
        if (hasRect) {
          const int l = p.i16(), t = p.i16(), r = p.i16(), b = p.i16();
          rect = ltrb(l, t, r, b);
        }
        if (p.ok()) text(p, QPointF(x, y), count, options, hasRect ? &rect : nullptr);
        break;
      }
      case 0x0324: case 0x0325: {
        const auto pts = points(p, p.i16());
        if (func == 0x0324) m_gdi.polygon(pts);
        else m_gdi.polyline(pts);
        break;
      }
      case 0x0538: {
        const int n = p.u16();
        std::vector<int> counts;
        for (int i = 0; i < n && p.ok(); ++i) counts.push_back(p.u16());
        std::vector<std::vector<QPointF>> polys;
        for (int c : counts) {
          auto pts = points(p, c);
          if (pts.empty()) break;
          polys.push_back(std::move(pts));
        }
        m_gdi.polyPolygon(polys);
        break;
      }
      case 0x012D: selectObject(p.u16()); break;
      case 0x01F0: {
        const size_t i = p.u16();
        if (p.ok() && i < m_objects.size()) m_objects[i] = GdiObject{};
        break;
      }
      case 0x012C: {
        const size_t i = p.u16();
        if (!p.ok()) break;
        selectRegion(i < m_objects.size() && m_objects[i].kind == GdiObject::Region ? &m_objects[i] : nullptr);
        break;
      }
      case 0x02FA: {
        GdiObject o;
        o.kind = GdiObject::Pen;
        o.penStyle = p.u16();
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
        const int n = int(std::min<size_t>(p.remaining(), 32));
        o.face = DecodeAnsiText(face, int(qstrnlen(face, uint(n))), o.charset);
        addObject(o);
        break;
      }
      case 0x0142: {
        GdiObject o;
        o.kind = GdiObject::Brush;
        o.brushStyle = 5;
        p.skip(4);
        DibHeader h;
        if (p.ok() && ParseDibHeader(p.here(), p.remaining(), h) && h.bitsOffset() <= p.remaining())
          o.pattern = m_gdi.decodeBitmap(p.here(), p.remaining(), p.here() + h.bitsOffset(),
                                         p.remaining() - h.bitsOffset());
        addObject(o);
        break;
      }
      case 0x01F9: case 0x00F7: {
        GdiObject o;
        o.kind = func == 0x01F9 ? GdiObject::Brush : GdiObject::Other;
        addObject(o);
        break;
      }
      case 0x06FF: createRegion(p); break;
      case 0x0228: case 0x012B: {  // fill a region with a brush, or paint it with the selected one
        const size_t region = p.u16();
        const size_t brush = func == 0x0228 ? p.u16() : 0;
        if (!p.ok() || region >= m_objects.size() || m_objects[region].kind != GdiObject::Region) break;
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
      case 0x0B41: case 0x0940: {
        const bool stretch = func == 0x0B41;
        const bool withBitmap = bytes != size_t((func >> 8) + 3) * 2;
        const uint32_t rop = p.u32();
        int sh = 0, sw = 0;
        if (stretch) sh = p.i16(), sw = p.i16();
        const int sy = p.i16(), sx = p.i16();
        if (!withBitmap) p.skip(2);
        const int dh = p.i16(), dw = p.i16(), dy = p.i16(), dx = p.i16();
        if (!stretch) sh = dh, sw = dw;
        if (!p.ok()) break;
        if (withBitmap) bitmapRecord(p, rop, QRectF(sx, sy, sw, sh), QRectF(dx, dy, dw, dh));
        else m_gdi.patBlt(QRectF(dx, dy, dw, dh), rop);
        break;
      }
      case 0x061D: {
        const uint32_t rop = p.u32();
        const int h = p.i16(), w = p.i16(), y = p.i16(), x = p.i16();
        if (p.ok()) m_gdi.patBlt(QRectF(x, y, w, h), rop);
        break;
      }
      case 0x0D33: {
        p.skip(2 + 4);  // colour use, scan count, start scan
        const int sy = p.i16(), sx = p.i16(), h = p.i16(), w = p.i16(), dy = p.i16(), dx = p.i16();
        if (p.ok()) bitmapRecord(p, 0x00CC0020, QRectF(sx, sy, w, h), QRectF(dx, dy, w, h));
        break;
      }
      default: break;  // records that draw nothing we show
    }
  }

  void createRegion(ByteReader& p) {
    GdiObject o;
    o.kind = GdiObject::Region;
    p.skip(2 + 2 + 4 + 2);  // next in chain, object type, object count, region size
    const int scans = p.i16();
    p.skip(2 + 8);  // max scan, bounds
    for (int s = 0; s < scans && p.ok(); ++s) {
      const int count = p.u16(), top = p.i16(), bottom = p.i16();
      for (int i = 0; i + 1 < count && p.ok(); i += 2) {
        const int l = p.i16(), r = p.i16();
        if (p.ok() && o.regionRects.size() < 5000) o.regionRects.push_back(ltrb(l, top, r, bottom).normalized());
      }
      p.skip(2);
    }
    addObject(o);
  }

  const QByteArray& m_data;
  const WmfHeader& m_header;
  GdiPlayback& m_gdi;
  std::vector<GdiObject> m_objects;
};

}  // namespace

bool LooksLikeWmf(const QByteArray& data) {
  ByteReader r(data.constData(), size_t(data.size()));
  const uint32_t key = r.u32();
  if (key == kPlaceableKey) return true;
  r.seek(0);
  const int type = r.u16(), words = r.u16();
  return r.ok() && (type == 1 || type == 2) && words == 9;
}

bool ProbeWmf(const QByteArray& data, QSize* pixels, QString* error) {
  WmfHeader h;
  if (!readHeader(data, h, error)) return false;
  if (pixels) {
    if (h.placeable) {
      *pixels = QSize(int(h.bounds.width() * 96 / h.inch + 0.5), int(h.bounds.height() * 96 / h.inch + 0.5));
    } else {
      // Without a placeable header nothing says how large a logical unit is: take it as a
      // pixel, shrinking pictures of implausible size.
      QSizeF s = h.bounds.size();
      const double largest = std::max(s.width(), s.height());
      if (largest > 4096) s *= 1024 / largest;
      *pixels = QSize(int(s.width() + 0.5), int(s.height() + 0.5));
    }
    *pixels = pixels->expandedTo(QSize(1, 1));
  }
  return true;
}

bool PlayWmf(const QByteArray& data, QPainter& painter, const QRectF& target, QString* error) {
  WmfHeader h;
  if (!readHeader(data, h, error)) return false;
  const QRectF b = h.bounds;
  const double sx = target.width() / b.width(), sy = target.height() / b.height();
  const QTransform frameToTarget(sx, 0, 0, sy, target.left() - b.left() * sx, target.top() - b.top() * sy);
  GdiPlayback gdi(painter, frameToTarget);
  WmfPlayer(data, h, gdi).play();
  return true;
}

}  // namespace imaging

/*
 * Reads a Windows metafile's headers and plays its records through a GdiPlayback. readHeader finds
 * where the records start, how many object slots to make and the picture's bounds. Those bounds
 * come from the placeable header or from the first window origin and extent records. ProbeWmf
 * turns the bounds into pixels, and PlayWmf maps them onto the target rectangle. WmfPlayer::play
 * walks the records, each a 32-bit size in words and a 16-bit function code. record() handles the
 * device-context and drawing codes and passes the rest on to otherRecord.
 */
#include "imaging/Metafile.h"
#include "imaging/ReadFailure.h"
#include "imaging/WmfPlayback.h"

#include <QPainter>

#include <vector>

namespace imaging {
namespace {

// The first 32-bit value of a placeable header.
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;

// Reads the headers; for a file without the placeable header the picture's bounds come from the
// first window origin and extent records.
bool readHeader(const QByteArray& data, WmfHeader& h, QString* error) {
  ByteReader r(data.constData(), size_t(data.size()));
  size_t start = 0;
  // The placeable header holds the key, a skipped 16-bit field, the bounds as four signed 16-bit
  // values, then logical units per inch; a count of zero falls back to 1440.
  if (r.u32() == kPlaceableKey) {
    h.placeable = true;
    r.skip(2);
    const int left = r.i16(), top = r.i16(), right = r.i16(), bottom = r.i16();
    h.inch = r.u16();
    if (!r.ok()) return fail(error, "placeable header truncated");
    h.bounds = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
    if (h.inch == 0) h.inch = 1440;
    // The placeable header takes 22 bytes, so the standard header starts there.
    start = 22;
  }
  r.seek(start);
  const int type = r.u16(), headerWords = r.u16();
  r.skip(2 + 4);  // version, size
  h.objects = r.u16();
  if (!r.ok()) return fail(error, "metafile header truncated");
  // The standard header is 9 words long and its type must be 1 or 2.
  if ((type != 1 && type != 2) || headerWords != 9) return fail(error, "not a Windows metafile");
  h.recordsAt = start + 18;
  if (h.placeable) return !h.bounds.isEmpty() || fail(error, "empty picture bounds");

  // Scans records framed as in play(). An origin record sets the corner, and the first extent
  // record sets the size and ends the scan, so an origin that follows it has no effect. Parameters
  // are stored y before x.
  QPointF org(0, 0);
  bool haveExt = false;
  size_t pos = h.recordsAt;
  while (!haveExt && pos + 6 <= size_t(data.size())) {
    ByteReader rec(data.constData() + pos, size_t(data.size()) - pos);
    const uint64_t bytes = uint64_t(rec.u32()) * 2;
    const int func = rec.u16();
    // A record must hold its own 6-byte header and fit in the data: a size field of 5 words means
    // 10 bytes. Function 0 marks the end.
    if (bytes < 6 || bytes > rec.size() || func == 0) break;
    if (func == 0x020B || func == 0x020C) {
      const int y = rec.i16(), x = rec.i16();
      if (!rec.ok()) break;
      if (func == 0x020B)
        org = QPointF(x, y);
      else
        h.bounds = QRectF(org, QSizeF(x, y)).normalized(), haveExt = true;
    }
    pos += size_t(bytes);
  }
  return (haveExt && !h.bounds.isEmpty()) || fail(error, "metafile without picture bounds");
}

}  // namespace

std::vector<QPointF> ReadWmfPoints(ByteReader& r, int count) {
  std::vector<QPointF> pts;
  // Room for every point, 4 bytes each, is checked first so the loop reads without checks; a short
  // record gives no points at all.
  if (count <= 0 || !r.has(size_t(count) * 4)) return pts;
  pts.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    const int x = r.i16(), y = r.i16();
    pts.emplace_back(x, y);
  }
  return pts;
}

void WmfPlayer::play() {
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
    // p covers only the parameters after the 6-byte record header, so a handler cannot read into
    // the next record.
    ByteReader p(m_data.constData() + pos + 6, size_t(bytes) - 6);
    record(func, p, size_t(bytes));
    pos += size_t(bytes);
  }
}

// The window maps onto the picture's bounds, which the caller's rectangle shows.
void WmfPlayer::updateMapping() {
  const QRectF b = m_header.bounds;
  const QSizeF e = dc().windowExt;
  // A zero extent keeps the last mapping instead of dividing by zero.
  if (e.width() == 0 || e.height() == 0) return;
  const double sx = b.width() / e.width(), sy = b.height() / e.height();
  // With bounds (0, 0, 1000, 500), window origin (100, 50) and extent (2000, 1000), sx is 0.5:
  // logical (100, 50) lands at (0, 0) and (2100, 1050) at (1000, 500).
  dc().pageToFrame = QTransform(sx, 0, 0, sy, b.left() - dc().windowOrg.x() * sx, b.top() - dc().windowOrg.y() * sy);
}

void WmfPlayer::text(ByteReader& p, QPointF at, int count, uint32_t options, const QRectF* rect) {
  if (count <= 0 || !p.has(size_t(count))) return;
  const QString s = DecodeAnsiText(reinterpret_cast<const char*>(p.here()), count, dc().font.charset);
  // The string is padded to an even byte count; optional 16-bit advances, one per byte, follow it.
  p.skip(size_t(count + (count & 1)));
  std::vector<double> dx;
  if (p.has(size_t(count) * 2))
    for (int i = 0; i < count; ++i) dx.push_back(p.i16());
  // Advances are per byte; a double-byte character gets the sum of its two.
  if (!dx.empty() && s.size() != count) {
    std::vector<double> merged;
    size_t k = 0;
    for (qsizetype i = 0; i < s.size() && k < dx.size(); ++i) {
      // Merging counts any character at or above 0x80 as two bytes, and it runs only when decoding
      // changed the length.
      const int bytes = s[i].unicode() >= 0x80 ? 2 : 1;
      double sum = 0;
      for (int j = 0; j < bytes && k < dx.size(); ++j) sum += dx[k++];
      merged.push_back(sum);
    }
    dx.swap(merged);
  }
  m_gdi.text(at, s, dx, rect, options);
}

void WmfPlayer::record(int func, ByteReader& p, size_t bytes) {
  switch (func) {
    case 0x0201: dc().bkColour = ColourRef(p.u32()); break;
    case 0x0102: dc().bkMode = p.u16(); break;
    case 0x0103: dc().mapMode = p.u16(); break;
    case 0x0106: dc().polyFillMode = p.u16(); break;
    case 0x0209: dc().textColour = ColourRef(p.u32()); break;
    case 0x012E: dc().textAlign = p.u16(); break;
    // Sets the window origin; like most records here, its parameters are stored in reverse, y
    // before x.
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
      // Moves the window origin by the given offset.
      if (p.ok()) dc().windowOrg += QPointF(x, y), updateMapping();
      break;
    }
    case 0x0410: {
      const int yd = p.i16(), yn = p.i16(), xd = p.i16(), xn = p.i16();
      if (p.ok() && xd && yd && xn && yn) {
        // Scales the extent by xn/xd and yn/yd, so a width of 1000 scaled by 1/2 becomes 500; any
        // zero term drops the record.
        dc().windowExt = QSizeF(dc().windowExt.width() * xn / xd, dc().windowExt.height() * yn / yd);
        updateMapping();
      }
      break;
    }
    case 0x0213:
    case 0x0214: {
      const int y = p.i16(), x = p.i16();
      if (!p.ok()) break;
      if (func == 0x0213)
        m_gdi.lineTo(QPointF(x, y));
      else
        m_gdi.moveTo(QPointF(x, y));
      break;
    }
    case 0x0415:
    case 0x0416: {
      // Rectangles are stored bottom, right, top, left.
      const int b = p.i16(), r = p.i16(), t = p.i16(), l = p.i16();
      if (!p.ok()) break;
      if (func == 0x0416)
        m_gdi.intersectClip(Ltrb(l, t, r, b));
      else
        m_gdi.excludeClip(Ltrb(l, t, r, b));
      break;
    }
    case 0x0817:
    case 0x081A:
    case 0x0830: {
      // The end point, then the start point, then the bounding box.
      const int ye = p.i16(), xe = p.i16(), ys = p.i16(), xs = p.i16();
      const int b = p.i16(), r = p.i16(), t = p.i16(), l = p.i16();
      if (!p.ok()) break;
      const auto kind = func == 0x0817 ? GdiPlayback::Arc : func == 0x081A ? GdiPlayback::Pie : GdiPlayback::Chord;
      m_gdi.arc(Ltrb(l, t, r, b), QPointF(xs, ys), QPointF(xe, ye), kind);
      break;
    }
    case 0x0418:
    case 0x041B: {
      const int b = p.i16(), r = p.i16(), t = p.i16(), l = p.i16();
      if (!p.ok()) break;
      if (func == 0x0418)
        m_gdi.ellipse(Ltrb(l, t, r, b));
      else
        m_gdi.rectangle(Ltrb(l, t, r, b));
      break;
    }
    case 0x061C: {
      const int ch = p.i16(), cw = p.i16(), b = p.i16(), r = p.i16(), t = p.i16(), l = p.i16();
      if (p.ok()) m_gdi.roundRect(Ltrb(l, t, r, b), QSizeF(cw, ch));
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
    // The string length, then the string padded to an even byte count, then y and x behind it,
    // read through a second reader at that offset.
    case 0x0521: {
      const int count = p.i16();
      if (count <= 0 || !p.has(size_t(count + (count & 1)) + 4)) break;
      ByteReader tail(p.here() + count + (count & 1), 4);
      const int y = tail.i16(), x = tail.i16();
      m_gdi.text(QPointF(x, y), DecodeAnsiText(reinterpret_cast<const char*>(p.here()), count, dc().font.charset), {},
                 nullptr, 0);
      break;
    }
    case 0x0A32: {
      const int y = p.i16(), x = p.i16(), count = p.i16();
      const uint32_t options = p.u16();
      if (!p.ok()) break;
      QRectF rect;
      // Either option bit 0x02 or 0x04 means a rectangle of four edges comes before the string.
      const bool hasRect = options & 6;
      if (hasRect) {
        const int l = p.i16(), t = p.i16(), r = p.i16(), b = p.i16();
        rect = Ltrb(l, t, r, b);
      }
      if (p.ok()) text(p, QPointF(x, y), count, options, hasRect ? &rect : nullptr);
      break;
    }
    case 0x0324:
    case 0x0325: {
      // A point count, then the points; a short record passes no points.
      const auto pts = ReadWmfPoints(p, p.i16());
      if (func == 0x0324)
        m_gdi.polygon(pts);
      else
        m_gdi.polyline(pts);
      break;
    }
    case 0x0538: {
      // A polygon count, each polygon's point count, then all the points; polygons stop at the
      // first one that does not fit.
      const int n = p.u16();
      std::vector<int> counts;
      for (int i = 0; i < n && p.ok(); ++i) counts.push_back(p.u16());
      std::vector<std::vector<QPointF>> polys;
      for (int c : counts) {
        auto pts = ReadWmfPoints(p, c);
        if (pts.empty()) break;
        polys.push_back(std::move(pts));
      }
      m_gdi.polyPolygon(polys);
      break;
    }
    default: otherRecord(func, p, bytes); break;
  }
}

bool LooksLikeWmf(const QByteArray& data) {
  ByteReader r(data.constData(), size_t(data.size()));
  const uint32_t key = r.u32();
  // The placeable key alone counts as a match. Otherwise the standard header's type and 9-word
  // size must be present.
  if (key == kPlaceableKey) return true;
  r.seek(0);
  const int type = r.u16(), words = r.u16();
  return r.ok() && (type == 1 || type == 2) && words == 9;
}

bool ProbeWmf(const QByteArray& data, QSize* pixels, QString* error) {
  WmfHeader h;
  if (!readHeader(data, h, error)) return false;
  if (pixels) {
    // Logical units per inch become pixels at 96 per inch: 2880 units at 1440 per inch give 192
    // pixels.
    if (h.placeable) {
      *pixels = QSize(int(h.bounds.width() * 96 / h.inch + 0.5), int(h.bounds.height() * 96 / h.inch + 0.5));
    } else {
      // Without a placeable header nothing says how large a logical unit is: take it as a
      // pixel, shrinking pictures of implausible size.
      QSizeF s = h.bounds.size();
      const double largest = std::max(s.width(), s.height());
      // 8192 by 4096 units become 1024 by 512 pixels.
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
  // The player maps window coordinates into the bounds, and this transform takes the bounds to the
  // target: bounds 1000 wide on a 500-wide target give sx 0.5.
  const QTransform frameToTarget(sx, 0, 0, sy, target.left() - b.left() * sx, target.top() - b.top() * sy);
  GdiPlayback gdi(painter, frameToTarget);
  WmfPlayer(data, h, gdi).play();
  return true;
}

}  // namespace imaging

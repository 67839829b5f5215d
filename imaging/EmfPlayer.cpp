/*
 * Reads an enhanced metafile's header and plays its records onto a QPainter through GdiPlayback.
 * PlayEmf checks the header, builds the transform from the header's frame to the target rectangle,
 * and hands both to an EmfPlayer. That player's play() walks the records in order. record()
 * handles mapping, state, drawing and path records and passes the rest to otherRecord(). Window
 * and viewport state lives in GdiPlayback's DcState, and every change to it calls updateMapping(),
 * so pageToFrame stays current for the records that follow.
 */
#include "imaging/EmfPlayback.h"
#include "imaging/Metafile.h"
#include "imaging/ReadFailure.h"

#include <QPainter>

#include <cmath>
#include <vector>

namespace imaging {
namespace {

constexpr uint32_t kSignature = 0x464D4520;  // " EMF"

// All fields are read in file order before any check, because the reader reports truncation only
// through ok(). The declared size must be at least 88 bytes and no larger than the data.
bool readHeader(const QByteArray& data, EmfHeader& h, QString* error) {
  ByteReader r(data.constData(), size_t(data.size()));
  const uint32_t type = r.u32(), size = r.u32();
  h.bounds = ReadRectl(r, true).normalized();
  h.frameMm100 = ReadRectl(r, true).normalized();
  const uint32_t signature = r.u32();
  r.skip(12);  // version, bytes, records
  h.handles = r.u16();
  r.skip(2 + 4 + 4 + 4);  // reserved, description, palette
  // These are the device size in pixels and in millimetres. When all four are positive they
  // replace the 96-per-inch default; for example, 1920 pixels over 508 mm gives about 3.78 pixels
  // per mm.
  const int devX = r.i32(), devY = r.i32(), mmX = r.i32(), mmY = r.i32();
  if (!r.ok()) return fail(error, "EMF header truncated");
  if (type != 1 || signature != kSignature || size < 88 || size > size_t(data.size()))
    return fail(error, "not an enhanced metafile");
  if (devX > 0 && devY > 0 && mmX > 0 && mmY > 0) h.pxPerMmX = double(devX) / mmX, h.pxPerMmY = double(devY) / mmY;
  const QRectF f = h.frame();
  // The negated test also rejects a NaN width or height, and a frame over ten million pixels on
  // either side is refused.
  if (!(f.width() > 0 && f.height() > 0) || f.width() > 1e7 || f.height() > 1e7)
    return fail(error, "EMF without a usable frame");
  return true;
}

}  // namespace

// With inclusive edges, a rectangle from 0 to 99 becomes 100 units wide.
QRectF ReadRectl(ByteReader& r, bool inclusive) {
  const int l = r.i32(), t = r.i32(), rr = r.i32(), b = r.i32();
  const double extra = inclusive ? 1 : 0;
  return QRectF(QPointF(l, t), QPointF(double(rr) + extra, double(b) + extra));
}

void EmfPlayer::play() {
  updateMapping();
  size_t pos = 0;
  // Each record starts with its type and byte size. Playback ends on a size below 8, a size
  // reaching past the data, or a record of type 14, so a bad size can neither loop nor overrun.
  while (pos + 8 <= size_t(m_data.size())) {
    ByteReader head(m_data.constData() + pos, 8);
    const uint32_t type = head.u32(), size = head.u32();
    if (size < 8 || size > size_t(m_data.size()) - pos || type == 14) break;
    // Each record gets a reader bounded to its own bytes and starting at its first byte. Offsets
    // inside it, for strings and bitmaps, are therefore measured from the record start and cannot
    // reach the next record.
    ByteReader rec(m_data.constData() + pos, size);
    rec.seek(8);
    record(type, rec);
    pos += size;
  }
}

void EmfPlayer::updateMapping() {
  DcState& d = dc();
  double sx = 1, sy = 1;
  // This table gives logical units per millimetre for map modes 2 to 6, and these modes flip y.
  // For example, mode 3 at 3.78 pixels per mm gives sx 0.0378 and sy -0.0378.
  static const double unitsPerMm[] = {0, 0, 10, 100, 100 / 25.4, 1000 / 25.4, 1440 / 25.4};
  if (d.mapMode >= 2 && d.mapMode <= 6) {
    sx = m_header.pxPerMmX / unitsPerMm[d.mapMode];
    sy = -m_header.pxPerMmY / unitsPerMm[d.mapMode];
  } else if (d.mapMode == 7 || d.mapMode == 8) {
    // Modes 7 and 8 scale by viewport extent over window extent. A zero window extent would divide
    // by zero, so in that case the previous mapping is kept.
    if (d.windowExt.width() == 0 || d.windowExt.height() == 0) return;
    sx = d.viewportExt.width() / d.windowExt.width();
    sy = d.viewportExt.height() / d.windowExt.height();
    if (d.mapMode == 7) {
      // Mode 7 gives both axes the smaller magnitude while keeping each axis's sign, so the
      // picture is not stretched unevenly.
      const double m = std::min(std::fabs(sx), std::fabs(sy));
      sx = std::copysign(m, sx), sy = std::copysign(m, sy);
    }
  }
  // The window origin lands on the viewport origin: a logical x equal to windowOrg.x maps to
  // viewportOrg.x.
  d.pageToFrame =
      QTransform(sx, 0, 0, sy, d.viewportOrg.x() - d.windowOrg.x() * sx, d.viewportOrg.y() - d.windowOrg.y() * sy);
}

QPointF EmfPlayer::point(ByteReader& r) {
  const int x = r.i32(), y = r.i32();
  return QPointF(x, y);
}

void EmfPlayer::polyRecord(uint32_t type, ByteReader& r) {
  // Types 85 to 91 store two bytes per coordinate instead of four. Subtracting 83 lets them share
  // the handling below; for example, 88 is handled as 5.
  const bool small = type >= 85;
  const uint32_t base = small ? type - 83 : type;  // 16-bit forms map onto 2..8
  // Skips the record's bounding rectangle.
  r.skip(16);
  auto read16 = [](ByteReader& b) { return double(b.i16()); };
  auto read32 = [](ByteReader& b) { return double(b.i32()); };
  if (base == 7 || base == 8) {
    const uint32_t n = r.u32(), total = r.u32();
    // The list of per-figure counts must fit in the record and have at most 1,048,576 entries
    // before it is allocated.
    if (!r.has(size_t(n) * 4) || n > 1u << 20) return;
    std::vector<uint32_t> counts(n);
    for (uint32_t& c : counts) c = r.u32();
    const auto all = small ? ReadPoints(r, total, 4, read16) : ReadPoints(r, total, 8, read32);
    std::vector<std::vector<QPointF>> polys;
    size_t at = 0;
    for (uint32_t c : counts) {
      // A figure claiming more points than remain ends the split, but the figures before it are
      // still drawn.
      if (c > all.size() - at) break;
      polys.emplace_back(all.begin() + long(at), all.begin() + long(at + c));
      at += c;
    }
    if (base == 8)
      m_gdi.polyPolygon(polys);
    else
      for (const auto& p : polys) m_gdi.polyline(p);
    return;
  }
  const uint32_t count = r.u32();
  const auto pts = small ? ReadPoints(r, count, 4, read16) : ReadPoints(r, count, 8, read32);
  if (pts.empty()) return;
  switch (base) {
    case 2:
    case 5: {  // Bézier curves, from the first point or from the current position
      QPainterPath p(base == 2 ? pts[0] : dc().current);
      // Each curve takes three points, and points left over at the end draw nothing.
      for (size_t i = base == 2 ? 1 : 0; i + 2 < pts.size(); i += 3) p.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
      pathOrStroke(p);
      break;
    }
    case 3: m_gdi.polygon(pts); break;
    case 4: m_gdi.polyline(pts); break;
    // Each point draws from the current position, and lineTo moves that position itself, so no
    // update is needed after the switch.
    case 6:
      for (const QPointF& p : pts) m_gdi.lineTo(p);
      return;
  }
  // Only the form that starts at the current position leaves that position at its last point.
  if (base == 5) dc().current = pts.back();
}

void EmfPlayer::pathOrStroke(const QPainterPath& p) {
  // Inside a path bracket the curve joins the path in frame coordinates; otherwise it is stroked
  // and never filled.
  if (m_gdi.recording())
    m_gdi.path().addPath(m_gdi.logicalToFrame().map(p));
  else
    m_gdi.shape(p, false, true);
}

void EmfPlayer::record(uint32_t type, ByteReader& r) {
  switch (type) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 85:
    case 86:
    case 87:
    case 88:
    case 89:
    case 90:
    case 91: polyRecord(type, r); break;
    case 9:
    case 11: {
      const int x = r.i32(), y = r.i32();
      // A zero extent is ignored, which keeps updateMapping from dividing by it.
      if (!r.ok() || !x || !y) break;
      (type == 9 ? dc().windowExt : dc().viewportExt) = QSizeF(x, y);
      updateMapping();
      break;
    }
    case 10:
    case 12: {
      const QPointF p = point(r);
      if (!r.ok()) break;
      (type == 10 ? dc().windowOrg : dc().viewportOrg) = p;
      updateMapping();
      break;
    }
    case 31:
    case 32: {
      const int xn = r.i32(), xd = r.i32(), yn = r.i32(), yd = r.i32();
      // Each axis is scaled by numerator over denominator; for example, a width of 1000 with 1/2
      // becomes 500. Any zero term skips the record.
      if (!r.ok() || !xn || !xd || !yn || !yd) break;
      QSizeF& e = type == 31 ? dc().viewportExt : dc().windowExt;
      e = QSizeF(e.width() * xn / xd, e.height() * yn / yd);
      updateMapping();
      break;
    }
    case 17:
      dc().mapMode = int(r.u32());
      updateMapping();
      break;
    case 18: dc().bkMode = int(r.u32()); break;
    case 19: dc().polyFillMode = int(r.u32()); break;
    case 22: dc().textAlign = r.u32(); break;
    case 24: dc().textColour = ColourRef(r.u32()); break;
    case 25: dc().bkColour = ColourRef(r.u32()); break;
    case 27: {
      const QPointF p = point(r);
      if (r.ok()) m_gdi.moveTo(p);
      break;
    }
    case 54: {
      const QPointF p = point(r);
      if (r.ok()) m_gdi.lineTo(p);
      break;
    }
    case 15: {
      const QPointF p = point(r);
      const uint32_t c = r.u32();
      if (r.ok()) m_gdi.setPixel(p, ColourRef(c));
      break;
    }
    case 29:
    case 30: {
      const QRectF rect = ReadRectl(r, false);
      if (!r.ok()) break;
      if (type == 30)
        m_gdi.intersectClip(rect);
      else
        m_gdi.excludeClip(rect);
      break;
    }
    case 33: m_gdi.saveDc(); break;
    case 34: {
      const int n = r.i32();
      if (r.ok()) m_gdi.restoreDc(n);
      break;
    }
    case 35:
    case 36: {
      const float m11 = r.f32(), m12 = r.f32(), m21 = r.f32(), m22 = r.f32(), dx = r.f32(), dy = r.f32();
      // Type 35 always replaces the world transform. Type 36 carries a mode: 1 resets the
      // transform, 2 applies x before the current transform, 3 applies it after, and 4 replaces
      // it. Any other mode leaves the transform unchanged.
      const uint32_t mode = type == 36 ? r.u32() : 4;
      // Summing the six values lets a single non-finite value fail the test.
      if (!r.ok() || !std::isfinite(m11 + m12 + m21 + m22 + dx + dy)) break;
      const QTransform x(m11, m12, m21, m22, dx, dy);
      if (mode == 1)
        dc().world = QTransform();
      else if (mode == 2)
        dc().world = x * dc().world;
      else if (mode == 3)
        dc().world = dc().world * x;
      else if (mode == 4)
        dc().world = x;
      break;
    }
    case 42:
    case 43: {
      const QRectF rect = ReadRectl(r, false);
      if (!r.ok()) break;
      if (type == 42)
        m_gdi.ellipse(rect);
      else
        m_gdi.rectangle(rect);
      break;
    }
    case 44: {
      const QRectF rect = ReadRectl(r, false);
      const int cw = r.i32(), ch = r.i32();
      if (r.ok()) m_gdi.roundRect(rect, QSizeF(cw, ch));
      break;
    }
    case 45:
    case 46:
    case 47:
    case 55: {
      const QRectF rect = ReadRectl(r, false);
      const QPointF a = point(r), b = point(r);
      if (!r.ok()) break;
      // Type 46 closes the curve with a chord and 47 with a pie wedge; types 45 and 55 draw an
      // open arc.
      const auto kind = type == 46 ? GdiPlayback::Chord : type == 47 ? GdiPlayback::Pie : GdiPlayback::Arc;
      m_gdi.arc(rect, a, b, kind);
      break;
    }
    case 59: m_gdi.beginPath(); break;
    case 60: m_gdi.endPath(); break;
    case 61: m_gdi.closeFigure(); break;
    // The three path-drawing records differ only in fill and stroke: 62 fills, 63 fills and
    // strokes, and 64 strokes.
    case 62: m_gdi.fillPath(true, false); break;
    case 63: m_gdi.fillPath(true, true); break;
    case 64: m_gdi.fillPath(false, true); break;
    case 67: m_gdi.selectClipPath(int(r.u32())); break;
    case 68: m_gdi.abortPath(); break;
    default: otherRecord(type, r); break;
  }
}

// Checks only for type 1 in the first word and the signature at byte 40. Data too short for either
// fails through ok().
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
    // The frame size is converted at 96 pixels per inch: 2540 hundredths of a millimetre make one
    // inch, which is 96 pixels. Without a frame, the bounds are used instead.
    QSizeF s =
        m.width() > 0 && m.height() > 0 ? QSizeF(m.width() * 96 / 2540, m.height() * 96 / 2540) : h.bounds.size();
    *pixels = QSize(int(std::min(s.width() + 0.5, 1e6)), int(std::min(s.height() + 0.5, 1e6))).expandedTo(QSize(1, 1));
  }
  return true;
}

bool PlayEmf(const QByteArray& data, QPainter& painter, const QRectF& target, QString* error) {
  EmfHeader h;
  if (!readHeader(data, h, error)) return false;
  const QRectF f = h.frame();
  const double sx = target.width() / f.width(), sy = target.height() / f.height();
  // Maps the frame onto the target. For example, a frame from 0 to 200 wide drawn into a target
  // 100 wide at x 50 gives sx 0.5 and an offset of 50.
  const QTransform frameToTarget(sx, 0, 0, sy, target.left() - f.left() * sx, target.top() - f.top() * sy);
  // GdiPlayback saves the painter state here and restores it when it leaves scope at the return.
  GdiPlayback gdi(painter, frameToTarget);
  EmfPlayer(data, h, gdi).play();
  return true;
}

}  // namespace imaging

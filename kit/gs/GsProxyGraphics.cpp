/*
 * Turns a proxy entity's graphics stream into drawing entities. gsProxyGraphicsEntities steps past
 * an 8-byte header, then reads records that each begin with a size and a type, and gives every
 * record its own ProxyCursor, so that no read in one record can reach into the next. ProxyBuilder
 * holds the state that carries from record to record: colour, lineweight, the fill switch, and the
 * model transform with its stack. It stamps that state onto each entity it makes and counts
 * entities and points against the limits. Embedded LWPOLYLINE data is bit-coded and is read by
 * ProxyBits. Reading stops at the first damaged record or once a limit is reached, and the
 * entities built up to that point are returned.
 */
#include "kit/gs/GsProxyGraphics.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "kit/base/OdCodePage.h"
#include "kit/db/OdDbCurves.h"
#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbHatch.h"
#include "kit/db/OdDbText.h"
#include "kit/gs/GsFinite.h"
#include "kit/gs/GsTessellate.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Little-endian fields of one record, every read checked against the record's end.
class ProxyCursor {
public:
  ProxyCursor(const unsigned char* p, std::size_t n) : m_p(p), m_n(n) {}
  bool ok() const { return m_ok; }
  // This returns zero once any read has failed, so every count checked against it is rejected
  // after an error.
  std::size_t left() const { return m_ok ? m_n - m_pos : 0; }
  // take() has already advanced by the time the bytes are read, so they are indexed back from
  // m_pos, highest byte first. Bytes 01 00 00 00 give 1. A short record gives 0 and clears ok().
  std::int32_t rl() {
    std::uint32_t v = 0;
    if (!take(4)) return 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | m_p[m_pos - 4 + std::size_t(i)];
    return std::int32_t(v);
  }
  // A NaN or infinite value clears ok(), so a record that holds one ends the whole stream, exactly
  // as a truncated record does.
  double rd() {
    if (!take(8)) return 0;
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | m_p[m_pos - 8 + std::size_t(i)];
    double d;
    std::memcpy(&d, &bits, 8);
    if (!std::isfinite(d)) m_ok = false;
    return d;
  }
  OdGePoint3d point() {
    // x and y are read in statements of their own because the order in which constructor arguments
    // are evaluated is unspecified, and the fields must be read x, y, z.
    const double x = rd(), y = rd();
    return OdGePoint3d(x, y, rd());
  }
  OdGeVector3d vector() {
    const double x = rd(), y = rd();
    return OdGeVector3d(x, y, rd());
  }
  // A count of items of `itemBytes` each that must fit in what is left.
  std::size_t count(std::size_t itemBytes) {
    // The check divides rather than multiplies, so a huge n cannot overflow. With 100 bytes left
    // and 24-byte items, n = 4 passes and n = 5 fails.
    const std::int32_t n = rl();
    if (n < 0 || std::size_t(n) > left() / itemBytes) {
      m_ok = false;
      return 0;
    }
    return std::size_t(n);
  }
  // An 8-bit string ended by a zero byte, padded to four bytes.
  std::string_view paddedString() {
    // The returned view points into the record's own bytes. Scanning for the terminator does not
    // go through take(), so a failure that happened earlier does not stop the scan.
    std::size_t end = m_pos;
    while (end < m_n && m_p[end] != 0) ++end;
    if (end >= m_n) {
      m_ok = false;
      return {};
    }
    std::string_view s(reinterpret_cast<const char*>(m_p + m_pos), end - m_pos);
    // The string and its zero byte are rounded up to a multiple of four. "abc" uses 4 bytes and
    // needs no padding, while "abcd" uses 5 and is padded to 8.
    skipPadded(end + 1 - m_pos);
    return s;
  }
  // A UTF-16 string ended by a zero pair, padded to four bytes.
  std::u16string paddedUnicode() {
    std::u16string s;
    std::size_t at = m_pos;
    for (;; at += 2) {
      if (at + 2 > m_n) {
        m_ok = false;
        return {};
      }
      // Each UTF-16 unit is stored low byte first.
      const char16_t c = char16_t(m_p[at] | (m_p[at + 1] << 8));
      if (c == 0) break;
      s.push_back(c);
    }
    skipPadded(at + 2 - m_pos);
    return s;
  }
  void skip(std::size_t n) { take(n); }
  const unsigned char* here() const { return m_p + m_pos; }

private:
  bool take(std::size_t n) {
    // Comparing against m_n - m_pos cannot overflow, because m_pos never passes m_n. After one
    // failure every later take fails too.
    if (!m_ok || n > m_n - m_pos) {
      m_ok = false;
      return false;
    }
    m_pos += n;
    return true;
  }
  void skipPadded(std::size_t used) {
    m_pos += used;
    const std::size_t pad = (4 - used % 4) % 4;
    // Padding that is missing at the very end of a record is clamped away instead of being treated
    // as an error.
    m_pos = std::min(m_n, m_pos + pad);
  }
  const unsigned char* m_p;
  std::size_t m_n;
  std::size_t m_pos = 0;
  bool m_ok = true;
};

// The bit-coded fields of an embedded LWPOLYLINE (the drawing format's own encoding).
class ProxyBits {
public:
  // m_bits is the length of the stream in bits. Bits are read from the most significant bit of
  // each byte down.
  ProxyBits(const unsigned char* p, std::size_t n) : m_p(p), m_bits(n * 8) {}
  bool ok() const { return m_ok; }
  std::size_t bitsLeft() const { return m_ok ? m_bits - m_pos : 0; }
  unsigned bit() {
    if (m_pos >= m_bits) {
      m_ok = false;
      return 0;
    }
    // m_pos >> 3 picks the byte, and 7 - (m_pos & 7) counts down from its top bit.
    const unsigned b = (m_p[m_pos >> 3] >> (7 - (m_pos & 7))) & 1u;
    ++m_pos;
    return b;
  }
  std::uint64_t raw(int n) {
    std::uint64_t v = 0;
    // The first bit read ends up most significant. Reading past the end yields zeros and clears
    // ok().
    for (int i = 0; i < n; ++i) v = (v << 1) | bit();
    return v;
  }
  // Little-endian bytes, each 8 bits of the stream.
  std::uint64_t rawBytesLE(int bytes) {
    std::uint64_t v = 0;
    // Each group of 8 stream bits is one byte, placed least significant first. Stream bytes 0x34
    // and then 0x12 give 0x1234.
    for (int i = 0; i < bytes; ++i) v |= raw(8) << (8 * i);
    return v;
  }
  std::int32_t bl() {
    // The two-bit code chooses the form: 0 is four bytes, 1 is one byte, 2 is the value zero, and
    // 3 is invalid.
    switch (raw(2)) {
      case 0: return std::int32_t(rawBytesLE(4));
      case 1: return std::int32_t(raw(8));
      case 2: return 0;
      default: m_ok = false; return 0;
    }
  }
  std::int32_t bs() {
    switch (raw(2)) {
      // Code 0 sign-extends two bytes through int16. Code 3 gives 256 without reading anything
      // and, unlike bl(), does not fail.
      case 0: return std::int16_t(rawBytesLE(2));
      case 1: return std::int32_t(raw(8));
      case 2: return 0;
      default: return 256;
    }
  }
  double rd() { return toDouble(rawBytesLE(8)); }
  double bd() {
    // Code 0 reads a full double, code 1 is 1.0, code 2 is 0.0, and code 3 is invalid.
    switch (raw(2)) {
      case 0: return rd();
      case 1: return 1.0;
      case 2: return 0.0;
      default: m_ok = false; return 0;
    }
  }
  // This reads a value relative to def. Code 0 keeps def as it is. Code 1 replaces the low 32 bits
  // of def's bit pattern. Code 2 replaces bits 32 to 47 with two bytes and the low 32 bits with
  // four more. Code 3 reads a whole double.
  double dd(double def) {
    std::uint64_t bits;
    std::memcpy(&bits, &def, 8);
    switch (raw(2)) {
      case 0: return def;
      case 1: bits = (bits & ~0xFFFFFFFFull) | rawBytesLE(4); break;
      case 2: {
        const std::uint64_t hi = rawBytesLE(2);
        const std::uint64_t lo = rawBytesLE(4);
        bits = (bits & 0xFFFF000000000000ull) | (hi << 32) | lo;
        break;
      }
      default: return rd();
    }
    return toDouble(bits);
  }

private:
  double toDouble(std::uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, 8);
    if (!std::isfinite(d)) m_ok = false;
    return d;
  }
  const unsigned char* m_p;
  std::size_t m_bits;
  std::size_t m_pos = 0;
  bool m_ok = true;
};

// These are the record type codes that record() recognises. Any other code reaches its default
// branch and is skipped.
enum ProxyRecord : int {
  kExtents = 1,
  kCircle = 2,
  kCircle3Pt = 3,
  kCircularArc = 4,
  kCircularArc3Pt = 5,
  kPolyline = 6,
  kPolygon = 7,
  kMesh = 8,
  kShell = 9,
  kText = 10,
  kText2 = 11,
  kXline = 12,
  kRay = 13,
  kColor = 14,
  kLayer = 16,
  kLinetype = 18,
  kMarker = 19,
  kFillOn = 20,
  kTrueColor = 22,
  kLineweight = 23,
  kLtScale = 24,
  kThickness = 25,
  kPlotStyle = 26,
  kPushClip = 27,
  kPopClip = 28,
  kPushModelXform = 29,
  kPushModelXform2 = 30,
  kPopModelXform = 31,
  kPolylineWithNormal = 32,
  kLwPolyline = 33,
  kUnicodeText = 36,
  kUnicodeText2 = 38
};

// A circle through three points: false when they lie on one line.
bool circleThrough(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdGePoint3d& centre,
                   double& radius, OdGeVector3d& normal) {
  const OdGeVector3d ab = b - a, ac = c - a;
  const OdGeVector3d n = ab.crossProduct(ac);
  const double nn = n.dotProduct(n);
  // This rejects points whose sin² angle at a is below 1e-24, and also zero or NaN values, since
  // the comparisons are written negated.
  if (!(nn > 1e-24 * ab.dotProduct(ab) * ac.dotProduct(ac)) || !(nn > 0)) return false;
  const OdGeVector3d toCentre =
      (n.crossProduct(ab) * ac.dotProduct(ac) + ac.crossProduct(n) * ab.dotProduct(ab)) * (1.0 / (2 * nn));
  centre = a + toCentre;
  radius = toCentre.length();
  normal = n.normal();
  return std::isfinite(radius) && radius > 0;
}

class ProxyBuilder {
public:
  ProxyBuilder(const OdDbDatabase* db, int codePage, const GsProxyGraphicsLimits& limits)
      : m_db(db), m_codePage(codePage), m_limits(limits) {
    m_color = OdCmColor::fromIndex(0);
  }

  std::vector<OdDbEntityPtr> take() { return std::move(m_out); }
  // The builder counts as full when either limit is reached. Callers check this between records
  // and between faces.
  bool full() const { return m_out.size() >= m_limits.maxEntities || m_points >= m_limits.maxPoints; }

  // One record's data; false when it was damaged (the stream then ends).
  bool record(int type, ProxyCursor& c) {
    switch (type) {
      case kCircle: {
        const OdGePoint3d centre = c.point();
        const double r = c.rd();
        const OdGeVector3d n = c.vector();
        if (c.ok()) addCircle(centre, r, n);
        break;
      }
      case kCircle3Pt: {
        const OdGePoint3d a = c.point(), b = c.point(), p = c.point();
        OdGePoint3d centre;
        double r = 0;
        OdGeVector3d n;
        if (c.ok() && circleThrough(a, b, p, centre, r, n)) addCircle(centre, r, n);
        break;
      }
      case kCircularArc: {
        const OdGePoint3d centre = c.point();
        const double r = c.rd();
        const OdGeVector3d n = c.vector(), start = c.vector();
        const double sweep = c.rd();
        const int arcType = c.rl();
        if (c.ok()) addArc(centre, r, n, start, sweep, arcType);
        break;
      }
      case kCircularArc3Pt: {
        const OdGePoint3d a = c.point(), b = c.point(), p = c.point();
        // The arc type is optional and is read only when four bytes remain. Otherwise it is 0,
        // which leaves the arc open.
        const int arcType = c.left() >= 4 ? c.rl() : 0;
        OdGePoint3d centre;
        double r = 0;
        OdGeVector3d n;
        if (!c.ok()) break;
        if (!circleThrough(a, b, p, centre, r, n)) {
          // When the three points lie on one line, a plain segment is drawn from the first point
          // to the last.
          addPolyline({a, p}, false);
          break;
        }
        // Sweep from a through b to p around the normal.
        const OdGeVector3d x = (a - centre).normal(), y = n.crossProduct(x);
        auto angle = [&](const OdGePoint3d& q) {
          double t = std::atan2((q - centre).dotProduct(y), (q - centre).dotProduct(x));
          return t < 0 ? t + 2 * kPi : t;
        };
        addArc(centre, r, n, a - centre, angle(p), arcType);
        (void)b;
        break;
      }
      case kPolyline:
      case kPolygon:
      case kPolylineWithNormal: {
        // Each point is three doubles, 24 bytes.
        const std::size_t n = c.count(24);
        std::vector<OdGePoint3d> pts;
        pts.reserve(n);
        for (std::size_t i = 0; i < n && c.ok(); ++i) pts.push_back(c.point());
        if (!c.ok()) return false;
        // A polygon becomes a hatch while fill is on and a closed polyline otherwise. The other
        // two record types give open polylines.
        if (type == kPolygon && m_fill)
          addFill(pts);
        else
          addPolyline(std::move(pts), type == kPolygon);
        break;
      }
      case kMesh: mesh(c); break;
      case kShell: shell(c); break;
      case kText:
      case kUnicodeText:
      case kText2:
      case kUnicodeText2: text(type, c); break;
      case kXline:
      case kRay: {
        const OdGePoint3d a = c.point(), b = c.point();
        // Two equal points give no direction, so nothing is drawn.
        if (!c.ok() || a.isEqualTo(b)) break;
        OdDbEntityPtr e;
        if (type == kXline) {
          auto x = OdDbXline::createObject();
          x->basePoint = m_xform.transform(a);
          x->unitDir = (m_xform.transform(b) - x->basePoint).normal();
          if (!finite(x->basePoint) || !finite(OdGePoint3d(x->unitDir.x, x->unitDir.y, x->unitDir.z))) break;
          e = x;
        } else {
          auto r = OdDbRay::createObject();
          r->basePoint = m_xform.transform(a);
          r->unitDir = (m_xform.transform(b) - r->basePoint).normal();
          if (!finite(r->basePoint) || !finite(OdGePoint3d(r->unitDir.x, r->unitDir.y, r->unitDir.z))) break;
          e = r;
        }
        add(e, 2);
        break;
      }
      case kColor: {
        const std::int32_t aci = c.rl();
        // An index outside 0 to 256 is ignored and the previous colour stays.
        if (c.ok() && aci >= 0 && aci <= 256) m_color = OdCmColor::fromIndex(aci);
        break;
      }
      case kTrueColor: {
        const std::uint32_t raw = std::uint32_t(c.rl());
        if (!c.ok()) break;
        // The method in the top byte: by layer, by block, RGB or an index.
        switch (raw >> 24) {
          case 0xC0: m_color = OdCmColor::fromIndex(256); break;
          case 0xC1: m_color = OdCmColor::fromIndex(0); break;
          // A zero index in the low byte falls back to index 7.
          case 0xC3: m_color = OdCmColor::fromIndex(int(raw & 0xFF) ? int(raw & 0xFF) : 7); break;
          default:
            m_color = OdCmColor::fromRgb(std::uint8_t(raw >> 16), std::uint8_t(raw >> 8), std::uint8_t(raw));
            break;
        }
        break;
      }
      case kLineweight: {
        const std::int32_t lw = c.rl();
        if (c.ok() && lw >= -3 && lw <= 211) m_lineweight = OdDb::LineWeight(lw);
        break;
      }
      case kFillOn: m_fill = c.rl() != 0; break;
      case kPushModelXform:
      case kPushModelXform2: {
        OdGeMatrix3d m;
        for (auto& row : m.entry)
          for (double& v : row) v = c.rd();
        // The 16 doubles are read row by row. Once 64 transforms are saved, further pushes are
        // ignored but the stream goes on.
        if (!c.ok() || m_stack.size() >= 64) return c.ok();
        m_stack.push_back(m_xform);
        // Points go through m first and then through the transform in force before the push.
        m_xform = m_xform * m;
        break;
      }
      case kPopModelXform:
        if (!m_stack.empty()) {
          m_xform = m_stack.back();
          m_stack.pop_back();
        }
        break;
      case kLwPolyline: lwpolyline(c); break;
      default: break;  // extents, layers and linetypes by index, markers, clips: nothing to draw
    }
    return c.ok();
  }

private:
  // Every entity gets the current colour and lineweight, plus the database's by-block linetype
  // when there is a database. Its points count towards maxPoints.
  void add(const OdDbEntityPtr& e, std::size_t points) {
    e->color = m_color;
    e->lineWeight = m_lineweight;
    if (m_db) e->setLinetypeId(m_db->getLinetypeByBlockId());
    m_points += points;
    m_out.push_back(e);
  }

  // A polyline needs two points, and it can be closed only when it has three or more. Any
  // non-finite placed point drops the whole polyline.
  void addPolyline(std::vector<OdGePoint3d> pts, bool closed) {
    if (pts.size() < 2) return;
    auto p = OdDb3dPolyline::createObject();
    p->closed = closed && pts.size() > 2;
    p->vertices.resize(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
      p->vertices[i].point = m_xform.transform(pts[i]);
      if (!finite(p->vertices[i].point)) return;
    }
    add(p, pts.size());
  }

  void addCircle(const OdGePoint3d& centre, double r, const OdGeVector3d& normal) {
    if (!(r > 0) || normal.isZeroLength()) return;
    const OdGePoint3d wc = m_xform.transform(centre);
    const OdGeVector3d wn = m_xform.transform(normal).normal();
    const OdGeVector3d anyAxis = odGeOcsXAxis(normal.normal());
    // The world radius is the length of the placed vector r·anyAxis. Under non-uniform scaling
    // this is the scale along that one axis only.
    const double wr = m_xform.transform(anyAxis * r).length();
    if (!(wr > 0) || !std::isfinite(wr) || wn.isZeroLength() || !finite(wc)) return;
    auto circle = OdDbCircle::createObject();
    circle->normal = wn;
    // The centre is stored in the plane coordinates of the placed normal.
    circle->center = OdGeMatrix3d::worldToPlane(wn).transform(wc);
    circle->radius = wr;
    add(circle, 2);
  }

  // An arc by centre, start direction and sweep about the normal; sectors and chords close it.
  void addArc(const OdGePoint3d& centre, double r, const OdGeVector3d& normal, const OdGeVector3d& start,
              double sweep, int arcType) {
    // An arc with an invalid radius or direction, or with a sweep near zero, is dropped. The sweep
    // is clamped to one full turn either way.
    if (!(r > 0) || normal.isZeroLength() || start.isZeroLength() || !(std::fabs(sweep) > 1e-12)) return;
    sweep = std::clamp(sweep, -2 * kPi, 2 * kPi);
    const OdGeVector3d n = normal.normal();
    // The start direction is projected into the arc's plane, so a start that runs along the normal
    // leaves x zero.
    const OdGeVector3d x = (start - n * start.dotProduct(n)).normal(), y = n.crossProduct(x);
    if (x.isZeroLength()) return;
    // Sample in the arc's plane, then place: model transforms may scale or shear.
    const int steps = std::clamp(int(std::fabs(sweep) / (2 * kPi) * 128) + 2, 2, 512);
    std::vector<OdGePoint3d> pts;
    pts.reserve(std::size_t(steps) + 3);
    for (int i = 0; i <= steps; ++i) {
      const double t = sweep * i / steps;
      pts.push_back(centre + x * (r * std::cos(t)) + y * (r * std::sin(t)));
    }
    // Type 1 closes a sector through the centre and type 2 closes a chord. Any other type leaves
    // the arc open.
    if (arcType == 1) {
      pts.push_back(centre);
      pts.push_back(pts.front());
    } else if (arcType == 2) {
      pts.push_back(pts.front());
    }
    if (arcType != 0 && m_fill) {
      // The closing duplicate of the first point is removed because the fill loop closes itself.
      pts.pop_back();
      addFill(pts);
      return;
    }
    addPolyline(std::move(pts), false);
  }

  // A filled polygon: a solid hatch in the plane of its points, when they have one.
  void addFill(const std::vector<OdGePoint3d>& local) {
    if (local.size() < 3) return;
    std::vector<OdGePoint3d> pts;
    pts.reserve(local.size());
    for (const auto& p : local) {
      pts.push_back(m_xform.transform(p));
      if (!finite(pts.back())) return;
    }
    OdGeVector3d n;
    // The summed fan cross products give an area vector for the placed points. A zero sum, as for
    // collinear points, falls back to a closed polyline.
    for (std::size_t i = 1; i + 1 < pts.size(); ++i) n += (pts[i] - pts[0]).crossProduct(pts[i + 1] - pts[0]);
    if (n.length() < 1e-300) {
      addPolyline(local, true);
      return;
    }
    n = n.normal();
    // The normal is flipped so that z ≥ 0, and the loop lies in that plane. The elevation is the
    // last point's plane z, which equals the others when the points are planar.
    if (n.z < 0) n = -n;
    const OdGeMatrix3d toPlane = OdGeMatrix3d::worldToPlane(n);
    auto h = OdDbHatch::createObject();
    h->solidFill = true;
    h->patternName = OdString("SOLID");
    h->normal = n;
    OdDbHatch::Loop loop;
    loop.flags = OdDbHatch::kPolyline | OdDbHatch::kExternal;
    for (const auto& p : pts) {
      const OdGePoint3d q = toPlane.transform(p);
      h->elevation = q.z;
      loop.polyline.push_back({OdGePoint2d(q.x, q.y), 0});
    }
    h->loops.push_back(std::move(loop));
    add(h, pts.size());
  }

  void mesh(ProxyCursor& c) {
    const std::int32_t rows = c.rl(), cols = c.rl();
    // Both sizes are checked against the bytes left, 24 per point, before any allocation. The
    // divisions keep rows·cols·24 from overflowing.
    if (!c.ok() || rows < 1 || cols < 1 || std::size_t(rows) > c.left() / 24 / std::size_t(cols)) return;
    std::vector<OdGePoint3d> v(std::size_t(rows) * std::size_t(cols));
    for (auto& p : v) p = c.point();
    if (!c.ok()) return;
    // Every row and then every column is drawn as an open polyline, stopping as soon as the
    // builder is full.
    for (std::int32_t r = 0; r < rows && !full(); ++r)
      addPolyline(std::vector<OdGePoint3d>(v.begin() + r * cols, v.begin() + (r + 1) * cols), false);
    for (std::int32_t k = 0; k < cols && !full(); ++k) {
      std::vector<OdGePoint3d> col;
      for (std::int32_t r = 0; r < rows; ++r) col.push_back(v[std::size_t(r) * std::size_t(cols) + std::size_t(k)]);
      addPolyline(std::move(col), false);
    }
  }

  // A shell's faces as closed outlines (holes too: a wireframe shows them alike).
  void shell(ProxyCursor& c) {
    // The face list is a count of 4-byte integers. Each face is a count k, whose sign is ignored,
    // followed by k vertex indices.
    const std::size_t nv = c.count(24);
    std::vector<OdGePoint3d> v(nv);
    for (auto& p : v) p = c.point();
    const std::size_t nf = c.count(4);
    if (!c.ok()) return;
    std::vector<std::int32_t> list(nf);
    for (auto& i : list) i = c.rl();
    for (std::size_t i = 0; i < list.size() && !full();) {
      // llabs works on 64 bits, so INT32_MIN is made positive without overflow.
      const std::int64_t k = std::llabs(std::int64_t(list[i]));
      ++i;
      // A zero count, or a count longer than what is left of the list, ends the faces.
      // Out-of-range indices are skipped within a ring.
      if (k == 0 || std::size_t(k) > list.size() - i) break;
      std::vector<OdGePoint3d> ring;
      for (std::int64_t j = 0; j < k; ++j) {
        const std::int32_t at = list[i + std::size_t(j)];
        if (at >= 0 && std::size_t(at) < v.size()) ring.push_back(v[std::size_t(at)]);
      }
      i += std::size_t(k);
      addPolyline(std::move(ring), true);
    }
  }

  OdString decode(std::string_view s) const {
    // Valid UTF-8 is taken as it is. Anything else is decoded with the drawing's code page.
    if (odIsValidUtf8(s)) return OdString(std::string(s));
    return odDecode(s, m_codePage);
  }

  void text(int type, ProxyCursor& c) {
    const OdGePoint3d at = c.point();
    const OdGeVector3d normal = c.vector(), dir = c.vector();
    OdString str;
    double height = 0, width = 1, oblique = 0;
    bool backwards = false, upsideDown = false;
    // The first two types have height, width and oblique before the string. The "2" types put the
    // string first and then length, raw, height, width, oblique, tracking and the two mirror
    // flags.
    if (type == kText || type == kUnicodeText) {
      height = c.rd();
      width = c.rd();
      oblique = c.rd();
      str = type == kText ? decode(c.paddedString()) : OdString(c.paddedUnicode());
    } else {
      str = type == kText2 ? decode(c.paddedString()) : OdString(c.paddedUnicode());
      c.rl();  // length (-1: up to the zero)
      c.rl();  // raw
      height = c.rd();
      width = c.rd();
      oblique = c.rd();
      c.rd();  // tracking
      backwards = c.rl() != 0;
      upsideDown = c.rl() != 0;
    }
    if (!c.ok() || str.isEmpty() || !(height > 0) || normal.isZeroLength()) return;
    // The text's own axes, placed by the model transform.
    const OdGeVector3d n = normal.normal();
    // The direction is projected into the text's plane. A zero direction falls back to
    // odGeOcsXAxis of the normal.
    OdGeVector3d x = dir.isZeroLength() ? odGeOcsXAxis(n) : dir - n * dir.dotProduct(n);
    if (x.isZeroLength()) return;
    x = x.normal();
    const OdGeVector3d y = n.crossProduct(x);
    const OdGePoint3d wAt = m_xform.transform(at);
    const OdGeVector3d wx = m_xform.transform(x), wy = m_xform.transform(y);
    // The world normal comes from the placed axes, so a mirroring transform flips it.
    const OdGeVector3d wn = wx.crossProduct(wy);
    if (wx.isZeroLength() || wn.isZeroLength()) return;
    auto t = OdDbText::createObject();
    t->normal = wn.normal();
    const OdGeMatrix3d toOcs = OdGeMatrix3d::worldToPlane(t->normal);
    t->position = toOcs.transform(wAt);
    const OdGeVector3d ox = toOcs.transform(wx);
    t->rotation = std::atan2(ox.y, ox.x);
    // Height scales with the placed y axis and the width factor with the x-to-y ratio. Scaling x
    // by 2 turns height 3 and width 1 into height 3 and width factor 2.
    t->height = height * wy.length();
    t->widthFactor = (std::isfinite(width) && width > 0 ? width : 1) * wx.length() / wy.length();
    t->oblique = std::isfinite(oblique) ? oblique : 0;
    t->text = str;
    t->mirroredInX = backwards;
    t->mirroredInY = upsideDown;
    if (!(t->height > 0) || !std::isfinite(t->height) || !std::isfinite(t->widthFactor) || !finite(t->position) ||
        !std::isfinite(t->rotation))
      return;
    // Each character is budgeted as 8 points.
    add(t, std::size_t(str.getLength()) * 8);
  }

  // LWPOLYLINE data as the drawing format encodes it (from its flags to its widths).
  void lwpolyline(ProxyCursor& c) {
    // The byte count comes first and the cursor skips past the bytes, so the following records are
    // read correctly even when the bit data is bad.
    const std::size_t bytes = c.count(1);
    const unsigned char* at = c.here();
    c.skip(bytes);
    if (!c.ok() || bytes == 0) return;
    ProxyBits b(at, bytes);
    auto pl = OdDbPolyline::createObject();
    const int flags = b.bs();
    if (flags & 4) pl->constantWidth = b.bd();
    if (flags & 8) pl->elevation = b.bd();
    if (flags & 2) pl->thickness = b.bd();
    if (flags & 1) {
      const double x = b.bd(), y = b.bd();
      pl->normal = OdGeVector3d(x, y, b.bd());
    }
    // A count that could not fit in the bits left, at minBits per item, becomes zero instead of
    // failing. With 100 bits left and 4 bits per item, up to 25 are accepted.
    auto count = [&](std::size_t minBits) -> std::size_t {
      const std::int32_t n = b.bl();
      return (n < 0 || std::size_t(n) > b.bitsLeft() / minBits) ? 0 : std::size_t(n);
    };
    const std::size_t points = count(4);
    const std::size_t bulges = (flags & 16) ? count(2) : 0;
    const std::size_t ids = (flags & 1024) ? count(2) : 0;
    const std::size_t widths = (flags & 32) ? count(4) : 0;
    if (!b.ok() || points < 2) return;
    pl->closed = (flags & 512) != 0;
    pl->vertices.resize(points);
    for (std::size_t i = 0; i < points && b.ok(); ++i) {
      OdGePoint2d& p = pl->vertices[i].point;
      // The first vertex is stored as full doubles. Each later coordinate is read with dd()
      // against the same coordinate of the previous vertex.
      if (i == 0) {
        p.x = b.rd();
        p.y = b.rd();
      } else {
        p.x = b.dd(pl->vertices[i - 1].point.x);
        p.y = b.dd(pl->vertices[i - 1].point.y);
      }
    }
    for (std::size_t i = 0; i < bulges && b.ok(); ++i) {
      const double v = b.bd();
      // Bulges beyond the point count are read so the position stays right, and then discarded.
      if (i < points) pl->vertices[i].bulge = v;
    }
    // Ids are read only to skip them.
    for (std::size_t i = 0; i < ids && b.ok(); ++i) b.bl();
    for (std::size_t i = 0; i < widths && b.ok(); ++i) {
      const double s = b.bd(), e = b.bd();
      if (i < points) pl->vertices[i].startWidth = s, pl->vertices[i].endWidth = e;
    }
    if (!b.ok() || pl->normal.isZeroLength() || !std::isfinite(pl->elevation)) return;
    // Without a model transform the polyline is kept whole, with its bulges and widths.
    if (m_xform.isIdentity()) {
      add(pl, points);
      return;
    }
    // Under a model transform: the outline with its arcs, placed point by point.
    const OdGeMatrix3d toWorld = OdGeMatrix3d::planeToWorld(pl->normal);
    std::vector<OdGePoint3d> pts;
    // When closed, one more segment is added, from the last vertex back to vertex 0 through i %
    // points. Widths and thickness are not carried over into the result.
    const std::size_t n = pl->closed ? points + 1 : points;
    auto ocs = [&](std::size_t i) {
      const OdGePoint2d& q = pl->vertices[i % points].point;
      return OdGePoint3d(q.x, q.y, pl->elevation);
    };
    pts.push_back(ocs(0));
    for (std::size_t i = 1; i < n; ++i)
      gstess::appendBulge(pts, ocs(i - 1), ocs(i), pl->vertices[i - 1].bulge, gstess::Chords(0, 64));
    // The outline is built in the polyline's own plane and then placed into world coordinates.
    // addPolyline then applies the model transform.
    for (auto& p : pts) p = toWorld.transform(p);
    addPolyline(std::move(pts), false);
  }

  const OdDbDatabase* m_db;
  int m_codePage;
  GsProxyGraphicsLimits m_limits;
  OdCmColor m_color;
  OdDb::LineWeight m_lineweight = OdDb::kLnWtByBlock;
  bool m_fill = false;
  OdGeMatrix3d m_xform;
  std::vector<OdGeMatrix3d> m_stack;
  std::vector<OdDbEntityPtr> m_out;
  std::size_t m_points = 0;
};

}  // namespace

// Every record's size includes its 8-byte head. A size below 8 or one that runs past the data
// stops reading. A circle record of size 20 leaves 12 data bytes, so its first point read fails
// and the stream ends.
std::vector<OdDbEntityPtr> gsProxyGraphicsEntities(std::string_view bytes, const OdDbDatabase* db, int codePage,
                                                   const GsProxyGraphicsLimits& limits) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  ProxyBuilder builder(db, codePage, limits);
  // Fewer than 8 bytes means there is not even a header, so nothing is returned.
  if (bytes.size() < 8) return {};
  // Total size and record count, then the records.
  std::size_t pos = 8;
  while (pos + 8 <= bytes.size() && !builder.full()) {
    ProxyCursor head(p + pos, 8);
    const std::int32_t size = head.rl(), type = head.rl();
    if (size < 8 || std::size_t(size) > bytes.size() - pos) break;
    ProxyCursor data(p + pos + 8, std::size_t(size) - 8);
    if (!builder.record(type, data)) break;
    pos += std::size_t(size);
  }
  return builder.take();
}

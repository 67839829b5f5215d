#include "kit/gs/GsRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <QPainterPath>
#include <QPolygonF>

#include "kit/gs/GsGlyphMasks.h"
#include "kit/gs/GsLineGrid.h"
#include "kit/gs/GsPixelFill.h"
#include "kit/gs/GsPixelLines.h"
#include "kit/gs/GsRenderGlyphs.h"
#include "kit/gs/GsSpatialIndex.h"

namespace {

QColor toQColor(ODCOLORREF c) { return QColor(ODGETRED(c), ODGETGREEN(c), ODGETBLUE(c)); }

// Clips segment a-b to r; false when nothing is left.
bool clipSegment(QPointF& a, QPointF& b, const QRectF& r) {
  double t0, t1;
  if (!gsClipRange(a, b, r, t0, t1)) return false;
  const QPointF d = b - a;
  const QPointF na = a + t0 * d, nb = a + t1 * d;
  a = na;
  b = nb;
  return true;
}

// Sutherland-Hodgman against the four edges of r.
QPolygonF clipPolygon(const QPolygonF& in, const QRectF& r) {
  QPolygonF poly = in;
  for (int edge = 0; edge < 4 && !poly.isEmpty(); ++edge) {
    auto inside = [&](const QPointF& p) {
      switch (edge) {
        case 0: return p.x() >= r.left();
        case 1: return p.x() <= r.right();
        case 2: return p.y() >= r.top();
        default: return p.y() <= r.bottom();
      }
    };
    auto cross = [&](const QPointF& a, const QPointF& b) {
      double t = 0;
      switch (edge) {
        case 0: t = (r.left() - a.x()) / (b.x() - a.x()); break;
        case 1: t = (r.right() - a.x()) / (b.x() - a.x()); break;
        case 2: t = (r.top() - a.y()) / (b.y() - a.y()); break;
        default: t = (r.bottom() - a.y()) / (b.y() - a.y()); break;
      }
      return a + (b - a) * t;
    };
    QPolygonF out;
    for (int i = 0; i < poly.size(); ++i) {
      const QPointF& cur = poly[i];
      const QPointF& prev = poly[(i + poly.size() - 1) % poly.size()];
      bool ci = inside(cur), pi = inside(prev);
      if (ci) {
        if (!pi) out << cross(prev, cur);
        out << cur;
      } else if (pi) {
        out << cross(prev, cur);
      }
    }
    poly = out;
  }
  return poly;
}

// A primitive's box on the device: the affine map `e` (points taken relative to `c`) applied to
// its centre, and its half sizes widened to the axes.
struct DeviceBox {
  double cx, cy, hx, hy;
};
inline DeviceBox boxOnDevice(const OdGeMatrix3d& m, const OdGePoint3d& c, const GsPrimitiveBox& b) {
  const auto& e = m.entry;
  const double bx = b.cx - c.x, by = b.cy - c.y, bz = b.cz - c.z;
  return {e[0][0] * bx + e[0][1] * by + e[0][2] * bz + e[0][3], e[1][0] * bx + e[1][1] * by + e[1][2] * bz + e[1][3],
          std::fabs(e[0][0]) * b.hx + std::fabs(e[0][1]) * b.hy + std::fabs(e[0][2]) * b.hz,
          std::fabs(e[1][0]) * b.hx + std::fabs(e[1][1]) * b.hy + std::fabs(e[1][2]) * b.hz};
}

class ViewPainter {
public:
  ViewPainter(QPainter& p, const OdGsView& v, const ODCOLORREF* pal, const QPointF& origin, const QRectF& frame,
              const GsLineGrid* grid, const GsPixelTarget* pixels, const QRectF& output)
      : m_p(p), m_view(v), m_palette(pal), m_grid(grid) {
    OdGeMatrix3d shift = OdGeMatrix3d::translation(OdGeVector3d(-origin.x(), -origin.y(), 0));
    m_m = shift * v.targetToDeviceMatrix();
    m_c = v.target();
    if (v.isPerspective()) {
      // Points are taken to the eye, divided by depth, then placed by the affine rest.
      m_persp = true;
      m_eye = v.viewingMatrix();
      m_m = shift * v.screenMatrix() * v.projectionMatrix();
      m_c = OdGePoint3d();
      m_dist = std::max(v.cameraDistance(), 1e-9);
      // Just in front of the camera: nothing behind it is seen.
      m_zFront = m_dist * (1 - 1e-3);
      if (v.isFrontClipped()) m_zFront = std::min(m_zFront, v.frontClip());
      m_zBack = v.isBackClipped() ? v.backClip() : -std::numeric_limits<double>::infinity();
    }
    m_clip = frame;
    m_guard = frame.adjusted(-64, -64, 64, 64);
    m_lwScale = v.lineweightToDeviceScale();
    if (pixels && !m_persp) {
      m_px = *pixels;
      m_raw = !m_px.isEmpty();
      m_rayGuard = output.adjusted(-64, -64, 64, 64);
    }
  }

  void drawSheet() {
    if (!m_view.hasSheet()) return;
    const OdGeExtents3d& e = m_view.sheet();
    QPolygonF poly;
    for (const OdGePoint3d& c :
         {OdGePoint3d(e.minPoint().x, e.minPoint().y, 0), OdGePoint3d(e.maxPoint().x, e.minPoint().y, 0),
          OdGePoint3d(e.maxPoint().x, e.maxPoint().y, 0), OdGePoint3d(e.minPoint().x, e.maxPoint().y, 0)})
      poly << map(c);
    poly = clipPolygon(poly, m_guard);
    if (poly.size() < 3) return;
    m_p.setPen(Qt::NoPen);
    m_p.setBrush(toQColor(m_view.sheetColor()));
    m_p.drawPolygon(poly);
  }

  void drawList(const GsDisplayList& list, const std::vector<std::uint32_t>* only) {
    if (!only) {
      for (std::size_t i = 0; i < list.primitives().size(); ++i) drawAt(list, i);
      return;
    }
    // The primitives of a subset lie scattered through the list: their records are fetched well
    // before they are drawn, their points a little later, so the draw seldom waits on memory.
    const std::size_t n = only->size(), count = list.primitives().size();
    const GsPrimitive* prims = list.primitives().data();
    const GsPrimitiveBox* boxes = list.boxes().size() == count ? list.boxes().data() : nullptr;
    const OdGePoint3d* pts = list.points().data();
    constexpr std::size_t kAhead = 16, kPointsAhead = 6;
    for (std::size_t k = 0; k < n; ++k) {
      if (k + kAhead < n && (*only)[k + kAhead] < count) {
        const std::uint32_t j = (*only)[k + kAhead];
        __builtin_prefetch(prims + j);
        if (boxes) __builtin_prefetch(boxes + j);
      }
      if (k + kPointsAhead < n && (*only)[k + kPointsAhead] < count)
        __builtin_prefetch(pts + prims[(*only)[k + kPointsAhead]].first);
      const std::uint32_t i = (*only)[k];
      if (i < count) drawAt(list, i);
    }
  }

private:
  void drawAt(const GsDisplayList& list, std::size_t i) {
    // The raw pixel writers set pixels: a see-through primitive goes through the painter, which
    // blends it over what lies below.
    if (m_raw && list.primitives()[i].color.alpha() < 255) {
      m_raw = false;
      drawOpaqueOrNot(list, i);
      flushLines();  // before later pixels are written over it
      m_raw = true;
      return;
    }
    drawOpaqueOrNot(list, i);
  }

  void drawOpaqueOrNot(const GsDisplayList& list, std::size_t i) {
    const auto& pts = list.points();
    const auto& frozen = m_view.frozenLayers();
    const auto& boxes = list.boxes();
    {
      const GsPrimitive& prim = list.primitives()[i];
      const OdGePoint3d* pp = pts.data() + prim.first;
      if (m_persp) {
        if (prim.layer >= 0 && !frozen.empty() && frozen.count(prim.layer)) return;
        drawPerspective(list, prim, pp, argbOf(prim.color));
        return;
      }
      if (prim.kind != GsPrimitive::kRay && prim.kind != GsPrimitive::kXLine && i < boxes.size()) {
        // The box on the device (affine map of centre and half sizes): off-screen primitives are
        // skipped, those smaller than a pixel become a dot.
        const auto [cx, cy, hx, hy] = boxOnDevice(m_m, m_c, boxes[i]);
        if (cx + hx < m_guard.left() || cx - hx > m_guard.right() || cy + hy < m_guard.top() ||
            cy - hy > m_guard.bottom())
          return;
        // Nor does one whose box, widened by half its pen and a pixel of rounding, misses the clip
        // set a pixel in it: a band skips its neighbours' primitives that the grid's cells bring.
        const double reach = 2 + std::max(1.0, prim.lineweight * m_lwScale) / 2;
        if (cx + hx + reach < m_clip.left() || cx - hx - reach > m_clip.right() || cy + hy + reach < m_clip.top() ||
            cy - hy - reach > m_clip.bottom())
          return;
        if (prim.layer >= 0 && !frozen.empty() && frozen.count(prim.layer)) return;
        // A thin chain whose box lies inside the clip (two pixels spare for rounding): its segments
        // need no clipping.
        if (prim.kind == GsPrimitive::kPolyline && m_raw && (hx >= 0.5 || hy >= 0.5) &&
            penWidth(prim.lineweight) == 0.0 && cx - hx >= m_px.x0 + 2 && cx + hx < m_px.x1 - 2 &&
            cy - hy >= m_px.y0 + 2 && cy + hy < m_px.y1 - 2) {
          drawThinChain<true>(pp, prim.count, argbOf(prim.color));
          return;
        }
        if (hx < 0.5 && hy < 0.5 && prim.kind != GsPrimitive::kImage && prim.lineweight * m_lwScale < 1.5) {
          if (m_raw) {
            gsPixelDot(m_px, cx, cy, argbOf(prim.color));
            return;
          }
          setPen(argbOf(prim.color), 0);
          flushLines();
          m_p.drawPoint(QPointF(cx, cy));
          return;
        }
        drawPrimitive(list, prim, pp, argbOf(prim.color));
        return;
      }
      if (prim.layer >= 0 && !frozen.empty() && frozen.count(prim.layer)) return;
      drawPrimitive(list, prim, pp, argbOf(prim.color));
    }
  }

  void drawPrimitive(const GsDisplayList& list, const GsPrimitive& prim, const OdGePoint3d* pp, QRgb color) {
    switch (prim.kind) {
      case GsPrimitive::kPolyline: drawPolyline(pp, prim.count, color, prim.lineweight); break;
      case GsPrimitive::kPolygon: drawPolygon(pp, prim.count, color); break;
      case GsPrimitive::kPoint: drawPoint(pp[0], color); break;
      case GsPrimitive::kRay:
      case GsPrimitive::kXLine: drawRay(pp[0], pp[1], prim.kind == GsPrimitive::kXLine, color, prim.lineweight); break;
      case GsPrimitive::kRings: drawRings(list, prim, color); break;
      case GsPrimitive::kGlyph:
        if (prim.image >= 0 && std::size_t(prim.image) < list.glyphs().size()) {
          const GsGlyph& g = list.glyphs()[std::size_t(prim.image)];
          if (!g.path.isEmpty()) {
            const QPointF o = map(pp[0]), u = map(pp[1]) - o, v = map(pp[2]) - o;
            QPointF from, to;
            if (m_raw && gsGlyphAsStroke(g, o, u, v, from, to)) {
              gsPixelLine(m_px, from.x(), from.y(), to.x(), to.y(), color);
            } else if (!(m_raw && fillGlyphRaw(g, o, u, v, color))) {
              flushLines();
              m_penSet = false;
              gsFillGlyph(m_p, g, o, u, v, QColor::fromRgba(color), m_guard);
            }
          }
          if (g.stroked) drawGlyphStrokes(g, pp, color, prim.lineweight);
        }
        break;
      case GsPrimitive::kImage:
        if (prim.image >= 0 && std::size_t(prim.image) < list.images().size())
          drawImage(list.images()[std::size_t(prim.image)], pp, color);
        break;
    }
  }

  // Eye point seen through the camera: x and y divided by depth (z is left 0).
  OdGePoint3d project(const OdGePoint3d& eye) const {
    const double k = m_dist / (m_dist - eye.z);
    return OdGePoint3d(eye.x * k, eye.y * k, 0);
  }
  bool inDepth(const OdGePoint3d& eye) const { return eye.z <= m_zFront && eye.z >= m_zBack; }
  // Cuts the segment a-b (eye coordinates) to the depth range; false when nothing is left.
  bool clipDepth(OdGePoint3d& a, OdGePoint3d& b) const {
    for (int side = 0; side < 2; ++side) {
      const double z = side == 0 ? m_zFront : m_zBack;
      auto out = [&](const OdGePoint3d& p) { return side == 0 ? p.z > z : p.z < z; };
      const bool ao = out(a), bo = out(b);
      if (ao && bo) return false;
      if (ao || bo) {
        const double t = (z - a.z) / (b.z - a.z);
        OdGePoint3d c = a + (b - a) * t;
        c.z = z;
        (ao ? a : b) = c;
      }
    }
    return true;
  }
  // A closed ring cut to the depth range (Sutherland-Hodgman against both planes).
  std::vector<OdGePoint3d> clipRingDepth(std::vector<OdGePoint3d> ring) const {
    for (int side = 0; side < 2 && !ring.empty(); ++side) {
      const double z = side == 0 ? m_zFront : m_zBack;
      if (!std::isfinite(z)) continue;
      auto in = [&](const OdGePoint3d& p) { return side == 0 ? p.z <= z : p.z >= z; };
      std::vector<OdGePoint3d> out;
      for (std::size_t i = 0; i < ring.size(); ++i) {
        const OdGePoint3d& cur = ring[i];
        const OdGePoint3d& prev = ring[(i + ring.size() - 1) % ring.size()];
        const bool ci = in(cur), pi = in(prev);
        if (ci != pi) {
          OdGePoint3d c = prev + (cur - prev) * ((z - prev.z) / (cur.z - prev.z));
          c.z = z;
          out.push_back(c);
        }
        if (ci) out.push_back(cur);
      }
      ring = std::move(out);
    }
    return ring;
  }

  // Rings filled together (even-odd), their points already projected.
  void fillRings(const std::vector<std::vector<OdGePoint3d>>& rings, QRgb c) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (const auto& ring : rings) {
      QPolygonF poly;
      bool allIn = true;
      for (const OdGePoint3d& p : ring) {
        poly << map(p);
        allIn = allIn && inGuard(poly.back());
      }
      if (!allIn) poly = clipPolygon(poly, m_guard);
      if (poly.size() >= 3) path.addPolygon(poly);
    }
    if (path.isEmpty()) return;
    flushLines();
    m_p.setPen(Qt::NoPen);
    m_penSet = false;
    m_p.setBrush(QColor::fromRgba(c));
    m_p.drawPath(path);
  }

  // A primitive of a perspective view: cut to the depth range in eye coordinates, projected,
  // then drawn as a parallel view draws it.
  void drawPerspective(const GsDisplayList& list, const GsPrimitive& prim, const OdGePoint3d* pp, QRgb color) {
    std::vector<OdGePoint3d> eye;
    eye.reserve(prim.count);
    for (std::uint32_t i = 0; i < prim.count; ++i) eye.push_back(m_eye.transform(pp[i]));
    switch (prim.kind) {
      case GsPrimitive::kPolyline: {
        std::vector<OdGePoint3d> run;
        auto flushRun = [&] {
          if (run.size() >= 2)
            drawPolyline(run.data(), std::uint32_t(run.size()), color, prim.lineweight);
          else if (run.size() == 1)
            drawPoint(run[0], color);
          run.clear();
        };
        if (eye.size() == 1 && inDepth(eye[0])) run.push_back(project(eye[0]));
        for (std::size_t i = 1; i < eye.size(); ++i) {
          OdGePoint3d a = eye[i - 1], b = eye[i];
          if (!clipDepth(a, b)) {
            flushRun();
            continue;
          }
          const bool cutStart = !(a == eye[i - 1]);
          if (run.empty() || cutStart) {
            flushRun();
            run.push_back(project(a));
          }
          run.push_back(project(b));
          if (!(b == eye[i])) flushRun();
        }
        flushRun();
        break;
      }
      case GsPrimitive::kPolygon: {
        std::vector<OdGePoint3d> ring = clipRingDepth(std::move(eye));
        for (auto& p : ring) p = project(p);
        if (ring.size() >= 3) drawPolygon(ring.data(), std::uint32_t(ring.size()), color);
        break;
      }
      case GsPrimitive::kPoint:
        if (!eye.empty() && inDepth(eye[0])) drawPoint(project(eye[0]), color);
        break;
      case GsPrimitive::kRay:
      case GsPrimitive::kXLine: {
        if (eye.size() < 2) break;
        // A long segment stands in for the infinite line; the depth cut keeps it in front.
        OdGeVector3d d = eye[1] - eye[0];
        if (d.isZeroLength(1e-300)) break;
        d = d.normal() * (m_dist * 1e4 + eye[0].asVector().length());
        OdGePoint3d a = prim.kind == GsPrimitive::kXLine ? eye[0] - d : eye[0], b = eye[0] + d;
        if (!clipDepth(a, b)) break;
        const OdGePoint3d seg[2] = {project(a), project(b)};
        drawPolyline(seg, 2, color, prim.lineweight);
        break;
      }
      case GsPrimitive::kRings: {
        const auto& sizes = list.ringSizes();
        if (prim.image < 0 || std::size_t(prim.image) + prim.rings > sizes.size()) break;
        std::size_t at = 0;
        std::vector<std::vector<OdGePoint3d>> projected;
        for (std::uint32_t r = 0; r < prim.rings; ++r) {
          std::size_t n = sizes[std::size_t(prim.image) + r];
          if (n > eye.size() - at) break;
          std::vector<OdGePoint3d> ring(eye.begin() + long(at), eye.begin() + long(at + n));
          at += n;
          ring = clipRingDepth(std::move(ring));
          for (auto& p : ring) p = project(p);
          if (ring.size() >= 3) projected.push_back(std::move(ring));
        }
        fillRings(projected, color);
        break;
      }
      case GsPrimitive::kGlyph:
        for (const auto& s : list.glyphStrokes(prim))
          for (std::size_t k = 1; k < s.size(); ++k) {
            OdGePoint3d a = m_eye.transform(s[k - 1]), b = m_eye.transform(s[k]);
            if (!clipDepth(a, b)) continue;
            const OdGePoint3d seg[2] = {project(a), project(b)};
            drawPolyline(seg, 2, color, prim.lineweight);
          }
        for (auto& ring : list.glyphRings(prim)) {
          for (auto& p : ring) p = m_eye.transform(p);
          ring = clipRingDepth(std::move(ring));
          for (auto& p : ring) p = project(p);
          if (ring.size() >= 3) drawPolygon(ring.data(), std::uint32_t(ring.size()), color);
        }
        break;
      case GsPrimitive::kImage:
        // Pictures keep their parallelogram: drawn when all three corners lie in front.
        if (eye.size() >= 3 && prim.image >= 0 && std::size_t(prim.image) < list.images().size() && inDepth(eye[0]) &&
            inDepth(eye[1]) && inDepth(eye[2])) {
          const OdGePoint3d q[3] = {project(eye[0]), project(eye[1]), project(eye[2])};
          drawImage(list.images()[std::size_t(prim.image)], q, color);
        }
        break;
    }
  }

  // Views are parallel projections: the matrix is affine, so only its first two rows matter.
  // Points are taken relative to the view's centre first (see OdGsView::targetToDeviceMatrix).
  [[gnu::always_inline]] QPointF map(const OdGePoint3d& w) const {
    const auto& e = m_m.entry;
    const double x = w.x - m_c.x, y = w.y - m_c.y, z = w.z - m_c.z;
    return QPointF(e[0][0] * x + e[0][1] * y + e[0][2] * z + e[0][3],
                   e[1][0] * x + e[1][1] * y + e[1][2] * z + e[1][3]);
  }
  bool inGuard(const QPointF& p) const {
    return p.x() >= m_guard.left() && p.x() <= m_guard.right() && p.y() >= m_guard.top() && p.y() <= m_guard.bottom();
  }

  void setPen(QRgb c, int lw) {
    const double width = penWidth(lw);
    if (!m_penSet || c != m_penColor || width != m_penWidth) {
      flushLines();
      QPen pen{QColor::fromRgba(c)};
      pen.setWidthF(width);
      pen.setCosmetic(width == 0.0);
      pen.setCapStyle(Qt::RoundCap);
      pen.setJoinStyle(Qt::RoundJoin);
      m_p.setPen(pen);
      m_penColor = c;
      m_penWidth = width;
      m_penSet = true;
    }
    m_p.setBrush(Qt::NoBrush);
  }

  // Thin lines of one pen are drawn in batches: one painter call for many segments.
  // Lines Qt draws a pixel wide: the thin pen, and lineweights that come out at one pixel.
  bool onePixelPen() const { return m_penWidth == 0.0 || (m_grid && m_penWidth <= 1.0); }
  void addLine(const QPointF& a, const QPointF& b) {
    if (m_grid)
      gsCutOnGrid(a, b, *m_grid, m_lines);
    else
      m_lines.append(QLineF(a, b));
  }

  void flush() {
    if (m_run.size() >= 2) {
      if (onePixelPen()) {
        for (int i = 1; i < m_run.size(); ++i) addLine(m_run[i - 1], m_run[i]);
        if (m_lines.size() >= 4096) flushLines();
      } else {
        m_p.drawPolyline(m_run);
      }
    } else if (m_run.size() == 1) {
      m_p.drawPoint(m_run[0]);
    }
    m_run.clear();
  }

public:
  void flushLines() {
    if (!m_lines.isEmpty()) m_p.drawLines(m_lines);
    m_lines.clear();
  }

private:
  std::uint32_t argbOf(GsColor c) const {
    return (argb(c.resolve(m_palette)) & 0x00FFFFFFu) | (std::uint32_t(c.alpha()) << 24);
  }
  static std::uint32_t argb(ODCOLORREF c) {
    return 0xFF000000u | (std::uint32_t(ODGETRED(c)) << 16) | (std::uint32_t(ODGETGREEN(c)) << 8) | ODGETBLUE(c);
  }
  double penWidth(int lw) const { return (lw > 0 && m_lwScale > 0) ? std::max(1.0, lw * m_lwScale) : 0.0; }

  // A thin chain written straight into the pixels. Points closer than a pixel to the last drawn
  // one add nothing visible and are skipped (the chain's last point always counts); no step
  // depends on the clip, so bands and tiles draw the same pixels. `Inside`: the chain lies inside
  // the pixels' clip (its box does, with pixels to spare for rounding), so its segments are
  // written without clipping each one, to the same pixels.
  template <bool Inside>
  void drawThinChain(const OdGePoint3d* pts, std::uint32_t n, std::uint32_t c) {
    QPointF kept = map(pts[0]);
    if (n == 1) {
      gsPixelDot(m_px, kept.x(), kept.y(), c);
      return;
    }
    for (std::uint32_t i = 1; i < n; ++i) {
      const QPointF cur = map(pts[i]);
      if (i + 1 < n && std::fabs(cur.x() - kept.x()) < 1.0 && std::fabs(cur.y() - kept.y()) < 1.0) continue;
      if constexpr (Inside)
        gsPixelLineInside(m_px, kept.x(), kept.y(), cur.x(), cur.y(), c);
      else
        gsPixelLine(m_px, kept.x(), kept.y(), cur.x(), cur.y(), c);
      kept = cur;
    }
  }

  void drawPolyline(const OdGePoint3d* pts, std::uint32_t n, QRgb c, int lw) {
    if (m_raw && penWidth(lw) == 0.0) {
      drawThinChain<false>(pts, n, c);
      return;
    }
    setPen(c, lw);
    m_run.clear();
    QPointF prev = map(pts[0]);
    bool prevIn = inGuard(prev);
    if (prevIn) m_run << prev;
    for (std::uint32_t i = 1; i < n; ++i) {
      QPointF cur = map(pts[i]);
      bool curIn = inGuard(cur);
      if (prevIn && curIn) {
        // Points closer than a pixel to the last drawn one add nothing visible (small curves
        // seen from afar); the last point of the chain is always kept.
        QPointF d = cur - m_run.back();
        if (i + 1 < n && std::fabs(d.x()) < 1.0 && std::fabs(d.y()) < 1.0) continue;
        m_run << cur;
      } else {
        QPointF a = prev, b = cur;
        if (clipSegment(a, b, m_guard)) {
          if (!prevIn) {
            flush();
            m_run << a;
          }
          m_run << b;
          if (!curIn) flush();
        } else {
          flush();
        }
      }
      prev = cur;
      prevIn = curIn;
    }
    flush();
  }

  // A glyph's outline placed by origin and axes (device units per font unit), filled even-odd
  // straight into the pixels (small ones from masks made once per shape and scale); false when it
  // is too big for that and the painter fills it.
  bool fillGlyphRaw(const GsGlyph& g, const QPointF& o, const QPointF& u, const QPointF& v, std::uint32_t c) {
    if (m_masks.fill(m_px, g, o.x(), o.y(), u.x(), u.y(), v.x(), v.y(), c)) return true;
    return m_fill.fillOutline(m_px, g.outline, o.x(), o.y(), u.x(), u.y(), v.x(), v.y(), c);
  }

  // Rings of world points filled straight into the pixels; false when the painter must do it.
  bool fillRaw(const OdGePoint3d* pts, const std::uint32_t* sizes, std::size_t rings, bool evenOdd, std::uint32_t c) {
    m_xy.clear();
    m_rings.assign(sizes, sizes + rings);
    std::size_t total = 0;
    for (std::size_t r = 0; r < rings; ++r) total += sizes[r];
    for (std::size_t i = 0; i < total; ++i) {
      const QPointF d = map(pts[i]);
      m_xy.push_back(d.x());
      m_xy.push_back(d.y());
    }
    return m_fill.fill(m_px, m_xy, m_rings, evenOdd, c);
  }

  void drawPolygon(const OdGePoint3d* pts, std::uint32_t n, QRgb c) {
    if (m_raw && n >= 3 && fillRaw(pts, &n, 1, false, c)) {
      // The painter's polygon has a thin outline too: areas thinner than a pixel still show.
      for (std::uint32_t i = 0; i < n; ++i) {
        const double* a = &m_xy[2 * i];
        const double* b = &m_xy[2 * ((i + 1) % n)];
        gsPixelLine(m_px, a[0], a[1], b[0], b[1], c);
      }
      return;
    }
    QPolygonF poly;
    poly.reserve(int(n));
    bool allIn = true;
    for (std::uint32_t i = 0; i < n; ++i) {
      poly << map(pts[i]);
      allIn = allIn && inGuard(poly.back());
    }
    if (!allIn) poly = clipPolygon(poly, m_guard);
    if (poly.size() < 3) return;
    flushLines();
    // A see-through area has no outline: it would show twice over its edge.
    if (qAlpha(c) == 255)
      m_p.setPen(QPen(QColor(c), 0));
    else
      m_p.setPen(Qt::NoPen);
    m_penSet = false;
    m_p.setBrush(QColor::fromRgba(c));
    m_p.drawPolygon(poly, Qt::WindingFill);
  }

  void drawRings(const GsDisplayList& list, const GsPrimitive& prim, QRgb c) {
    const auto& sizes = list.ringSizes();
    if (prim.image < 0 || std::size_t(prim.image) + prim.rings > sizes.size()) return;
    if (m_raw) {
      std::size_t total = 0;
      for (std::uint32_t r = 0; r < prim.rings; ++r) total += sizes[std::size_t(prim.image) + r];
      if (total <= prim.count &&
          fillRaw(list.points().data() + prim.first, sizes.data() + prim.image, prim.rings, true, c))
        return;
    }
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    std::uint32_t at = prim.first, end = prim.first + prim.count;
    for (std::uint32_t r = 0; r < prim.rings; ++r) {
      std::uint32_t n = sizes[std::size_t(prim.image) + r];
      if (n > end - at) return;
      QPolygonF poly;
      bool allIn = true;
      for (std::uint32_t i = 0; i < n; ++i) {
        poly << map(list.points()[at + i]);
        allIn = allIn && inGuard(poly.back());
      }
      at += n;
      if (!allIn) poly = clipPolygon(poly, m_guard);
      if (poly.size() >= 3) path.addPolygon(poly);
    }
    flushLines();
    m_p.setPen(Qt::NoPen);
    m_penSet = false;
    m_p.setBrush(QColor::fromRgba(c));
    m_p.drawPath(path);
  }

  // The strokes of a placed glyph, mapped to the world through a scratch buffer.
  void drawGlyphStrokes(const GsGlyph& g, const OdGePoint3d* pp, QRgb c, int lw) {
    const OdGePoint3d& o = pp[0];
    const OdGeVector3d u = pp[1] - o, v = pp[2] - o;
    for (const auto& s : g.glyph->strokes) {
      m_scratch.clear();
      for (const auto& q : s)
        if (std::isfinite(q.x) && std::isfinite(q.y)) m_scratch.push_back(o + u * q.x + v * q.y);
      if (!m_scratch.empty()) drawPolyline(m_scratch.data(), std::uint32_t(m_scratch.size()), c, lw);
    }
  }

  void drawPoint(const OdGePoint3d& w, QRgb c) {
    QPointF d = map(w);
    if (m_raw) {
      gsPixelDot(m_px, d.x(), d.y(), c);
      return;
    }
    if (!inGuard(d)) return;
    setPen(c, 0);
    flushLines();
    m_p.drawPoint(d);
  }

  void drawRay(const OdGePoint3d& base, const OdGePoint3d& second, bool both, QRgb c, int lw) {
    QPointF a = map(base), b = map(second);
    QPointF d = b - a;
    double len = std::hypot(d.x(), d.y());
    if (!(len > 1e-12)) return;
    // Thin rays drawn into the pixels end where the whole output ends, whatever part is drawn.
    const bool raw = m_raw && penWidth(lw) == 0.0;
    const QRectF& guard = raw ? m_rayGuard : m_guard;
    double reach = (std::hypot(guard.width(), guard.height()) +
                    std::hypot(a.x() - guard.center().x(), a.y() - guard.center().y())) /
                   len;
    QPointF from = both ? a - d * reach : a, to = a + d * reach;
    if (!clipSegment(from, to, guard)) return;
    if (raw) {
      gsPixelLine(m_px, from.x(), from.y(), to.x(), to.y(), c);
      return;
    }
    setPen(c, lw);
    if (onePixelPen()) {
      addLine(from, to);
      return;
    }
    flushLines();
    m_p.drawLine(from, to);
  }

  void drawImage(const QImage& picture, const OdGePoint3d* pts, QRgb color) {
    QPointF o = map(pts[0]), u = map(pts[1]) - o, v = map(pts[2]) - o;
    if (picture.width() <= 0 || picture.height() <= 0) return;
    QImage img = picture;
    if (img.format() == QImage::Format_Indexed8 && img.colorCount() >= 2) {
      // Bitonal: the ink in the entity's colour, a shown background in the device's.
      const QRgb bg = img.color(0), ink = img.color(1);
      img.setColor(1, qRgba(qRed(color), qGreen(color), qBlue(color), qAlpha(ink)));
      if (qAlpha(bg)) {
        const ODCOLORREF b = m_palette[0];
        img.setColor(0, qRgba(ODGETRED(b), ODGETGREEN(b), ODGETBLUE(b), qAlpha(bg)));
      }
    }
    // Image row 0 is the top edge (origin + v); columns run along u, rows down along -v.
    QPointF top = o + v;
    QTransform t(u.x() / img.width(), u.y() / img.width(), -v.x() / img.height(), -v.y() / img.height(), top.x(),
                 top.y());
    if (!t.isInvertible()) return;
    QRectF bound = t.mapRect(QRectF(0, 0, img.width(), img.height()));
    if (!bound.intersects(m_guard) || bound.width() > 1e6 || bound.height() > 1e6) return;
    flushLines();
    m_p.save();
    m_p.setTransform(t, true);
    m_p.drawImage(QPointF(0, 0), img);
    m_p.restore();
  }

  bool m_persp = false;
  OdGeMatrix3d m_eye;
  double m_dist = 1, m_zFront = 0, m_zBack = 0;
  QPainter& m_p;
  const OdGsView& m_view;
  const ODCOLORREF* m_palette;
  const GsLineGrid* m_grid;
  OdGeMatrix3d m_m;
  OdGePoint3d m_c;  // world point that m_m takes as its origin
  QRectF m_clip;    // nothing is drawn outside it
  QRectF m_guard;
  double m_lwScale = 0;
  // Thin lines and dots go straight into these pixels (parallel views on a plain 32-bit image).
  bool m_raw = false;
  GsPixelTarget m_px;
  QRectF m_rayGuard;
  GsPixelFill m_fill;
  GsGlyphMasks m_masks;
  std::vector<double> m_xy;
  std::vector<std::uint32_t> m_rings;
  QPolygonF m_run;
  std::vector<OdGePoint3d> m_scratch;
  QList<QLineF> m_lines;
  bool m_penSet = false;
  QRgb m_penColor = 0;
  double m_penWidth = 0;
};

// Maps device rectangles back to world x and y for views whose device x and y do not depend on
// world z (parallel views looking along z, twisted or not).
class PlanWindow {
public:
  PlanWindow(const OdGsView& view, const QPointF& origin) {
    if (view.isPerspective()) return;
    const OdGeMatrix3d m =
        OdGeMatrix3d::translation(OdGeVector3d(-origin.x(), -origin.y(), 0)) * view.targetToDeviceMatrix();
    const auto& e = m.entry;
    if (e[0][2] != 0 || e[1][2] != 0) return;
    const double det = e[0][0] * e[1][1] - e[0][1] * e[1][0];
    if (!std::isfinite(det) || det == 0) return;
    m_a = e[1][1] / det;
    m_b = -e[0][1] / det;
    m_c = -e[1][0] / det;
    m_d = e[0][0] / det;
    m_tx = e[0][3];
    m_ty = e[1][3];
    m_centre = view.target();
    m_valid = std::isfinite(m_a) && std::isfinite(m_b) && std::isfinite(m_c) && std::isfinite(m_d);
  }
  bool isValid() const { return m_valid; }
  // The world box (x and y) that the device rectangle r shows.
  void world(const QRectF& r, double& x0, double& y0, double& x1, double& y1) const {
    x0 = y0 = HUGE_VAL;
    x1 = y1 = -HUGE_VAL;
    for (const QPointF& p : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
      const double dx = p.x() - m_tx, dy = p.y() - m_ty;
      const double wx = m_a * dx + m_b * dy + m_centre.x, wy = m_c * dx + m_d * dy + m_centre.y;
      x0 = std::min(x0, wx);
      x1 = std::max(x1, wx);
      y0 = std::min(y0, wy);
      y1 = std::max(y1, wy);
    }
  }

private:
  bool m_valid = false;
  double m_a = 0, m_b = 0, m_c = 0, m_d = 0, m_tx = 0, m_ty = 0;
  OdGePoint3d m_centre;
};

}  // namespace

bool gsDrawsThroughIndex(const OdGsView& view) { return PlanWindow(view, QPointF()).isValid(); }

std::vector<std::vector<std::vector<std::uint32_t>>> gsSortIntoBands(const OdGsView& view, const QPointF& origin,
                                                                     const std::vector<int>& edges, bool rows,
                                                                     const QRectF& frame) {
  std::vector<std::vector<std::vector<std::uint32_t>>> out;
  if (view.isPerspective() || edges.size() < 2) return out;
  const std::size_t bands = edges.size() - 1;
  const auto& lists = view.contents();
  out.assign(bands, std::vector<std::vector<std::uint32_t>>(lists.size()));
  const OdGeMatrix3d m =
      OdGeMatrix3d::translation(OdGeVector3d(-origin.x(), -origin.y(), 0)) * view.targetToDeviceMatrix();
  const OdGePoint3d c = view.target();
  // As far as each band's painter reaches beyond its band (its guard).
  const QRectF reach = frame.adjusted(-64, -64, 64, 64);
  const auto& frozen = view.frozenLayers();
  const double lwScale = view.lineweightToDeviceScale();
  for (std::size_t l = 0; l < lists.size(); ++l) {
    if (!lists[l]) continue;
    const auto& prims = lists[l]->primitives();
    const auto& boxes = lists[l]->boxes();
    for (std::size_t i = 0; i < prims.size(); ++i) {
      const GsPrimitive& prim = prims[i];
      if (prim.layer >= 0 && !frozen.empty() && frozen.count(prim.layer)) continue;
      std::size_t first = 0, last = bands - 1;
      if (prim.kind != GsPrimitive::kRay && prim.kind != GsPrimitive::kXLine && i < boxes.size()) {
        const auto [cx, cy, hx, hy] = boxOnDevice(m, c, boxes[i]);
        if (!(cx + hx >= reach.left() && cx - hx <= reach.right() && cy + hy >= reach.top() &&
              cy - hy <= reach.bottom()))
          continue;
        // A primitive shows in a band its box reaches, widened by half its pen and a pixel of
        // rounding; a wider margin only makes neighbouring bands draw it again, clipped away.
        const double margin = 2 + std::max(0.0, prim.lineweight * lwScale) / 2;
        const double lo = (rows ? cy - hy : cx - hx) - margin, hi = (rows ? cy + hy : cx + hx) + margin;
        // The bands are in order: the first whose end lies past lo, the last whose start lies before hi.
        first = std::size_t(std::upper_bound(edges.begin() + 1, edges.end(), lo) - (edges.begin() + 1));
        last = std::size_t(std::lower_bound(edges.begin(), edges.end() - 1, hi) - edges.begin());
        if (last > 0) --last;
        first = std::min(first, bands - 1);
        last = std::min(last, bands - 1);
      }
      for (std::size_t band = first; band <= last; ++band) out[band][l].push_back(std::uint32_t(i));
    }
  }
  return out;
}

void gsRenderView(QPainter& painter, const OdGsView& view, const ODCOLORREF* palette, const QPointF& origin,
                  const QRectF& frame, const std::vector<std::vector<std::uint32_t>>* only, const GsLineGrid* grid,
                  const GsPixelTarget* pixels, const QRectF& output) {
  OdGsDCRect vp = view.deviceViewport();
  QRectF vpRect = QRectF(QPointF(vp.min.x - origin.x(), vp.min.y - origin.y()),
                         QPointF(vp.max.x - origin.x(), vp.max.y - origin.y()))
                      .normalized();
  QRectF clip = vpRect.intersected(frame);
  if (clip.isEmpty()) return;
  QPainterPath outline;
  for (const OdGePoint2d& p : view.viewportClip()) {
    const QPointF q(p.x - origin.x(), p.y - origin.y());
    if (outline.elementCount() == 0)
      outline.moveTo(q);
    else
      outline.lineTo(q);
  }
  outline.closeSubpath();
  painter.save();
  // A caller's clip (the plot area of a printed page) still holds: the view only narrows it.
  painter.setClipRect(clip, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  // Inside a clip outline; the rectangle still bounds what is drawn.
  if (!outline.isEmpty()) {
    QRectF b = outline.boundingRect().intersected(clip);
    if (b.isEmpty()) {
      painter.restore();
      return;
    }
    painter.setClipPath(outline, Qt::IntersectClip);
    clip = b;
  }
  // Pixels are written only inside the view and the target's clip, and only where no clip outline
  // needs the painter's own clipping.
  GsPixelTarget px;
  if (pixels && outline.isEmpty()) {
    px = *pixels;
    // The pixels whose centres lie inside the clip, as the painter's clip takes them.
    px.x0 = std::max(px.x0, int(std::clamp(std::ceil(clip.left() - 0.5), -1e9, 1e9)));
    px.y0 = std::max(px.y0, int(std::clamp(std::ceil(clip.top() - 0.5), -1e9, 1e9)));
    px.x1 = std::min(px.x1, int(std::clamp(std::ceil(clip.right() - 0.5), -1e9, 1e9)));
    px.y1 = std::min(px.y1, int(std::clamp(std::ceil(clip.bottom() - 0.5), -1e9, 1e9)));
  }
  // Colour 0 is what lies under the view: on a layout that is the paper, not the screen.
  ODCOLORREF onPaper[256];
  if (view.hasPaperColor()) {
    std::copy(palette, palette + 256, onPaper);
    onPaper[0] = view.paperColor();
    palette = onPaper;
  }
  ViewPainter vpaint(painter, view, palette, origin, clip, grid, pixels && outline.isEmpty() ? &px : nullptr,
                     output.isEmpty() ? frame : output);
  vpaint.drawSheet();
  const auto& lists = view.contents();
  // Without a given subset, a plan view asks each list's index for what lies near the clip: a
  // primitive whose box, widened by half the widest pen and a pixel of rounding, misses the clip
  // sets no pixel in it.
  const PlanWindow plan(view, origin);
  std::vector<std::uint32_t> near;
  for (std::size_t l = 0; l < lists.size(); ++l) {
    if (!lists[l]) continue;
    const std::vector<std::uint32_t>* subset = only && l < only->size() ? &(*only)[l] : nullptr;
    if (!only && plan.isValid()) {
      const GsSpatialIndex& index = lists[l]->spatialIndex();
      const double margin = 2 + std::max(1.0, index.maxLineweight() * view.lineweightToDeviceScale()) / 2;
      double x0, y0, x1, y1;
      plan.world(clip.adjusted(-margin, -margin, margin, margin), x0, y0, x1, y1);
      if (index.query(x0, y0, x1, y1, near)) subset = &near;
    }
    vpaint.drawList(*lists[l], subset);
  }
  vpaint.flushLines();
  painter.restore();

  if (view.isViewportBorderVisible()) {
    ODCOLORREF c;
    int w;
    view.getViewportBorderProperties(c, w);
    painter.save();
    QPen pen(toQColor(c));
    pen.setWidth(w);
    pen.setCosmetic(w <= 1);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The border runs on the viewport's outermost pixels, or along its clip outline.
    if (!outline.isEmpty())
      painter.drawPath(outline);
    else
      painter.drawRect(vpRect.adjusted(0, 0, -1, -1));
    painter.restore();
  }
}

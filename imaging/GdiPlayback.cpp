/*
 * Carries out GDI-style drawing on a QPainter for metafile players. Coordinates go from logical
 * space to frame space, then through m_frameToTarget onto the target, and finally through the
 * painter's world transform as it was at construction (m_base). The clip is kept as a region in
 * frame space. Drawing uses the pen, brush, modes and current position in m_dc, which saveDc and
 * restoreDc push onto and pop off a stack. Between beginPath and fillPath, selectClipPath or
 * abortPath, shapes are added to m_path in frame space instead of being drawn.
 */
#include "imaging/GdiPlayback.h"

#include "imaging/Dib.h"

#include <QPaintEngine>

#include <cmath>

namespace imaging {
namespace {

constexpr int kHuge = 10'000'000;  // stands for "everywhere" when a clip is cut from no clip
// Regions of thousands of pieces make every later clip slow; beyond this many rectangles a clip is
// simplified to its bounding rectangle.
constexpr int kMaxClipRects = 1000;

// This is the geometric mean of the two axis scales; for example, scales of 2 and 0.5 give 1.
double scaleOf(const QTransform& t) { return std::sqrt(std::fabs(t.determinant())); }

// Keeps mapped coordinates within ±10,000,000 before they become ints, so 1e9 becomes 10,000,000.
int clampToInt(double v) {
  if (!(v > -kHuge)) return -kHuge;  // also catches NaN
  if (v > kHuge) return kHuge;
  return int(std::lround(v));
}

QPolygon clampPolygon(const QPolygonF& poly) {
  QPolygon out;
  out.reserve(poly.size());
  for (const QPointF& p : poly) out << QPoint(clampToInt(p.x()), clampToInt(p.y()));
  return out;
}

// A polygon's area as a region. Scan conversion makes a rectangle per row, so a slanted polygon
// taller than a few thousand rows stands as its bounding rectangle instead.
QRegion polygonRegion(const QPolygonF& poly, Qt::FillRule rule) {
  const QPolygon p = clampPolygon(poly);
  const QRect box = p.boundingRect();
  // A polygon with more than 20000 points also falls back to its bounding rectangle.
  if (box.height() > 4096 || p.size() > 20000) return QRegion(box);
  return QRegion(p, rule);
}

QRegion combine(bool has, const QRegion& clip, const QRegion& region, int mode) {
  // Having no clip is treated as a huge rectangle, so every mode can be applied to it like any
  // other region.
  const QRegion all(-kHuge, -kHuge, 2 * kHuge, 2 * kHuge);
  const QRegion& cur = has ? clip : all;
  QRegion out;
  // Modes 1 to 4 intersect, unite, exclusive-or and subtract; any other mode replaces the clip
  // with the region.
  switch (mode) {
    case 1: out = cur.intersected(region); break;
    case 2: out = cur.united(region); break;
    case 3: out = cur.xored(region); break;
    case 4: out = cur.subtracted(region); break;
    default: out = region; break;
  }
  return out.rectCount() > kMaxClipRects ? QRegion(out.boundingRect()) : out;
}

}  // namespace

GdiObject StockObject(uint32_t index) {
  GdiObject o;
  switch (index) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 18: {
      // Indexes 0 to 4 are brushes from white to black in four steps, and index 18 is also white.
      static const int grey[] = {255, 192, 128, 64, 0};
      const int g = index == 18 ? 255 : grey[index];
      o.kind = GdiObject::Brush;
      o.colour = QColor(g, g, g);
      break;
    }
    case 5:
      o.kind = GdiObject::Brush;
      // Brush style 1 falls through to makeBrush's default case, which fills nothing.
      o.brushStyle = 1;
      break;
    case 6:
    case 7:
    case 8:
    case 19:
      o.kind = GdiObject::Pen;
      o.colour = index == 6 ? Qt::white : Qt::black;
      // Index 8 gets pen style 5, which makePen turns into no pen. Index 6 is white, and 7 and 19
      // are black.
      o.penStyle = index == 8 ? 5 : 0;
      break;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 16:
    case 17:
      o.kind = GdiObject::Font;
      // Of the font stock objects, only index 13 is bold.
      o.weight = index == 13 ? 700 : 400;
      break;
    default: o.kind = GdiObject::Other; break;
  }
  return o;
}

GdiPlayback::GdiPlayback(QPainter& painter, const QTransform& frameToTarget)
    : m_painter(painter), m_base(painter.worldTransform()), m_frameToTarget(frameToTarget) {
  // This save is paired with the restore in the destructor, so every painter change made during
  // playback is undone.
  m_painter.save();
  // Remembered so that applyClip intersects with a clip the caller had set instead of replacing
  // it.
  m_hadClip = painter.hasClipping();
}

GdiPlayback::~GdiPlayback() { m_painter.restore(); }

QPen GdiPlayback::makePen() const {
  const GdiObject& p = m_dc.pen;
  // The low four bits choose the dash pattern. The 0xF00 bits hold the cap and the 0xF000 bits the
  // join, with round as the default for both.
  const uint32_t style = p.penStyle & 0xF;
  if (style == 5) return QPen(Qt::NoPen);
  QPen pen(m_dc.pen.colour);
  static const Qt::PenStyle styles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                        Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen,
                                        Qt::SolidLine,   Qt::SolidLine,      Qt::DotLine};
  pen.setStyle(style < 9 ? styles[style] : Qt::SolidLine);
  const uint32_t cap = p.penStyle & 0xF00, join = p.penStyle & 0xF000;
  pen.setCapStyle(cap == 0x100 ? Qt::SquareCap : cap == 0x200 ? Qt::FlatCap : Qt::RoundCap);
  pen.setJoinStyle(join == 0x1000 ? Qt::BevelJoin : join == 0x2000 ? Qt::MiterJoin : Qt::RoundJoin);
  // Pens thinner than a device pixel are drawn one pixel wide, as GDI does.
  if (p.cosmetic || p.penWidth * scaleOf(logicalToTarget()) < 1.5) {
    // Width 0 with cosmetic set draws one device pixel whatever the transform. For example, width
    // 10 under a scale of 0.1 is one pixel, which is below 1.5, so it takes this branch.
    pen.setWidthF(0);
    pen.setCosmetic(true);
  } else {
    pen.setWidthF(p.penWidth);
  }
  return pen;
}

QBrush GdiPlayback::makeBrush() const {
  const GdiObject& b = m_dc.brush;
  // Style 0 is solid. Style 2 is hatched by hatch index 0 to 5, and a larger index fills solid.
  // Styles 3, 5 and 6 use the pattern image if it decoded. Style 1 and any other style fill
  // nothing.
  switch (b.brushStyle) {
    case 0: return QBrush(b.colour);
    case 2: {
      static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                               Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
      return QBrush(b.colour, b.hatch < 6 ? hatches[b.hatch] : Qt::SolidPattern);
    }
    case 3:
    case 5:
    case 6: return b.pattern.isNull() ? QBrush(b.colour) : QBrush(b.pattern);
    default: return QBrush(Qt::NoBrush);
  }
}

void GdiPlayback::applyClip() {
  // With no clip, the painter keeps the caller's own clip.
  if (!m_dc.hasClip) return;
  // The clip is in frame units, so the transform must be frame-to-target when it is set. Callers
  // then set their own transform, and their restore undoes both changes.
  m_painter.setWorldTransform(m_frameToTarget * m_base);
  m_painter.setClipRegion(m_dc.clip, m_hadClip ? Qt::IntersectClip : Qt::ReplaceClip);
}

void GdiPlayback::shape(const QPainterPath& logical, bool fill, bool stroke) {
  if (m_recording) {
    // While recording, shapes only extend the path in frame space and nothing is drawn.
    m_path.addPath(logicalToFrame().map(logical));
    return;
  }
  QPainterPath p = logical;
  // Fill mode 2 is winding; any other value is odd-even.
  p.setFillRule(m_dc.polyFillMode == 2 ? Qt::WindingFill : Qt::OddEvenFill);
  m_painter.save();
  applyClip();
  m_painter.setWorldTransform(logicalToTarget() * m_base);
  // A hatched brush with background mode 2 first fills the shape with the background colour, so
  // the gaps between hatch lines are opaque.
  if (fill && m_dc.brush.brushStyle == 2 && m_dc.bkMode == 2) m_painter.fillPath(p, m_dc.bkColour);
  m_painter.setBrush(fill ? makeBrush() : QBrush(Qt::NoBrush));
  m_painter.setPen(stroke ? makePen() : QPen(Qt::NoPen));
  m_painter.drawPath(p);
  m_painter.restore();
}

void GdiPlayback::polyline(const std::vector<QPointF>& pts) {
  // Fewer than two points draw nothing.
  if (pts.size() < 2) return;
  QPainterPath p(pts[0]);
  for (size_t i = 1; i < pts.size(); ++i) p.lineTo(pts[i]);
  shape(p, false, true);
}

void GdiPlayback::polygon(const std::vector<QPointF>& pts) { polyPolygon({pts}); }

void GdiPlayback::polyPolygon(const std::vector<std::vector<QPointF>>& polys) {
  QPainterPath p;
  for (const auto& poly : polys) {
    // Figures of fewer than two points are skipped, and every other figure is closed.
    if (poly.size() < 2) continue;
    p.moveTo(poly[0]);
    for (size_t i = 1; i < poly.size(); ++i) p.lineTo(poly[i]);
    p.closeSubpath();
  }
  if (!p.isEmpty()) shape(p, true, true);
}

void GdiPlayback::moveTo(QPointF p) {
  m_dc.current = p;
  if (m_recording) m_path.moveTo(logicalToFrame().map(p));
}

void GdiPlayback::lineTo(QPointF p) {
  if (m_recording) {
    // A line with no move before it in the path starts at the current position.
    if (m_path.elementCount() == 0) m_path.moveTo(logicalToFrame().map(m_dc.current));
    m_path.lineTo(logicalToFrame().map(p));
  } else {
    QPainterPath line(m_dc.current);
    line.lineTo(p);
    shape(line, false, true);
  }
  // The current position follows every line, whether it was drawn or recorded.
  m_dc.current = p;
}

void GdiPlayback::rectangle(QRectF r) {
  QPainterPath p;
  p.addRect(r.normalized());
  shape(p, true, true);
}

void GdiPlayback::roundRect(QRectF r, QSizeF corner) {
  QPainterPath p;
  // The corner size is given as an ellipse's width and height, while Qt takes radii, hence the
  // halving.
  p.addRoundedRect(r.normalized(), std::fabs(corner.width()) / 2, std::fabs(corner.height()) / 2);
  shape(p, true, true);
}

void GdiPlayback::ellipse(QRectF r) {
  QPainterPath p;
  p.addEllipse(r.normalized());
  shape(p, true, true);
}

void GdiPlayback::arc(QRectF r, QPointF start, QPointF end, ArcKind kind) {
  r = r.normalized();
  if (r.width() <= 0 || r.height() <= 0) return;
  const QPointF c = r.center();
  // Dividing by the ellipse's width and height measures each point's angle relative to the
  // ellipse's shape. y is negated because device y grows downward, while Qt's arc angles turn
  // counter-clockwise as seen.
  auto angle = [&](QPointF p) {
    return std::atan2(-(p.y() - c.y()) / r.height(), (p.x() - c.x()) / r.width()) * 180.0 / M_PI;
  };
  const double a1 = angle(start), a2 = angle(end);
  // Arcs run counter-clockwise as seen on the device; a mapping that mirrors turns them round.
  const bool mirrored = logicalToTarget().determinant() < 0;
  // The sweep is brought into the range (0, 360]. From 0° to 90° sweeps 90, and equal start and
  // end points draw the full ellipse.
  double sweep = mirrored ? a1 - a2 : a2 - a1;
  while (sweep <= 0) sweep += 360;
  while (sweep > 360) sweep -= 360;
  if (mirrored) sweep = -sweep;
  QPainterPath p;
  if (kind == Pie) {
    p.moveTo(c);
    p.arcTo(r, a1, sweep);
    p.closeSubpath();
  } else {
    p.arcMoveTo(r, a1);
    p.arcTo(r, a1, sweep);
    if (kind == Chord) p.closeSubpath();
  }
  // Arcs are only stroked, while chords and pies are filled as well.
  shape(p, kind != Arc, true);
}

void GdiPlayback::setPixel(QPointF p, QColor c) {
  if (m_recording) return;
  m_painter.save();
  applyClip();
  // The pixel is placed in target coordinates, so it stays one target pixel in size whatever the
  // mapping.
  m_painter.setWorldTransform(m_base);
  m_painter.fillRect(QRectF(logicalToTarget().map(p), QSizeF(1, 1)), c);
  m_painter.restore();
}

void GdiPlayback::bitmap(const QImage& image, QRectF src, QRectF dest, uint32_t rop, double opacity) {
  if (m_recording || image.isNull() || src.width() == 0 || src.height() == 0) return;
  m_painter.save();
  applyClip();
  m_painter.setOpacity(opacity);
  // Maps the source rectangle onto the destination in logical units. For example, source
  // (0,0,10,10) onto destination (100,100,20,20) gives a scale of 2 and an offset of 100.
  const double sx = dest.width() / src.width(), sy = dest.height() / src.height();
  const QTransform srcToLogical(sx, 0, 0, sy, dest.x() - src.x() * sx, dest.y() - src.y() * sy);
  m_painter.setWorldTransform(srcToLogical * logicalToTarget() * m_base);
  QPaintEngine* engine = m_painter.paintEngine();
  // Raster operations are used only when the paint engine supports them. Four are mapped, and any
  // other draws as a plain copy at the given opacity.
  const bool rops = engine && engine->hasFeature(QPaintEngine::RasterOpModes);
  if (rops && rop == 0x008800C6)
    m_painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  else if (rops && rop == 0x00EE0086)
    m_painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
  else if (rops && rop == 0x00660046)
    m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  else if (rops && rop == 0x00330008)
    m_painter.setCompositionMode(QPainter::RasterOp_NotSource);
  // The image is drawn onto its own source rectangle, and the world transform then places that
  // rectangle in the target.
  m_painter.drawImage(src.normalized(), image, src.normalized());
  m_painter.restore();
}

void GdiPlayback::fillRegion(const QRegion& frameRegion, const GdiObject* brush) {
  if (m_recording || frameRegion.isEmpty()) return;
  // The brush is swapped into m_dc only for makeBrush and then put back, so the selected brush is
  // left as it was.
  const GdiObject saved = m_dc.brush;
  if (brush) m_dc.brush = *brush;
  const QBrush fill = makeBrush();
  m_dc.brush = saved;
  m_painter.save();
  applyClip();
  // The region is in frame units and is filled one rectangle at a time.
  m_painter.setWorldTransform(m_frameToTarget * m_base);
  for (const QRect& r : frameRegion) m_painter.fillRect(r, fill);
  m_painter.restore();
}

void GdiPlayback::patBlt(QRectF dest, uint32_t rop) {
  if (m_recording) return;
  QColor solid;
  // Two operations fill with black or white, one fills with the current brush, and all others draw
  // nothing.
  if (rop == 0x00000042)
    solid = Qt::black;
  else if (rop == 0x00FF0062)
    solid = Qt::white;
  else if (rop != 0x00F00021)
    return;  // only plain pattern copies are worth drawing
  m_painter.save();
  applyClip();
  m_painter.setWorldTransform(logicalToTarget() * m_base);
  m_painter.setPen(Qt::NoPen);
  m_painter.setBrush(solid.isValid() ? QBrush(solid) : makeBrush());
  m_painter.drawRect(dest.normalized());
  m_painter.restore();
}

bool GdiPlayback::takePixels(const unsigned char* dibHeader, size_t size) {
  DibHeader h;
  if (!ParseDibHeader(dibHeader, size, h)) return false;
  const int64_t pixels = int64_t(h.width) * h.absHeight();
  // Each decoded bitmap takes its width times its height from a shared pixel budget. Once the
  // budget is spent, further bitmaps decode to null images.
  if (pixels > m_pixelsLeft) return false;
  m_pixelsLeft -= pixels;
  return true;
}

QImage GdiPlayback::decodeBitmap(const unsigned char* header, size_t headerSize, const unsigned char* bits,
                                 size_t bitsSize, bool alpha) {
  if (!takePixels(header, headerSize)) return {};
  return DecodeDib(header, headerSize, bits, bitsSize, nullptr, alpha);
}

void GdiPlayback::saveDc() {
  // The stack stops growing at 4096 entries, and later saves are dropped.
  if (m_saved.size() < 4096) m_saved.push_back(m_dc);
}

void GdiPlayback::restoreDc(int relative) {
  // A negative value counts back from the top: with three saved states, -1 restores the third and
  // leaves two. A positive n restores the nth state and drops it and everything above it. Zero and
  // out-of-range values do nothing.
  const long long target = relative < 0 ? (long long)m_saved.size() + relative : (long long)relative - 1;
  if (target < 0 || target >= (long long)m_saved.size()) return;
  m_dc = m_saved[size_t(target)];
  m_saved.resize(size_t(target));
}

QRegion GdiPlayback::regionOf(const std::vector<QRectF>& rects, const QTransform& t) {
  QRegion out;
  for (const QRectF& r : rects) {
    // Scaling and translation keep rectangles as rectangles. QRect's right and bottom edges are
    // inclusive, so one is taken off each, and rectangles that map to no area are dropped.
    if (t.type() <= QTransform::TxScale) {
      const QRectF m = t.mapRect(r.normalized());
      const QPoint tl(clampToInt(m.left()), clampToInt(m.top()));
      const QPoint br(clampToInt(m.right()), clampToInt(m.bottom()));
      if (br.x() > tl.x() && br.y() > tl.y()) out += QRect(tl, br - QPoint(1, 1));
    } else {
      // Rotation or shear turns each rectangle into a polygon region.
      out += polygonRegion(t.map(QPolygonF(r.normalized())), Qt::OddEvenFill);
    }
    // The region folds into its bounding rectangle as soon as it passes the piece limit.
    if (out.rectCount() > kMaxClipRects) return QRegion(out.boundingRect());
  }
  return out;
}

void GdiPlayback::intersectClip(QRectF logical) {
  // The logical rectangle is mapped into frame units, where the clip is kept.
  m_dc.clip = combine(m_dc.hasClip, m_dc.clip, regionOf({logical}, logicalToFrame()), 1);
  m_dc.hasClip = true;
}

void GdiPlayback::excludeClip(QRectF logical) {
  m_dc.clip = combine(m_dc.hasClip, m_dc.clip, regionOf({logical}, logicalToFrame()), 4);
  m_dc.hasClip = true;
}

void GdiPlayback::setClipFrame(const QRegion* region, int mode) {
  if (!region) {
    // A missing region matters only in mode 5, which removes the clip.
    if (mode == 5) m_dc.hasClip = false, m_dc.clip = QRegion();
    return;
  }
  // Modes outside 1 to 5 are ignored; mode 5 replaces the clip through combine's default case.
  if (mode < 1 || mode > 5) return;
  if (mode == 2 && !m_dc.hasClip) return;  // everything, united with anything, is still everything
  m_dc.clip = combine(m_dc.hasClip, m_dc.clip, *region, mode);
  m_dc.hasClip = true;
}

void GdiPlayback::beginPath() {
  m_path = QPainterPath();
  m_recording = true;
}

void GdiPlayback::abortPath() {
  m_path = QPainterPath();
  m_recording = false;
}

void GdiPlayback::closeFigure() {
  if (m_recording) m_path.closeSubpath();
}

void GdiPlayback::fillPath(bool fill, bool stroke) {
  // Recording stops even when the path is empty.
  m_recording = false;
  QPainterPath p = m_path;
  m_path = QPainterPath();
  if (p.isEmpty()) return;
  p.setFillRule(m_dc.polyFillMode == 2 ? Qt::WindingFill : Qt::OddEvenFill);
  // The path is kept in frame space; draw it there, with the pen scaled as the logical space is.
  m_painter.save();
  applyClip();
  m_painter.setWorldTransform(m_frameToTarget * m_base);
  QPen pen = stroke ? makePen() : QPen(Qt::NoPen);
  // The painter now maps frame to target, so a geometric pen's logical width is scaled into frame
  // units. For example, width 10 under a logical-to-frame scale of 0.5 becomes 5.
  if (stroke && !pen.isCosmetic()) pen.setWidthF(pen.widthF() * scaleOf(logicalToFrame()));
  if (fill && m_dc.brush.brushStyle == 2 && m_dc.bkMode == 2) m_painter.fillPath(p, m_dc.bkColour);
  m_painter.setBrush(fill ? makeBrush() : QBrush(Qt::NoBrush));
  m_painter.setPen(pen);
  m_painter.drawPath(p);
  m_painter.restore();
}

void GdiPlayback::selectClipPath(int mode) {
  m_recording = false;
  QPainterPath p = m_path;
  m_path = QPainterPath();
  // Odd-even filling of the figures: each one toggles the area it covers.
  QRegion region;
  // A path with more than 20000 elements clips to its bounding box instead of its figures.
  if (p.elementCount() > 20000) {
    region = polygonRegion(QPolygonF(p.boundingRect()), Qt::OddEvenFill);
  } else {
    for (const QPolygonF& poly : p.toSubpathPolygons()) {
      // In winding mode the figures' own areas are united; otherwise each figure toggles the area
      // it covers.
      region = m_dc.polyFillMode == 2 ? region.united(polygonRegion(poly, Qt::WindingFill))
                                      : region.xored(polygonRegion(poly, Qt::OddEvenFill));
      if (region.rectCount() > kMaxClipRects) region = QRegion(region.boundingRect());
    }
  }
  // The region is already in frame space, so it is combined with the clip by mode, just like
  // region records.
  setClipFrame(&region, mode);
}

}  // namespace imaging

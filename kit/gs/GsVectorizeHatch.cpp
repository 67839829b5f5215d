#include <algorithm>
#include <cmath>

#include <QPainterPath>
#include <QPolygonF>

#include "kit/db/OdDbHatch.h"
#include "kit/gs/GsVectorizeText.h"
#include "kit/gs/GsVectorizer.h"
#include "kit/text/HatchPattern.h"

namespace {

// Pattern lines one hatch may add; past it the pattern is thinned, then filled.
constexpr std::size_t kMaxHatchSegments = 250000;
constexpr int kGradientBands = 48;

QPainterPath ringsPath(const std::vector<HatchRing>& rings) {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  for (const auto& r : rings) {
    QPolygonF poly;
    for (const auto& p : r) poly << QPointF(p.x, p.y);
    poly << poly.front();
    path.addPolygon(poly);
  }
  return path;
}

ODCOLORREF gradientColor(const OdCmColor& c, ODCOLORREF fallback) {
  if (c.isByColor()) return ODRGB(c.red(), c.green(), c.blue());
  if (c.isByACI()) {
    int aci = c.colorIndex();
    if (aci >= 1 && aci <= 255) return odcmAcadLightPalette()[aci];
  }
  return fallback;
}

}  // namespace

void GsVectorizer::drawHatch(const OdDbHatch& h, const Traits& t, const Context& ctx) {
  const OdGeMatrix3d x = ctx.xform * OdGeMatrix3d::planeToWorld(h.normal);
  const double dev = localDeviation(x);
  std::vector<HatchRing> rings;
  for (const auto& loop : h.loops) {
    auto pts = gsHatchLoop(loop, h.elevation, dev);
    HatchRing r;
    r.reserve(pts.size());
    for (const auto& p : pts)
      if (std::isfinite(p.x) && std::isfinite(p.y)) r.emplace_back(p.x, p.y);
    if (r.size() >= 3) rings.push_back(std::move(r));
  }
  rings = selectHatchRings(rings, h.hatchStyle);
  if (rings.empty()) return;
  Traits plain = t;
  plain.linetype = nullptr;
  auto toWorld = [&](const OdGePoint2d& p) { return x.transform(OdGePoint3d(p.x, p.y, h.elevation)); };
  auto fill = [&](const Traits& tr) {
    std::vector<std::vector<OdGePoint3d>> world;
    for (const auto& r : rings) {
      std::vector<OdGePoint3d> w;
      for (const auto& p : r) w.push_back(toWorld(p));
      world.push_back(std::move(w));
    }
    emitRings(world, tr);
  };

  if (h.isGradient) {
    // Bands across the gradient's direction, each clipped to the boundary.
    ODCOLORREF base = t.attrs.color.resolve(odcmAcadLightPalette());
    ODCOLORREF c1 = h.gradientColors.empty() ? base : gradientColor(h.gradientColors[0], base);
    ODCOLORREF c2;
    if (h.gradientOneColor || h.gradientColors.size() < 2) {
      double tint = std::clamp(h.gradientTint, 0.0, 1.0);
      unsigned to = tint >= 0.5 ? 255 : 0;
      double k = std::fabs(tint - 0.5) * 2;
      auto mix = [&](unsigned c) { return unsigned(std::lround(c + (double(to) - c) * k)); };
      c2 = ODRGB(mix(ODGETRED(c1)), mix(ODGETGREEN(c1)), mix(ODGETBLUE(c1)));
    } else {
      c2 = gradientColor(h.gradientColors[1], base);
    }
    const QPainterPath area = ringsPath(rings);
    const double a = std::isfinite(h.gradientAngle) ? h.gradientAngle : 0;
    const double dx = std::cos(a), dy = std::sin(a);
    double lo = 1e300, hi = -1e300;
    for (const auto& r : rings)
      for (const auto& p : r) {
        lo = std::min(lo, p.x * dx + p.y * dy);
        hi = std::max(hi, p.x * dx + p.y * dy);
      }
    const QRectF box = area.boundingRect();
    const double reach = std::hypot(box.width(), box.height()) + 1;
    const QPointF centre = box.center();
    const double c0 = centre.x() * -dy + centre.y() * dx;
    const QString kind = QString::fromStdU16String(h.gradientName.upper().str());
    for (int i = 0; i < kGradientBands && budgetLeft(); ++i) {
      const double u0 = lo + (hi - lo) * i / kGradientBands, u1 = lo + (hi - lo) * (i + 1) / kGradientBands;
      double f = (i + 0.5) / kGradientBands;
      if (kind.contains("CYLINDER") || kind.contains("SPHER") || kind.contains("CURVED")) f = 1 - std::fabs(2 * f - 1);
      if (kind.startsWith("INV")) f = 1 - f;
      auto mix = [&](unsigned p, unsigned q) { return unsigned(std::lround(p + (double(q) - p) * f)); };
      ODCOLORREF c = ODRGB(mix(ODGETRED(c1), ODGETRED(c2)), mix(ODGETGREEN(c1), ODGETGREEN(c2)),
                           mix(ODGETBLUE(c1), ODGETBLUE(c2)));
      QPolygonF band;
      const double pad = (hi - lo) / kGradientBands * 0.02;
      for (auto [u, v] : {std::pair{u0 - pad, -reach}, std::pair{u1 + pad, -reach}, std::pair{u1 + pad, reach},
                          std::pair{u0 - pad, reach}})
        band << QPointF(u * dx - (v + c0) * dy, u * dy + (v + c0) * dx);
      QPainterPath bandPath;
      bandPath.addPolygon(band);
      bandPath.closeSubpath();
      Traits bt = plain;
      bt.attrs.color = plotColor(GsColor::fromRgb(c), t);
      for (const QPolygonF& poly : area.intersected(bandPath).toFillPolygons()) {
        std::vector<OdGePoint3d> w;
        for (const QPointF& p : poly) w.push_back(toWorld(OdGePoint2d(p.x(), p.y())));
        if (w.size() >= 3) emitPolygon(std::move(w), OdGeMatrix3d(), bt);
      }
    }
    return;
  }
  if (h.solidFill || h.patternLines.empty()) {
    if (h.solidFill) fill(plain);
    return;
  }
  // Dense patterns are thinned (every 2nd, 4th, ... line) before they are given up for a fill.
  HatchLines lines;
  std::vector<OdDbHatch::PatternLine> families = h.patternLines;
  for (int thin = 1; thin <= 64; thin *= 2) {
    lines = generateHatchLines(rings, families, kMaxHatchSegments);
    if (!lines.tooDense) break;
    for (auto& f : families) f.offset = f.offset * 2.0;
  }
  if (lines.tooDense) {
    fill(plain);
    return;
  }
  for (const auto& [a, b] : lines.segments) {
    if (!budgetLeft()) break;
    OdGePoint3d pts[2] = {toWorld(a), toWorld(b)};
    m_out->addPolyline(pts, 2, plain.attrs);
  }
  for (const auto& d : lines.dots) {
    if (!budgetLeft()) break;
    m_out->addPoint(toWorld(d), plain.attrs);
  }
}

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

// The gradient kinds by name: "LINEAR", "CYLINDER", "SPHERICAL", "HEMISPHERICAL", "CURVED" and
// their "INV" forms, which swap the two colours.
struct GradientShape {
  bool radial = false, cylinder = false, hemispherical = false, curved = false, inverted = false;
};

GradientShape gradientShape(const OdString& name) {
  const QString kind = QString::fromStdU16String(name.upper().str());
  GradientShape s;
  s.inverted = kind.startsWith("INV") || kind.startsWith("GR_INV");
  s.cylinder = kind.contains("CYLINDER");
  s.hemispherical = kind.contains("HEMISPHER");
  s.curved = kind.contains("CURVED");
  s.radial = kind.contains("SPHER") || s.curved;
  return s;
}

ODCOLORREF gradientColor(const OdCmColor& c, ODCOLORREF fallback) {
  if (c.isByColor()) return ODRGB(c.red(), c.green(), c.blue());
  if (c.isByACI()) {
    int aci = c.colorIndex();
    if (aci >= 1 && aci <= 255) return odcmAcadLightPalette()[aci];
  }
  return fallback;
}

// A text's box is never filled: filled even-odd, a box that lies where the boundaries leave no
// fill (inside a hole, or outside every boundary) would fill over its text, so it goes; one in a
// filled area stays and cuts its hole.
void dropUnfilledTextBoxes(std::vector<HatchRing>& rings, std::vector<bool>& textBoxes) {
  if (std::find(textBoxes.begin(), textBoxes.end(), true) == textBoxes.end()) return;
  std::vector<HatchRing> kept;
  for (std::size_t i = 0; i < rings.size(); ++i) {
    if (textBoxes[i]) {
      int depth = 0;
      for (std::size_t j = 0; j < rings.size(); ++j)
        if (!textBoxes[j] && hatchRingContains(rings[j], rings[i][0])) ++depth;
      if (depth % 2 == 0) continue;
    }
    kept.push_back(std::move(rings[i]));
  }
  rings = std::move(kept);
  textBoxes.assign(rings.size(), false);
}

}  // namespace

void GsVectorizer::drawHatch(const OdDbHatch& h, const Traits& t, const Context& ctx) {
  const OdGeMatrix3d x = ctx.xform * OdGeMatrix3d::planeToWorld(h.normal);
  const gstess::Chords dev = localDeviation(x);
  std::vector<HatchRing> rings;
  std::vector<bool> textBoxes;
  for (const auto& loop : h.loops) {
    auto pts = gsHatchLoop(loop, h.elevation, dev);
    HatchRing r;
    r.reserve(pts.size());
    for (const auto& p : pts)
      if (std::isfinite(p.x) && std::isfinite(p.y)) r.emplace_back(p.x, p.y);
    if (r.size() < 3) continue;
    rings.push_back(std::move(r));
    textBoxes.push_back((loop.flags & OdDbHatch::kTextbox) != 0);
  }
  if (h.hatchStyle == OdDbHatch::kNormal) dropUnfilledTextBoxes(rings, textBoxes);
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
    // Strips or rings of colour, each clipped to the boundary.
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
    const GradientShape shape = gradientShape(h.gradientName);
    const double a = std::isfinite(h.gradientAngle) ? h.gradientAngle : 0;
    const double dx = std::cos(a), dy = std::sin(a);
    // The boundary's extent along the gradient's direction (u) and across it (v).
    double ulo = 1e300, uhi = -1e300, vlo = 1e300, vhi = -1e300;
    for (const auto& r : rings)
      for (const auto& p : r) {
        const double u = p.x * dx + p.y * dy, v = -p.x * dy + p.y * dx;
        ulo = std::min(ulo, u), uhi = std::max(uhi, u), vlo = std::min(vlo, v), vhi = std::max(vhi, v);
      }
    const double shift = std::isfinite(h.gradientShift) ? std::clamp(h.gradientShift, -1.0, 1.0) : 0;
    auto colourAt = [&](double f) {
      if (shape.inverted) f = 1 - f;
      auto mix = [&](unsigned p, unsigned q) { return unsigned(std::lround(p + (double(q) - p) * f)); };
      Traits bt = plain;
      bt.attrs.color =
          plotColor(GsColor::fromRgb(ODRGB(mix(ODGETRED(c1), ODGETRED(c2)), mix(ODGETGREEN(c1), ODGETGREEN(c2)),
                                           mix(ODGETBLUE(c1), ODGETBLUE(c2)))),
                    t);
      return bt;
    };
    // A piece may have holes (a ring, an island of the boundary): its outlines are filled even-odd.
    auto emitPiece = [&](const QPainterPath& piece, const Traits& bt) {
      std::vector<std::vector<OdGePoint3d>> world;
      for (const QPolygonF& poly : area.intersected(piece).toSubpathPolygons()) {
        std::vector<OdGePoint3d> w;
        for (const QPointF& p : poly) w.push_back(toWorld(OdGePoint2d(p.x(), p.y())));
        if (w.size() >= 3) world.push_back(std::move(w));
      }
      if (!world.empty()) emitRings(world, bt);
    };
    auto xyOf = [&](double u, double v) { return QPointF(u * dx - v * dy, u * dy + v * dx); };
    if (!shape.radial) {
      // Strips across the direction: linear runs from the first colour to the second, a cylinder
      // has the second in its middle.
      // Neighbouring strips share their edge exactly: an overlap would move every edge a pixel
      // where fills take the pixels an edge touches, and leave the last strip a pixel wider.
      const double reach = (vhi - vlo) + (uhi - ulo) + 1;
      for (int i = 0; i < kGradientBands && budgetLeft(); ++i) {
        const double u0 = ulo + (uhi - ulo) * i / kGradientBands, u1 = ulo + (uhi - ulo) * (i + 1) / kGradientBands;
        double f = (i + 0.5) / kGradientBands;
        if (shape.cylinder) f = 1 - std::fabs(2 * f - 1);
        QPolygonF band;
        for (auto [u, v] : {std::pair{u0, vlo - reach}, std::pair{u1, vlo - reach}, std::pair{u1, vhi + reach},
                            std::pair{u0, vhi + reach}})
          band << xyOf(u, v);
        QPainterPath bandPath;
        bandPath.addPolygon(band);
        bandPath.closeSubpath();
        emitPiece(bandPath, colourAt(f));
      }
      return;
    }
    // Rings about a centre: the middle (spherical), the bottom middle (hemispherical) or a point
    // far below (curved), moved along the direction by the shift; the second colour is at the centre.
    const double height = vhi - vlo;
    double cu = (ulo + uhi) / 2 - shift * (uhi - ulo) / 2, cv = (vlo + vhi) / 2;
    if (shape.hemispherical) cv = vlo;
    if (shape.curved) cv = vlo - height;
    const QPointF centre = xyOf(cu, cv);
    double dmin = 1e300, dmax = 0;
    for (const auto& r : rings)
      for (const auto& p : r) {
        const double d = std::hypot(p.x - centre.x(), p.y - centre.y());
        dmin = std::min(dmin, d), dmax = std::max(dmax, d);
      }
    dmin = shape.curved ? std::min(dmin, height) : 0;
    if (!(dmax > dmin)) dmax = dmin + 1;
    for (int i = 0; i < kGradientBands && budgetLeft(); ++i) {
      const double r0 = dmin + (dmax - dmin) * i / kGradientBands, r1 = dmin + (dmax - dmin) * (i + 1) / kGradientBands;
      QPainterPath ring;
      const double outer = i + 1 == kGradientBands ? r1 * 1.01 + 1e-9 : r1 * 1.0005;
      ring.addEllipse(centre, outer, outer);
      if (i > 0) {  // the first ring is a whole disc: it also covers what lies nearer than dmin
        QPainterPath hole;
        hole.addEllipse(centre, r0, r0);
        ring = ring.subtracted(hole);
      }
      emitPiece(ring, colourAt(1 - (i + 0.5) / kGradientBands));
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

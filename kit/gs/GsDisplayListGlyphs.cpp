// Glyphs of text: each outline and set of strokes is kept once per list and placed by a
// transform, so that a text costs a few points per character instead of a copy of its geometry.
#include <algorithm>
#include <cmath>

#include "kit/gs/GsDisplayList.h"

// Looks glyphs up by their TextGlyph pointer, so one glyph object is stored once per list. A glyph
// with nothing finite returns -1 and is not cached, so every later call examines it again.
std::int32_t GsDisplayList::glyphIndex(const TextGlyphPtr& glyph) {
  auto it = m_glyphIndex.find(glyph.get());
  if (it != m_glyphIndex.end()) return it->second;
  GsGlyph g;
  g.glyph = glyph;
  g.path.setFillRule(Qt::OddEvenFill);
  // Sentinel bounds: if no point updates them, x1 >= x0 fails below.
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  // Contours under three points or with any non-finite point are left out of the path and the box.
  for (const auto& c : glyph->contours) {
    if (c.size() < 3) continue;
    bool ok = true;
    for (const auto& p : c) ok = ok && std::isfinite(p.x) && std::isfinite(p.y);
    if (!ok) continue;
    g.path.moveTo(c.front().x, c.front().y);
    for (std::size_t i = 1; i < c.size(); ++i) g.path.lineTo(c[i].x, c[i].y);
    g.path.closeSubpath();
    for (const auto& p : c)
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  for (const auto& s : glyph->strokes)
    for (const auto& p : s)
      if (std::isfinite(p.x) && std::isfinite(p.y)) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        // Set only when at least one stroke point is finite.
        g.stroked = true;
      }
  // With the sentinels untouched, -1e300 >= 1e300 is false, so -1 is returned.
  if (!(x1 >= x0) || !(y1 >= y0)) return -1;  // nothing to draw
  g.x0 = x0, g.y0 = y0, g.x1 = x1, g.y1 = y1;
  g.outline = GsFillOutline(glyph->contours);
  const auto index = std::int32_t(m_glyphs.size());
  m_glyphs.push_back(std::move(g));
  m_glyphIndex.emplace(glyph.get(), index);
  return index;
}

// Stores origin, origin + u and origin + v as the placement. The box is the glyph's font-unit box
// mapped through that placement at all four corners. Example: box x 0..0.6, y 0..1 with u (2,0,0),
// v (0,2,0) and origin (10,0,0) gives x 10..11.2 and y 0..2.
void GsDisplayList::addGlyph(const TextGlyphPtr& glyph, const OdGePoint3d& origin, const OdGeVector3d& u,
                             const OdGeVector3d& v, const Attributes& a) {
  if (!glyph) return;
  const std::int32_t index = glyphIndex(glyph);
  if (index < 0) return;
  const GsGlyph& g = m_glyphs[std::size_t(index)];
  const OdGePoint3d pts[3] = {origin, origin + u, origin + v};
  const std::size_t before = m_prims.size();
  add(GsPrimitive::kGlyph, pts, 3, a, false);
  // add refused a point, so the glyph has no primitive.
  if (m_prims.size() == before) return;
  OdGeExtents3d box;
  for (double x : {g.x0, g.x1})
    for (double y : {g.y0, g.y1}) box.addPoint(origin + u * x + v * y);
  m_extents.addExt(box);
  const OdGePoint3d& mn = box.minPoint();
  const OdGePoint3d& mx = box.maxPoint();
  m_boxes.back() = {(mn.x + mx.x) / 2, (mn.y + mx.y) / 2, (mn.z + mx.z) / 2,
                    (mx.x - mn.x) / 2, (mx.y - mn.y) / 2, (mx.z - mn.z) / 2};
  m_prims.back().image = index;
}

// map[i] is this list's index for the other list's glyph i. Glyphs already held, matched by
// pointer, are reused; the rest are copied and registered.
std::vector<std::int32_t> GsDisplayList::mergeGlyphs(const GsDisplayList& other) {
  std::vector<std::int32_t> map;
  map.reserve(other.m_glyphs.size());
  for (const GsGlyph& g : other.m_glyphs) {
    auto it = m_glyphIndex.find(g.glyph.get());
    if (it != m_glyphIndex.end()) {
      map.push_back(it->second);
      continue;
    }
    map.push_back(std::int32_t(m_glyphs.size()));
    m_glyphIndex.emplace(g.glyph.get(), map.back());
    m_glyphs.push_back(g);
  }
  return map;
}

// Returns nothing unless prim is a kGlyph with a valid glyph index and three stored points. Each
// contour point (x, y) maps to o + x * u + y * v.
std::vector<std::vector<OdGePoint3d>> GsDisplayList::glyphRings(const GsPrimitive& prim) const {
  std::vector<std::vector<OdGePoint3d>> rings;
  if (prim.kind != GsPrimitive::kGlyph || prim.image < 0 || std::size_t(prim.image) >= m_glyphs.size() ||
      prim.count < 3 || std::size_t(prim.first) + 3 > m_points.size())
    return rings;
  const OdGePoint3d& o = m_points[prim.first];
  const OdGeVector3d u = m_points[prim.first + 1] - o, v = m_points[prim.first + 2] - o;
  for (const auto& c : m_glyphs[std::size_t(prim.image)].glyph->contours) {
    if (c.size() < 3) continue;
    std::vector<OdGePoint3d> ring;
    ring.reserve(c.size());
    for (const auto& p : c) ring.push_back(o + u * p.x + v * p.y);
    rings.push_back(std::move(ring));
  }
  return rings;
}

// Non-finite stroke points are dropped one by one, and strokes left empty are dropped.
std::vector<std::vector<OdGePoint3d>> GsDisplayList::glyphStrokes(const GsPrimitive& prim) const {
  std::vector<std::vector<OdGePoint3d>> strokes;
  if (prim.kind != GsPrimitive::kGlyph || prim.image < 0 || std::size_t(prim.image) >= m_glyphs.size() ||
      prim.count < 3 || std::size_t(prim.first) + 3 > m_points.size())
    return strokes;
  const OdGePoint3d& o = m_points[prim.first];
  const OdGeVector3d u = m_points[prim.first + 1] - o, v = m_points[prim.first + 2] - o;
  for (const auto& s : m_glyphs[std::size_t(prim.image)].glyph->strokes) {
    std::vector<OdGePoint3d> line;
    line.reserve(s.size());
    for (const auto& p : s)
      if (std::isfinite(p.x) && std::isfinite(p.y)) line.push_back(o + u * p.x + v * p.y);
    if (!line.empty()) strokes.push_back(std::move(line));
  }
  return strokes;
}

std::size_t GsDisplayList::glyphBytes() const {
  // Each hash entry is estimated as three pointers plus its value. Each glyph adds its path
  // elements and its outline's bytes.
  std::size_t n = m_glyphs.capacity() * sizeof(GsGlyph) +
                  m_glyphIndex.size() * (sizeof(void*) * 2 + sizeof(std::int32_t) + sizeof(void*));
  for (const GsGlyph& g : m_glyphs)
    n += std::size_t(g.path.elementCount()) * sizeof(QPainterPath::Element) + g.outline.memoryBytes();
  return n;
}

/*
 * Builds a view's list of world-space primitives. Each add call checks its points, appends them to
 * one shared point array, and records a primitive that refers to them by first index and count. It
 * also records a box at the same index in m_boxes and widens the extents. Pictures, ring sizes and
 * glyphs live in side tables that a primitive reaches through its `image` field, so both appends
 * shift or remap those indices as they copy. Every change resets the lazy spatial index, so the
 * next spatialIndex() call rebuilds it from the current primitives and boxes.
 */
#include "kit/gs/GsDisplayList.h"
#include "kit/base/OdParallel.h"
#include "kit/gs/GsFinite.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

// Refuses the whole primitive, recording nothing, when n is 0, when the point array would pass the
// 32-bit range of `first` and `count`, or when any point is not finite. With ext false the caller
// handles extents itself: rays count only through m_rayBases, and pictures and glyphs add their
// own full box afterwards.
void GsDisplayList::add(GsPrimitive::Kind k, const OdGePoint3d* pts, std::size_t n, const Attributes& a, bool ext) {
  if (n == 0 || m_points.size() + n > std::numeric_limits<std::uint32_t>::max()) return;
  for (std::size_t i = 0; i < n; ++i)
    if (!finite(pts[i])) return;  // a damaged coordinate would poison extents and the painter
  GsPrimitive p;
  p.kind = k;
  p.color = a.color;
  p.lineweight = a.lineweight;
  p.layer = a.layer;
  p.first = std::uint32_t(m_points.size());
  p.count = std::uint32_t(n);
  m_points.insert(m_points.end(), pts, pts + n);
  // The points are finite: a plain minimum and maximum, kept in registers, makes the box (every
  // primitive of a big drawing passes here).
  OdGePoint3d mn = pts[0], mx = pts[0];
  for (std::size_t i = 1; i < n; ++i) {
    mn.x = std::min(mn.x, pts[i].x), mn.y = std::min(mn.y, pts[i].y), mn.z = std::min(mn.z, pts[i].z);
    mx.x = std::max(mx.x, pts[i].x), mx.y = std::max(mx.y, pts[i].y), mx.z = std::max(mx.z, pts[i].z);
  }
  if (ext) m_extents.addExt(OdGeExtents3d(mn, mx));
  GsPrimitiveBox b;
  // Rays and construction lines reach the view's edge, so they keep an all-zero box. Example:
  // points (0,0,0) and (4,2,0) give centre (2,1,0) and half sizes (2,1,0).
  if (k != GsPrimitive::kRay && k != GsPrimitive::kXLine) {
    b = {(mn.x + mx.x) / 2, (mn.y + mx.y) / 2, (mn.z + mx.z) / 2,
         (mx.x - mn.x) / 2, (mx.y - mn.y) / 2, (mx.z - mn.z) / 2};
  }
  m_prims.push_back(p);
  m_boxes.push_back(b);
  // The index was built from the old primitives and boxes; dropping it makes spatialIndex()
  // rebuild it.
  m_index.reset();
}

void GsDisplayList::addPolyline(const OdGePoint3d* pts, std::size_t n, const Attributes& a) {
  // A one-point chain is drawn as a dot; an empty one reaches add, which drops it.
  if (n == 1) {
    addPoint(pts[0], a);
    return;
  }
  add(GsPrimitive::kPolyline, pts, n, a, true);
}

void GsDisplayList::addPolygon(const OdGePoint3d* pts, std::size_t n, const Attributes& a) {
  // Fewer than three points enclose no area: two become a polyline, one a dot.
  if (n < 3) {
    addPolyline(pts, n, a);
    return;
  }
  add(GsPrimitive::kPolygon, pts, n, a, true);
}

// Rings under three points are skipped, and a single kept ring becomes an ordinary polygon.
// Example: ring sizes 4, 2, 5 give kept 2 and total 9, so the primitive has count 9 and rings 2,
// and 4 and 5 are appended to m_ringSizes.
void GsDisplayList::addRings(const std::vector<std::vector<OdGePoint3d>>& rings, const Attributes& a) {
  // The rings go straight into the point array: no gathered copy first.
  std::size_t total = 0, kept = 0;
  const std::vector<OdGePoint3d>* only = nullptr;
  for (const auto& r : rings) {
    if (r.size() < 3) continue;
    total += r.size();
    ++kept;
    only = &r;
  }
  if (kept == 0) return;
  if (kept == 1) {
    addPolygon(only->data(), only->size(), a);
    return;
  }
  // Both the size check and the finiteness check run before anything is written, so a refused call
  // leaves the list unchanged.
  if (m_points.size() + total > std::numeric_limits<std::uint32_t>::max()) return;
  for (const auto& r : rings)
    if (r.size() >= 3)
      for (const auto& q : r)
        if (!finite(q)) return;
  GsPrimitive p;
  p.kind = GsPrimitive::kRings;
  p.color = a.color;
  p.lineweight = a.lineweight;
  p.layer = a.layer;
  p.first = std::uint32_t(m_points.size());
  p.count = std::uint32_t(total);
  // For kRings, `image` is the position of the first ring size in m_ringSizes and `rings` is how
  // many follow.
  p.image = std::int32_t(m_ringSizes.size());
  p.rings = std::uint32_t(kept);
  OdGeExtents3d box;
  for (const auto& r : rings) {
    if (r.size() < 3) continue;
    m_points.insert(m_points.end(), r.begin(), r.end());
    m_ringSizes.push_back(std::uint32_t(r.size()));
    for (const auto& q : r) box.addPoint(q);
  }
  m_extents.addExt(box);
  const OdGePoint3d& mn = box.minPoint();
  const OdGePoint3d& mx = box.maxPoint();
  m_boxes.push_back({(mn.x + mx.x) / 2, (mn.y + mx.y) / 2, (mn.z + mx.z) / 2, (mx.x - mn.x) / 2, (mx.y - mn.y) / 2,
                     (mx.z - mn.z) / 2});
  m_prims.push_back(p);
  m_index.reset();
}

void GsDisplayList::addPoint(const OdGePoint3d& p, const Attributes& a) { add(GsPrimitive::kPoint, &p, 1, a, true); }

void GsDisplayList::addRay(const OdGePoint3d& base, const OdGeVector3d& dir, bool bothWays, const Attributes& a) {
  // The second point is base plus the unit direction. Only the base joins m_rayBases, and only if
  // add kept the primitive, which the primitive count shows.
  if (dir.isZeroLength(1e-300)) return;
  OdGePoint3d pts[2] = {base, base + dir.normal()};
  std::size_t before = m_prims.size();
  add(bothWays ? GsPrimitive::kXLine : GsPrimitive::kRay, pts, 2, a, false);
  if (m_prims.size() > before) m_rayBases.addPoint(base);
}

void GsDisplayList::addImage(const QImage& img, const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                             const Attributes& a) {
  if (img.isNull()) return;
  // All four corners are computed, but only origin, the u end and the v end are stored. The far
  // corner is used only for the box. Example: origin (0,0), u (2,1), v (-1,1) store (0,0), (2,1)
  // and (-1,1) with top y 1, but the far corner (1,2) lifts the box to y 2.
  OdGePoint3d pts[4] = {origin, origin + u, origin + v, origin + u + v};
  std::size_t before = m_prims.size();
  add(GsPrimitive::kImage, pts, 3, a, false);
  // add refused a corner or ran out of room, so there is no primitive to finish.
  if (m_prims.size() == before) return;
  OdGeExtents3d box;
  for (const auto& p : pts) box.addPoint(p);
  m_extents.addExt(box);
  m_boxes.back() = {(box.minPoint().x + box.maxPoint().x) / 2, (box.minPoint().y + box.maxPoint().y) / 2,
                    (box.minPoint().z + box.maxPoint().z) / 2, (box.maxPoint().x - box.minPoint().x) / 2,
                    (box.maxPoint().y - box.minPoint().y) / 2, (box.maxPoint().z - box.minPoint().z) / 2};
  m_prims.back().image = std::int32_t(m_images.size());
  m_images.push_back(img);
}

void GsDisplayList::append(const GsDisplayList& o) {
  // Offsets are taken before any insert. Points, images and rings from `o` land after this list's
  // own, and its boxes are copied unchanged because they are already in world coordinates.
  const std::uint32_t base = std::uint32_t(m_points.size());
  const std::int32_t imgBase = std::int32_t(m_images.size());
  const std::int32_t ringBase = std::int32_t(m_ringSizes.size());
  const std::vector<std::int32_t> glyphMap = mergeGlyphs(o);
  m_ringSizes.insert(m_ringSizes.end(), o.m_ringSizes.begin(), o.m_ringSizes.end());
  m_points.insert(m_points.end(), o.m_points.begin(), o.m_points.end());
  m_images.insert(m_images.end(), o.m_images.begin(), o.m_images.end());
  m_boxes.insert(m_boxes.end(), o.m_boxes.begin(), o.m_boxes.end());
  for (GsPrimitive p : o.m_prims) {
    p.first += base;
    // Glyphs are remapped, not shifted, because mergeGlyphs reuses glyphs this list already holds.
    // An `image` of -1 stays -1.
    if (p.kind == GsPrimitive::kGlyph)
      p.image = glyphMap[std::size_t(p.image)];
    else if (p.image >= 0)
      p.image += p.kind == GsPrimitive::kRings ? ringBase : imgBase;
    m_prims.push_back(p);
  }
  m_extents.addExt(o.m_extents);
  m_rayBases.addExt(o.m_rayBases);
  m_partial = m_partial || o.m_partial;
  m_index.reset();
}

void GsDisplayList::reserve(std::size_t primitives, std::size_t points) {
  // The reservation is only a hint, so a failed allocation is swallowed. Points are capped at the
  // 32-bit range that add never passes.
  try {
    m_prims.reserve(primitives);
    m_boxes.reserve(primitives);
    m_points.reserve(std::min<std::size_t>(points, std::numeric_limits<std::uint32_t>::max()));
  } catch (const std::bad_alloc&) {
  }
}

void GsDisplayList::releaseSpare() {
  auto release = [](auto& v) {
    // Shrinks only when the spare room exceeds half the size plus 4096 elements. Example: size
    // 10000 gives a threshold of 19096, so capacity 20000 shrinks and 16384 is kept.
    if (v.capacity() > v.size() + v.size() / 2 + 4096) v.shrink_to_fit();
  };
  release(m_prims);
  release(m_boxes);
  release(m_points);
}

void GsDisplayList::append(const std::vector<Part>& parts) {
  struct Base {
    std::size_t prims = 0, points = 0;
    std::int32_t images = 0, rings = 0;
    std::vector<std::int32_t> glyphs;
  };
  // Glyphs, pictures and rings are few: gathered in order here; primitives and points below.
  std::size_t prims = m_prims.size(), points = m_points.size();
  for (const Part& part : parts) points += part.list->m_points.size();
  // The whole call is refused when all the parts together would overflow the point range.
  if (points > std::numeric_limits<std::uint32_t>::max()) return;  // as add: what does not fit is left out
  // Reset so that `points` serves as the running offset of each part below.
  points = m_points.size();
  std::vector<Base> bases(parts.size());
  // Serial pass: each part's primitive and point offsets are fixed, and its glyphs, pictures and
  // rings are merged in order, since their indices depend on what came before.
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const GsDisplayList& o = *parts[i].list;
    Base& b = bases[i];
    b.prims = prims;
    b.points = points;
    b.images = std::int32_t(m_images.size());
    b.rings = std::int32_t(m_ringSizes.size());
    b.glyphs = mergeGlyphs(o);
    m_ringSizes.insert(m_ringSizes.end(), o.m_ringSizes.begin(), o.m_ringSizes.end());
    m_images.insert(m_images.end(), o.m_images.begin(), o.m_images.end());
    m_extents.addExt(o.m_extents);
    m_rayBases.addExt(o.m_rayBases);
    m_partial = m_partial || o.m_partial;
    prims += o.m_prims.size();
    points += o.m_points.size();
  }
  // Sized before the parallel loop, so each thread writes its own disjoint range [b.prims, b.prims
  // + size) without reallocating.
  m_prims.resize(prims);
  m_boxes.resize(prims);
  m_points.resize(points);
  odParallelFor(parts.size(), 0, [&](std::size_t i) {
    const GsDisplayList& o = *parts[i].list;
    const Base& b = bases[i];
    const LayerRetag& retag = parts[i].retag;
    std::copy(o.m_points.begin(), o.m_points.end(), m_points.begin() + std::ptrdiff_t(b.points));
    std::copy(o.m_boxes.begin(), o.m_boxes.end(), m_boxes.begin() + std::ptrdiff_t(b.prims));
    GsPrimitive* out = m_prims.data() + b.prims;
    for (GsPrimitive p : o.m_prims) {
      p.first += std::uint32_t(b.points);
      if (p.kind == GsPrimitive::kGlyph)
        p.image = b.glyphs[std::size_t(p.image)];
      else if (p.image >= 0)
        p.image += p.kind == GsPrimitive::kRings ? b.rings : b.images;
      // Tags from `from` up to `from + to.size()` are replaced; others stay. Example: from 5 with
      // to {9, 2} turns tag 6 into 2 and leaves tags 4 and 7.
      if (p.layer >= retag.from && std::size_t(p.layer - retag.from) < retag.to.size())
        p.layer = retag.to[std::size_t(p.layer - retag.from)];
      *out++ = p;
    }
  });
  m_index.reset();
}

void GsDisplayList::addExtents(const OdGeExtents3d& box) {
  // Invalid boxes and boxes with non-finite corners are ignored.
  if (box.isValidExtents() && finite(box.minPoint()) && finite(box.maxPoint())) m_extents.addExt(box);
}

void GsDisplayList::markPartial(const OdGeExtents3d& wholeExtents) {
  m_partial = true;
  addExtents(wholeExtents);
}

std::size_t GsDisplayList::memoryBytes() const {
  // Counts capacity rather than size, since reserved room is held too. Pictures are counted by
  // their byte size, and the glyph tables and the index are counted separately.
  std::size_t n = m_prims.capacity() * sizeof(GsPrimitive) + m_boxes.capacity() * sizeof(GsPrimitiveBox) +
                  m_points.capacity() * sizeof(OdGePoint3d);
  for (const auto& i : m_images) n += std::size_t(i.sizeInBytes());
  n += m_ringSizes.capacity() * sizeof(std::uint32_t) + glyphBytes() + m_index.memoryBytes();
  return n;
}

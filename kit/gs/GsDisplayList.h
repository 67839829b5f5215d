#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QImage>
#include <QPainterPath>

#include "kit/base/OdAciPalette.h"
#include "kit/ge/OdGeExtents3d.h"
#include "kit/gs/GsPixelFill.h"
#include "kit/gs/GsSpatialIndex.h"
#include "kit/text/TextFont.h"

// Colour of a primitive: an index of the device's logical palette, or a true colour; with how
// much of what lies below shows through it (bits 24 to 30, 0 opaque).
struct GsColor {
  static constexpr std::uint32_t kIndexFlag = 0x80000000u;
  static constexpr std::uint32_t kClearMask = 0x7F000000u;
  std::uint32_t value = kIndexFlag | 7;

  static GsColor fromIndex(int aci) { return GsColor{kIndexFlag | std::uint32_t(aci & 0xFF)}; }
  static GsColor fromRgb(ODCOLORREF c) { return GsColor{c & 0x00FFFFFFu}; }
  bool isIndex() const { return (value & kIndexFlag) != 0; }
  int index() const { return int(value & 0xFF); }
  ODCOLORREF rgb() const { return value & 0x00FFFFFFu; }
  // Resolved through a palette of 256 entries (index colours) or as it stands.
  ODCOLORREF resolve(const ODCOLORREF* palette) const { return isIndex() ? palette[index()] : rgb(); }
  // Opacity 0 (clear) to 255 (opaque), kept to 128 steps.
  int alpha() const { return 255 - int((value & kClearMask) >> 23); }
  GsColor withAlpha(int a) const {
    const std::uint32_t clear = std::uint32_t(255 - (a < 0 ? 0 : a > 255 ? 255 : a)) >> 1;
    return GsColor{(value & ~kClearMask) | (clear << 24)};
  }
  friend bool operator==(GsColor a, GsColor b) { return a.value == b.value; }
};

// One drawable piece, in world coordinates. Points live in the list's shared point array.
struct GsPrimitive {
  enum Kind : std::uint8_t {
    kPolyline,  // open chain of segments
    kPolygon,   // closed filled area
    kPoint,     // one dot
    kRay,       // points[0] base, points[1] a second point; drawn to the view's edge
    kXLine,     // as a ray, both ways
    kImage,     // points: origin, end of the u edge, end of the v edge; image index in `image`
    kRings,     // filled area with holes (even-odd): `rings` rings from ring table entry `image`
    kGlyph      // glyph `image` of the glyph table placed by points origin, origin + u, origin + v
  };
  Kind kind = kPolyline;
  std::int16_t lineweight = 0;  // hundredths of a millimetre; 0 thinnest
  GsColor color;
  std::int32_t layer = -1;  // layer tag for per-view freezing; -1 none
  std::uint32_t first = 0;  // first point
  std::uint32_t count = 0;  // number of points
  std::int32_t image = -1;
  std::uint32_t rings = 0;
};

// Box of one primitive's points (world coordinates): centre and half sizes.
struct GsPrimitiveBox {
  double cx = 0, cy = 0, cz = 0, hx = 0, hy = 0, hz = 0;
};

// A glyph kept once per list for kGlyph primitives: its outline (font units, even-odd), whether
// it has strokes, and the box of both.
struct GsGlyph {
  TextGlyphPtr glyph;
  QPainterPath path;
  bool stroked = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  GsFillOutline outline;  // the outline as raw fills take it, made with the glyph
};

// What a view draws: primitives in world coordinates, kept so that zoom and pan redraw without
// reading the database again.
class GsDisplayList {
public:
  struct Attributes {
    GsColor color;
    std::int16_t lineweight = 0;
    std::int32_t layer = -1;
  };

  void addPolyline(const OdGePoint3d* pts, std::size_t n, const Attributes& a);
  void addPolygon(const OdGePoint3d* pts, std::size_t n, const Attributes& a);
  // Several closed rings filled together; areas covered an even number of times stay empty.
  void addRings(const std::vector<std::vector<OdGePoint3d>>& rings, const Attributes& a);
  void addPoint(const OdGePoint3d& p, const Attributes& a);
  void addRay(const OdGePoint3d& base, const OdGeVector3d& dir, bool bothWays, const Attributes& a);
  // An 8-bit indexed picture is bitonal: index 1 the ink drawn in the primitive's colour, index 0
  // the background drawn in the device's background colour unless its alpha is 0.
  void addImage(const QImage& img, const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                const Attributes& a);
  // A glyph (filled outline, strokes or both): its point (x, y) lands on origin + x * u + y * v.
  void addGlyph(const TextGlyphPtr& glyph, const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                const Attributes& a);
  void append(const GsDisplayList& other);
  // Lists made apart appended in order, as append does one by one (primitives and points copied
  // on several threads), their layer tags from `from` on becoming to[tag - from].
  struct LayerRetag {
    std::int32_t from = 0;
    std::vector<std::int32_t> to;
  };
  struct Part {
    const GsDisplayList* list = nullptr;
    LayerRetag retag;
  };
  void append(const std::vector<Part>& parts);
  // Room for a list about to grow to about this size (a hint: none when it cannot be had), and
  // the room back when far more was kept than used.
  void reserve(std::size_t primitives, std::size_t points);
  void releaseSpare();

  const std::vector<GsPrimitive>& primitives() const { return m_prims; }
  // One box per primitive (same order); rays and construction lines have none (all zero).
  const std::vector<GsPrimitiveBox>& boxes() const { return m_boxes; }
  const std::vector<OdGePoint3d>& points() const { return m_points; }
  // Where the primitives lie (made on first use, safe to ask from several threads).
  const GsSpatialIndex& spatialIndex() const { return m_index.get(m_prims, m_boxes); }
  const std::vector<QImage>& images() const { return m_images; }
  // Point counts of the rings of kRings primitives.
  const std::vector<std::uint32_t>& ringSizes() const { return m_ringSizes; }
  const std::vector<GsGlyph>& glyphs() const { return m_glyphs; }
  // The outline of a kGlyph primitive in world coordinates (for views that cannot map it whole).
  std::vector<std::vector<OdGePoint3d>> glyphRings(const GsPrimitive& prim) const;
  // The strokes of a kGlyph primitive in world coordinates.
  std::vector<std::vector<OdGePoint3d>> glyphStrokes(const GsPrimitive& prim) const;
  // Extents of the finite geometry; rays and construction lines count (by their base points) only
  // in a list that has nothing else.
  const OdGeExtents3d& extents() const { return m_extents.isValidExtents() ? m_extents : m_rayBases; }
  bool isEmpty() const { return m_prims.empty(); }
  std::size_t memoryBytes() const;
  // A list cut short by its work budget holds only part of the drawing; its extents are still
  // those of the whole drawing, so zoom extents shows everything there is.
  void markPartial(const OdGeExtents3d& wholeExtents);
  // Widens the extents by a box that no primitive of this list fills (a block's known extents).
  void addExtents(const OdGeExtents3d& box);
  bool isPartial() const { return m_partial; }

private:
  void add(GsPrimitive::Kind k, const OdGePoint3d* pts, std::size_t n, const Attributes& a, bool ext);
  std::int32_t glyphIndex(const TextGlyphPtr& glyph);
  // Takes the other list's glyphs; returns their indices in this list.
  std::vector<std::int32_t> mergeGlyphs(const GsDisplayList& other);
  std::size_t glyphBytes() const;

  std::vector<GsPrimitive> m_prims;
  std::vector<GsPrimitiveBox> m_boxes;
  std::vector<OdGePoint3d> m_points;
  std::vector<QImage> m_images;
  std::vector<std::uint32_t> m_ringSizes;
  std::vector<GsGlyph> m_glyphs;
  std::unordered_map<const TextGlyph*, std::int32_t> m_glyphIndex;
  OdGeExtents3d m_extents;
  OdGeExtents3d m_rayBases;
  bool m_partial = false;
  GsLazySpatialIndex m_index;
};

using GsDisplayListPtr = std::shared_ptr<const GsDisplayList>;

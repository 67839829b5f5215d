#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/OdDbText.h"
#include "kit/ge/OdGeMatrix3d.h"
#include "kit/text/TextFontResolver.h"

// Text turned into geometry in world coordinates of its entity (the block transform not applied):
// stroked lines of SHX glyphs, underlines and stack bars, and filled glyph outlines, grouped by
// the colour MTEXT gave them inline.
struct TextGeometry {
  // How glyphs come out: as strokes and outline rings in world coordinates, or placed once each
  // by a transform over the glyph's own geometry (kept by the font), which costs no copies.
  // Underlines and stack bars are strokes either way.
  enum class GlyphForm { kRings, kPlaced };
  // A glyph placed in the world: a point (x, y) of its strokes and outline lands on
  // origin + x * u + y * v.
  struct PlacedGlyph {
    TextGlyphPtr glyph;
    OdGePoint3d origin;
    OdGeVector3d u, v;
  };
  struct Run {
    int aci = -1;  // -1: the entity's colour; 0 by block; 256 by layer
    bool hasRgb = false;
    std::uint32_t rgb = 0;
    std::vector<std::vector<OdGePoint3d>> strokes;
    // Each entry: the rings of one glyph, filled even-odd.
    std::vector<std::vector<std::vector<OdGePoint3d>>> fills;
    // Glyphs when the layout was asked for placed glyphs (instead of their strokes and `fills`).
    std::vector<PlacedGlyph> glyphs;
  };
  std::vector<Run> runs;
  GlyphForm form = GlyphForm::kRings;
  bool empty() const;
};

// TEXT, ATTRIB and ATTDEF: alignment (with aligned and fit), height, width factor, oblique angle,
// rotation, backward and upside-down generation, %% codes.
// `shown` replaces the entity's string (an attribute definition outside its block shows its tag).
TextGeometry layoutText(const OdDbText& text, TextFontResolver& fonts, const OdString* shown = nullptr,
                        TextGeometry::GlyphForm form = TextGeometry::GlyphForm::kRings);
// MTEXT: attachment, direction, reference width (word wrapping), line spacing, paragraphs,
// inline fonts, heights, widths, oblique angles, colours, under- and overlines, stacked fractions.
TextGeometry layoutMText(const OdDbMText& text, TextFontResolver& fonts,
                         TextGeometry::GlyphForm form = TextGeometry::GlyphForm::kRings);

// SHAPE: the strokes of its shape, scaled so that the shape file's "above" height is its size.
// Empty when no shape-file style of the drawing has the shape.
TextGeometry layoutShape(const OdDbShape& shape, TextFontResolver& fonts);

// The same for a bare string at a place (linetype text elements and the like): a left-aligned
// baseline start, height, rotation and width factor in the plane of `toWorld`.
TextGeometry layoutString(const OdString& text, const TextFontPtr& font, TextFontResolver& fonts, double height,
                          double widthFactor, double oblique, const OdGeMatrix3d& toWorld);

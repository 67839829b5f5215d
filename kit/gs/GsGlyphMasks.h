#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kit/gs/GsDisplayList.h"
#include "kit/gs/GsPixelFill.h"
#include "kit/gs/GsSmallGlyphFill.h"

// Small glyphs written into the pixels from masks kept per glyph, scale and eighth of a pixel of
// placement: text in one style repeats a few shapes at one scale thousands of times, and each is
// filled once. A mask is made when its shape comes a second time, so text at scattered sizes and
// angles costs no more than filling each glyph. A glyph's origin is taken to the eighth of a pixel below it and its
// axes to about six significant digits, so its pixels depend only on where it lies, never on which band or tile draws
// it or whether its mask was made before. Stems and bars thinner than a pixel keep a pixel of ink
// (small text stays readable).
class GsGlyphMasks {
public:
  // The glyph's outline (font units, even-odd) placed at (ox, oy) with axes (ux, uy) and (vx, vy)
  // (device pixels per font unit). False, with nothing drawn, when it is too large for a mask.
  // Masks name their glyphs by address: keep the lists drawn alive while this object lives.
  bool fill(const GsPixelTarget& t, const GsGlyph& glyph, double ox, double oy, double ux, double uy, double vx,
            double vy, std::uint32_t argb);

private:
  struct Key {
    const TextGlyph* glyph;
    std::int32_t phase;  // eighths of a pixel, x * 8 + y
    double ux, uy, vx, vy;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Run {
    std::int32_t y, x0, x1;  // pixels [x0, x1) of row y, from the whole pixel under the origin
  };
  struct Mask {
    std::uint32_t first = 0, count = 0;  // runs
    bool made = false;                   // false: seen once, filled where it stood
  };
  void make(Mask& mask);

  std::unordered_map<Key, Mask, KeyHash> m_masks;
  // Hashes of keys seen once, direct-mapped: a first sighting costs no allocation.
  std::vector<std::size_t> m_seen;
  std::vector<Run> m_runs;
  GsPixelFill m_fill;
  GsSmallGlyphFill m_small;  // first sightings a few pixels across
  std::vector<double> m_xy;
  std::vector<std::uint32_t> m_rings;
  std::vector<std::uint32_t> m_scratch;
  std::vector<std::pair<int, int>> m_dropouts;
  std::vector<std::pair<long, double>> m_crossings;
};

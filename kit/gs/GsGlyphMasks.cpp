#include "kit/gs/GsGlyphMasks.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "kit/gs/GsGlyphDropouts.h"

namespace {

// Masks up to this many pixels across; larger glyphs are filled exactly where they lie.
constexpr double kMaxMaskSide = 64;
// Bounds on what one cache keeps; past them it starts again.
constexpr std::size_t kMaxMaskCount = 16384;
constexpr std::size_t kMaxMaskRuns = std::size_t(1) << 20;

// v to 20 bits of mantissa: axes computed from slightly different coordinates of one text style
// come out equal.
double toTwentyBits(double v) {
  // Round half up on the bit pattern: a carry into the exponent is the next power of two.
  const std::uint64_t b = std::bit_cast<std::uint64_t>(v);
  return std::bit_cast<double>((b + (std::uint64_t(1) << 31)) & ~((std::uint64_t(1) << 32) - 1));
}

std::size_t mixHash(std::size_t h, std::uint64_t v) { return (h ^ std::size_t(v)) * 0x100000001b3ull + (h >> 29); }

}  // namespace

std::size_t GsGlyphMasks::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::size_t(reinterpret_cast<std::uintptr_t>(k.glyph));
  h = mixHash(h, std::uint64_t(k.phase));
  for (double d : {k.ux, k.uy, k.vx, k.vy}) h = mixHash(h, std::bit_cast<std::uint64_t>(d));
  return h;
}

bool GsGlyphMasks::fill(const GsPixelTarget& t, const GsGlyph& g, double ox, double oy, double ux, double uy, double vx,
                        double vy, std::uint32_t argb) {
  if (!g.glyph || !(std::fabs(ox) < 1e9 && std::fabs(oy) < 1e9)) return false;
  ux = toTwentyBits(ux);
  uy = toTwentyBits(uy);
  vx = toTwentyBits(vx);
  vy = toTwentyBits(vy);
  const double w = std::fabs(ux) * (g.x1 - g.x0) + std::fabs(vx) * (g.y1 - g.y0);
  const double h = std::fabs(uy) * (g.x1 - g.x0) + std::fabs(vy) * (g.y1 - g.y0);
  if (!(w <= kMaxMaskSide && h <= kMaxMaskSide)) return false;
  // The whole pixel under the origin taken to an eighth, and the eighths past it.
  const double ex = std::floor(ox * 8), ey = std::floor(oy * 8);
  const double bx = std::floor(ex / 8), by = std::floor(ey / 8);
  const int phx = int(ex - bx * 8), phy = int(ey - by * 8);
  const Key key{g.glyph.get(), phx * 8 + phy, ux, uy, vx, vy};
  const std::size_t hash = KeyHash()(key) | 1;
  if (m_seen.empty()) m_seen.assign(4096, 0);
  std::size_t& seen = m_seen[hash & 4095];
  auto it = m_masks.end();
  if (seen == hash) it = m_masks.find(key);
  if (it == m_masks.end() || !it->second.made) {
    if (m_masks.size() >= kMaxMaskCount || m_runs.size() >= kMaxMaskRuns) {
      m_masks.clear();
      m_runs.clear();
      it = m_masks.end();
    }
    if (seen != hash) {
      // First sighting: filled straight into the target moved to the origin's pixel, which gives
      // the mask's pixels exactly.
      seen = hash;
      GsPixelTarget r = t;
      r.ox = int(t.ox - bx);
      r.oy = int(t.oy - by);
      r.x0 = int(std::clamp<double>(t.x0 - bx, -kMaxMaskSide * 4, kMaxMaskSide * 4));
      r.x1 = int(std::clamp<double>(t.x1 - bx, -kMaxMaskSide * 4, kMaxMaskSide * 4));
      r.y0 = int(std::clamp<double>(t.y0 - by, -kMaxMaskSide * 4, kMaxMaskSide * 4));
      r.y1 = int(std::clamp<double>(t.y1 - by, -kMaxMaskSide * 4, kMaxMaskSide * 4));
      if (m_small.fill(r, g.outline, phx / 8.0, phy / 8.0, ux, uy, vx, vy, argb)) return true;
      m_fill.fillOutline(r, g.outline, phx / 8.0, phy / 8.0, ux, uy, vx, vy, argb);
      gsGlyphDropouts(g.outline, phx / 8.0, phy / 8.0, ux, uy, vx, vy, m_dropouts, m_crossings);
      for (const auto& [x, y] : m_dropouts)
        if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) r.bits[(y - r.oy) * r.stride + (x - r.ox)] = argb;
      return true;
    }
    if (!gsPlaceGlyphOutline(g.glyph->contours, phx / 8.0, phy / 8.0, ux, uy, vx, vy, m_xy, m_rings)) return true;
    if (it == m_masks.end()) it = m_masks.emplace(key, Mask()).first;
    make(it->second);
  }
  const long x = long(bx), y = long(by);
  const Run* run = m_runs.data() + it->second.first;
  for (std::uint32_t k = 0; k < it->second.count; ++k, ++run) {
    const long row = y + run->y;
    if (row < t.y0 || row >= t.y1) continue;
    const long x0 = std::max<long>(x + run->x0, t.x0), x1 = std::min<long>(x + run->x1, t.x1);
    std::uint32_t* p = t.bits + (row - t.oy) * t.stride - t.ox;
    for (long c = x0; c < x1; ++c) p[c] = argb;
  }
  return true;
}

void GsGlyphMasks::make(Mask& mask) {
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
  for (std::size_t i = 0; i + 1 < m_xy.size(); i += 2) {
    x0 = std::min(x0, m_xy[i]);
    x1 = std::max(x1, m_xy[i]);
    y0 = std::min(y0, m_xy[i + 1]);
    y1 = std::max(y1, m_xy[i + 1]);
  }
  mask.made = true;
  mask.first = std::uint32_t(m_runs.size());
  mask.count = 0;
  if (!(x0 >= -4 * kMaxMaskSide && x1 <= 4 * kMaxMaskSide && y0 >= -4 * kMaxMaskSide && y1 <= 4 * kMaxMaskSide)) return;
  // A scratch image one pixel wider than the outline on every side.
  GsPixelTarget s;
  s.x0 = s.ox = int(std::floor(x0)) - 1;
  s.y0 = s.oy = int(std::floor(y0)) - 1;
  s.x1 = int(std::ceil(x1)) + 2;
  s.y1 = int(std::ceil(y1)) + 2;
  s.stride = s.x1 - s.x0;
  m_scratch.assign(std::size_t(s.stride) * std::size_t(s.y1 - s.y0), 0);
  s.bits = m_scratch.data();
  m_fill.fill(s, m_xy, m_rings, true, 1);
  // Thin stems and bars that fell between pixel centres keep a pixel, as on first sighting.
  gsGlyphDropouts(m_xy, m_rings, m_dropouts, m_crossings);
  for (const auto& [x, y] : m_dropouts)
    if (x >= s.x0 && x < s.x1 && y >= s.y0 && y < s.y1) m_scratch[std::size_t((y - s.y0) * s.stride + (x - s.x0))] = 1;
  for (int y = s.y0; y < s.y1; ++y) {
    const std::uint32_t* row = m_scratch.data() + std::ptrdiff_t(y - s.y0) * s.stride;
    for (int x = 0; x < s.stride;) {
      if (!row[x]) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < s.stride && row[x]) ++x;
      m_runs.push_back({y, s.x0 + start, s.x0 + x});
    }
  }
  mask.count = std::uint32_t(m_runs.size() - mask.first);
}

#include "kit/gs/GsSpatialIndex.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "kit/gs/GsDisplayList.h"

namespace {

// Lists this short are walked whole: an index would not pay for itself.
constexpr std::size_t kMinIndexed = 256;
constexpr int kMaxGridSide = 1024;
// A primitive reaching more cells than this along either axis is looked at by every query rather
// than copied into each cell.
constexpr int kMaxSpan = 4;

bool hasBox(const GsPrimitive& p) { return p.kind != GsPrimitive::kRay && p.kind != GsPrimitive::kXLine; }

// The cell holding coordinate v, clamped to the grid; computed in doubles so that any coordinate
// (1e300 included) lands on an edge cell instead of overflowing the integer.
int cellOf(double v, double origin, double size, int n) {
  const double c = std::floor((v - origin) / size);
  if (!(c >= 0)) return 0;
  return c >= n - 1 ? n - 1 : int(c);
}

}  // namespace

GsSpatialIndex::GsSpatialIndex(const std::vector<GsPrimitive>& prims, const std::vector<GsPrimitiveBox>& boxes) {
  m_count = prims.size();
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
  for (std::size_t i = 0; i < prims.size(); ++i) {
    m_maxLineweight = std::max<int>(m_maxLineweight, prims[i].lineweight);
    if (!hasBox(prims[i]) || i >= boxes.size()) continue;
    const GsPrimitiveBox& b = boxes[i];
    x0 = std::min(x0, b.cx - b.hx);
    x1 = std::max(x1, b.cx + b.hx);
    y0 = std::min(y0, b.cy - b.hy);
    y1 = std::max(y1, b.cy + b.hy);
  }
  if (prims.size() < kMinIndexed || !(x0 <= x1 && y0 <= y1) || !std::isfinite(x1 - x0) || !std::isfinite(y1 - y0))
    return;
  // About four primitives per cell, cells about square.
  const double w = std::max(x1 - x0, 1e-300), h = std::max(y1 - y0, 1e-300);
  const double cells = double(prims.size()) / 4;
  const double side = std::sqrt(w * h / cells);
  m_nx = int(std::clamp(std::ceil(w / side), 1.0, double(kMaxGridSide)));
  m_ny = int(std::clamp(std::ceil(h / side), 1.0, double(kMaxGridSide)));
  m_x0 = x0;
  m_y0 = y0;
  m_cellW = w / m_nx;
  m_cellH = h / m_ny;
  if (!(m_cellW > 0) || !(m_cellH > 0)) {
    m_nx = m_ny = 0;
    return;
  }

  // Two passes: count per cell, then fill in drawing order.
  const std::size_t nCells = std::size_t(m_nx) * std::size_t(m_ny);
  std::vector<std::uint32_t> counts(nCells + 1, 0);
  auto span = [&](std::size_t i, int& ix0, int& iy0, int& ix1, int& iy1) {
    const GsPrimitiveBox& b = boxes[i];
    ix0 = cellOf(b.cx - b.hx, m_x0, m_cellW, m_nx);
    ix1 = cellOf(b.cx + b.hx, m_x0, m_cellW, m_nx);
    iy0 = cellOf(b.cy - b.hy, m_y0, m_cellH, m_ny);
    iy1 = cellOf(b.cy + b.hy, m_y0, m_cellH, m_ny);
    return hasBox(prims[i]) && i < boxes.size() && ix1 - ix0 < kMaxSpan && iy1 - iy0 < kMaxSpan;
  };
  for (std::size_t i = 0; i < prims.size(); ++i) {
    int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
    if (i >= boxes.size() || !span(i, ix0, iy0, ix1, iy1)) {
      m_wide.push_back(std::uint32_t(i));
      continue;
    }
    for (int y = iy0; y <= iy1; ++y)
      for (int x = ix0; x <= ix1; ++x) ++counts[std::size_t(y) * std::size_t(m_nx) + std::size_t(x) + 1];
  }
  for (std::size_t c = 0; c < nCells; ++c) counts[c + 1] += counts[c];
  m_cellStart = counts;
  m_entries.resize(m_cellStart.back());
  for (std::size_t i = 0; i < prims.size() && i < boxes.size(); ++i) {
    int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
    if (!span(i, ix0, iy0, ix1, iy1)) continue;
    for (int y = iy0; y <= iy1; ++y)
      for (int x = ix0; x <= ix1; ++x)
        m_entries[counts[std::size_t(y) * std::size_t(m_nx) + std::size_t(x)]++] = std::uint32_t(i);
  }
}

bool GsSpatialIndex::query(double x0, double y0, double x1, double y1, std::vector<std::uint32_t>& out) const {
  if (m_nx == 0 || !(x0 <= x1 && y0 <= y1)) return false;
  const double gx1 = m_x0 + m_cellW * m_nx, gy1 = m_y0 + m_cellH * m_ny;
  const bool misses = x1 < m_x0 || x0 > gx1 || y1 < m_y0 || y0 > gy1;
  int ix0 = 0, iy0 = 0, ix1 = -1, iy1 = -1;
  std::size_t found = 0;
  if (!misses) {
    ix0 = cellOf(x0, m_x0, m_cellW, m_nx);
    ix1 = cellOf(x1, m_x0, m_cellW, m_nx);
    iy0 = cellOf(y0, m_y0, m_cellH, m_ny);
    iy1 = cellOf(y1, m_y0, m_cellH, m_ny);
    // A row of cells is one run of entries.
    for (int y = iy0; y <= iy1; ++y) {
      const std::size_t row = std::size_t(y) * std::size_t(m_nx);
      found += m_cellStart[row + std::size_t(ix1) + 1] - m_cellStart[row + std::size_t(ix0)];
    }
  }
  // Most of the list in view: the whole list read in order is cheaper than a merge.
  if (found + m_wide.size() > m_count / 2) return false;
  out.clear();
  auto forEach = [&](auto&& f) {
    for (std::uint32_t i : m_wide) f(i);
    for (int y = iy0; y <= iy1; ++y) {
      const std::size_t row = std::size_t(y) * std::size_t(m_nx);
      const std::uint32_t* a = m_entries.data() + m_cellStart[row + std::size_t(ix0)];
      const std::uint32_t* b = m_entries.data() + m_cellStart[row + std::size_t(ix1) + 1];
      for (; a != b; ++a) f(*a);
    }
  };
  if ((found + m_wide.size()) * 32 < m_count) {
    // Few: gather, then put back into drawing order; a primitive in several cells comes once.
    out.reserve(found + m_wide.size());
    forEach([&](std::uint32_t i) { out.push_back(i); });
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return true;
  }
  // Many: one bit per primitive of the list, read back in order.
  std::vector<std::uint64_t> bits((m_count + 63) / 64, 0);
  forEach([&](std::uint32_t i) { bits[i >> 6] |= std::uint64_t(1) << (i & 63); });
  out.reserve(found + m_wide.size());
  for (std::size_t w = 0; w < bits.size(); ++w)
    for (std::uint64_t v = bits[w]; v; v &= v - 1)
      out.push_back(std::uint32_t(w * 64 + std::size_t(std::countr_zero(v))));
  return true;
}

std::size_t GsSpatialIndex::memoryBytes() const {
  return (m_cellStart.capacity() + m_entries.capacity() + m_wide.capacity()) * sizeof(std::uint32_t);
}

const GsSpatialIndex& GsLazySpatialIndex::get(const std::vector<GsPrimitive>& prims,
                                              const std::vector<GsPrimitiveBox>& boxes) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_index) m_index = std::make_unique<const GsSpatialIndex>(prims, boxes);
  return *m_index;
}

std::size_t GsLazySpatialIndex::memoryBytes() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_index ? m_index->memoryBytes() : 0;
}

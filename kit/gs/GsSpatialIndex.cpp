#include "kit/gs/GsSpatialIndex.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "kit/base/OdParallel.h"
#include "kit/gs/GsDisplayList.h"

namespace {

// Lists this short are walked whole: an index would not pay for itself.
constexpr std::size_t kMinIndexed = 256;
// Lists this long are indexed on several threads, in runs of at least kMinRun primitives.
constexpr std::size_t kParallelFrom = 16384;
constexpr std::size_t kMinRun = 4096;
constexpr int kMaxGridSide = 1024;
// A primitive reaching more cells than this along either axis goes to a coarser level.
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

GsSpatialIndex::GsSpatialIndex(const std::vector<GsPrimitive>& prims, const std::vector<GsPrimitiveBox>& boxes,
                               unsigned threads) {
  m_count = prims.size();
  // Runs of the list, each read by one thread; every step below joins them in list order, so the
  // index is the one a single run makes.
  if (threads == 0) threads = odHardwareThreads();
  const std::size_t runs =
      prims.size() < kParallelFrom ? 1 : std::min<std::size_t>(std::size_t(threads) * 2, prims.size() / kMinRun);
  auto runBegin = [&](std::size_t r) { return prims.size() * r / runs; };
  auto hasBoxAt = [&](std::size_t i) { return hasBox(prims[i]) && i < boxes.size(); };

  struct Bounds {
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    int lineweight = 0;
  };
  std::vector<Bounds> runBounds(runs);
  odParallelFor(runs, threads, [&](std::size_t r) {
    Bounds& o = runBounds[r];
    for (std::size_t i = runBegin(r), end = runBegin(r + 1); i < end; ++i) {
      o.lineweight = std::max<int>(o.lineweight, prims[i].lineweight);
      if (!hasBoxAt(i)) continue;
      const GsPrimitiveBox& b = boxes[i];
      o.x0 = std::min(o.x0, b.cx - b.hx);
      o.x1 = std::max(o.x1, b.cx + b.hx);
      o.y0 = std::min(o.y0, b.cy - b.hy);
      o.y1 = std::max(o.y1, b.cy + b.hy);
    }
  });
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
  for (const Bounds& o : runBounds) {
    m_maxLineweight = std::max(m_maxLineweight, o.lineweight);
    x0 = std::min(x0, o.x0);
    x1 = std::max(x1, o.x1);
    y0 = std::min(y0, o.y0);
    y1 = std::max(y1, o.y1);
  }
  if (prims.size() < kMinIndexed || !(x0 <= x1 && y0 <= y1) || !std::isfinite(x1 - x0) || !std::isfinite(y1 - y0))
    return;
  // The finest level: about four primitives per cell, cells about square.
  const double w = std::max(x1 - x0, 1e-300), h = std::max(y1 - y0, 1e-300);
  const double side = std::sqrt(w * h / (double(prims.size()) / 4));
  int nx = int(std::clamp(std::ceil(w / side), 1.0, double(kMaxGridSide)));
  int ny = int(std::clamp(std::ceil(h / side), 1.0, double(kMaxGridSide)));
  m_x0 = x0;
  m_y0 = y0;
  for (;;) {
    Level l;
    l.nx = nx;
    l.ny = ny;
    l.cellW = w / nx;
    l.cellH = h / ny;
    if (!(l.cellW > 0) || !(l.cellH > 0)) {
      m_levels.clear();
      return;
    }
    m_levels.push_back(std::move(l));
    if (nx == 1 && ny == 1) break;
    nx = (nx + 3) / 4;
    ny = (ny + 3) / 4;
  }

  // Which level each primitive goes to (the coarsest takes whatever is left), then per level two
  // passes: count per cell, then fill in drawing order.
  const int top = int(m_levels.size()) - 1;
  std::vector<std::uint8_t> levelOf(prims.size(), 0xFF);
  auto span = [&](const Level& l, const GsPrimitiveBox& b, int& ix0, int& iy0, int& ix1, int& iy1) {
    ix0 = cellOf(b.cx - b.hx, m_x0, l.cellW, l.nx);
    ix1 = cellOf(b.cx + b.hx, m_x0, l.cellW, l.nx);
    iy0 = cellOf(b.cy - b.hy, m_y0, l.cellH, l.ny);
    iy1 = cellOf(b.cy + b.hy, m_y0, l.cellH, l.ny);
    return ix1 - ix0 < kMaxSpan && iy1 - iy0 < kMaxSpan;
  };
  std::vector<std::vector<std::uint32_t>> runWide(runs);
  odParallelFor(runs, threads, [&](std::size_t r) {
    for (std::size_t i = runBegin(r), end = runBegin(r + 1); i < end; ++i) {
      if (!hasBoxAt(i)) {
        runWide[r].push_back(std::uint32_t(i));
        continue;
      }
      int ix0, iy0, ix1, iy1, k = 0;
      while (k < top && !span(m_levels[std::size_t(k)], boxes[i], ix0, iy0, ix1, iy1)) ++k;
      levelOf[i] = std::uint8_t(k);
    }
  });
  for (const auto& wide : runWide) m_wide.insert(m_wide.end(), wide.begin(), wide.end());
  for (int k = 0; k <= top; ++k) {
    Level& l = m_levels[std::size_t(k)];
    const std::size_t nCells = std::size_t(l.nx) * std::size_t(l.ny);
    // Entries per cell of each run; then where each run's entries of a cell start.
    std::vector<std::vector<std::uint32_t>> at(runs, std::vector<std::uint32_t>(nCells, 0));
    auto forEachCell = [&](std::size_t r, auto&& f) {
      for (std::size_t i = runBegin(r), end = runBegin(r + 1); i < end; ++i) {
        if (levelOf[i] != k) continue;
        int ix0, iy0, ix1, iy1;
        span(l, boxes[i], ix0, iy0, ix1, iy1);
        for (int y = iy0; y <= iy1; ++y)
          for (int x = ix0; x <= ix1; ++x) f(std::size_t(y) * std::size_t(l.nx) + std::size_t(x), i);
      }
    };
    odParallelFor(runs, threads, [&](std::size_t r) { forEachCell(r, [&](std::size_t c, std::size_t) { ++at[r][c]; }); });
    l.cellStart.assign(nCells + 1, 0);
    std::uint32_t next = 0;
    for (std::size_t c = 0; c < nCells; ++c) {
      l.cellStart[c] = next;
      for (std::size_t r = 0; r < runs; ++r) {
        const std::uint32_t n = at[r][c];
        at[r][c] = next;
        next += n;
      }
    }
    l.cellStart[nCells] = next;
    l.entries.resize(next);
    odParallelFor(runs, threads, [&](std::size_t r) {
      forEachCell(r, [&](std::size_t c, std::size_t i) { l.entries[at[r][c]++] = std::uint32_t(i); });
    });
  }
}

bool GsSpatialIndex::query(double x0, double y0, double x1, double y1, std::vector<std::uint32_t>& out) const {
  if (m_levels.empty() || !(x0 <= x1 && y0 <= y1)) return false;
  struct Range {
    const Level* level;
    int ix0, iy0, ix1, iy1;
  };
  Range ranges[32];
  std::size_t nRanges = 0, found = m_wide.size();
  for (const Level& l : m_levels) {
    const double gx1 = m_x0 + l.cellW * l.nx, gy1 = m_y0 + l.cellH * l.ny;
    if (l.entries.empty() || x1 < m_x0 || x0 > gx1 || y1 < m_y0 || y0 > gy1 || nRanges == 32) continue;
    Range r{&l, cellOf(x0, m_x0, l.cellW, l.nx), cellOf(y0, m_y0, l.cellH, l.ny), cellOf(x1, m_x0, l.cellW, l.nx),
            cellOf(y1, m_y0, l.cellH, l.ny)};
    // A row of cells is one run of entries.
    for (int y = r.iy0; y <= r.iy1; ++y) {
      const std::size_t row = std::size_t(y) * std::size_t(l.nx);
      found += l.cellStart[row + std::size_t(r.ix1) + 1] - l.cellStart[row + std::size_t(r.ix0)];
    }
    ranges[nRanges++] = r;
  }
  // Most of the list in view: the whole list read in order is cheaper than a merge.
  if (found > m_count / 2) return false;
  out.clear();
  auto forEach = [&](auto&& f) {
    for (std::uint32_t i : m_wide) f(i);
    for (std::size_t k = 0; k < nRanges; ++k) {
      const Range& r = ranges[k];
      for (int y = r.iy0; y <= r.iy1; ++y) {
        const std::size_t row = std::size_t(y) * std::size_t(r.level->nx);
        const std::uint32_t* a = r.level->entries.data() + r.level->cellStart[row + std::size_t(r.ix0)];
        const std::uint32_t* b = r.level->entries.data() + r.level->cellStart[row + std::size_t(r.ix1) + 1];
        for (; a != b; ++a) f(*a);
      }
    }
  };
  if (found * 32 < m_count) {
    // Few: gather, then put back into drawing order; a primitive in several cells comes once.
    out.reserve(found);
    forEach([&](std::uint32_t i) { out.push_back(i); });
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return true;
  }
  // Many: one bit per primitive of the list, read back in order.
  std::vector<std::uint64_t> bits((m_count + 63) / 64, 0);
  forEach([&](std::uint32_t i) { bits[i >> 6] |= std::uint64_t(1) << (i & 63); });
  out.reserve(found);
  for (std::size_t w = 0; w < bits.size(); ++w)
    for (std::uint64_t v = bits[w]; v; v &= v - 1)
      out.push_back(std::uint32_t(w * 64 + std::size_t(std::countr_zero(v))));
  return true;
}

std::size_t GsSpatialIndex::memoryBytes() const {
  std::size_t n = m_wide.capacity();
  for (const Level& l : m_levels) n += l.cellStart.capacity() + l.entries.capacity();
  return n * sizeof(std::uint32_t) + m_levels.capacity() * sizeof(Level);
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

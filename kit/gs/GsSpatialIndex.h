#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct GsPrimitive;
struct GsPrimitiveBox;

// A grid over a display list's primitives in the plane of world x and y. Each cell lists, in
// drawing order, the primitives whose boxes reach it, so a view that shows part of a drawing (a
// zoomed-in window, one band of a frame) reads only the primitives there instead of walking the
// whole list. Rays and construction lines are kept apart and every query returns them.
class GsSpatialIndex {
public:
  // Made on up to `threads` threads (0: every core) when the list is long.
  GsSpatialIndex(const std::vector<GsPrimitive>& prims, const std::vector<GsPrimitiveBox>& boxes,
                 unsigned threads = 0);

  // The primitives whose boxes may reach [x0, x1] x [y0, y1] (world x and y), in drawing order and
  // each once, into `out`. False, with `out` untouched, when the rectangle covers so much of the
  // grid that walking the whole list in order costs less.
  bool query(double x0, double y0, double x1, double y1, std::vector<std::uint32_t>& out) const;
  // The widest lineweight of the list's primitives (hundredths of a millimetre).
  int maxLineweight() const { return m_maxLineweight; }
  std::size_t memoryBytes() const;

private:
  // One grid; each coarser level has cells four times as wide and high as the one before.
  struct Level {
    double cellW = 1, cellH = 1;
    int nx = 0, ny = 0;
    std::vector<std::uint32_t> cellStart;  // nx * ny + 1 offsets into entries
    std::vector<std::uint32_t> entries;
  };
  std::size_t m_count = 0;  // primitives of the list
  double m_x0 = 0, m_y0 = 0;
  // A primitive is in the finest level where it reaches a few cells each way, so that large
  // primitives among small ones are neither copied into many cells nor in every answer.
  std::vector<Level> m_levels;
  std::vector<std::uint32_t> m_wide;  // rays and construction lines: in every answer
  int m_maxLineweight = 0;
};

// The index of a list, made on first use by whichever thread draws it first. Copies start empty.
class GsLazySpatialIndex {
public:
  GsLazySpatialIndex() = default;
  GsLazySpatialIndex(const GsLazySpatialIndex&) {}
  GsLazySpatialIndex& operator=(const GsLazySpatialIndex&) {
    reset();
    return *this;
  }
  const GsSpatialIndex& get(const std::vector<GsPrimitive>& prims, const std::vector<GsPrimitiveBox>& boxes) const;
  // The list changed (only while it is being made, before any thread draws it).
  void reset() { m_index.reset(); }
  std::size_t memoryBytes() const;

private:
  mutable std::mutex m_mutex;
  mutable std::unique_ptr<const GsSpatialIndex> m_index;
};

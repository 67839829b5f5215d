#include "kit/gs/GsSmallGlyphFill.h"

#include <algorithm>
#include <cmath>


namespace {

// Outlines reaching past this are left to the long way: here a line's number is exact and the
// clamped and the plain ways of finding it agree.
constexpr double kMaxSmallReach = 1e6;

// The first centre line at or after v (ceil(v - 0.5) without a library call), as filling and the
// search for thin parts find it.
inline long smallGlyphLine(double v) {
  const double c = v - 0.5;
  const long i = long(c);
  return i + (double(i) < c ? 1 : 0);
}

// A line holds a handful of crossings.
void sortSmallGlyphCrossings(double* at, int n) {
  for (int i = 1; i < n; ++i)
    for (int j = i; j > 0 && at[j] < at[j - 1]; --j) std::swap(at[j], at[j - 1]);
}

}  // namespace

bool GsSmallGlyphFill::fill(const GsPixelTarget& t, const GsFillOutline& outline, double ox, double oy, double ux,
                            double uy, double vx, double vy, std::uint32_t argb) {
  const double reach =
      std::fabs(ox) + std::fabs(oy) + (std::fabs(ux) + std::fabs(uy) + std::fabs(vx) + std::fabs(vy)) * outline.bound;
  if (!(reach < kMaxSmallReach)) return false;
  if (t.isEmpty() || outline.isEmpty()) return true;
  // The lines a crossing can lie on, from the box of the placed points with one line to spare on
  // each side for rounding; a crossing found outside them gives up before anything is drawn.
  const GsFillOutline::Box& b = outline.whole;
  const double x0 = ox + std::min(ux * b.x0, ux * b.x1) + std::min(vx * b.y0, vx * b.y1);
  const double x1 = ox + std::max(ux * b.x0, ux * b.x1) + std::max(vx * b.y0, vx * b.y1);
  const double y0 = oy + std::min(uy * b.x0, uy * b.x1) + std::min(vy * b.y0, vy * b.y1);
  const double y1 = oy + std::max(uy * b.x0, uy * b.x1) + std::max(vy * b.y0, vy * b.y1);
  const long row0 = smallGlyphLine(y0) - 1, column0 = smallGlyphLine(x0) - 1;
  const long rows = smallGlyphLine(y1) + 1 - row0, columns = smallGlyphLine(x1) + 1 - column0;
  if (rows > kMaxLines || columns > kMaxLines) return false;
  for (long i = 0; i < rows; ++i) m_rows[i].fills = m_rows[i].thins = 0;
  for (long i = 0; i < columns; ++i) m_columns[i].thins = 0;

  // Every point placed and given its row and column once, in plain loops: at a few pixels most
  // runs of points cross a centre line, so passing runs over saves little. The arithmetic is that
  // of filling and the thin-part search (the same placed numbers, the same lines), so the edges
  // that cross a line and every crossing are the very ones they compute.
  const std::size_t total = outline.points.size();
  m_x.resize(total);
  m_y.resize(total);
  m_row.resize(total);
  m_column.resize(total);
  const OdGePoint2d* pts = outline.points.data();
  for (std::size_t i = 0; i < total; ++i) {
    m_x[i] = ox + ux * pts[i].x + vx * pts[i].y;
    m_y[i] = oy + uy * pts[i].x + vy * pts[i].y;
  }
  for (std::size_t i = 0; i < total; ++i) {
    m_row[i] = smallGlyphLine(m_y[i]);
    m_column[i] = smallGlyphLine(m_x[i]);
  }
  // Edge a -> b crossing rows [lo, hi): where filling crosses each row of the clip, and where the
  // thin-part search does (it passes over a centre its rounding put outside the edge).
  auto rowCrossings = [&](std::size_t a, std::size_t b) {
    const long lo = std::min(m_row[a], m_row[b]), hi = std::max(m_row[a], m_row[b]);
    if (lo < row0 || hi - row0 > rows) return false;
    const double xA = m_x[a], xQ = m_x[b], yA = m_y[a], yQ = m_y[b];
    const double slope = (xQ - xA) / (yQ - yA);
    const double yMin = std::min(yA, yQ), yMax = std::max(yA, yQ);
    for (long r = lo; r < hi; ++r) {
      Line& line = m_rows[r - row0];
      if (line.fills == kMaxCrossings || line.thins == kMaxCrossings) return false;
      if (r >= t.y0 && r < t.y1) line.fillAt[line.fills++] = xA + (double(r) + 0.5 - yA) * slope;
      const double c = double(r) + 0.5;
      if (c < yMin || c >= yMax) continue;
      line.thinAt[line.thins++] = xA + (c - yA) * (xQ - xA) / (yQ - yA);
    }
    return true;
  };
  auto columnCrossings = [&](std::size_t a, std::size_t b) {
    const long lo = std::min(m_column[a], m_column[b]), hi = std::max(m_column[a], m_column[b]);
    if (lo < column0 || hi - column0 > columns) return false;
    const double xA = m_x[a], xQ = m_x[b], yA = m_y[a], yQ = m_y[b];
    const double xMin = std::min(xA, xQ), xMax = std::max(xA, xQ);
    for (long c = lo; c < hi; ++c) {
      Line& line = m_columns[c - column0];
      if (line.thins == kMaxCrossings) return false;
      const double at = double(c) + 0.5;
      if (at < xMin || at >= xMax) continue;
      line.thinAt[line.thins++] = yA + (at - xA) * (yQ - yA) / (xQ - xA);
    }
    return true;
  };
  const std::size_t contours = outline.starts.size() - 1;
  for (std::size_t c = 0; c < contours; ++c) {
    const std::size_t first = outline.starts[c], end = outline.starts[c + 1];
    for (std::size_t a = first; a < end; ++a) {
      const std::size_t b = a + 1 == end ? first : a + 1;
      if (m_row[a] != m_row[b] && !rowCrossings(a, b)) return false;
      if (m_column[a] != m_column[b] && !columnCrossings(a, b)) return false;
    }
  }

  auto set = [&](long x, long y) {
    if (x >= t.x0 && x < t.x1 && y >= t.y0 && y < t.y1) t.bits[(y - t.oy) * t.stride + (x - t.ox)] = argb;
  };
  // A span between two crossings of a centre line that holds no pixel centre gives the pixel under
  // its middle.
  auto thinSpans = [&](Line& line, long at, bool columns) {
    sortSmallGlyphCrossings(line.thinAt, line.thins);
    for (int k = 0; k + 1 < line.thins; k += 2) {
      const double from = line.thinAt[k], to = line.thinAt[k + 1];
      if (std::ceil(from - 0.5) + 0.5 < to) continue;
      const long mid = long(std::floor((from + to) / 2));
      if (columns)
        set(at, mid);
      else
        set(mid, at);
    }
  };
  for (long i = 0; i < rows; ++i) {
    Line& line = m_rows[i];
    const long r = row0 + i;
    if (line.fills >= 2) {
      // Even-odd: the pixels whose centres lie in [first, second), [third, fourth), ...
      sortSmallGlyphCrossings(line.fillAt, line.fills);
      std::uint32_t* row = t.bits + (r - t.oy) * t.stride;
      for (int k = 0; k + 1 < line.fills; k += 2) {
        const long from = std::max<long>(smallGlyphLine(line.fillAt[k]), t.x0);
        const long to = std::min<long>(smallGlyphLine(line.fillAt[k + 1]), t.x1);
        for (long x = from; x < to; ++x) row[x - t.ox] = argb;
      }
    }
    thinSpans(line, r, false);
  }
  for (long i = 0; i < columns; ++i) thinSpans(m_columns[i], column0 + i, true);
  return true;
}

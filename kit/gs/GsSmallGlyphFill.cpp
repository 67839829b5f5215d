#include "kit/gs/GsSmallGlyphFill.h"

#include <algorithm>
#include <cmath>

#include "kit/gs/GsOutlineCrossings.h"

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

  // Points are placed and edges found as filling and the thin-part search do it (the same walk,
  // the same arithmetic), so every crossing is the very number they compute.
  const double slack = reach * 1e-12;
  auto placeX = [&](const OdGePoint2d& p) { return ox + ux * p.x + vx * p.y; };
  auto placeY = [&](const OdGePoint2d& p) { return oy + uy * p.x + vy * p.y; };
  bool full = false;
  auto roomLeft = [&] { return !full; };
  gsWalkOutlineCrossings(
      outline, oy, uy, vy, slack, smallGlyphLine,
      [&](const OdGePoint2d& p, const OdGePoint2d& q, double yA, double yQ, long rowA, long rowQ) {
        const long lo = std::min(rowA, rowQ), hi = std::max(rowA, rowQ);
        if (full || lo < row0 || hi - row0 > rows) {
          full = true;
          return;
        }
        const double xA = placeX(p), xQ = placeX(q);
        const double slope = (xQ - xA) / (yQ - yA);
        const double yMin = std::min(yA, yQ), yMax = std::max(yA, yQ);
        for (long r = lo; r < hi; ++r) {
          Line& line = m_rows[r - row0];
          if (line.fills == kMaxCrossings || line.thins == kMaxCrossings) {
            full = true;
            return;
          }
          // Filling crosses every row of the clip between the ends' rows.
          if (r >= t.y0 && r < t.y1) line.fillAt[line.fills++] = xA + (double(r) + 0.5 - yA) * slope;
          // The thin-part search passes over a centre its rounding put outside the edge.
          const double c = double(r) + 0.5;
          if (c < yMin || c >= yMax) continue;
          line.thinAt[line.thins++] = xA + (c - yA) * (xQ - xA) / (yQ - yA);
        }
      },
      roomLeft);
  if (full) return false;
  gsWalkOutlineCrossings(
      outline, ox, ux, vx, slack, smallGlyphLine,
      [&](const OdGePoint2d& p, const OdGePoint2d& q, double xA, double xQ, long columnA, long columnQ) {
        const long lo = std::min(columnA, columnQ), hi = std::max(columnA, columnQ);
        if (full || lo < column0 || hi - column0 > columns) {
          full = true;
          return;
        }
        const double yA = placeY(p), yQ = placeY(q);
        const double xMin = std::min(xA, xQ), xMax = std::max(xA, xQ);
        for (long c = lo; c < hi; ++c) {
          Line& line = m_columns[c - column0];
          if (line.thins == kMaxCrossings) {
            full = true;
            return;
          }
          const double at = double(c) + 0.5;
          if (at < xMin || at >= xMax) continue;
          line.thinAt[line.thins++] = yA + (at - xA) * (yQ - yA) / (xQ - xA);
        }
      },
      roomLeft);
  if (full) return false;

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

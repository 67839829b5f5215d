/*
 * Lays a linetype's dash pattern along a polyline, splitting it into dash polylines, dot points
 * and placed shape or text symbols. linetypePeriod gives the unscaled pattern length, which
 * applyLinetype scales and uses both to decide when to return the path whole and as a tolerance
 * while walking.
 */
#include "kit/text/LinetypePattern.h"

#include <cmath>

double linetypePeriod(const std::vector<OdDbLinetypeDash>& pattern) {
  double p = 0;
  for (const auto& d : pattern)
    if (std::isfinite(d.length)) p += std::fabs(d.length);
  return p;
}

LinetypeResult applyLinetype(const std::vector<OdGePoint3d>& path, const std::vector<OdDbLinetypeDash>& pattern,
                             double scale, std::size_t maxElements) {
  LinetypeResult out;
  double total = 0;
  for (std::size_t i = 1; i < path.size(); ++i) total += path[i].distanceTo(path[i - 1]);
  const double period = linetypePeriod(pattern) * std::fabs(scale);
  bool anyGap = false;
  for (const auto& d : pattern) anyGap |= d.length < 0 || d.length == 0;
  // With no gap and no dot the pattern draws solid, so the path is returned whole; likewise when
  // it is shorter than one period or the dash estimate is over budget, e.g. length 1000 over
  // period 0.01 with four elements gives 400000, above 200000.
  if (path.size() < 2 || !(period > 0) || !std::isfinite(period) || !std::isfinite(total) || !anyGap ||
      total < period || total / period * double(pattern.size()) > double(maxElements)) {
    out.continuous = true;
    out.dashes.push_back(path);
    return out;
  }
  // Walk the path segment by segment with the pattern's position carried across vertices.
  std::size_t di = 0;
  double left = std::fabs(pattern[0].length) * std::fabs(scale);  // what remains of the current element
  bool atStart = true;
  std::vector<OdGePoint3d> current;
  auto elementIsDash = [&](std::size_t k) { return pattern[k].length > 0; };
  for (std::size_t i = 1; i < path.size(); ++i) {
    const OdGePoint3d a = path[i - 1], b = path[i];
    const double segLen = a.distanceTo(b);
    if (!(segLen > 0)) continue;
    const OdGeVector3d dir = (b - a) * (1.0 / segLen);
    double pos = 0;
    while (pos < segLen) {
      const OdDbLinetypeDash& el = pattern[di];
      if (atStart) {
        // The element begins here: dots, shapes and texts stand at its start.
        if (el.length == 0) out.dots.push_back(a + dir * pos);
        if (el.isShape() || el.isText()) {
          LinetypeSymbol s;
          s.dash = &el;
          OdGeVector3d side(-dir.y, dir.x, 0);
          s.position = a + dir * (pos + el.offset.x * scale) + side * (el.offset.y * scale);
          s.direction = dir;
          out.symbols.push_back(s);
        }
        if (elementIsDash(di) && current.empty()) current.push_back(a + dir * pos);
        atStart = false;
      }
      double step = std::min(left, segLen - pos);
      pos += step;
      left -= step;
      // A dash gets a point at its start and at every vertex it passes, so it bends with the path.
      if (elementIsDash(di) && (left <= 0 || pos >= segLen)) current.push_back(a + dir * pos);
      // The element ends within a tolerance relative to the period, so rounding does not leave a
      // sliver to carry into the next segment.
      if (left <= 1e-12 * period) {
        if (elementIsDash(di) && current.size() >= 2) out.dashes.push_back(std::move(current));
        current.clear();
        di = (di + 1) % pattern.size();
        left = std::fabs(pattern[di].length) * std::fabs(scale);
        atStart = true;
      }
    }
  }
  // The dash cut off by the path's end.
  if (current.size() >= 2) out.dashes.push_back(std::move(current));
  return out;
}

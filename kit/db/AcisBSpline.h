#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// The B-spline arithmetic the models' curves and surfaces share.
namespace acis {

// The span of `knots` (whole, for `count` control points of degree `p`) that holds t:
// knots[k] <= t < knots[k + 1], kept within the spline's own spans.
inline std::size_t knotSpan(const std::vector<double>& knots, int p, std::size_t count, double t) {
  const auto first = knots.begin() + p, last = knots.begin() + std::ptrdiff_t(count);
  std::size_t k = std::size_t(std::upper_bound(first, last, t) - knots.begin());
  return std::clamp<std::size_t>(k == 0 ? 0 : k - 1, std::size_t(p), count - 1);
}

// De Boor's steps on the p + 1 homogeneous points of span k; the point at t ends in d[p].
inline void deBoor(const std::vector<double>& knots, int p, std::size_t k, double t, double (*d)[4]) {
  for (int r = 1; r <= p; ++r)
    for (int j = p; j >= r; --j) {
      const std::size_t i = k - std::size_t(p) + std::size_t(j);
      const double span = knots[i + std::size_t(p) + 1 - std::size_t(r)] - knots[i];
      const double a = span > 0 ? (t - knots[i]) / span : 0;
      for (int q = 0; q < 4; ++q) d[j][q] = (1 - a) * d[j - 1][q] + a * d[j][q];
    }
}

}  // namespace acis

#pragma once

#include <climits>
#include <cmath>

namespace imageview {

// Drops the fraction (toward zero). Zoom steps have no bound, so products can leave int's range:
// they stop at its ends, and NaN (an empty image at an infinite zoom) gives 0.
inline int Truncate(double value) {
  if (std::isnan(value)) return 0;
  if (value >= double(INT_MAX)) return INT_MAX;
  if (value <= double(INT_MIN)) return INT_MIN;
  return int(value);
}

// A drawn extent or position: kept inside a range that QRect arithmetic (left + width) and the
// paint engine's fixed-point coordinates survive, far beyond any screen or page.
inline int DrawCoord(double value) {
  constexpr double kLimit = 1 << 28;
  if (std::isnan(value)) return 0;
  if (value > kLimit) return int(kLimit);
  if (value < -kLimit) return -int(kLimit);
  return int(value);
}

}  // namespace imageview

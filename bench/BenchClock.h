#pragma once

#include <chrono>

using BenchClock = std::chrono::steady_clock;

// Milliseconds from t0 to now.
inline double msSince(BenchClock::time_point t0) {
  return std::chrono::duration<double, std::milli>(BenchClock::now() - t0).count();
}

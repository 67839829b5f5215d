#pragma once

#include <chrono>
#include <ctime>

using BenchClock = std::chrono::steady_clock;

// Milliseconds from t0 to now.
inline double msSince(BenchClock::time_point t0) {
  return std::chrono::duration<double, std::milli>(BenchClock::now() - t0).count();
}

// CPU time of the whole process (all its threads) in milliseconds: on a busy machine it says how
// much work was done where wall time also counts the waits for a core.
inline double benchProcessCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

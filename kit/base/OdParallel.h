#pragma once

#include <cstddef>
#include <functional>

// Threads worth starting for work that scales with cores: the machine's hardware threads, at most 16.
unsigned odHardwareThreads();

// Runs body(i) for every i in [0, count) on up to `threads` threads (0: odHardwareThreads()), the
// calling thread included, and returns when all are done. Indices are handed out in order, one at a
// time, so uneven items balance. The first exception a body throws is rethrown here after every
// thread has stopped; indices not yet started are then skipped.
void odParallelFor(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& body);

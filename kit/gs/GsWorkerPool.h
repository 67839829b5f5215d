#pragma once

#include <cstddef>
#include <functional>

// Runs body(i) for every i in [0, count) on up to `threads` threads (0: all cores), the calling
// thread included, and returns when all are done; the first exception a body throws is rethrown
// here once every index started has finished, and indices not yet started are skipped.
//
// The helpers are kept waiting between calls, shared by every caller of the process: a frame
// drawn in bands does not pay for starting threads, and devices drawing at once (a window and the
// thumbnails' workers) share the cores instead of each starting its own. A caller never waits for
// a helper to come free: it works through its own indices, and helpers join in as they can.
void gsParallelFor(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& body);

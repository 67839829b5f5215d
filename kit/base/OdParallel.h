#pragma once

#include <cstddef>
#include <functional>

// Threads worth starting for work that scales with cores: the CPUs the calling thread may run on,
// within the quota of the cgroup the process runs in, at most 16.
unsigned odHardwareThreads();

// Runs body(i) for every i in [0, count) on up to `threads` threads (0: odHardwareThreads()), the
// calling thread included, and returns when all are done. Indices are handed out in order, one at a
// time, so uneven items balance. The first exception a body throws is rethrown here once every index
// started has finished; indices not yet started are then skipped.
//
// The helpers are kept waiting between calls, shared by every caller of the process: a frame drawn
// in bands or a drawing decoded in slices does not pay for starting threads, and callers at work at
// once (a window and the thumbnails' workers) share the cores instead of each starting its own. A
// caller never waits for a helper to come free: it works through its own indices, and helpers join
// in as they can, so calls made at once or from inside a body cannot hang.
void odParallelFor(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& body);

// Like odParallelFor, and then merge(i) for every i in order: merge(i) runs once body(i) and
// merge(i - 1) are done, while later bodies still run. Merges never overlap; each runs on
// whichever thread finds its turn free (with one thread, body(i) and merge(i) alternate). Bodies
// never wait for merges: a merging thread the system holds up delays only the merges. A failure
// in a body or a merge stops the merges after it and comes back as odParallelFor's do.
void odParallelForInOrder(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& body,
                          const std::function<void(std::size_t)>& merge);

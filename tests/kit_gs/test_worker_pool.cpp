#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "kit/base/OdParallel.h"

namespace {

// How often each index ran.
std::vector<int> runCounts(std::size_t count, unsigned threads) {
  std::vector<std::atomic<int>> hits(count);
  odParallelFor(count, threads, [&](std::size_t i) { hits[i].fetch_add(1); });
  return std::vector<int>(hits.begin(), hits.end());
}

TEST(ParallelFor, EveryIndexRunsOnceWhateverTheThreadsAndCount) {
  struct Case {
    std::size_t count;
    unsigned threads;
  };
  const Case cases[] = {{0, 0}, {1, 0}, {1, 8}, {5, 1}, {7, 3}, {24, 0}, {24, 8}, {1000, 64}, {3, 200}};
  for (int round = 0; round < 3; ++round)  // the helpers of one call serve the next
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.count << " indices on " << c.threads << " threads");
      EXPECT_EQ(runCounts(c.count, c.threads), std::vector<int>(c.count, 1));
    }
}

TEST(ParallelFor, CallersAtOnceAndCallsFromInsideABodyEachGetAllTheirIndices) {
  // Several threads draw at once (a window and thumbnails) and a body may itself split its work:
  // no caller waits on helpers busy elsewhere, so none of this can hang.
  std::vector<std::thread> callers;
  std::vector<int> totals(6, 0);
  for (std::size_t t = 0; t < totals.size(); ++t)
    callers.emplace_back([&totals, t] {
      for (int round = 0; round < 20; ++round) {
        std::atomic<int> sum{0};
        odParallelFor(16, 0, [&](std::size_t i) {
          std::atomic<int> inner{0};
          odParallelFor(4, 0, [&](std::size_t j) { inner.fetch_add(int(j) + 1); });
          sum.fetch_add(int(i) * 10 + inner.load());
        });
        totals[t] += sum.load();
      }
    });
  for (auto& c : callers) c.join();
  // Per round: 10 * (0 + ... + 15) + 16 * (1 + 2 + 3 + 4).
  EXPECT_EQ(totals, std::vector<int>(totals.size(), 20 * (10 * 120 + 16 * 10)));
}

TEST(ParallelFor, TheFirstFailureComesBackAfterTheOthersStopAndThePoolGoesOn) {
  std::atomic<int> running{0}, maxAfterReturn{0};
  std::atomic<bool> returned{false};
  EXPECT_THROW(odParallelFor(200, 0,
                             [&](std::size_t i) {
                               running.fetch_add(1);
                               if (returned.load()) maxAfterReturn.fetch_add(1);
                               std::this_thread::sleep_for(std::chrono::microseconds(200));
                               running.fetch_sub(1);
                               if (i == 3) throw std::runtime_error("band failed");
                             }),
               std::runtime_error);
  returned = true;
  EXPECT_EQ(running.load(), 0) << "a body still ran when the call returned";
  EXPECT_EQ(maxAfterReturn.load(), 0);
  EXPECT_EQ(runCounts(50, 0), std::vector<int>(50, 1));
}

// Threads that ran a call's bodies.
std::size_t threadsUsed(std::size_t count) {
  std::mutex lock;
  std::set<std::thread::id> ids;
  odParallelFor(count, 0, [&](std::size_t) {
    // Long enough that idle helpers would join in.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    std::lock_guard<std::mutex> g(lock);
    ids.insert(std::this_thread::get_id());
  });
  return ids.size();
}

// A process pinned to a few CPUs (taskset, a container's cpuset) gets no more threads than it may
// run at once: more only queue behind each other.
TEST(ParallelFor, ThePoolUsesNoMoreThreadsThanTheCallersCpus) {
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  std::vector<int> cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &all)) cpus.push_back(c);
  EXPECT_EQ(odHardwareThreads(), std::min<unsigned>(unsigned(cpus.size()), 16u));
  threadsUsed(64);  // the helpers are started here, on every CPU
  for (std::size_t mask : {std::size_t(1), std::size_t(2), std::size_t(3)}) {
    if (mask > cpus.size()) break;
    SCOPED_TRACE(::testing::Message() << mask << " CPUs");
    unsigned threads = 0;
    std::size_t used = 0;
    std::thread caller([&] {
      cpu_set_t set;
      CPU_ZERO(&set);
      for (std::size_t i = 0; i < mask; ++i) CPU_SET(cpus[i], &set);
      if (pthread_setaffinity_np(pthread_self(), sizeof set, &set) != 0) return;
      threads = odHardwareThreads();
      used = threadsUsed(64);
    });
    caller.join();
    EXPECT_EQ(threads, unsigned(mask));
    EXPECT_GE(used, 1u);
    EXPECT_LE(used, mask);
  }
}

// Merges come in order, each after its own body and never two at once, while later bodies still
// run; with one thread each body is merged before the next starts.
TEST(ParallelForInOrder, MergesEveryIndexOnceInOrderAfterItsBody) {
  for (unsigned threads : {1u, 2u, 8u})
    for (std::size_t count : {std::size_t(0), std::size_t(1), std::size_t(5), std::size_t(700)}) {
      SCOPED_TRACE(::testing::Message() << count << " indices on " << threads << " threads");
      std::vector<std::atomic<int>> bodies(count);
      std::vector<std::size_t> merged;  // only merges touch it: they must not overlap
      std::atomic<int> merging{0};
      std::atomic<bool> overlapped{false}, early{false}, interleaved{true};
      odParallelForInOrder(
          count, threads,
          [&](std::size_t i) {
            if (i % 7 == 3) std::this_thread::sleep_for(std::chrono::microseconds(50));  // finish out of order
            bodies[i].fetch_add(1);
          },
          [&](std::size_t i) {
            if (merging.fetch_add(1) != 0) overlapped = true;
            if (bodies[i].load() != 1) early = true;
            if (threads == 1 && i + 1 < count && bodies[i + 1].load() != 0) interleaved = false;
            merged.push_back(i);
            merging.fetch_sub(1);
          });
      std::vector<std::size_t> all(count);
      for (std::size_t i = 0; i < count; ++i) all[i] = i;
      EXPECT_EQ(merged, all);
      EXPECT_FALSE(overlapped.load());
      EXPECT_FALSE(early.load());
      EXPECT_TRUE(interleaved.load());
    }
}

// A failing body or merge comes back to the caller; nothing after it is merged, and the merges
// before it all were.
TEST(ParallelForInOrder, AFailureStopsTheMergesAfterIt) {
  for (bool inMerge : {false, true})
    for (unsigned threads : {1u, 8u}) {
      SCOPED_TRACE(::testing::Message() << (inMerge ? "merge" : "body") << " fails on " << threads << " threads");
      std::vector<std::size_t> merged;
      EXPECT_THROW(odParallelForInOrder(
                       300, threads,
                       [&](std::size_t i) {
                         if (!inMerge && i == 120) throw std::runtime_error("body failed");
                       },
                       [&](std::size_t i) {
                         if (inMerge && i == 120) throw std::runtime_error("merge failed");
                         merged.push_back(i);
                       }),
                   std::runtime_error);
      ASSERT_EQ(merged.size(), 120u);
      for (std::size_t i = 0; i < merged.size(); ++i) EXPECT_EQ(merged[i], i);
    }
}

}  // namespace

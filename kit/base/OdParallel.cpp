#include "kit/base/OdParallel.h"

#include "kit/base/OdCpuCount.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

unsigned odHardwareThreads() {
  // The machine's hardware threads overstate what a process pinned to two cores, or held to a
  // quota of two CPUs, can run: threads beyond those only queue behind each other.
  unsigned n = odAffinityCpus();
  if (n == 0) n = std::thread::hardware_concurrency();
  if (const unsigned quota = odProcessCpuLimit(); quota != 0 && quota < n) n = quota;
  return std::clamp(n, 1u, 16u);
}

namespace {

struct PoolJob {
  const std::function<void(std::size_t)>* body = nullptr;
  std::size_t count = 0;
  unsigned helpersWanted = 0;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex errorLock;
  std::exception_ptr error;
  // Helpers working on the job and the signal that the last one left; both under the pool's lock.
  unsigned helpers = 0;
  std::condition_variable helpersGone;

  void work() {
    for (std::size_t i; !failed.load(std::memory_order_relaxed) && (i = next.fetch_add(1)) < count;) {
      try {
        (*body)(i);
      } catch (...) {
        std::lock_guard<std::mutex> g(errorLock);
        if (!error) error = std::current_exception();
        failed.store(true);
      }
    }
  }
};

class WorkerPool {
public:
  static WorkerPool& instance() {
    // Never destroyed: its threads wait out the process, so no static destructor can meet a
    // pool that is gone.
    static WorkerPool* pool = new WorkerPool;
    return *pool;
  }

  void run(PoolJob& job) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      const std::size_t wanted = std::min<std::size_t>(job.helpersWanted, m_maxThreads);
      try {
        while (m_threads.size() < wanted) m_threads.emplace_back([this] { serve(); });
      } catch (const std::system_error&) {
        // No more threads to be had: those there and this one share the work.
      }
      m_jobs.push_back(&job);
    }
    m_wake.notify_all();
    job.work();
    std::unique_lock<std::mutex> lock(m_mutex);
    // Every index is handed out: no helper joins from now on; wait for those still drawing.
    forget(job);
    job.helpersGone.wait(lock, [&] { return job.helpers == 0; });
  }

private:
  // Bounded by the machine, not by the first caller's CPUs: callers ask for as many helpers as
  // their own CPUs allow, and a later caller may be allowed more.
  WorkerPool() : m_maxThreads(std::clamp(std::thread::hardware_concurrency(), 1u, 16u) - 1) {}

  void serve() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
      m_wake.wait(lock, [&] { return !m_jobs.empty(); });
      PoolJob& job = *m_jobs.front();
      if (++job.helpers >= job.helpersWanted) m_jobs.pop_front();
      lock.unlock();
      job.work();
      lock.lock();
      forget(job);
      if (--job.helpers == 0) job.helpersGone.notify_all();
    }
  }

  // Takes a job off the list of those helpers may join (under the lock).
  void forget(PoolJob& job) {
    const auto it = std::find(m_jobs.begin(), m_jobs.end(), &job);
    if (it != m_jobs.end()) m_jobs.erase(it);
  }

  const std::size_t m_maxThreads;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<PoolJob*> m_jobs;
  std::vector<std::thread> m_threads;
};

}  // namespace

void odParallelFor(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& body) {
  if (count == 0) return;
  if (threads == 0) threads = odHardwareThreads();
  threads = unsigned(std::min<std::size_t>(threads, count));
  if (threads <= 1) {
    for (std::size_t i = 0; i < count; ++i) body(i);
    return;
  }
  PoolJob job;
  job.body = &body;
  job.count = count;
  job.helpersWanted = threads - 1;
  WorkerPool::instance().run(job);
  if (job.error) std::rethrow_exception(job.error);
}

void odParallelForInOrder(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& body,
                          const std::function<void(std::size_t)>& merge) {
  if (threads == 0) threads = odHardwareThreads();
  if (threads <= 1 || count <= 1) {
    for (std::size_t i = 0; i < count; ++i) {
      body(i);
      merge(i);
    }
    return;
  }
  const std::unique_ptr<std::atomic<bool>[]> done(new std::atomic<bool>[count]);
  for (std::size_t i = 0; i < count; ++i) done[i].store(false, std::memory_order_relaxed);
  // Merges stop before the first index that failed.
  std::atomic<std::size_t> stop{count};
  auto failedAt = [&](std::size_t i) {
    for (std::size_t s = stop.load(); i < s && !stop.compare_exchange_weak(s, i);) {
    }
  };
  std::atomic<bool> merging{false};
  std::size_t next = 0;  // the next to merge; only the thread holding `merging` touches it
  // A thread that finds the merges taken leaves; the one merging looks once more after it lets
  // go (both sides sequentially consistent), so no finished index is left behind.
  auto mergeReady = [&] {
    for (;;) {
      if (merging.exchange(true)) return;
      std::size_t upto = next;
      try {
        for (; upto < stop.load() && done[upto].load(std::memory_order_acquire); next = ++upto) merge(upto);
      } catch (...) {
        failedAt(upto);
        merging.store(false);
        throw;
      }
      merging.store(false);
      if (upto >= stop.load() || !done[upto].load()) return;
    }
  };
  odParallelFor(count, threads, [&](std::size_t i) {
    try {
      body(i);
    } catch (...) {
      failedAt(i);
      throw;
    }
    done[i].store(true);
    mergeReady();
  });
  mergeReady();
}

#include "util/ThreadWork.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

class RecordingTarget : public CThreadNotifyTarget {
public:
  void PostNotice(CThreadNotice notice) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_notices.push_back(std::move(notice));
  }
  std::vector<CThreadNotice> Notices() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_notices;
  }

private:
  std::mutex m_mutex;
  std::vector<CThreadNotice> m_notices;
};

// Returns its value at once.
class QuickWorker : public CThreadWork {
public:
  explicit QuickWorker(int value) : m_value(value) {}
  int Run() override { return m_value; }
  int m_value;
};

// Runs until stopped, then returns how it ended.
class LoopWorker : public CThreadWork {
public:
  int Run() override {
    m_started.store(true);
    while (!GetStopFlag()) std::this_thread::sleep_for(std::chrono::microseconds(100));
    return 7;
  }
  std::atomic<bool> m_started{false};
};

// Posts what the test asks for.
class PostingWorker : public CThreadWork {
public:
  int Run() override {
    PostNotify(1, 2);
    PostNotifyText(3, "first");
    PostNotifyText(4, "second");
    return 0;
  }
};

class DeletionProbe : public CThreadWork {
public:
  DeletionProbe(std::atomic<bool>* deleted, std::atomic<bool>* onOtherThread, std::thread::id owner)
      : m_deleted(deleted), m_onOtherThread(onOtherThread), m_owner(owner) {}
  ~DeletionProbe() override {
    m_onOtherThread->store(std::this_thread::get_id() != m_owner);
    m_deleted->store(true);
  }
  int Run() override { return 0; }
  std::atomic<bool>* m_deleted;
  std::atomic<bool>* m_onOtherThread;
  std::thread::id m_owner;
};

void StopAndWait(CThreadWork& worker) {
  worker.SetStopFlag(true);
  worker.WaitForEnd();
}

}  // namespace

TEST(ThreadWork, NewWorkerIsIdleWithClearedFields) {
  QuickWorker worker(1);
  EXPECT_EQ(worker.m_pThread.load(), nullptr);
  EXPECT_FALSE(worker.m_bAutoDelete);
  EXPECT_EQ(worker.m_hNotifyWnd, nullptr);
  EXPECT_EQ(worker.m_nNotifyMsg, 0u);
  EXPECT_EQ(worker.m_nExitCode, 0);
  EXPECT_FALSE(worker.GetStopFlag());
  EXPECT_TRUE(worker.m_strNotifyText.empty());
  // Notifying before any Start goes nowhere.
  worker.PostNotify(1, 1);
}

TEST(ThreadWork, ExitCodeIsTheRoutinesResult) {
  for (int value : {0, 42, -3}) {
    QuickWorker worker(value);
    ASSERT_TRUE(worker.Start(nullptr, 0));
    worker.WaitForEnd();
    EXPECT_EQ(worker.m_nExitCode, value);
  }
}

TEST(ThreadWork, StopWaitAndRestart) {
  LoopWorker worker;
  ASSERT_TRUE(worker.Start(nullptr, 0));
  while (!worker.m_started.load()) std::this_thread::yield();
  EXPECT_TRUE(worker.IsRunning());
  StopAndWait(worker);
  EXPECT_EQ(worker.m_nExitCode, 7);
  EXPECT_TRUE(worker.GetStopFlag());

  // A second run starts with the stop request and the exit code cleared.
  worker.m_started.store(false);
  ASSERT_TRUE(worker.Start(nullptr, 0));
  EXPECT_FALSE(worker.GetStopFlag());
  while (!worker.m_started.load()) std::this_thread::yield();
  EXPECT_TRUE(worker.IsRunning());
  StopAndWait(worker);
  EXPECT_EQ(worker.m_nExitCode, 7);
}

TEST(ThreadWork, SecondStartWhileRunningFails) {
  LoopWorker worker;
  ASSERT_TRUE(worker.Start(nullptr, 0));
  EXPECT_FALSE(worker.Start(nullptr, 5));
  // The refused start left the running thread's settings alone.
  EXPECT_EQ(worker.m_nNotifyMsg, 0u);
  StopAndWait(worker);
}

TEST(ThreadWork, NotifiesOnlyWithOwnerAndMessage) {
  struct Case {
    bool withOwner;
    unsigned msg;
    size_t expected;
  };
  for (const Case& c : {Case{false, 0, 0}, Case{false, 1300, 0}, Case{true, 0, 0}, Case{true, 1300, 3}}) {
    RecordingTarget target;
    PostingWorker worker;
    ASSERT_TRUE(worker.Start(c.withOwner ? &target : nullptr, c.msg));
    worker.WaitForEnd();
    EXPECT_EQ(target.Notices().size(), c.expected) << c.withOwner << " " << c.msg;
    // The worker keeps the last text whether or not anybody listens.
    EXPECT_EQ(worker.m_strNotifyText, "second");
  }
}

TEST(ThreadWork, PostedTextIsACopy) {
  RecordingTarget target;
  PostingWorker worker;
  ASSERT_TRUE(worker.Start(&target, 1300));
  worker.WaitForEnd();
  const auto notices = target.Notices();
  ASSERT_EQ(notices.size(), 3u);
  EXPECT_FALSE(notices[0].hasText);
  EXPECT_EQ(notices[0].wParam, 1u);
  EXPECT_EQ(notices[0].lParam, 2);
  // The first text survives the second post, which replaced the worker's own buffer.
  EXPECT_TRUE(notices[1].hasText);
  EXPECT_EQ(notices[1].text, "first");
  EXPECT_EQ(notices[1].wParam, 3u);
  EXPECT_EQ(notices[2].text, "second");
  EXPECT_EQ(notices[2].msg, 1300u);
}

TEST(ThreadWork, AutoDeleteDeletesOnTheWorkersThread) {
  std::atomic<bool> deleted{false};
  std::atomic<bool> onOtherThread{false};
  auto* worker = new DeletionProbe(&deleted, &onOtherThread, std::this_thread::get_id());
  worker->m_bAutoDelete = true;
  ASSERT_TRUE(worker->Start(nullptr, 0));
  // The owner touches the worker no more after Start.
  while (!deleted.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(onOtherThread.load());
}

TEST(ThreadWork, DestroyingAnIdleWorkerDoesNotWait) {
  { QuickWorker never(1); }
  QuickWorker ended(2);
  ASSERT_TRUE(ended.Start(nullptr, 0));
  ended.WaitForEnd();
  // Goes out of scope with m_pThread null: no wait, no warning.
}

namespace {

std::atomic<bool> g_slowStarted{false};
std::atomic<bool> g_slowFinished{false};

// Touches no member of its own: its object may be half destroyed while it runs.
class Slow : public CThreadWork {
public:
  int Run() override {
    g_slowStarted.store(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    g_slowFinished.store(true);
    return 0;
  }
};

}  // namespace

TEST(ThreadWork, DestructorWaitsForARunningRoutine) {
  {
    Slow worker;
    ASSERT_TRUE(worker.Start(nullptr, 0));
    // Run must have been entered before the derived part goes away (see CThreadWork's note).
    while (!g_slowStarted.load()) std::this_thread::yield();
  }
  EXPECT_TRUE(g_slowFinished.load());
}

TEST(ThreadWork, ManyWorkersShareNothing) {
  std::vector<std::unique_ptr<QuickWorker>> workers;
  for (int i = 0; i < 16; ++i) workers.push_back(std::make_unique<QuickWorker>(i));
  for (auto& w : workers) ASSERT_TRUE(w->Start(nullptr, 0));
  for (int i = 0; i < 16; ++i) {
    workers[i]->WaitForEnd();
    EXPECT_EQ(workers[i]->m_nExitCode, i);
  }
}

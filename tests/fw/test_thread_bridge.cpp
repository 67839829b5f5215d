/*
 * Checks that the 50 notices a worker thread posts through CThreadNotifyBridge reach the bridge's
 * callback in posting order, each on the thread that built the bridge. Each notice must carry its
 * own text and the message number given to Start. The worker has already finished when the test
 * pumps Qt's event queue, for up to five seconds, until all 50 have arrived.
 */
#include <QCoreApplication>
#include <QElapsedTimer>
#include <thread>

#include "fw/ThreadNotifyBridge.h"

#include <gtest/gtest.h>

namespace {

class CountingWorker : public CThreadWork {
public:
  int Run() override {
    for (int i = 0; i < 50; ++i) {
      const std::string text = "item " + std::to_string(i);
      PostNotifyText(static_cast<std::uintptr_t>(i), text.c_str());
    }
    return 0;
  }
};

}  // namespace

TEST(ThreadNotifyBridge, NoticesArriveInOrderOnTheOwnersThread) {
  std::vector<CThreadNotice> got;
  const auto owner = std::this_thread::get_id();
  bool everOnOwner = true;
  CThreadNotifyBridge bridge([&](const CThreadNotice& n) {
    // Stays true only while every call runs on the test's own thread; one call from the worker
    // makes it false for good.
    everOnOwner = everOnOwner && std::this_thread::get_id() == owner;
    got.push_back(n);
  });
  CountingWorker worker;
  ASSERT_TRUE(worker.Start(&bridge, 1300));
  worker.WaitForEnd();
  QElapsedTimer timer;
  timer.start();
  while (got.size() < 50 && timer.elapsed() < 5000) QCoreApplication::processEvents();
  ASSERT_EQ(got.size(), 50u);
  EXPECT_TRUE(everOnOwner);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(got[i].wParam, static_cast<std::uintptr_t>(i));
    // Each text is its own copy, not the worker's last one.
    EXPECT_EQ(got[i].text, "item " + std::to_string(i));
    EXPECT_EQ(got[i].msg, 1300u);
  }
}

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "fw/AnswerUntil.h"

#include <gtest/gtest.h>

// While work runs on another thread, the window's events are handled and the tick runs; the wait
// ends when the work does.
TEST(AnswerUntil, HandlesEventsAndTicksUntilTheWorkEnds) {
  std::atomic<bool> finished{false};
  bool answered = false;
  QTimer::singleShot(0, [&answered] { answered = true; });
  int ticks = 0;
  std::thread work([&finished, &answered] {
    while (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    finished = true;
  });
  AnswerUntil([&finished] { return finished.load(); }, 5, [&ticks] { ++ticks; });
  work.join();
  EXPECT_TRUE(answered) << "the event posted before the wait ran during it";
  EXPECT_GE(ticks, 1);
}

// Work that ended before the wait began: no tick and no waiting for a tick that would end it.
TEST(AnswerUntil, WorkAlreadyDoneReturnsAtOnce) {
  int ticks = 0;
  QElapsedTimer clock;
  clock.start();
  AnswerUntil([] { return true; }, 10 * 1000, [&ticks] { ++ticks; });
  EXPECT_EQ(ticks, 0);
  EXPECT_LT(clock.elapsed(), 5 * 1000) << "the wait did not last until a ten-second tick ended it";
}

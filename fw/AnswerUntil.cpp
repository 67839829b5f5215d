#include "fw/AnswerUntil.h"

#include <QEventLoop>
#include <QTimer>

void AnswerUntil(const std::function<bool()>& finished, int intervalMs, const std::function<void()>& tick) {
  QEventLoop loop;
  QTimer timer;
  bool done = false;
  auto step = [&] {
    if (done) return;
    if (finished()) {
      done = true;
      loop.quit();
      return;
    }
    if (tick) tick();
  };
  QObject::connect(&timer, &QTimer::timeout, step);
  timer.start(intervalMs);
  step();
  // A quit before the loop runs would be lost: the loop would wait for the next tick to end.
  if (!done) loop.exec(QEventLoop::AllEvents);
}

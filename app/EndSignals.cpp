/*
 * Routes SIGTERM, SIGHUP and SIGINT into the Qt event loop through a nonblocking Unix socket pair.
 * The handler only writes one byte to one end. A QSocketNotifier on the other end wakes in the
 * loop, drains what is waiting and then calls onEnd there, outside signal context.
 */
#include "app/EndSignals.h"

#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Both ends stay -1 until the pair is made; a set first end marks the handlers as already
// installed.
int s_endSignalPipe[2] = {-1, -1};

// Only what is safe inside a signal handler: one write of one byte.
void NoteEndSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(s_endSignalPipe[0], &byte, 1);
  errno = saved;
}

}  // namespace

bool InstallEndSignalHandlers(std::function<void()> onEnd) {
  // A second call returns false and keeps the first callback.
  if (s_endSignalPipe[0] != -1) return false;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, s_endSignalPipe) != 0) return false;
  auto* notifier = new QSocketNotifier(s_endSignalPipe[1], QSocketNotifier::Read);
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [onEnd = std::move(onEnd)] {
    char bytes[16];
    // Several signals that arrive before the loop runs leave several bytes; all are read, so one
    // wake calls onEnd once.
    while (::read(s_endSignalPipe[1], bytes, sizeof bytes) > 0) {
    }
    if (onEnd) onEnd();
  });
  struct sigaction action = {};
  action.sa_handler = NoteEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  bool ok = true;
  // Each signal is tried even after an earlier one fails; ok ends false if any sigaction call
  // failed.
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) ok = ::sigaction(signal, &action, nullptr) == 0 && ok;
  return ok;
}

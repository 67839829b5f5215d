#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <functional>
#include <algorithm>
#include <cstdio>
#include <thread>

// Entries of a folder that are not what their names say: a FIFO and a link to an endless device.
inline bool MakeFifo(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }
inline bool MakeLink(const QString& path, const QString& target) {
  return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
}

// Runs work on a thread and says whether it ended within the bound. A reader stuck on one of the
// FIFOs is let go afterwards (a writer opens and closes it, which ends the read), so a failing
// check fails instead of hanging the test program.
inline bool FinishesWithin(const std::function<void()>& work, std::chrono::milliseconds bound,
                           const QStringList& fifos = {}) {
  std::atomic<bool> done{false};
  std::thread worker([&] {
    work();
    done = true;
  });
  const auto until = std::chrono::steady_clock::now() + bound;
  while (!done && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const bool inTime = done;
  while (!done) {
    for (const QString& fifo : fifos) {
      const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  worker.join();
  return inTime;
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TESSARY_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TESSARY_SANITIZED 1
#endif

// A reader that runs away on /dev/zero fails the test (1.5 GB more address space than the test had
// at the start) instead of taking the machine's memory.
class AddressSpaceGuard {
public:
  AddressSpaceGuard() {
#ifndef TESSARY_SANITIZED
    if (::getrlimit(RLIMIT_AS, &m_old) == 0) {
      rlimit guard = m_old;
      long pages = 0;
      if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
        std::fclose(statm);
      }
      guard.rlim_cur = std::min<rlim_t>(m_old.rlim_max, rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(3) << 29));
      m_set = ::setrlimit(RLIMIT_AS, &guard) == 0;
    }
#endif
  }
  ~AddressSpaceGuard() {
    if (m_set) ::setrlimit(RLIMIT_AS, &m_old);
  }

private:
  rlimit m_old{};
  bool m_set = false;
};

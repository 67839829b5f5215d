#include "browser/comments/FolderLock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

CFolderLock::CFolderLock(const QString& folder, int waitMs) {
  m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (m_fd < 0) {
    // Nothing to lock: the read or write that follows reports the real failure.
    m_bHeld = true;
    return;
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
      m_bHeld = true;
      return;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      m_bHeld = true;  // no locks on this file system
      ::close(m_fd);
      m_fd = -1;
      return;
    }
    if (std::chrono::steady_clock::now() >= until) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

CFolderLock::~CFolderLock() {
  if (m_fd >= 0) ::close(m_fd);  // closing lets the lock go
}

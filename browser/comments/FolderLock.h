#pragma once

#include <QString>

// An exclusive lock on a folder, held while its comment file is read, changed and written back,
// so that two instances (or a file operation and the window) saving at once keep each other's
// changes. The lock is on the folder itself: no lock file is left among the user's files.
// Waits a bounded time for another holder; a folder that cannot be locked at all (a file system
// without locks) is worked on without one.
class CFolderLock {
public:
  explicit CFolderLock(const QString& folder, int waitMs = 5000);
  ~CFolderLock();
  CFolderLock(const CFolderLock&) = delete;
  CFolderLock& operator=(const CFolderLock&) = delete;

  // False only when another holder kept the lock for the whole wait.
  bool IsHeld() const { return m_bHeld; }

private:
  int m_fd = -1;
  bool m_bHeld = false;
};

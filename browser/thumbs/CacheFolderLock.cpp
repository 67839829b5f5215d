/*
 * Implements the per-run cache folder locks with POSIX flock on a file inside each folder: Hold
 * creates and locks that file for the running instance, and RemoveStale tests each candidate
 * folder by trying the same lock without blocking.
 */
#include "browser/thumbs/CacheFolderLock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>

namespace CacheFolderLock {

namespace {

constexpr qint64 kUnlockedGraceSeconds = 60;

QByteArray LockPath(const QString& folder) {
  return QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(kLockName));
}

}  // namespace

int Hold(const QString& folder) {
  // O_NOFOLLOW refuses a link put in place of the lock file; LOCK_NB makes a lock held elsewhere
  // fail at once instead of waiting.
  const int fd = ::open(LockPath(folder).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void Release(int fd) {
  if (fd >= 0) ::close(fd);
}

int RemoveStale(const QString& base) {
  const QDir dir(base);
  const QStringList names = dir.entryList({QLatin1String(kFolderPrefix) + QLatin1Char('*')},
                                          QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot | QDir::Hidden);
  int removed = 0;
  for (const QString& name : names) {
    const QString folder = dir.filePath(name);
    const QFileInfo info(folder);
    if (info.isSymLink() || !info.isDir()) continue;
    const int fd = ::open(LockPath(folder).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      // A lock file that exists but cannot be opened is left alone; only a missing one falls to
      // the age test.
      if (errno != ENOENT) continue;
      const QDateTime changed = info.lastModified();
      if (!changed.isValid() || changed.secsTo(QDateTime::currentDateTime()) < kUnlockedGraceSeconds) continue;
      if (QDir(folder).removeRecursively()) ++removed;
      continue;
    }
    // Removed while this process holds the lock, so no other sweep works on it at the same time.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && QDir(folder).removeRecursively()) ++removed;
    ::close(fd);
  }
  return removed;
}

}  // namespace CacheFolderLock

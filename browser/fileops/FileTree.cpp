/*
 * Walks file trees with POSIX calls to copy, delete and measure them, and checks whether entries
 * exist, are the same, or lie inside a folder. CopyTree and DeleteTree go depth first, call
 * progress.Step before each entry and, for files, Copied after each block, and stop at the first
 * failure, recording code, path and errno in the FileTreeError. Links are read with lstat,
 * O_NOFOLLOW and readlink, never followed. Each new entry is created so that it fails on an
 * existing one (O_EXCL, mkdir, symlink), with owner-only modes until the copy is done.
 */
#include "browser/fileops/FileTree.h"

#include <QFile>
#include <QStringList>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "browser/fileops/FileOperation.h"

namespace {

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

QString Child(const QString& folder, const QByteArray& name) {
  return folder + QLatin1Char('/') + QFile::decodeName(name);
}

// Always false, so callers can write "return Fail(...)".
bool Fail(FileTreeError& error, int code, const QString& path, int err) {
  error.code = code;
  error.path = path;
  error.err = err;
  return false;
}

// The names in a folder, "." and ".." left out; false with errno when it cannot be read.
bool ListFolder(const QString& folder, std::vector<QByteArray>& names, int& err) {
  DIR* dir = ::opendir(Native(folder).constData());
  if (!dir) {
    err = errno;
    return false;
  }
  // errno is cleared before each readdir, so a null at the end of the list can be told from a read
  // error.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const QByteArray name(entry->d_name);
    if (name != "." && name != "..") names.push_back(name);
    errno = 0;
  }
  // Taken before closedir, which may change errno.
  err = errno;
  ::closedir(dir);
  return err == 0;
}

// Closes the descriptor on scope exit unless Release handed it over, so a close can be done early
// and its result checked.
class FdCloser {
public:
  explicit FdCloser(int fd) : m_fd(fd) {}
  ~FdCloser() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;
  int Release() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
  }

private:
  int m_fd;
};

bool CopyFile(const QString& from, const QString& to, IFileTreeProgress& progress, FileTreeError& error, bool& made) {
  // O_NOFOLLOW makes a link put in place of the file after lstat fail rather than be read through.
  const int in = ::open(Native(from).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) return Fail(error, FILEOP_ERROR_FAILED, from, errno);
  FdCloser inCloser(in);
  struct stat st {};
  if (::fstat(in, &st) != 0) return Fail(error, FILEOP_ERROR_FAILED, from, errno);
  // fstat checks what was actually opened, so a device or pipe swapped in is refused.
  if (!S_ISREG(st.st_mode)) return Fail(error, FILEOP_ERROR_UNSUPPORTED, from, 0);
  // O_EXCL: an entry that appeared meanwhile (or a link planted there) is never written through.
  const int out = ::open(Native(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) return Fail(error, errno == EEXIST ? FILEOP_ERROR_EXISTS : FILEOP_ERROR_FAILED, to, errno);
  FdCloser outCloser(out);
  made = true;
  // The file is ours (O_EXCL above): a failed or cancelled copy takes only it away again.
  auto failAndRemove = [&](int code, int err) {
    ::close(outCloser.Release());
    ::unlink(Native(to).constData());
    made = false;
    return Fail(error, code, to, err);
  };
  // A 1 MiB block is kept on the heap rather than the stack.
  std::unique_ptr<char[]> buffer(new char[1 << 20]);
  for (;;) {
    const ssize_t n = ::read(in, buffer.get(), 1 << 20);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failAndRemove(FILEOP_ERROR_FAILED, errno);
    }
    if (n == 0) break;
    // write may take less than asked; the loop goes on until the whole block is out.
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, buffer.get() + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return failAndRemove(FILEOP_ERROR_FAILED, errno);
      }
      done += w;
    }
    // The block counts once it is written; a false answer cancels and removes the partial file.
    if (!progress.Copied(n)) return failAndRemove(FILEOP_ERROR_CANCELLED, 0);
  }
  ::fchmod(out, st.st_mode & 0777);
  // The copy gets the source's access and change times.
  const timespec times[2] = {st.st_atim, st.st_mtim};
  ::futimens(out, times);
  // A close that fails counts as a failed copy, and the file is removed.
  if (::close(outCloser.Release()) != 0) {
    const int err = errno;
    ::unlink(Native(to).constData());
    made = false;
    return Fail(error, FILEOP_ERROR_FAILED, to, err);
  }
  return true;
}

bool CopyLink(const QString& from, const QString& to, FileTreeError& error, bool& made) {
  // readlink neither ends the text with a zero nor says when it cut it short, so a full buffer is
  // doubled: 256, 512, up to 65536, which fails as too long.
  std::vector<char> target(256);
  for (;;) {
    const ssize_t n = ::readlink(Native(from).constData(), target.data(), target.size());
    if (n < 0) return Fail(error, FILEOP_ERROR_FAILED, from, errno);
    if (static_cast<size_t>(n) < target.size()) {
      target[static_cast<size_t>(n)] = '\0';
      break;
    }
    if (target.size() >= (1u << 16)) return Fail(error, FILEOP_ERROR_FAILED, from, ENAMETOOLONG);
    target.resize(target.size() * 2);
  }
  if (::symlink(target.data(), Native(to).constData()) != 0)
    return Fail(error, errno == EEXIST ? FILEOP_ERROR_EXISTS : FILEOP_ERROR_FAILED, to, errno);
  made = true;
  return true;
}

QString RealPath(const QString& path) {
  // With a null buffer realpath allocates one, which is released with free.
  char* real = ::realpath(Native(path).constData(), nullptr);
  if (!real) return QString();
  const QString result = QFile::decodeName(real);
  ::free(real);
  return result;
}

}  // namespace

bool EntryExists(const QString& path) {
  struct stat st {};
  // lstat: a link whose target is gone still exists.
  return ::lstat(Native(path).constData(), &st) == 0;
}

bool IsSameEntry(const QString& a, const QString& b) {
  struct stat sa {
  }, sb{};
  if (::lstat(Native(a).constData(), &sa) != 0 || ::lstat(Native(b).constData(), &sb) != 0) return false;
  // Same device and inode means one entry under two names, as with a hard link or a name differing
  // only in case.
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool IsInside(const QString& folder, const QString& target) {
  const QString realFolder = RealPath(folder);
  const int slash = target.lastIndexOf(QLatin1Char('/'));
  // The target may not exist yet, so only its parent is resolved and its last name is added back.
  const QString parent = RealPath(slash <= 0 ? QStringLiteral("/") : target.left(slash));
  if (realFolder.isEmpty() || parent.isEmpty()) return false;
  // "/a/b" with target "/a/b/c/b" gives parent "/a/b/c" and realTarget "/a/b/c/b", which lies
  // inside; a parent of "/" just takes "/name".
  const QString realTarget = (parent == QLatin1String("/") ? QString() : parent) + target.mid(slash);
  // The added "/" keeps "/a/bc" from counting as inside "/a/b".
  return realTarget == realFolder || realTarget.startsWith(realFolder + QLatin1Char('/'));
}

int RenameNoReplace(const QString& from, const QString& to) {
  const QByteArray f = Native(from), t = Native(to);
  if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0) return 0;
  const int err = errno;
  // A file system without the no-replace rename, or a change of letter case where case is ignored.
  if ((err == EINVAL || err == ENOSYS) && !EntryExists(to))
    return ::rename(f.constData(), t.constData()) == 0 ? 0 : errno;
  // EEXIST on the same entry is a rename to another case of one name, which plain rename performs.
  if (err == EEXIST && IsSameEntry(from, to)) return ::rename(f.constData(), t.constData()) == 0 ? 0 : errno;
  return err;
}

bool CopyTree(const QString& from, const QString& to, IFileTreeProgress& progress, FileTreeError& error,
              bool* made) {
  bool ownMade = false;
  // Only the top call reports creation: the recursive calls below pass nullptr.
  bool& wasMade = made ? *made : ownMade;
  wasMade = false;
  if (!progress.Step(from)) return Fail(error, FILEOP_ERROR_CANCELLED, from, 0);
  struct stat st {};
  if (::lstat(Native(from).constData(), &st) != 0) return Fail(error, FILEOP_ERROR_NOT_FOUND, from, errno);
  if (S_ISLNK(st.st_mode)) return CopyLink(from, to, error, wasMade);
  if (S_ISREG(st.st_mode)) return CopyFile(from, to, progress, error, wasMade);
  if (!S_ISDIR(st.st_mode)) return Fail(error, FILEOP_ERROR_UNSUPPORTED, from, 0);
  // Made 0700 so the copy can be filled whatever the source's mode; the source's mode is set only
  // after the children.
  if (::mkdir(Native(to).constData(), 0700) != 0)
    return Fail(error, errno == EEXIST ? FILEOP_ERROR_EXISTS : FILEOP_ERROR_FAILED, to, errno);
  wasMade = true;
  std::vector<QByteArray> names;
  int err = 0;
  if (!ListFolder(from, names, err)) return Fail(error, FILEOP_ERROR_FAILED, from, err);
  for (const QByteArray& name : names)
    if (!CopyTree(Child(from, name), Child(to, name), progress, error, nullptr)) return false;
  ::chmod(Native(to).constData(), st.st_mode & 07777);
  return true;
}

bool DeleteTree(const QString& path, IFileTreeProgress& progress, FileTreeError& error) {
  if (!progress.Step(path)) return Fail(error, FILEOP_ERROR_CANCELLED, path, 0);
  struct stat st {};
  if (::lstat(Native(path).constData(), &st) != 0) return Fail(error, FILEOP_ERROR_NOT_FOUND, path, errno);
  // Files, links and anything else that is not a folder are unlinked, and a link is removed, not
  // its target.
  if (!S_ISDIR(st.st_mode)) {
    if (::unlink(Native(path).constData()) != 0) return Fail(error, FILEOP_ERROR_FAILED, path, errno);
    return true;
  }
  std::vector<QByteArray> names;
  int err = 0;
  if (!ListFolder(path, names, err)) return Fail(error, FILEOP_ERROR_FAILED, path, err);
  for (const QByteArray& name : names)
    if (!DeleteTree(Child(path, name), progress, error)) return false;
  // A folder is removed only after each of its children is gone.
  if (::rmdir(Native(path).constData()) != 0) return Fail(error, FILEOP_ERROR_FAILED, path, errno);
  return true;
}

TreeSize MeasureTree(const QString& path, int limit, const std::function<bool()>& stop) {
  TreeSize size;
  struct stat st {};
  // An entry that cannot be read counts as nothing; a failed listing below just leaves out what
  // was not listed.
  if (limit <= 0 || (stop && stop()) || ::lstat(Native(path).constData(), &st) != 0) return size;
  size.entries = 1;
  // Only regular files add bytes; folders and links count as entries of 0 bytes.
  if (S_ISREG(st.st_mode)) size.bytes = st.st_size;
  if (!S_ISDIR(st.st_mode)) return size;
  std::vector<QByteArray> names;
  int err = 0;
  ListFolder(path, names, err);
  for (const QByteArray& name : names) {
    // With limit 3 and a folder of 5 files, the folder counts 1, then two files fit and the count
    // stops at 3.
    if (size.entries >= limit) break;
    const TreeSize child = MeasureTree(Child(path, name), limit - size.entries, stop);
    size.entries += child.entries;
    size.bytes += child.bytes;
  }
  return size;
}

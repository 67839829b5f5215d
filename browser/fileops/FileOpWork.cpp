#include "browser/fileops/FileOpWork.h"

#include <QFile>

#include <sys/stat.h>
#include <cerrno>
#include <utility>

#include "browser/comments/CommentFollow.h"
#include "browser/fileops/FileOperation.h"

namespace {

FileOpProgressHook& WorkHook() {
  static FileOpProgressHook hook;
  return hook;
}

// Large trees are measured only this far: the bar then moves by bytes until the count is passed.
constexpr int kMeasureLimit = 1000000;

QString ParentOf(const QString& path) {
  const int slash = path.lastIndexOf(QLatin1Char('/'));
  return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString LastName(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// Removing a partial copy must run to its end whatever the user asks meanwhile.
class QuietProgress : public IFileTreeProgress {
public:
  bool Step(const QString&) override { return true; }
  bool Copied(qint64) override { return true; }
};

}  // namespace

void SetFileOpProgressHook(FileOpProgressHook hook) { WorkHook() = std::move(hook); }

FileOpWork::FileOpWork(unsigned func, bool renameOnCollision, QStringList from, QStringList to,
                       FileOpProgress& progress)
    : m_func(func),
      m_bRenameOnCollision(renameOnCollision),
      m_from(std::move(from)),
      m_to(std::move(to)),
      m_progress(progress) {}

int FileOpWork::Run() {
  // Sizes first, so that the bar moves by bytes and files; a cancel ends the count too.
  TreeSize total;
  m_sizes.reserve(static_cast<size_t>(m_from.size()));
  for (const QString& path : m_from) {
    m_progress.SetPath(path);
    const TreeSize size =
        MeasureTree(path, kMeasureLimit - total.entries, [this] { return m_progress.cancel.load(); });
    m_sizes.push_back(size);
    total.entries += size.entries;
    total.bytes += size.bytes;
  }
  m_progress.entriesTotal = total.entries;
  m_progress.bytesTotal = m_func == FO_DELETE ? 0 : total.bytes;
  m_progress.measured = true;
  // Each finished entry takes its comment along (moved, copied or removed with it).
  CCommentFollower comments(m_func == FO_DELETE ? CCommentFollower::Delete
                            : m_func == FO_COPY ? CCommentFollower::Copy
                                                : CCommentFollower::Move);
  for (int i = 0; i < m_from.size(); ++i) {
    if (Cancelled()) return Fail(FILEOP_ERROR_CANCELLED, m_from[i], 0);
    m_strTarget.clear();
    const int result = RunOne(i);
    if (result != 0) return result;
    if (m_func == FO_DELETE || !m_strTarget.isEmpty()) comments.Add(m_from[i], m_strTarget);
    FinishEntry(i);
  }
  return 0;
}

bool FileOpWork::Cancelled() {
  if (m_bQuiet) return false;
  if (WorkHook() && !WorkHook()(m_progress.Path(), m_progress.bytesDone.load())) m_progress.cancel = true;
  return m_progress.cancel.load();
}

bool FileOpWork::Step(const QString& path) {
  if (m_bQuiet) return true;
  m_progress.SetPath(path);
  if (Cancelled()) return false;
  ++m_progress.entriesDone;
  return true;
}

bool FileOpWork::Copied(qint64 bytes) {
  if (m_bQuiet) return true;
  m_progress.bytesDone += bytes;
  return !Cancelled();
}

void FileOpWork::FinishEntry(int index) {
  // The counts are set from the measured sizes, which also covers an entry moved by one rename.
  qint64 bytes = 0;
  int entries = 0;
  for (int i = 0; i <= index; ++i) {
    bytes += m_sizes[static_cast<size_t>(i)].bytes;
    entries += m_sizes[static_cast<size_t>(i)].entries;
  }
  if (m_func != FO_DELETE) m_progress.bytesDone = bytes;
  m_progress.entriesDone = entries;
}

int FileOpWork::Fail(int code, const QString& path, int err) {
  m_error.code = code;
  m_error.path = path;
  m_error.err = err;
  return code;
}

int FileOpWork::RunOne(int index) {
  const QString& src = m_from[index];
  struct stat st {};
  if (::lstat(QFile::encodeName(src).constData(), &st) != 0) return Fail(FILEOP_ERROR_NOT_FOUND, src, errno);
  if (m_func == FO_DELETE) {
    if (DeleteTree(src, *this, m_error)) return 0;
    return m_error.code;
  }
  const QString& dst = m_to[index];
  // Moving or renaming an entry onto itself leaves it where it is.
  const bool moving = m_func != FO_COPY;
  if (moving && src == dst) return 0;
  QString target = dst;
  if (EntryExists(target) && !(moving && IsSameEntry(src, target) && src.compare(target, Qt::CaseInsensitive) == 0)) {
    if (!m_bRenameOnCollision) return Fail(FILEOP_ERROR_EXISTS, target, 0);
    target = CollisionFreeName(ParentOf(target), LastName(target), S_ISDIR(st.st_mode));
    if (target.isEmpty()) return Fail(FILEOP_ERROR_EXISTS, dst, 0);
  }
  if (S_ISDIR(st.st_mode) && IsInside(src, target)) return Fail(FILEOP_ERROR_INTO_ITSELF, target, 0);
  m_strTarget = target;
  if (!moving) return Copy(src, target, false);
  if (!Step(src)) return Fail(FILEOP_ERROR_CANCELLED, src, 0);
  const int err = RenameNoReplace(src, target);
  if (err == 0) return 0;
  if (err != EXDEV || m_func == FO_RENAME) return Fail(FILEOP_ERROR_FAILED, src, err);
  // Another file system: the source goes only once its whole copy is there.
  const int copied = Copy(src, target, true);
  if (copied != 0) return copied;
  m_bQuiet = true;  // the copy is whole: deleting the source is not stopped half-way
  const bool deleted = DeleteTree(src, *this, m_error);
  m_bQuiet = false;
  return deleted ? 0 : m_error.code;
}

int FileOpWork::Copy(const QString& src, const QString& target, bool moving) {
  bool made = false;
  if (CopyTree(src, target, *this, m_error, &made)) return 0;
  // A cancel leaves nothing half-copied; a failed move neither, since its source is still whole.
  // Only an entry this copy made is removed: one that appeared meanwhile is someone else's.
  if (made && (m_error.code == FILEOP_ERROR_CANCELLED || moving)) {
    QuietProgress quiet;
    FileTreeError ignored;
    DeleteTree(target, quiet, ignored);
  }
  return m_error.code;
}

#include "browser/fileops/FileOperation.h"

#include <QApplication>
#include <QFile>
#include <QProgressDialog>

#include <algorithm>

#include <sys/stat.h>
#include <cerrno>
#include <cstring>
#include <memory>

#include "browser/fileops/FileTree.h"
#include "fw/Notifier.h"

namespace {

FileOpProgressHook& Hook() {
  static FileOpProgressHook hook;
  return hook;
}

struct OpTexts {
  const char* verb;      // "... 수 없습니다"
  const char* caption;   // the error box
  const char* progress;  // the progress window
};

OpTexts TextsOf(unsigned func) {
  switch (func) {
    case FO_MOVE: return {"이동할", "파일 이동 오류", "이동하는 중..."};
    case FO_COPY: return {"복사할", "파일 복사 오류", "복사하는 중..."};
    case FO_DELETE: return {"삭제할", "파일 삭제 오류", "삭제하는 중..."};
    default: return {"이름을 바꿀", "이름 바꾸기 오류", "이름을 바꾸는 중..."};
  }
}

// Paths must name one entry below the root without "." or ".." steps: a ".." row or the root
// itself would otherwise turn an operation on one entry into one on a whole folder tree.
bool IsSafePath(const QString& path) {
  if (!path.startsWith(QLatin1Char('/'))) return false;
  const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (parts.isEmpty()) return false;
  for (const QString& part : parts)
    if (part == QLatin1String(".") || part == QLatin1String("..")) return false;
  return true;
}

QString WithoutTrailingSlash(QString path) {
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

QString FolderOf(const QString& path) {
  const int slash = path.lastIndexOf(QLatin1Char('/'));
  return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString NameOf(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

class CFileOpRunner : public IFileTreeProgress {
public:
  explicit CFileOpRunner(FileOpStruct* op) : m_op(op), m_texts(TextsOf(op->wFunc)) {}

  int Run() {
    const QStringList from = SplitPathList(m_op->pFrom);
    const QStringList to = SplitPathList(m_op->pTo);
    if (from.isEmpty()) return FILEOP_ERROR_BAD_ARGUMENTS;
    const bool needsTo = m_op->wFunc != FO_DELETE;
    const bool multi = (m_op->fFlags & FOF_MULTIDESTFILES) || m_op->wFunc == FO_RENAME;
    if (needsTo && (to.isEmpty() || (multi && to.size() != from.size()))) return FILEOP_ERROR_BAD_ARGUMENTS;
    for (const QString& path : from)
      if (!IsSafePath(path)) return Report(FILEOP_ERROR_BAD_ARGUMENTS, path, 0);
    for (const QString& path : to)
      if (!IsSafePath(path)) return Report(FILEOP_ERROR_BAD_ARGUMENTS, path, 0);

    StartProgress(from);
    for (int i = 0; i < from.size(); ++i) {
      const QString src = WithoutTrailingSlash(from[i]);
      QString dst;
      if (needsTo)
        dst = multi ? WithoutTrailingSlash(to[i]) : WithoutTrailingSlash(to[0]) + QLatin1Char('/') + NameOf(src);
      const int result = RunOne(src, dst);
      if (result != 0) return result;
    }
    return 0;
  }

  bool Step(const QString& path) override {
    if (Hook() && !Hook()(path)) return Cancel();
    if (m_progress) {
      m_progress->setLabelText(path);
      m_progress->setValue(std::min(++m_nDone, m_progress->maximum()));
      if (m_progress->wasCanceled()) return Cancel();
    }
    return true;
  }

private:
  bool Cancel() {
    m_op->fAnyOperationsAborted = true;
    m_bCancelled = true;
    return false;
  }

  void StartProgress(const QStringList& from) {
    if (!m_op->hwnd || (m_op->fFlags & FOF_SILENT) || !qobject_cast<QApplication*>(QCoreApplication::instance()))
      return;
    int total = 0;
    for (const QString& path : from) total += CountEntries(path, 1000000);
    m_progress = std::make_unique<QProgressDialog>(QString::fromUtf8(m_texts.progress), QString::fromUtf8("취소"), 0,
                                                   std::max(total, 1), m_op->hwnd);
    m_progress->setWindowTitle(m_op->lpszProgressTitle ? QString::fromUtf8(m_op->lpszProgressTitle)
                                                       : QString::fromUtf8(m_texts.progress));
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(500);
    m_progress->setAutoReset(false);
    m_progress->setAutoClose(false);
  }

  int Report(int code, const QString& path, int err) {
    if (code == FILEOP_ERROR_CANCELLED || (m_op->fFlags & FOF_NOERRORUI)) return code;
    QString reason;
    switch (code) {
      case FILEOP_ERROR_NOT_FOUND: reason = QString::fromUtf8("파일을 찾을 수 없습니다."); break;
      case FILEOP_ERROR_INTO_ITSELF: reason = QString::fromUtf8("대상 폴더가 원본 폴더의 하위 폴더입니다."); break;
      case FILEOP_ERROR_EXISTS: reason = QString::fromUtf8("같은 이름의 파일이 이미 있습니다."); break;
      case FILEOP_ERROR_UNSUPPORTED: reason = QString::fromUtf8("장치나 파이프는 다룰 수 없습니다."); break;
      case FILEOP_ERROR_BAD_ARGUMENTS: reason = QString::fromUtf8("이 경로에는 작업할 수 없습니다."); break;
      default: reason = err ? QString::fromLocal8Bit(std::strerror(err)) : QString(); break;
    }
    const QString text = QStringLiteral("%1\n%2 수 없습니다. %3").arg(path, QString::fromUtf8(m_texts.verb), reason);
    Notify(m_op->hwnd, text.trimmed(), QString::fromUtf8(m_texts.caption), MB_OK | MB_ICONERROR);
    return code;
  }

  int Failed(const FileTreeError& error) {
    if (m_bCancelled) return FILEOP_ERROR_CANCELLED;
    return Report(error.code, error.path, error.err);
  }

  int RunOne(const QString& src, const QString& dst) {
    struct stat st {};
    if (::lstat(QFile::encodeName(src).constData(), &st) != 0) return Report(FILEOP_ERROR_NOT_FOUND, src, errno);
    FileTreeError error;
    if (m_op->wFunc == FO_DELETE) {
      return DeleteTree(src, *this, error) ? 0 : Failed(error);
    }
    // Moving or renaming an entry onto itself leaves it where it is.
    const bool moving = m_op->wFunc != FO_COPY;
    if (moving && src == dst) return 0;
    QString target = dst;
    if (EntryExists(target) && !(moving && IsSameEntry(src, target) && src.compare(target, Qt::CaseInsensitive) == 0)) {
      if (!(m_op->fFlags & FOF_RENAMEONCOLLISION)) return Report(FILEOP_ERROR_EXISTS, target, 0);
      target = CollisionFreeName(FolderOf(target), NameOf(target), S_ISDIR(st.st_mode));
      if (target.isEmpty()) return Report(FILEOP_ERROR_EXISTS, dst, 0);
    }
    if (S_ISDIR(st.st_mode) && IsInside(src, target)) return Report(FILEOP_ERROR_INTO_ITSELF, target, 0);
    if (!moving) return CopyTree(src, target, *this, error) ? 0 : Failed(error);
    if (!Step(src)) return FILEOP_ERROR_CANCELLED;
    const int err = RenameNoReplace(src, target);
    if (err == 0) return 0;
    if (err != EXDEV || m_op->wFunc == FO_RENAME) return Report(FILEOP_ERROR_FAILED, src, err);
    // Another file system: the source goes only once its whole copy is there.
    if (!CopyTree(src, target, *this, error)) return Failed(error);
    return DeleteTree(src, *this, error) ? 0 : Failed(error);
  }

  FileOpStruct* m_op;
  OpTexts m_texts;
  std::unique_ptr<QProgressDialog> m_progress;
  int m_nDone = 0;
  bool m_bCancelled = false;
};

}  // namespace

void SetFileOpProgressHook(FileOpProgressHook hook) { Hook() = std::move(hook); }

QStringList SplitPathList(const char* list) {
  QStringList paths;
  if (!list) return paths;
  while (*list) {
    const std::size_t n = std::strlen(list);
    paths.append(QFile::decodeName(QByteArray(list, static_cast<qsizetype>(n))));
    list += n + 1;
  }
  return paths;
}

QString CollisionFreeName(const QString& folder, const QString& name, bool isFolder) {
  const int dot = isFolder ? -1 : name.lastIndexOf(QLatin1Char('.'));
  const QString base = dot > 0 ? name.left(dot) : name;
  const QString ext = dot > 0 ? name.mid(dot) : QString();
  const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
  for (int n = 2; n < 100000; ++n) {
    const QString candidate = prefix + QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(ext);
    if (!EntryExists(candidate)) return candidate;
  }
  return QString();
}

int RunFileOperation(FileOpStruct* op) {
  if (!op) return FILEOP_ERROR_BAD_ARGUMENTS;
  op->fAnyOperationsAborted = false;
  if (op->wFunc < FO_MOVE || op->wFunc > FO_RENAME) return FILEOP_ERROR_BAD_ARGUMENTS;
  CFileOpRunner runner(op);
  return runner.Run();
}

/*
 * RunFileOperation checks the operation's number, then CFileOpRunner splits the zero-separated
 * lists, rejects unsafe paths and pairs each source with its destination. A FileOpWork runs on a
 * worker thread through a packaged_task, while this thread waits up to 300 ms and then shows a
 * progress window until the future is ready. The worker writes the shared FileOpProgress and the
 * window only reads it, except for the cancel flag it sets. Only once the worker is joined and the
 * window hidden is the first failure shown through Notify.
 */
#include "browser/fileops/FileOperation.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLocale>
#include <QProgressDialog>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

#include "browser/fileops/FileOpWork.h"
#include "browser/fileops/FileTree.h"
#include "fw/AnswerUntil.h"
#include "fw/Notifier.h"

namespace {

struct OpTexts {
  const char* verb;      // "... 수 없습니다"
  const char* caption;   // the error box
  const char* progress;  // the progress window
};

// FO_RENAME falls to the default texts; RunFileOperation has already turned away numbers outside
// FO_MOVE..FO_RENAME.
OpTexts TextsOf(unsigned func) {
  switch (func) {
    case FO_MOVE: return {"이동할", "파일 이동 오류", "이동하는 중..."};
    case FO_COPY: return {"복사할", "파일 복사 오류", "복사하는 중..."};
    case FO_DELETE: return {"삭제할", "파일 삭제 오류", "삭제하는 중..."};
    default: return {"이름을 바꿀", "이름 바꾸기 오류", "이름을 바꾸는 중..."};
  }
}

// Short work ends before a window would only flash.
constexpr auto kProgressDelay = std::chrono::milliseconds(300);
constexpr int kProgressTickMs = 100;
// The bar runs from 0 to this many steps, so it moves in tenths of a percent.
constexpr int kProgressSteps = 1000;
// Each entry counts as this many bytes, so that many small files move the bar too.
constexpr qint64 kEntryWeight = 64 * 1024;

// Paths must name one entry below the root without "." or ".." steps: a ".." row or the root
// itself would otherwise turn an operation on one entry into one on a whole folder tree.
bool IsSafePath(const QString& path) {
  if (!path.startsWith(QLatin1Char('/'))) return false;
  const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  // "/" and "//" split into no parts and are refused here.
  if (parts.isEmpty()) return false;
  for (const QString& part : parts)
    if (part == QLatin1String(".") || part == QLatin1String("..")) return false;
  return true;
}

QString WithoutTrailingSlash(QString path) {
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

QString NameOf(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// The widest a line of a file operation's window may be on the owner's screen.
int LineWidthFor(QWidget* owner) {
  const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
  const int available = screen ? screen->availableGeometry().width() : 1024;
  // Half the screen, kept between 200 and 560 pixels: 1920 available gives 560, 300 available
  // gives 200, no screen gives 512.
  return std::max(200, std::min(560, available / 2));
}

class CFileOpRunner {
public:
  explicit CFileOpRunner(FileOpStruct* op) : m_op(op), m_texts(TextsOf(op->wFunc)) {}

  int Run() {
    const QStringList from = SplitPathList(m_op->pFrom);
    const QStringList to = SplitPathList(m_op->pTo);
    if (from.isEmpty()) return FILEOP_ERROR_BAD_ARGUMENTS;
    const bool needsTo = m_op->wFunc != FO_DELETE;
    // Without multi, to[0] is a folder that takes every source under its own name: "/a/x.txt" to
    // "/b" gives "/b/x.txt".
    const bool multi = (m_op->fFlags & FOF_MULTIDESTFILES) || m_op->wFunc == FO_RENAME;
    // When not multi, extra destinations are ignored, yet they are still checked by IsSafePath
    // below.
    if (needsTo && (to.isEmpty() || (multi && to.size() != from.size()))) return FILEOP_ERROR_BAD_ARGUMENTS;
    for (const QString& path : from)
      if (!IsSafePath(path)) return Report(FILEOP_ERROR_BAD_ARGUMENTS, path, 0);
    for (const QString& path : to)
      if (!IsSafePath(path)) return Report(FILEOP_ERROR_BAD_ARGUMENTS, path, 0);

    QStringList sources, targets;
    for (int i = 0; i < from.size(); ++i) {
      const QString src = WithoutTrailingSlash(from[i]);
      sources.append(src);
      if (needsTo)
        targets.append(multi ? WithoutTrailingSlash(to[i]) : WithoutTrailingSlash(to[0]) + QLatin1Char('/') + NameOf(src));
    }
    FileOpProgress progress;
    FileOpWork work(m_op->wFunc, m_op->fFlags & FOF_RENAMEONCOLLISION, sources, targets, progress);
    int result = 0;
    // The task holds work by reference; the worker is joined before work leaves scope.
    std::packaged_task<int()> task([&work] {
      try {
        return work.Run();
      } catch (...) {  // out of memory: the work stops where it was, as after a failure
        return static_cast<int>(FILEOP_ERROR_FAILED);
      }
    });
    std::future<int> done = task.get_future();
    std::thread worker(std::move(task));
    // Work finished within the delay never shows a window.
    if (ShowsProgress() && done.wait_for(kProgressDelay) != std::future_status::ready) WaitWithProgress(progress, done);
    result = done.get();
    worker.join();
    // The progress window is gone before any message, so that nothing covers it.
    if (result == FILEOP_ERROR_CANCELLED || progress.cancel.load()) {
      // Even when the work finished with 0 after a late cancel, the caller learns of the cancel
      // through this flag; a failure that follows a cancel is reported as the cancel, with no box.
      m_op->fAnyOperationsAborted = true;
      return result == 0 ? 0 : FILEOP_ERROR_CANCELLED;
    }
    if (result != 0) return Report(result, work.Error().path, work.Error().err);
    return 0;
  }

private:
  bool ShowsProgress() const {
    // Widgets need a QApplication, so a core-only application never shows the window.
    return m_op->hwnd && !(m_op->fFlags & FOF_SILENT) && qobject_cast<QApplication*>(QCoreApplication::instance());
  }

  // Keeps the window painting and answering while the work runs; the owner's window takes no input
  // meanwhile (the progress window is modal to it) and the cancel button asks the work to stop.
  void WaitWithProgress(FileOpProgress& progress, std::future<int>& done) {
    QProgressDialog dialog(QString::fromUtf8(m_texts.progress), QString::fromUtf8("취소"), 0, kProgressSteps, m_op->hwnd);
    dialog.setWindowTitle(m_op->lpszProgressTitle ? QString::fromUtf8(m_op->lpszProgressTitle)
                                                  : QString::fromUtf8(m_texts.progress));
    dialog.setWindowModality(Qt::WindowModal);
    // The window stays open and full when the bar reaches its end; only the finished future closes
    // it.
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    // The delay has already passed, so the window shows at once.
    dialog.setMinimumDuration(0);
    QObject::connect(&dialog, &QProgressDialog::canceled, [&progress] { progress.cancel = true; });
    const int lineWidth = LineWidthFor(m_op->hwnd);
    dialog.show();
    // A zero wait only polls the future, so the update lambda runs between checks every tick.
    AnswerUntil([&done] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                kProgressTickMs, [&] {
                  if (dialog.wasCanceled()) progress.cancel = true;
                  // Once cancel is asked, the label and bar stop changing while the work winds
                  // down.
                  if (progress.cancel.load()) return;
                  dialog.setLabelText(LabelText(progress, dialog.font(), lineWidth));
                  dialog.setValue(Fraction(progress));
                });
    dialog.hide();
  }

  QString LabelText(const FileOpProgress& progress, const QFont& font, int width) const {
    QString text = QString::fromUtf8(m_texts.progress) + QLatin1Char('\n') + ElidedPath(progress.Path(), font, width);
    if (!progress.measured.load()) return text + QLatin1Char('\n') + QString::fromUtf8("크기를 세는 중...");
    const QLocale locale;
    QString counts = QString::fromUtf8("파일 %1 / %2").arg(progress.entriesDone.load()).arg(progress.entriesTotal.load());
    // A delete's byte total is set to 0 by the work, so only file counts show.
    if (const qint64 total = progress.bytesTotal.load(); total > 0)
      counts = QStringLiteral("%1 / %2, ").arg(locale.formattedDataSize(progress.bytesDone.load()),
                                               locale.formattedDataSize(total)) +
               counts;
    return text + QLatin1Char('\n') + counts;
  }

  static int Fraction(const FileOpProgress& progress) {
    if (!progress.measured.load()) return 0;
    // Bytes and entries share one scale: bytesTotal 1 MiB with 16 entries gives 2 MiB; 512 KiB
    // done with 8 entries gives 1 MiB, so the bar stands at 500.
    const double total =
        static_cast<double>(progress.bytesTotal.load()) + static_cast<double>(progress.entriesTotal.load()) * kEntryWeight;
    const double done =
        static_cast<double>(progress.bytesDone.load()) + static_cast<double>(progress.entriesDone.load()) * kEntryWeight;
    if (total <= 0) return 0;
    return static_cast<int>(std::clamp(done / total, 0.0, 1.0) * kProgressSteps);
  }

  int Report(int code, const QString& path, int err) {
    // Cancels and FOF_NOERRORUI never open a box; the code still goes back to the caller.
    if (code == FILEOP_ERROR_CANCELLED || (m_op->fFlags & FOF_NOERRORUI)) return code;
    QString reason;
    switch (code) {
      case FILEOP_ERROR_NOT_FOUND: reason = QString::fromUtf8("파일을 찾을 수 없습니다."); break;
      case FILEOP_ERROR_INTO_ITSELF: reason = QString::fromUtf8("대상 폴더가 원본 폴더의 하위 폴더입니다."); break;
      case FILEOP_ERROR_EXISTS: reason = QString::fromUtf8("같은 이름의 파일이 이미 있습니다."); break;
      case FILEOP_ERROR_UNSUPPORTED: reason = QString::fromUtf8("장치나 파이프는 다룰 수 없습니다."); break;
      case FILEOP_ERROR_BAD_ARGUMENTS: reason = QString::fromUtf8("이 경로에는 작업할 수 없습니다."); break;
      // With no error number the reason is empty, and trimmed() drops the trailing space.
      default: reason = err ? FileErrorReason(err) : QString(); break;
    }
    const QString shown = WrappedPath(path, QApplication::font(), LineWidthFor(m_op->hwnd));
    // The wrapped path comes first, then, for a copy, "복사할 수 없습니다." followed by the reason.
    const QString text = QStringLiteral("%1\n%2 수 없습니다. %3").arg(shown, QString::fromUtf8(m_texts.verb), reason);
    Notify(m_op->hwnd, text.trimmed(), QString::fromUtf8(m_texts.caption), MB_OK | MB_ICONERROR);
    return code;
  }

  FileOpStruct* m_op;
  OpTexts m_texts;
};

}  // namespace

QStringList SplitPathList(const char* list) {
  QStringList paths;
  if (!list) return paths;
  // "a\0b\0\0" gives "a" and "b"; a list that starts with a zero byte gives none.
  while (*list) {
    const std::size_t n = std::strlen(list);
    paths.append(QFile::decodeName(QByteArray(list, static_cast<qsizetype>(n))));
    list += n + 1;
  }
  return paths;
}

QString CollisionFreeName(const QString& folder, const QString& name, bool isFolder) {
  // Folders never split at a dot, so "x.d" becomes "x.d (2)".
  const int dot = isFolder ? -1 : name.lastIndexOf(QLatin1Char('.'));
  // dot > 0 keeps a leading dot in the base: ".bashrc" gives ".bashrc (2)", and "a.tar.gz" gives
  // "a.tar (2).gz".
  const QString base = dot > 0 ? name.left(dot) : name;
  const QString ext = dot > 0 ? name.mid(dot) : QString();
  const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
  // After numbers 2 through 99999 are all taken, the empty string tells the caller there is no
  // free name.
  for (int n = 2; n < 100000; ++n) {
    const QString candidate = prefix + QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(ext);
    if (!EntryExists(candidate)) return candidate;
  }
  return QString();
}

QString ElidedPath(const QString& path, const QFont& font, int width) {
  return QFontMetrics(font).elidedText(path, Qt::ElideMiddle, width);
}

QString WrappedPath(const QString& path, const QFont& font, int width) {
  // Up to four lines; a longer path loses its middle, keeping where it starts and its name.
  constexpr int kMaxLines = 4;
  const QFontMetrics metrics(font);
  // About eight characters of slack are kept, since breaking at "/" leaves lines short of the full
  // width.
  QString rest = metrics.elidedText(path, Qt::ElideMiddle, width * kMaxLines - metrics.averageCharWidth() * 8);
  QStringList lines;
  while (!rest.isEmpty()) {
    int n = rest.size();
    while (n > 1 && metrics.horizontalAdvance(rest.left(n)) > width) --n;
    // Break after a "/" where one is near enough, else mid-name.
    const int slash = rest.left(n).lastIndexOf(QLatin1Char('/'));
    // A slash is used only past half the line: with 40 characters fitting, a slash at 30 breaks
    // after it, while one at 10 leaves a break mid-name at 40.
    if (n < rest.size() && slash > n / 2) n = slash + 1;
    lines.append(rest.left(n));
    rest.remove(0, n);
  }
  return lines.join(QLatin1Char('\n'));
}

int RunFileOperation(FileOpStruct* op) {
  if (!op) return FILEOP_ERROR_BAD_ARGUMENTS;
  // Cleared before any check, so a refused operation never reports an earlier abort.
  op->fAnyOperationsAborted = false;
  if (op->wFunc < FO_MOVE || op->wFunc > FO_RENAME) return FILEOP_ERROR_BAD_ARGUMENTS;
  CFileOpRunner runner(op);
  return runner.Run();
}

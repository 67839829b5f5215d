#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <mutex>
#include <vector>

#include "browser/fileops/FileTree.h"

// How far a file operation has come: written by the thread doing the work, read by the window
// showing its progress.
class FileOpProgress {
public:
  std::atomic<qint64> bytesDone{0};
  std::atomic<qint64> bytesTotal{0};
  std::atomic<int> entriesDone{0};
  std::atomic<int> entriesTotal{0};
  std::atomic<bool> measured{false};  // the totals are known
  std::atomic<bool> cancel{false};    // asked by the window; the work stops before its next block

  void SetPath(const QString& path) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_path = path;
  }
  QString Path() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_path;
  }

private:
  mutable std::mutex m_mutex;
  QString m_path;
};

// The work of one file operation on checked, absolute paths: each source with its destination
// (none for a delete). It runs on any thread, touches no widget and never overwrites an entry.
// A cancel (or, in a move, a failure) leaves every source whole and removes the partial copy of
// the entry it stopped in; entries finished before stay done.
class FileOpWork : public IFileTreeProgress {
public:
  FileOpWork(unsigned func, bool renameOnCollision, QStringList from, QStringList to, FileOpProgress& progress);

  int Run();  // 0, or a FILEOP_ERROR_* code with Error() telling where
  const FileTreeError& Error() const { return m_error; }

  bool Step(const QString& path) override;
  bool Copied(qint64 bytes) override;

private:
  int RunOne(int index);
  int Copy(const QString& src, const QString& target, bool moving);
  int Fail(int code, const QString& path, int err);
  bool Cancelled();
  void FinishEntry(int index);

  unsigned m_func;
  bool m_bRenameOnCollision;
  QStringList m_from;
  QStringList m_to;
  FileOpProgress& m_progress;
  std::vector<TreeSize> m_sizes;  // of each source, measured before the work
  bool m_bQuiet = false;          // steps that must run to their end: no cancel, no counting
  FileTreeError m_error;
  QString m_strTarget;  // where the entry worked on last went (a free name on a collision)
};

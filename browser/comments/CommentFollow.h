#pragma once

#include <QList>
#include <QPair>
#include <QString>

// A file's comment follows what a file operation did to it: moved or renamed, the comment goes to
// the new name in the new folder's comment file; copied, the copy gets the comment too; deleted,
// its comment goes. The operation reports each entry it finished (by the paths really used, a
// name changed on a collision included) and the comment files are changed once per folder when
// the follower is applied or goes out of scope.
class CCommentFollower {
public:
  enum Kind { Move, Copy, Delete };

  explicit CCommentFollower(Kind kind) : m_kind(kind) {}
  ~CCommentFollower() { Apply(); }
  CCommentFollower(const CCommentFollower&) = delete;
  CCommentFollower& operator=(const CCommentFollower&) = delete;

  // An entry finished: from its old path to its new one (empty for a delete).
  void Add(const QString& from, const QString& to = QString()) { m_done.append({from, to}); }
  void Apply();

private:
  Kind m_kind;
  QList<QPair<QString, QString>> m_done;
};

#include "browser/comments/CommentFollow.h"

#include <QHash>
#include <QMap>
#include <optional>

#include "browser/comments/CommentFile.h"

namespace {

QString FolderPart(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString NamePart(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

}  // namespace

void CCommentFollower::Apply() {
  if (m_done.isEmpty()) return;
  const QList<QPair<QString, QString>> done = std::exchange(m_done, {});
  // The comments of the sources, taken from (and for a move or delete removed from) their folders.
  QMap<QString, QList<int>> bySource;
  for (int i = 0; i < done.size(); ++i) bySource[FolderPart(done[i].first)].append(i);
  QList<std::optional<QString>> comments(done.size());
  for (auto it = bySource.cbegin(); it != bySource.cend(); ++it) {
    const QList<int>& entries = it.value();
    EditCommentFile(it.key(), [&](CommentMap& map) {
      for (int i : entries) {
        const QString name = NamePart(done[i].first);
        const auto found = map.constFind(name);
        if (found == map.cend()) continue;
        comments[i] = found.value();
        if (m_kind != Copy) map.remove(name);
      }
    });
  }
  if (m_kind == Delete) return;
  QMap<QString, QList<int>> byTarget;
  for (int i = 0; i < done.size(); ++i)
    if (!done[i].second.isEmpty()) byTarget[FolderPart(done[i].second)].append(i);
  for (auto it = byTarget.cbegin(); it != byTarget.cend(); ++it) {
    const QList<int>& entries = it.value();
    EditCommentFile(it.key(), [&](CommentMap& map) {
      for (int i : entries) {
        const QString name = NamePart(done[i].second);
        // A comment left there by a file of that name that went before is not this file's.
        if (comments[i])
          map.insert(name, *comments[i]);
        else
          map.remove(name);
      }
    });
  }
}

/*
 * Supplies the folder tree's view of the disk: which mount points act as roots, which subfolders
 * are shown, and how a path splits under its mount point. Names starting with a dot are hidden
 * throughout, and lists are ordered by NameLess. MountPointOf and PartsBelow work as a pair: the
 * first picks the longest mount point holding a path, the second gives its folder names below that
 * point.
 */
#include "browser/tree/FolderModel.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>

namespace FolderModel {

namespace {

bool IsShownName(const QString& name) { return !name.isEmpty() && !name.startsWith(QLatin1Char('.')); }

// Accepts anything on a /dev/ device plus network and FUSE file systems; other mounts are left out
// of the tree.
bool IsRealFileSystem(const QStorageInfo& info) {
  const QByteArray device = info.device();
  const QByteArray type = info.fileSystemType();
  if (device.startsWith("/dev/")) return true;
  return type.startsWith("nfs") || type == "cifs" || type == "smbfs" || type.startsWith("fuse.");
}

bool UnderHiddenFolder(const QString& path) {
  for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
    if (part.startsWith(QLatin1Char('.'))) return true;
  return false;
}

}  // namespace

QString ComputerName() { return QString::fromUtf8("내컴퓨터"); }

QStringList MountPoints() {
  QStringList points;
  for (const QStorageInfo& info : QStorageInfo::mountedVolumes()) {
    const QString root = info.rootPath();
    if (root == QLatin1String("/") || !info.isValid() || !info.isReady() || !IsRealFileSystem(info)) continue;
    // Bind mounts of single files and mounts inside hidden folders are no folders of the tree.
    if (!QFileInfo(root).isDir() || UnderHiddenFolder(root) || points.contains(root)) continue;
    points << root;
  }
  std::sort(points.begin(), points.end(), NameLess);
  // The root is skipped in the loop and put ahead of the sorted mounts, so index 0 is always "/".
  points.prepend(QStringLiteral("/"));
  return points;
}

QStringList SubFolders(const QString& folder) {
  QStringList names;
  QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    it.next();
    const QString name = it.fileName();
    if (IsShownName(name)) names << name;
  }
  std::sort(names.begin(), names.end(), NameLess);
  return names;
}

// Stops at the first shown subfolder; a folder with only dot-named ones counts as having none.
bool HasSubFolders(const QString& folder) {
  QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    it.next();
    if (IsShownName(it.fileName())) return true;
  }
  return false;
}

QString ChildPath(const QString& folder, const QString& name) {
  return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString MountPointOf(const QString& path, const QStringList& mountPoints) {
  QString best;
  for (const QString& point : mountPoints) {
    // The path must equal the point or continue with a slash: /mnt/data holds /mnt/data/x but not
    // /mnt/database.
    const bool holds = point == QLatin1String("/") ? path.startsWith(QLatin1Char('/'))
                                                   : (path == point || path.startsWith(point + QLatin1Char('/')));
    // The longest holder wins: with "/" and /mnt/data, /mnt/data/x gives /mnt/data; a relative
    // path gives empty.
    if (holds && point.size() > best.size()) best = point;
  }
  return best;
}

QStringList PartsBelow(const QString& path, const QString& mountPoint) {
  // For "/" the whole path is split; otherwise the mount prefix is cut, so /mnt/data/a/b gives [a,
  // b].
  const QString rest = mountPoint == QLatin1String("/") ? path : path.mid(mountPoint.size());
  return rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

bool NameLess(const QString& a, const QString& b) {
  const int c = a.compare(b, Qt::CaseInsensitive);
  // Case-insensitive first, then case-sensitive as a tiebreak, so "Abc" and "abc" keep a fixed
  // order with "Abc" first.
  return c != 0 ? c < 0 : a < b;
}

}  // namespace FolderModel

// Only checks that the stored path is absolute; the disk is not consulted.
bool CPathChecker::Exists() const { return m_strPath.startsWith(QLatin1Char('/')); }

#pragma once

#include <QString>
#include <QStringList>

// The folders the tree shows, read synchronously from the file system: the computer's file
// systems, a folder's subfolders (hidden ones left out) and the names of a typed path.
namespace FolderModel {

// The root that holds "/" and the mounted file systems.
QString ComputerName();
// "/" first, then the mount points of real file systems, each a folder.
QStringList MountPoints();
// Subfolder names of a folder, hidden (dot) folders left out, in display order.
QStringList SubFolders(const QString& folder);
// True when the folder has at least one subfolder that the tree would show.
bool HasSubFolders(const QString& folder);
// The child path of a folder ("/" + name, or folder + "/" + name).
QString ChildPath(const QString& folder, const QString& name);
// The mount point of the list that holds the absolute path (the longest one); empty when none.
QString MountPointOf(const QString& path, const QStringList& mountPoints);
// The folder names of path below the mount point (empty names dropped).
QStringList PartsBelow(const QString& path, const QString& mountPoint);
// Display order of folder names: case-insensitive, then exact.
bool NameLess(const QString& a, const QString& b);

}  // namespace FolderModel

// Whether a typed path is walked folder by folder (an absolute path, walked as deep as its folders
// exist) or matched against the names of the tree's root items.
class CPathChecker {
public:
  explicit CPathChecker(const QString& path) : m_strPath(path) {}
  bool Exists() const;

private:
  QString m_strPath;
};

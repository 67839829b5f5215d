/*
 * Builds and keeps up to date a folder tree whose folders are read only when first needed: a
 * computer root holding "/" and the mount points, and a root for the home folder. Each item keeps
 * its path, whether it is a file-system folder and whether its children were ever read, in item
 * data roles. EnsureFilled reads a level once, on expansion or selection, and SyncChildren later
 * brings a read level in line with the disk without dropping deeper levels. SelectPath walks a
 * typed path down from the computer item through SelectChildByName. The shared flag
 * m_bInSelectPath stops SelectionChanged while the code moves the selection, and each routine that
 * sets it clears or restores it before returning.
 */
#include "browser/tree/ShellTreeCtrl.h"

#include <QDir>
#include <QFileIconProvider>
#include <QHeaderView>
#include <algorithm>

#include "browser/tree/FolderModel.h"

namespace {

// One provider, made on first call, serves every item; NewItem passes !fileSystem, so only the
// computer item gets the computer icon.
QIcon FolderIcon(bool computer) {
  static QFileIconProvider provider;
  return provider.icon(computer ? QFileIconProvider::Computer : QFileIconProvider::Folder);
}

}  // namespace

CShellTreeCtrl::CShellTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  setRootIsDecorated(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformRowHeights(true);
  connect(this, &QTreeWidget::itemExpanded, this, &CShellTreeCtrl::OnItemExpanding);
  // Selections made while m_bInSelectPath is set are silent.
  connect(this, &QTreeWidget::currentItemChanged, this, [this] {
    if (!m_bInSelectPath) emit SelectionChanged();
  });
}

// Clearing the items on the way out is no selection change.
CShellTreeCtrl::~CShellTreeCtrl() { blockSignals(true); }

// The computer item stores an empty path, so it gives an empty string, as a null item does.
QString CShellTreeCtrl::ItemPath(const QTreeWidgetItem* item) {
  return item ? item->data(0, PathRole).toString() : QString();
}

bool CShellTreeCtrl::IsFileSystemItem(const QTreeWidgetItem* item) {
  return item && item->data(0, FileSystemRole).toBool();
}

QTreeWidgetItem* CShellTreeCtrl::NewItem(QTreeWidgetItem* parent, const QString& text, const QString& path,
                                         bool fileSystem) {
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
  item->setText(0, text);
  item->setIcon(0, FolderIcon(!fileSystem));
  item->setData(0, PathRole, path);
  item->setData(0, FileSystemRole, fileSystem);
  item->setData(0, ExpandedOnceRole, false);
  // A folder is asked up front whether it has subfolders, so a folder with none shows no arrow;
  // the computer always shows one because its mount points are listed only on filling.
  const bool children = fileSystem ? FolderModel::HasSubFolders(path) : true;
  item->setChildIndicatorPolicy(children ? QTreeWidgetItem::ShowIndicator
                                         : QTreeWidgetItem::DontShowIndicatorWhenChildless);
  return item;
}

void CShellTreeCtrl::FillFromDesktop() {
  clear();
  // The computer goes first, so FindRootItem(0) and topLevelItem(0) find it.
  NewItem(nullptr, FolderModel::ComputerName(), QString(), false);
  const QString home = QDir::homePath();
  if (!home.isEmpty() && QDir(home).exists()) {
    // When dirName is empty, the full path is shown instead.
    const QString name = QDir(home).dirName();
    NewItem(nullptr, name.isEmpty() ? home : name, home, true);
  }
  if (QTreeWidgetItem* first = topLevelItem(0)) setCurrentItem(first);
}

void CShellTreeCtrl::AddChildren(QTreeWidgetItem* item) {
  if (!item) return;
  if (!IsFileSystemItem(item)) {
    for (const QString& point : FolderModel::MountPoints()) NewItem(item, point, point, true);
    return;
  }
  const QString folder = ItemPath(item);
  for (const QString& name : FolderModel::SubFolders(folder))
    NewItem(item, name, FolderModel::ChildPath(folder, name), true);
}

void CShellTreeCtrl::SortChildren(QTreeWidgetItem* item) {
  // The computer keeps "/" first and its mount points in path order.
  if (!item || !IsFileSystemItem(item)) return;
  // stable_sort keeps names that NameLess ranks equal in the order they were read.
  QList<QTreeWidgetItem*> children = item->takeChildren();
  std::stable_sort(children.begin(), children.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
    return FolderModel::NameLess(a->text(0), b->text(0));
  });
  item->addChildren(children);
}

void CShellTreeCtrl::EnsureFilled(QTreeWidgetItem* item) {
  // A filled item is never read again here; SyncChildren does the rereading.
  if (!item || item->data(0, ExpandedOnceRole).toBool()) return;
  item->setData(0, ExpandedOnceRole, true);
  AddChildren(item);
  SortChildren(item);
  // An arrow shown before filling is taken away when no subfolders were found.
  if (item->childCount() == 0) item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void CShellTreeCtrl::OnItemExpanding(QTreeWidgetItem* item) { EnsureFilled(item); }

bool CShellTreeCtrl::GetSelectedPath(QString& path) {
  QTreeWidgetItem* item = currentItem();
  if (!item) return false;
  if (IsFileSystemItem(item)) {
    path = ItemPath(item);
    // A folder deleted since it was listed is not reported as selected.
    if (path.isEmpty() || !QFileInfo(path).isDir()) return false;
  } else {
    path = item->text(0);
  }
  EnsureFilled(item);
  return true;
}

void CShellTreeCtrl::RefreshSelected() {
  QTreeWidgetItem* item = currentItem();
  if (!item) return;
  SyncChildren(item);
  viewport()->update();
}

void CShellTreeCtrl::SyncChildren(QTreeWidgetItem* item) {
  if (!item) return;
  // An item never filled has nothing to reconcile, so it gets its first fill.
  if (!item->data(0, ExpandedOnceRole).toBool()) {
    EnsureFilled(item);
    return;
  }
  // The folders as they are now; children that stay keep their own filled levels.
  QStringList paths;
  QStringList texts;
  if (IsFileSystemItem(item)) {
    const QString folder = ItemPath(item);
    for (const QString& name : FolderModel::SubFolders(folder)) {
      paths << FolderModel::ChildPath(folder, name);
      texts << name;
    }
  } else {
    // For the computer the mount points are both path and text, as AddChildren makes them.
    paths = FolderModel::MountPoints();
    texts = paths;
  }
  QTreeWidgetItem* current = currentItem();
  const bool wasInSelectPath = m_bInSelectPath;
  m_bInSelectPath = true;  // dropping a child is no choice of the user's
  // Going backwards keeps takeChild(i) from shifting children not yet visited.
  for (int i = item->childCount() - 1; i >= 0; --i) {
    QTreeWidgetItem* child = item->child(i);
    if (paths.contains(ItemPath(child))) continue;
    // A selected folder that went away leaves the selection on its parent.
    for (QTreeWidgetItem* up = current; up; up = up->parent())
      if (up == child) current = item;
    delete item->takeChild(i);
  }
  QStringList known;
  for (int i = 0; i < item->childCount(); ++i) known << ItemPath(item->child(i));
  bool added = false;
  for (qsizetype i = 0; i < paths.size(); ++i) {
    if (known.contains(paths[i])) continue;
    NewItem(item, texts[i], paths[i], true);
    added = true;
  }
  // Removals keep the order, so sorting is needed only when children were added.
  if (added) SortChildren(item);
  // Restored while the flag is still set, so this move emits nothing.
  if (current && current != currentItem()) setCurrentItem(current);
  m_bInSelectPath = wasInSelectPath;
  item->setChildIndicatorPolicy(item->childCount() > 0 ? QTreeWidgetItem::ShowIndicator
                                                       : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// Home and other file-system roots are skipped; n counts only the others.
QTreeWidgetItem* CShellTreeCtrl::FindRootItem(int n) {
  int count = 0;
  for (int i = 0; i < topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = topLevelItem(i);
    if (IsFileSystemItem(item)) continue;
    if (count++ == n) return item;
  }
  return nullptr;
}

void CShellTreeCtrl::SelectItem(QTreeWidgetItem* item) {
  scrollToItem(item);
  // Choosing the folder that is already selected still makes it the bar's folder: a typed path
  // passes the computer on its way and may end where it started.
  if (item == currentItem()) {
    // setCurrentItem on the current item would emit nothing, so the signal is sent here.
    if (!m_bInSelectPath) emit SelectionChanged();
    return;
  }
  setCurrentItem(item);
}

bool CShellTreeCtrl::SelectChildByName(QTreeWidgetItem* parent, const QString& name, int mode) {
  if (!parent) return false;
  EnsureFilled(parent);
  // A folder made since the level was read is looked for again on the disk before giving up.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) SyncChildren(parent);
    for (int i = 0; i < parent->childCount(); ++i) {
      QTreeWidgetItem* child = parent->child(i);
      // In ByMountPoint mode a file-system child is matched by its stored path, not its text.
      const QString key = mode == ByMountPoint && IsFileSystemItem(child) ? ItemPath(child) : child->text(0);
      if (key != name) continue;
      // Clearing the flag lets each matched step send SelectionChanged.
      m_bInSelectPath = false;
      SelectItem(child);
      return true;
    }
  }
  return false;
}

void CShellTreeCtrl::SelectPath(const QString& typed) {
  QTreeWidgetItem* before = currentItem();
  // Moving to the computer first must stay silent; before is kept to go back to on failure.
  m_bInSelectPath = true;
  QTreeWidgetItem* computer = FindRootItem(0);
  if (!computer) {
    if (QTreeWidgetItem* first = topLevelItem(0)) setCurrentItem(first);
    m_bInSelectPath = false;
    return;
  }
  setCurrentItem(computer);
  bool found = false;
  QString path = typed;
  if (CPathChecker(path).Exists()) {
    path = QDir::cleanPath(path);
    const QString mount = FolderModel::MountPointOf(path, FolderModel::MountPoints());
    expandItem(computer);
    // found is set once the mount point is selected; the folder loop then stops at the first
    // missing name, leaving the deepest existing folder selected: "/mnt/d/x/y" under mount
    // "/mnt/d" with no "y" ends on "x".
    if (!mount.isEmpty() && SelectChildByName(computer, mount, ByMountPoint)) {
      found = true;
      for (const QString& part : FolderModel::PartsBelow(path, mount))
        if (!SelectChildByName(currentItem(), part, ByText)) break;
    }
  } else {
    // A trailing slash is dropped, then the text must match a root item's name exactly.
    if (path.endsWith(QLatin1Char('/'))) path.chop(1);
    for (int i = indexOfTopLevelItem(computer); i < topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = topLevelItem(i);
      if (item->text(0) != path) continue;
      m_bInSelectPath = false;
      expandItem(item);
      SelectItem(item);
      found = true;
      break;
    }
  }
  // A path that names nothing leaves the tree on the folder the list shows.
  if (!found && before) {
    m_bInSelectPath = true;
    setCurrentItem(before);
  }
  m_bInSelectPath = false;
}

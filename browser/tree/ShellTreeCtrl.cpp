#include "browser/tree/ShellTreeCtrl.h"

#include <QDir>
#include <QFileIconProvider>
#include <QHeaderView>
#include <algorithm>

#include "browser/tree/FolderModel.h"

namespace {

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
  connect(this, &QTreeWidget::currentItemChanged, this, [this] {
    if (!m_bInSelectPath) emit SelectionChanged();
  });
}

// Clearing the items on the way out is no selection change.
CShellTreeCtrl::~CShellTreeCtrl() { blockSignals(true); }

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
  const bool children = fileSystem ? FolderModel::HasSubFolders(path) : true;
  item->setChildIndicatorPolicy(children ? QTreeWidgetItem::ShowIndicator
                                         : QTreeWidgetItem::DontShowIndicatorWhenChildless);
  return item;
}

void CShellTreeCtrl::FillFromDesktop() {
  clear();
  NewItem(nullptr, FolderModel::ComputerName(), QString(), false);
  const QString home = QDir::homePath();
  if (!home.isEmpty() && QDir(home).exists()) {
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
  for (const QString& name : FolderModel::SubFolders(folder)) NewItem(item, name, FolderModel::ChildPath(folder, name), true);
}

void CShellTreeCtrl::SortChildren(QTreeWidgetItem* item) {
  // The computer keeps "/" first and its mount points in path order.
  if (!item || !IsFileSystemItem(item)) return;
  QList<QTreeWidgetItem*> children = item->takeChildren();
  std::stable_sort(children.begin(), children.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
    return FolderModel::NameLess(a->text(0), b->text(0));
  });
  item->addChildren(children);
}

void CShellTreeCtrl::EnsureFilled(QTreeWidgetItem* item) {
  if (!item || item->data(0, ExpandedOnceRole).toBool()) return;
  item->setData(0, ExpandedOnceRole, true);
  AddChildren(item);
  SortChildren(item);
  if (item->childCount() == 0) item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void CShellTreeCtrl::OnItemExpanding(QTreeWidgetItem* item) { EnsureFilled(item); }

bool CShellTreeCtrl::GetSelectedPath(QString& path) {
  QTreeWidgetItem* item = currentItem();
  if (!item) return false;
  if (IsFileSystemItem(item)) {
    path = ItemPath(item);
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
  qDeleteAll(item->takeChildren());
  item->setData(0, ExpandedOnceRole, false);
  item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  EnsureFilled(item);
  setCurrentItem(item);
  viewport()->update();
}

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
    if (!m_bInSelectPath) emit SelectionChanged();
    return;
  }
  setCurrentItem(item);
}

bool CShellTreeCtrl::SelectChildByName(QTreeWidgetItem* parent, const QString& name, int mode) {
  if (!parent) return false;
  EnsureFilled(parent);
  for (int i = 0; i < parent->childCount(); ++i) {
    QTreeWidgetItem* child = parent->child(i);
    const QString key = mode == ByMountPoint && IsFileSystemItem(child) ? ItemPath(child) : child->text(0);
    if (key != name) continue;
    m_bInSelectPath = false;
    SelectItem(child);
    return true;
  }
  return false;
}

void CShellTreeCtrl::SelectPath(const QString& typed) {
  m_bInSelectPath = true;
  QTreeWidgetItem* computer = FindRootItem(0);
  if (!computer) {
    if (QTreeWidgetItem* first = topLevelItem(0)) setCurrentItem(first);
    m_bInSelectPath = false;
    return;
  }
  setCurrentItem(computer);
  QString path = typed;
  if (CPathChecker(path).Exists()) {
    path = QDir::cleanPath(path);
    const QString mount = FolderModel::MountPointOf(path, FolderModel::MountPoints());
    expandItem(computer);
    if (!mount.isEmpty() && SelectChildByName(computer, mount, ByMountPoint)) {
      for (const QString& part : FolderModel::PartsBelow(path, mount))
        if (!SelectChildByName(currentItem(), part, ByText)) break;
    }
  } else {
    if (path.endsWith(QLatin1Char('/'))) path.chop(1);
    for (int i = indexOfTopLevelItem(computer); i < topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = topLevelItem(i);
      if (item->text(0) != path) continue;
      m_bInSelectPath = false;
      expandItem(item);
      SelectItem(item);
      break;
    }
  }
  m_bInSelectPath = false;
}

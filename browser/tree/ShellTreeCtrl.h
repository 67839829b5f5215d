#pragma once

#include <QString>
#include <QTreeWidget>

// The folder tree: "내컴퓨터" (the root of "/" and the mounted file systems) and the user's home
// folder at the root, each folder's subfolders filled the first time it is expanded or selected.
class CShellTreeCtrl : public QTreeWidget {
  Q_OBJECT
public:
  enum Role { PathRole = Qt::UserRole + 1, FileSystemRole, ExpandedOnceRole };
  enum SelectMode { ByMountPoint = 0, ByText = 1 };

  explicit CShellTreeCtrl(QWidget* parent = nullptr);
  ~CShellTreeCtrl() override;

  void FillFromDesktop();
  // Inserts the subfolders of the item (the computer's file systems for the computer).
  void AddChildren(QTreeWidgetItem* item);
  void SortChildren(QTreeWidgetItem* item);
  // Fills an item the first time it is expanded.
  void OnItemExpanding(QTreeWidgetItem* item);
  // The selected folder: its path, or the name of a folder outside the file system; false when
  // nothing is selected. Fills the selected folder's subfolders.
  bool GetSelectedPath(QString& path);
  // Reads the selected folder's subfolders again.
  void RefreshSelected();
  // Brings a filled item's children up to date with the disk: folders made since are added,
  // folders gone are dropped, the others keep their own filled levels. An item never filled is
  // filled now.
  void SyncChildren(QTreeWidgetItem* item);
  // The root item counted n among those outside the file system; null when none.
  QTreeWidgetItem* FindRootItem(int n);
  // Selects the child of parent whose mount point (mode 0) or text (mode 1) is name, exactly.
  bool SelectChildByName(QTreeWidgetItem* parent, const QString& name, int mode);
  // Selects the deepest folder of an absolute path that exists, or the root item named path; a
  // path that names neither leaves the selection where it was.
  void SelectPath(const QString& path);

  static QString ItemPath(const QTreeWidgetItem* item);
  static bool IsFileSystemItem(const QTreeWidgetItem* item);

  bool m_bInSelectPath = false;

signals:
  // The selection moved to another folder (or was chosen again by a typed path); not sent
  // while SelectPath moves through folders it does not stop at.
  void SelectionChanged();

private:
  QTreeWidgetItem* NewItem(QTreeWidgetItem* parent, const QString& text, const QString& path, bool fileSystem);
  void EnsureFilled(QTreeWidgetItem* item);
  void SelectItem(QTreeWidgetItem* item);
};

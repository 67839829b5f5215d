#pragma once

#include <QSize>
#include <array>

#include "browser/list/ShellIcons.h"
#include "browser/list/ShellListModel.h"
#include "fw/View.h"

class QAbstractItemDelegate;
class QAbstractItemView;
class QItemSelectionModel;
class QListView;
class QStackedLayout;
class QTreeView;
class CThumbnailDelegate;

enum ListViewModeValue {
  VIEW_MODE_LARGE_ICONS = 0,
  VIEW_MODE_SMALL_ICONS = 1,
  VIEW_MODE_LIST = 2,
  VIEW_MODE_DETAILS = 3,
  VIEW_MODE_THUMBNAILS = 4
};

// The process-wide view mode of the file list (thumbnails at start) and thumbnail cell size.
int GetListViewMode();
void SetListViewMode(int mode);
QSize GetThumbnailCellSize();
void SetThumbnailCellSize(const QSize& size);

// The list of one folder's folders and files, filtered by extension patterns, folders first, with
// header-click sorting and framed thumbnail cells. A list view (icon or list flow) shows four of the
// modes and a tree view the details; both share one model and one selection.
class CShellListView : public CView {
  Q_OBJECT
  DECLARE_DYNAMIC(CShellListView)
public:
  CShellListView();
  ~CShellListView() override;

  void ResetList();
  void AddPattern(const QString& pattern);
  // Lists the folder with the current patterns (in the folder's order: see SortAgain).
  int FillFromFolder(const QString& folder);
  // Sorts again by the last clicked column in its direction, once the columns are filled.
  void SortAgain();
  // Sorts rows by a column; the selection and the current item move with their rows.
  virtual bool SortByColumn(int column, bool ascending, int first = 0, int last = -1);
  // A header click: flips that column's direction and sorts by it.
  void OnColumnClick(int column);

  CShellListModel* Model() const { return m_pModel; }
  QAbstractItemView* ItemView() const;
  QListView* IconView() const { return m_pListView; }
  QTreeView* DetailsView() const { return m_pTreeView; }
  QItemSelectionModel* Selection() const;
  CShellIconCache& Icons() { return m_icons; }
  // Selected rows in row order.
  QList<int> SelectedRows() const;
  void SelectRow(int row, bool exclusive = true);

  int m_nSortColumn = -1;
  std::array<bool, 4> m_bSortAscending{false, false, false, false};

  // Shows the list in a mode: the widget, its flow and spacing, and the cell drawing (in the
  // thumbnail cell size of the moment).
  void ApplyViewMode(int mode);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Hooks for the derived view; the item views forward their events here.
  virtual void OnItemClicked(const QModelIndex& index) { Q_UNUSED(index); }
  virtual void OnItemDoubleClicked(const QModelIndex& index) { Q_UNUSED(index); }
  virtual bool OnListKeyPress(QKeyEvent* event) {
    Q_UNUSED(event);
    return false;
  }
  virtual void OnListKeyRelease(QKeyEvent* event) { Q_UNUSED(event); }
  virtual void OnListContextMenu(const QPoint& globalPos) { Q_UNUSED(globalPos); }

private:
  CShellListModel* m_pModel;
  QListView* m_pListView;
  QTreeView* m_pTreeView;
  QStackedLayout* m_pStack;
  CThumbnailDelegate* m_pThumbDelegate;
  QAbstractItemDelegate* m_pPlainDelegate;
  CShellIconCache m_icons;
};

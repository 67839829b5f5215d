/*
 * Builds the file list widget: one CShellListModel is shown by a row-scrolling QListView for the
 * large-icon, small-icon, list and thumbnail modes, and by a QTreeView for details, stacked so
 * that one is visible at a time. The tree view adopts the list view's selection model, so both
 * views show the same selected rows across a mode switch. Both views send key, context-menu, click
 * and double-click events to virtual hooks that a derived view overrides. Header clicks flip a
 * per-column direction and sort the model. ApplyViewMode picks the visible widget and sets up the
 * list view's flow, grid and delegate from the process-wide mode and thumbnail cell size kept
 * here.
 */
#include "browser/list/ShellListView.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <algorithm>

#include "browser/list/ThumbnailDelegate.h"

IMPLEMENT_DYNAMIC(CShellListView, CView)

namespace {

// Cells no wider than a limit, so that long names are shortened instead of running into the
// next column of the small-icon flow.
class CWidthLimitDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // 0 means no limit; ApplyViewMode sets 192 in small-icon mode, 8 pixels under that mode's
  // 200-pixel grid width, and 0 in every other mode.
  int m_nMaxWidth = 0;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // For example, a name needing 350 pixels in small-icon mode gets a 192-pixel hint, and the
    // view elides the rest at the right.
    if (m_nMaxWidth > 0) size.setWidth(std::min(size.width(), m_nMaxWidth));
    return size;
  }
};

// Icon and thumbnail flows scroll by rows, as file managers do: an arrow click moves one row, a
// wheel notch a few. Qt's icon mode would scroll them by single pixels.
class CRowScrollListView : public QListView {
public:
  using QListView::QListView;

protected:
  // Runs after the base layout so the step follows the current grid height; list mode and
  // small-icon mode use ListMode and keep the step Qt gives them.
  void updateGeometries() override {
    QListView::updateGeometries();
    if (viewMode() == QListView::IconMode && gridSize().height() > 0)
      verticalScrollBar()->setSingleStep(gridSize().height());
  }
};

// Start value; SetListViewMode also falls back to it for values outside the mode range.
int g_listViewMode = VIEW_MODE_THUMBNAILS;
// Default thumbnail cell; ApplyViewMode passes it to the thumbnail delegate and derives the
// thumbnail grid from it.
QSize g_thumbnailCell(184, 84);
}  // namespace

int GetListViewMode() { return g_listViewMode; }
// Only 0 to 4 (large icons to thumbnails) are kept; for example 7 or -1 becomes thumbnails.
void SetListViewMode(int mode) { g_listViewMode = (mode >= 0 && mode <= 4) ? mode : VIEW_MODE_THUMBNAILS; }
QSize GetThumbnailCellSize() { return g_thumbnailCell; }
void SetThumbnailCellSize(const QSize& size) { g_thumbnailCell = size; }

CShellListView::CShellListView() {
  m_pModel = new CShellListModel(this);
  m_pListView = new CRowScrollListView(this);
  m_pTreeView = new QTreeView(this);
  m_pListView->setModel(m_pModel);
  m_pTreeView->setModel(m_pModel);
  // The tree shares the list view's selection model, which Selection() returns, so a row selected
  // in one mode is still selected in the other.
  m_pTreeView->setSelectionModel(m_pListView->selectionModel());
  for (QAbstractItemView* view :
       {static_cast<QAbstractItemView*>(m_pListView), static_cast<QAbstractItemView*>(m_pTreeView)}) {
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The filter is set on both the view and its viewport, because eventFilter takes key events
    // from the view and context menus from either one.
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    view->setContextMenuPolicy(Qt::DefaultContextMenu);
    // Lambdas call the virtual hooks, so a derived class's overrides receive the clicks.
    connect(view, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { OnItemClicked(i); });
    connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) { OnItemDoubleClicked(i); });
  }
  m_pTreeView->setRootIsDecorated(false);
  m_pTreeView->setItemsExpandable(false);
  m_pTreeView->setUniformRowHeights(true);
  // Qt's header sorting is off; a header click goes to OnColumnClick, which sorts the model's rows
  // itself and sets the indicator.
  m_pTreeView->setSortingEnabled(false);
  QHeaderView* header = m_pTreeView->header();
  header->setSectionsClickable(true);
  header->setStretchLastSection(false);
  // Starting widths for the name, size, type and date columns, one for each of the kColumns (4)
  // columns.
  const int widths[] = {300, 80, 180, 100};
  for (int c = 0; c < CShellListModel::kColumns; ++c) header->resizeSection(c, widths[c]);
  connect(header, &QHeaderView::sectionClicked, this, [this](int column) { OnColumnClick(column); });

  m_pThumbDelegate = new CThumbnailDelegate(this);
  // Used for the large-icon, small-icon and list modes; ApplyViewMode sets its width limit for
  // each mode.
  m_pPlainDelegate = new CWidthLimitDelegate(this);
  m_pStack = new QStackedLayout(this);
  m_pStack->setContentsMargins(0, 0, 0, 0);
  m_pStack->addWidget(m_pListView);
  m_pStack->addWidget(m_pTreeView);
  // Adjust lays the items out again when the view is resized, so the wrapping flows refit the new
  // width.
  m_pListView->setResizeMode(QListView::Adjust);
}

CShellListView::~CShellListView() = default;

// The details tree when it is on top of the stack, otherwise the list view, whatever its mode.
QAbstractItemView* CShellListView::ItemView() const {
  return m_pStack->currentWidget() == m_pTreeView ? static_cast<QAbstractItemView*>(m_pTreeView)
                                                  : static_cast<QAbstractItemView*>(m_pListView);
}

QItemSelectionModel* CShellListView::Selection() const { return m_pListView->selectionModel(); }

// selectedIndexes returns one index per selected cell, so a row selected across its four columns
// appears up to four times; duplicates are skipped, and sorting makes first() the topmost row.
QList<int> CShellListView::SelectedRows() const {
  QList<int> rows;
  for (const QModelIndex& index : Selection()->selectedIndexes()) {
    if (!rows.contains(index.row())) rows.append(index.row());
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// setCurrentIndex moves the current item as well as the selection, so keyboard navigation goes on
// from this row; with Rows, every column of the row is selected.
void CShellListView::SelectRow(int row, bool exclusive) {
  const QModelIndex index = m_pModel->index(row, 0);
  const auto flags =
      (exclusive ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) | QItemSelectionModel::Rows;
  Selection()->setCurrentIndex(index, flags);
}

void CShellListView::ResetList() { m_pModel->ResetList(); }

void CShellListView::AddPattern(const QString& pattern) { m_pModel->AddPattern(pattern); }

// Each entry's icon is looked up in this view's icon cache by name and kind.
int CShellListView::FillFromFolder(const QString& folder) {
  const int count = m_pModel->FillFromFolder(
      folder, [this](const QString& name, bool isFolder) { return m_icons.IconFor(name, isFolder); });
  return count;
}

// Does nothing until a header has been clicked (column -1). Uses the direction stored for that
// column without flipping it.
void CShellListView::SortAgain() {
  if (m_nSortColumn != -1) SortByColumn(m_nSortColumn, m_bSortAscending[static_cast<size_t>(m_nSortColumn)]);
}

// SortAgain and OnColumnClick call through this virtual, so a derived view's override runs for
// both.
bool CShellListView::SortByColumn(int column, bool ascending, int first, int last) {
  return m_pModel->SortByColumn(column, ascending, first, last);
}

// Directions start false, so the first click on a column sorts ascending, and each later click on
// that column reverses it. Other columns keep their own directions: name, then size, then name
// again gives name descending.
void CShellListView::OnColumnClick(int column) {
  if (column < 0 || column >= CShellListModel::kColumns) return;
  m_nSortColumn = column;
  bool& ascending = m_bSortAscending[static_cast<size_t>(column)];
  ascending = !ascending;
  QHeaderView* header = m_pTreeView->header();
  header->setSortIndicatorShown(true);
  header->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
  SortByColumn(column, ascending);
}

// The cell size goes to the thumbnail delegate in every mode, so a later switch to thumbnails
// draws at the current size. Details mode only raises the tree, and the list view keeps its last
// setup.
void CShellListView::ApplyViewMode(int mode) {
  const QSize cell = GetThumbnailCellSize();
  m_pThumbDelegate->SetCellSize(cell);
  if (mode == VIEW_MODE_DETAILS) {
    m_pStack->setCurrentWidget(m_pTreeView);
    return;
  }
  m_pStack->setCurrentWidget(m_pListView);
  QListView* v = m_pListView;
  v->setItemDelegate(mode == VIEW_MODE_THUMBNAILS ? static_cast<QAbstractItemDelegate*>(m_pThumbDelegate)
                                                  : m_pPlainDelegate);
  // The grid and spacing are reset first because list mode sets no grid and would otherwise keep
  // the previous mode's grid.
  v->setGridSize(QSize());
  v->setSpacing(0);
  // The cast holds because the constructor creates m_pPlainDelegate as a CWidthLimitDelegate.
  static_cast<CWidthLimitDelegate*>(m_pPlainDelegate)->m_nMaxWidth = mode == VIEW_MODE_SMALL_ICONS ? 192 : 0;
  switch (mode) {
    case VIEW_MODE_LARGE_ICONS:
      v->setViewMode(QListView::IconMode);
      v->setIconSize(QSize(32, 32));
      v->setFlow(QListView::LeftToRight);
      v->setWrapping(true);
      v->setGridSize(QSize(120, 64));
      v->setWordWrap(true);
      break;
    case VIEW_MODE_SMALL_ICONS:
      v->setViewMode(QListView::ListMode);
      v->setFlow(QListView::LeftToRight);
      v->setWrapping(true);
      v->setIconSize(QSize(16, 16));
      v->setGridSize(QSize(200, 22));
      break;
    case VIEW_MODE_LIST:
      v->setViewMode(QListView::ListMode);
      v->setFlow(QListView::TopToBottom);
      v->setWrapping(true);
      v->setIconSize(QSize(16, 16));
      break;
    default:  // thumbnails
      v->setViewMode(QListView::IconMode);
      v->setFlow(QListView::LeftToRight);
      v->setWrapping(true);
      v->setIconSize(QSize(32, 32));
      // The grid is the cell plus 20 pixels of width and 24 pixels plus one text line of height;
      // with the 184x84 default and a 16-pixel font, that is 204x124.
      v->setGridSize(QSize(cell.width() + 20, cell.height() + 24 + fontMetrics().height()));
      break;
  }
  v->setTextElideMode(Qt::ElideRight);
  // Static keeps icon-mode items from being dragged to new places.
  v->setMovement(QListView::Static);
  v->setResizeMode(QListView::Adjust);
  QPalette pal = v->palette();
  // Thumbnail mode paints the background in the palette's button colour, and every other list mode
  // paints it white.
  pal.setColor(QPalette::Base, mode == VIEW_MODE_THUMBNAILS ? palette().color(QPalette::Button) : QColor(Qt::white));
  v->setPalette(pal);
}

// Key events are taken only from the views themselves: a handled press is swallowed, and a release
// is passed on after its hook. A context menu from a view or its viewport stops here once its hook
// has run. Everything else goes to CView's filter.
bool CShellListView::eventFilter(QObject* watched, QEvent* event) {
  const bool fromView = watched == m_pListView || watched == m_pTreeView;
  const bool fromViewport = watched == m_pListView->viewport() || watched == m_pTreeView->viewport();
  if (fromView && event->type() == QEvent::KeyPress) {
    if (OnListKeyPress(static_cast<QKeyEvent*>(event))) return true;
  } else if (fromView && event->type() == QEvent::KeyRelease) {
    OnListKeyRelease(static_cast<QKeyEvent*>(event));
  } else if ((fromView || fromViewport) && event->type() == QEvent::ContextMenu) {
    OnListContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  return CView::eventFilter(watched, event);
}

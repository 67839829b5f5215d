// The file list's thumbnail workers.
#include <QListView>
#include <QScrollBar>

#include "browser/list/TessaryView.h"
#include "browser/thumbs/ThumbnailWorker.h"

namespace {

// The rows whose cells lie in the viewport of an icon-mode list, in model order (cells flow left to
// right, then down, so their tops grow with the row).
std::pair<int, int> VisibleRows(const QListView* view) {
  const int n = view->model() ? view->model()->rowCount() : 0;
  const QRect area = view->viewport()->rect();
  if (n == 0 || area.isEmpty()) return {0, -1};
  auto rectOf = [view](int row) { return view->visualRect(view->model()->index(row, 0)); };
  int lo = 0, hi = n;  // first row whose cell ends below the viewport's top
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (rectOf(mid).bottom() < area.top())
      lo = mid + 1;
    else
      hi = mid;
  }
  const int first = lo;
  hi = n;  // first row whose cell starts below the viewport's bottom
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (rectOf(mid).top() <= area.bottom())
      lo = mid + 1;
    else
      hi = mid;
  }
  return {first, lo - 1};
}

}  // namespace

IThumbnailWorkers* CTessaryView::ThumbnailWorkers() {
  // A child object: its destructor stops and waits for the workers before the view is gone.
  auto* workers = findChild<CThumbnailWorkers*>(QString(), Qt::FindDirectChildrenOnly);
  if (!workers) {
    workers = new CThumbnailWorkers(Model(), nullptr, this);
    // Scrolling and resizing move the work to the cells that came into view.
    QListView* view = IconView();
    auto update = [workers, view] {
      const auto [first, last] = VisibleRows(view);
      workers->SetVisibleRows(first, last);
    };
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, workers, update);
    connect(view->verticalScrollBar(), &QScrollBar::rangeChanged, workers, update);
  }
  return workers;
}

#include "plotstyle/editor/PsStyleList.h"

#include <algorithm>

#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>

CPsStyleList::CPsStyleList(QWidget* parent) : QListWidget(parent) {
  setViewMode(QListView::ListMode);
  setFlow(QListView::LeftToRight);
  setWrapping(true);
  setResizeMode(QListView::Adjust);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTextElideMode(Qt::ElideRight);
}

void CPsStyleList::FitColumns() {
  // The list lays its rows out as if the scroll bar were there, and wraps a row whose next cell
  // would reach the edge: the room is what is left of that, less a pixel.
  const int bar = verticalScrollBar()->isVisible()
                      ? 0
                      : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
  const int room = viewport()->width() - bar - 1;
  if (room <= 0) return;
  const QFontMetrics metrics = fontMetrics();
  // Icon, the gap after it and the item's own padding, as the style draws an item.
  const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
  const int iconRoom = iconSize().width() + margin;
  int widest = 0;
  for (int row = 0; row < count(); ++row) {
    const QListWidgetItem* it = item(row);
    widest = std::max(widest, metrics.horizontalAdvance(it->text()) + (it->icon().isNull() ? 0 : iconRoom));
  }
  widest += 2 * margin;
  const int columns = std::max(1, room / std::max(1, widest));
  const int height = std::max(iconSize().height(), metrics.height()) + margin;
  const QSize grid(room / columns, height);
  if (gridSize() == grid && (count() == 0 || item(count() - 1)->sizeHint() == grid)) return;
  // Each item takes its whole cell, so a name wider than the list is elided inside it.
  for (int row = 0; row < count(); ++row) item(row)->setSizeHint(grid);
  setGridSize(grid);
}

void CPsStyleList::resizeEvent(QResizeEvent* event) {
  QListWidget::resizeEvent(event);
  // The viewport narrows when the vertical scroll bar comes: the columns are counted again.
  FitColumns();
}

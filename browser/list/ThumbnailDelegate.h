#pragma once

#include <QSize>
#include <QStyledItemDelegate>

// Draws a thumbnail-mode cell: a framed cell with the thumbnail (or the large icon) centred above
// a label shortened with "...".
class CThumbnailDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit CThumbnailDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

  void SetCellSize(const QSize& size) { m_cell = size; }
  QSize CellSize() const { return m_cell; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
  QSize m_cell{184, 84};
};

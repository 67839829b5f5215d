/*
 * Draws each thumbnail-mode cell by hand: sizeHint adds a label row to the cell size set on the
 * delegate, and paint splits the item rectangle into a picture area above a label strip. The
 * picture is the model's thumbnail when HasThumbnailRole is true, otherwise the row's icon at 32
 * pixels.
 */
#include "browser/list/ThumbnailDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

#include "browser/list/LabelFit.h"
#include "browser/list/ShellListModel.h"

namespace {
constexpr int kLargeIcon = 32;
}

QSize CThumbnailDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  // With the default 184 by 84 cell and a 16-pixel font, this gives 192 by 112.
  return QSize(m_cell.width() + 8, m_cell.height() + option.fontMetrics.height() + 12);
}

void CThumbnailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  painter->save();
  const QRect bounds = option.rect.adjusted(1, 1, -1, -1);
  const int labelHeight = option.fontMetrics.height() + 4;
  // For that 192 by 112 rectangle, bounds is 190 by 110 at (1,1), the label strip is 20 high from
  // y 90, and the picture gets the 90 pixels above it.
  const QRect label(bounds.left() + 2, bounds.bottom() - labelHeight, bounds.width() - 4, labelHeight);
  const QRect picture(bounds.left(), bounds.top(), bounds.width(), bounds.height() - labelHeight);
  const bool selected = option.state & QStyle::State_Selected;
  const bool hasThumb = index.data(CShellListModel::HasThumbnailRole).toBool();
  const QPalette& pal = option.palette;

  if (selected) {
    painter->fillRect(bounds, pal.color(QPalette::Highlight));
  } else {
    painter->fillRect(bounds, pal.color(QPalette::Button));
    if (hasThumb) painter->fillRect(label, QColor(239, 239, 206));
  }
  // Raised frame: light top and left, dark bottom and right.
  painter->setPen(pal.color(QPalette::Light));
  painter->drawLine(bounds.topLeft(), bounds.topRight());
  painter->drawLine(bounds.topLeft(), bounds.bottomLeft());
  painter->setPen(pal.color(QPalette::Dark));
  painter->drawLine(bounds.bottomLeft(), bounds.bottomRight());
  painter->drawLine(bounds.topRight(), bounds.bottomRight());

  QPixmap pixmap;
  if (hasThumb) {
    pixmap = index.data(CShellListModel::ThumbnailRole).value<QPixmap>();
  } else {
    pixmap = index.data(Qt::DecorationRole).value<QIcon>().pixmap(kLargeIcon, kLargeIcon);
  }
  if (!pixmap.isNull()) {
    QSize size = pixmap.deviceIndependentSize().toSize();
    // Only a larger pixmap is shrunk, keeping its ratio, so a 300 by 150 thumbnail in a 190 by 90
    // picture becomes 180 by 90; smaller pixmaps keep their size.
    if (size.width() > picture.width() || size.height() > picture.height())
      size.scale(picture.size(), Qt::KeepAspectRatio);
    const QPoint at(picture.left() + picture.width() / 2 - size.width() / 2,
                    picture.top() + picture.height() / 2 - size.height() / 2);
    painter->drawPixmap(QRect(at, size), pixmap);
  }

  const QFontMetrics& fm = option.fontMetrics;
  const QString text = FitLabelToWidth(index.data(Qt::DisplayRole).toString(), label.width(),
                                       [&fm](const QString& s) { return fm.horizontalAdvance(s); });
  painter->setPen(selected ? QColor(Qt::white) : QColor(Qt::black));
  painter->drawText(label, Qt::AlignCenter, text);
  painter->restore();
}

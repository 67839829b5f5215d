/*
 * Draws a drop-down list whose items each carry a bitmap pointer and a height in item data roles.
 * The delegate sends the open list's painting and sizing to DrawItem and GetItemHeight. paintEvent
 * lets the style draw the closed box's frame and arrow, then draws the current item with the same
 * DrawItem. Each added bitmap can raise the shared largest width and height, and then every item's
 * height is reset to the tallest plus 6, so the layout follows the largest bitmap added so far;
 * deleting items never lowers these sizes.
 */
#include "plotstyle/editor/BitmapComboBox.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace {

// The bitmap role holds the image's address as an integer, so the box keeps no copy of the image;
// both roles are offset from UserRole to stay apart from Qt's own roles.
constexpr int kBitmapRole = Qt::UserRole + 40;
constexpr int kHeightRole = Qt::UserRole + 41;

// Hands the open list's painting and measuring to the box's own routines.
class BitmapItemDelegate : public QStyledItemDelegate {
public:
  explicit BitmapItemDelegate(CBitmapComboBox* box) : QStyledItemDelegate(box), m_box(box) {}

  // Turns Qt's view state into owner-draw info: the whole item is always drawn, focus adds
  // ODA_FOCUS, and selection gives ODS_SELECTED.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    CBitmapComboBox::DrawItemInfo info;
    info.itemId = index.row();
    info.action = CBitmapComboBox::ODA_DRAWENTIRE;
    if (option.state & QStyle::State_HasFocus) info.action |= CBitmapComboBox::ODA_FOCUS;
    info.state = (option.state & QStyle::State_Selected) ? CBitmapComboBox::ODS_SELECTED : 0;
    info.painter = painter;
    info.rect = option.rect;
    info.bitmap = m_box->GetItemBitmap(index.row());
    m_box->DrawItem(info);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The view's full width, with the height the item stores in kHeightRole.
    return QSize(option.rect.width(), m_box->GetItemHeight(index.row()));
  }

private:
  CBitmapComboBox* m_box;
};

}  // namespace

CBitmapComboBox::CBitmapComboBox(QWidget* parent) : QComboBox(parent) { setItemDelegate(new BitmapItemDelegate(this)); }

int CBitmapComboBox::AddItem(const QImage* bitmap, const QString* text) { return InsertItem(count(), bitmap, text); }

// An index of -1 appends. A new item first gets MeasureItem's height (largest + 2), and only an
// item with a bitmap resets all items to largest + 6; so once a 13 x 13 bitmap has been added, a
// later item without a bitmap is 15 high until another bitmap is added.
int CBitmapComboBox::InsertItem(int index, const QImage* bitmap, const QString* text) {
  if (index == -1) index = count();
  if (index < 0 || index > count()) return -1;
  insertItem(index, text ? *text : QString());
  setItemData(index, MeasureItem().height(), kHeightRole);
  if (bitmap) {
    // Only the address is stored, so the image must outlive its item.
    setItemData(index, QVariant::fromValue(reinterpret_cast<quintptr>(bitmap)), kBitmapRole);
    UpdateItemHeights(bitmap->width(), bitmap->height());
  }
  return index;
}

void CBitmapComboBox::DeleteItem(int index) { removeItem(index); }

const QImage* CBitmapComboBox::GetItemBitmap(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  // An item without a bitmap has no data in this role, which reads as 0 and so as nullptr.
  return reinterpret_cast<const QImage*>(itemData(index, kBitmapRole).value<quintptr>());
}

int CBitmapComboBox::GetItemHeight(int index) const {
  if (index == -1) return m_nSelectionFieldHeight;
  if (index < 0 || index >= count()) return -1;
  return itemData(index, kHeightRole).toInt();
}

// The maxima only grow. For example, bitmaps of 13 x 13 and then 16 x 10 give a largest size of 16
// x 13 and an item height of 19 for every item, including items without a bitmap.
void CBitmapComboBox::UpdateItemHeights(int width, int height) {
  m_nLargestWidth = std::max(m_nLargestWidth, width);
  m_nLargestHeight = std::max(m_nLargestHeight, height);
  for (int i = 0; i < count(); ++i) setItemData(i, m_nLargestHeight + 6, kHeightRole);
  m_nSelectionFieldHeight = m_nLargestHeight + 6;
  setMinimumHeight(m_nSelectionFieldHeight);
  updateGeometry();
}

void CBitmapComboBox::DrawItem(const DrawItemInfo& info) const {
  QPainter& p = *info.painter;
  if (isEnabled()) {
    if (info.action & (ODA_DRAWENTIRE | ODA_SELECT)) {
      bool selected = (info.state & ODS_SELECTED) != 0;
      QColor back = palette().color(QPalette::Active, selected ? QPalette::Highlight : QPalette::Base);
      QColor fore = palette().color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text);
      p.save();
      p.setPen(QPen(back, 1));
      p.setBrush(back);
      // The one-pixel pen draws one pixel past the rectangle's right and bottom edges, so the
      // rectangle is shrunk by one to stay inside the item.
      p.drawRect(info.rect.adjusted(0, 0, -1, -1));
      p.setPen(fore);
      DrawContent(info);
      p.restore();
    }
    if (info.action & ODA_FOCUS) {
      QStyleOptionFocusRect focus;
      focus.rect = info.rect;
      focus.palette = palette();
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
  } else {
    // A disabled box draws no background or focus frame, only the content with the painter's
    // current pen.
    DrawContent(info);
  }
}

void CBitmapComboBox::DrawContent(const DrawItemInfo& info) const {
  // An item id outside the list has the list's error value as its data: nothing to draw.
  if (info.itemId < 0 || info.itemId >= count()) return;
  QPainter& p = *info.painter;
  const QRect& r = info.rect;
  QString text = itemText(info.itemId);
  if (info.bitmap) {
    const QImage& bmp = *info.bitmap;
    if (!text.isEmpty()) {
      // The top is offset by half the largest height, not this bitmap's own height, so every
      // bitmap starts at the same top. In a 19-high item with a largest height of 13, that is top
      // + 9 - 6 = top + 3. The text starts after the widest bitmap plus 4, so all texts line up.
      p.drawImage(QPoint(r.left() + 2, r.top() + r.height() / 2 - m_nLargestHeight / 2), bmp);
      p.drawText(r.adjusted(m_nLargestWidth + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    } else {
      // With no text, the bitmap is centred on its own size.
      p.drawImage(QPoint(r.left() + r.width() / 2 - bmp.width() / 2, r.top() + r.height() / 2 - bmp.height() / 2), bmp);
    }
  } else {
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
  }
}

void CBitmapComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // Text and icon are cleared so the style draws only the frame and arrow; the item is then drawn
  // into the edit field's rectangle, and looks selected while the box has focus.
  option.currentText.clear();
  option.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  DrawItemInfo info;
  info.itemId = currentIndex();
  if (info.itemId < 0) return;
  info.action = ODA_DRAWENTIRE;
  info.state = hasFocus() ? ODS_SELECTED : 0;
  info.painter = &painter;
  info.rect = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  info.bitmap = GetItemBitmap(info.itemId);
  DrawItem(info);
}

#pragma once

#include <QComboBox>
#include <QImage>
#include <vector>

// A drop-down list that shows a small bitmap left of each item's text. All items are as high as
// the tallest bitmap added so far plus 6 pixels; texts start right of the widest bitmap. The box
// does not own the bitmaps: the caller keeps them alive while they are listed.
class CBitmapComboBox : public QComboBox {
  Q_OBJECT
public:
  // Owner-draw states and actions, as the drawing routine receives them.
  enum { ODS_SELECTED = 1, ODA_DRAWENTIRE = 1, ODA_SELECT = 2, ODA_FOCUS = 4 };
  struct DrawItemInfo {
    int itemId = -1;
    int action = ODA_DRAWENTIRE;
    int state = 0;
    QPainter* painter = nullptr;
    QRect rect;
    const QImage* bitmap = nullptr;
  };

  explicit CBitmapComboBox(QWidget* parent = nullptr);

  int AddItem(const QImage* bitmap, const QString* text);
  // The new index, or -1 when the index lies beyond the list.
  int InsertItem(int index, const QImage* bitmap, const QString* text);
  void DeleteItem(int index);
  const QImage* GetItemBitmap(int index) const;

  // Heights: of an item, or of the selection field for -1.
  int GetItemHeight(int index) const;
  int GetLargestWidth() const { return m_nLargestWidth; }
  int GetLargestHeight() const { return m_nLargestHeight; }
  // The measure-item answer for a new item.
  QSize MeasureItem() const { return QSize(m_nLargestWidth + 2, m_nLargestHeight + 2); }

  void DrawItem(const DrawItemInfo& info) const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void UpdateItemHeights(int width, int height);
  void DrawContent(const DrawItemInfo& info) const;

  int m_nLargestWidth = 0;
  int m_nLargestHeight = 0;
  int m_nSelectionFieldHeight = 0;
};

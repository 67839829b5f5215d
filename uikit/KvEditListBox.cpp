/*
 * A list of editable text items, each holding an integer in Qt::UserRole, with optional tool
 * buttons above it for new, delete, move up and move down. All buttons stay hidden until
 * SetStandardButtons shows them. Create can put the box in a placeholder widget's place inside a
 * dialog. itemsChanged is emitted after adds, removals, moves and in-place edits.
 */
#include "uikit/KvEditListBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QListWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

CKvEditListBox::CKvEditListBox(QWidget* parent)
    : QWidget(parent),
      m_pList(new QListWidget(this)),
      m_pNew(new QToolButton(this)),
      m_pDelete(new QToolButton(this)),
      m_pUp(new QToolButton(this)),
      m_pDown(new QToolButton(this)) {
  m_pNew->setText(QStringLiteral("+"));
  m_pNew->setToolTip(QString::fromUtf8("새 항목"));
  m_pDelete->setText(QStringLiteral("x"));
  m_pDelete->setToolTip(QString::fromUtf8("삭제"));
  m_pUp->setArrowType(Qt::UpArrow);
  m_pUp->setToolTip(QString::fromUtf8("위로"));
  m_pDown->setArrowType(Qt::DownArrow);
  m_pDown->setToolTip(QString::fromUtf8("아래로"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QToolButton* b : {m_pNew, m_pDelete, m_pUp, m_pDown}) {
    b->setAutoRaise(true);
    // Hidden by default; SetStandardButtons decides which ones show.
    b->setVisible(false);
    buttons->addWidget(b);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addLayout(buttons);
  layout->addWidget(m_pList, 1);
  connect(m_pNew, &QToolButton::clicked, this, &CKvEditListBox::OnNew);
  connect(m_pDelete, &QToolButton::clicked, this, &CKvEditListBox::OnDelete);
  connect(m_pUp, &QToolButton::clicked, this, &CKvEditListBox::OnMoveUp);
  connect(m_pDown, &QToolButton::clicked, this, &CKvEditListBox::OnMoveDown);
  // Edits of an item's text are reported as itemsChanged too.
  connect(m_pList, &QListWidget::itemChanged, this, &CKvEditListBox::itemsChanged);
}

bool CKvEditListBox::Create(QWidget* placeholder) {
  // Needs a placeholder that has a parent. The box takes over its parent, geometry, layout slot
  // and object name, and the placeholder is hidden but not deleted.
  if (!placeholder || !placeholder->parentWidget()) return false;
  QWidget* parent = placeholder->parentWidget();
  setParent(parent);
  setGeometry(placeholder->geometry());
  if (QLayout* layout = parent->layout()) {
    // replaceWidget hands back the old layout item, which the caller owns, so it is deleted here.
    if (QLayoutItem* item = layout->replaceWidget(placeholder, this)) delete item;
  }
  placeholder->hide();
  setObjectName(placeholder->objectName());
  show();
  return true;
}

bool CKvEditListBox::SetStandardButtons(unsigned buttons) {
  // Each button shows only when its bit is set; the result is always true.
  m_pNew->setVisible(buttons & BUTTON_NEW);
  m_pDelete->setVisible(buttons & BUTTON_DELETE);
  m_pUp->setVisible(buttons & BUTTON_UP);
  m_pDown->setVisible(buttons & BUTTON_DOWN);
  return true;
}

QToolButton* CKvEditListBox::Button(unsigned which) const {
  switch (which) {
    case BUTTON_NEW: return m_pNew;
    case BUTTON_DELETE: return m_pDelete;
    case BUTTON_UP: return m_pUp;
    case BUTTON_DOWN: return m_pDown;
    default: return nullptr;
  }
}

int CKvEditListBox::AddItem(const QString& text, quintptr data, int index) {
  auto* item = new QListWidgetItem(text);
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  // Stored as qulonglong so a full 64-bit pointer value fits.
  item->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(data));
  // Out-of-range indexes append; for example, with 3 items, index -1 or 7 becomes 3.
  if (index < 0 || index > m_pList->count()) index = m_pList->count();
  m_pList->insertItem(index, item);
  emit itemsChanged();
  return index;
}

int CKvEditListBox::GetCount() const { return m_pList->count(); }

QString CKvEditListBox::GetItemText(int index) const {
  const QListWidgetItem* item = m_pList->item(index);
  return item ? item->text() : QString();
}

quintptr CKvEditListBox::GetItemData(int index) const {
  const QListWidgetItem* item = m_pList->item(index);
  // An out-of-range index gives 0, which cannot be told apart from a stored 0.
  return item ? static_cast<quintptr>(item->data(Qt::UserRole).toULongLong()) : 0;
}

bool CKvEditListBox::RemoveItem(int index) {
  if (index < 0 || index >= m_pList->count()) return false;
  // takeItem gives up ownership, so the item is deleted here.
  delete m_pList->takeItem(index);
  emit itemsChanged();
  return true;
}

int CKvEditListBox::GetSelItem() const { return m_pList->currentRow(); }

void CKvEditListBox::SelectItem(int index) { m_pList->setCurrentRow(index); }

void CKvEditListBox::OnNew() {
  const int index = AddItem(QString());
  m_pList->setCurrentRow(index);
  // The in-place editor is started only while the box is shown.
  if (isVisible()) m_pList->editItem(m_pList->item(index));
}

void CKvEditListBox::OnDelete() {
  const int index = GetSelItem();
  if (!RemoveItem(index)) return;
  // The selection stays on the same row or, past the end, moves to the new last row; for example,
  // deleting row 4 of 5 selects row 3.
  if (m_pList->count() > 0) m_pList->setCurrentRow(qMin(index, m_pList->count() - 1));
}

void CKvEditListBox::OnMoveUp() {
  const int index = GetSelItem();
  // Does nothing with no selection (-1) or on the top row.
  if (index <= 0) return;
  // Take and reinsert move the item with its text and data, and the current row follows so
  // repeated clicks keep moving it.
  QListWidgetItem* item = m_pList->takeItem(index);
  m_pList->insertItem(index - 1, item);
  m_pList->setCurrentRow(index - 1);
  emit itemsChanged();
}

void CKvEditListBox::OnMoveDown() {
  const int index = GetSelItem();
  // Does nothing with no selection or on the last row.
  if (index < 0 || index >= m_pList->count() - 1) return;
  QListWidgetItem* item = m_pList->takeItem(index);
  m_pList->insertItem(index + 1, item);
  m_pList->setCurrentRow(index + 1);
  emit itemsChanged();
}

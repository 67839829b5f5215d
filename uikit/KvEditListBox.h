#pragma once

#include <QWidget>

class QListWidget;
class QToolButton;

// A list of editable texts with up to four standard buttons: new, delete, move up, move down.
class CKvEditListBox : public QWidget {
  Q_OBJECT
public:
  enum : unsigned { BUTTON_NEW = 1, BUTTON_DELETE = 2, BUTTON_UP = 4, BUTTON_DOWN = 8 };

  explicit CKvEditListBox(QWidget* parent = nullptr);

  // Takes the placeholder's place (geometry, layout slot) and hides it.
  bool Create(QWidget* placeholder);
  bool SetStandardButtons(unsigned buttons = 15);
  // Inserts at index (-1: at the end); returns the index.
  int AddItem(const QString& text, quintptr data = 0, int index = -1);
  int GetCount() const;
  QString GetItemText(int index) const;
  quintptr GetItemData(int index) const;
  bool RemoveItem(int index);
  int GetSelItem() const;
  void SelectItem(int index);

  QListWidget* List() const { return m_pList; }
  QToolButton* Button(unsigned which) const;

  // The standard buttons' work, callable directly.
  void OnNew();
  void OnDelete();
  void OnMoveUp();
  void OnMoveDown();

signals:
  void itemsChanged();

private:
  QListWidget* m_pList;
  QToolButton* m_pNew;
  QToolButton* m_pDelete;
  QToolButton* m_pUp;
  QToolButton* m_pDown;
};

#pragma once

#include <QMenuBar>

// The UI kit's menu bar: shows a copy of a menu, so the caller may destroy the menu it gave.
class CKvMenuBar : public QMenuBar {
  Q_OBJECT
public:
  explicit CKvMenuBar(QWidget* parent = nullptr);

  bool Create(QWidget* parent, unsigned style, unsigned id);
  // Rebuilds the items from the menu (its sub-menus become the bar's popups).
  void CreateFromMenu(const QMenu* menu, bool bDefault = false, bool bForceUpdate = false);
  unsigned GetDlgCtrlID() const { return m_nID; }

private:
  unsigned m_nID = 0;
};

// Copies the structure of a menu into another (actions are shared, sub-menus copied).
void CopyMenuItems(const QMenu* from, QMenu* to);

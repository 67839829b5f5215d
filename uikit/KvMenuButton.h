#pragma once

#include <QPushButton>

class QMenu;

// A push button that drops a menu. The chosen command id is kept in m_nMenuResult (0 for none),
// then the button sends its own click command (its control id) to its parent window.
class CKvMenuButton : public QPushButton {
  Q_OBJECT
public:
  explicit CKvMenuButton(QWidget* parent = nullptr);

  bool Create(const QString& text, QWidget* parent, const QRect& rect, unsigned id);
  void SizeToContent(bool bVertical = false);
  unsigned GetDlgCtrlID() const { return m_nID; }

  QMenu* m_hMenu = nullptr;    // the menu to show; not owned
  unsigned m_nMenuResult = 0;  // command chosen in the last menu
  bool m_bRightArrow = false;  // draw the drop arrow at the right instead of below
  bool m_bOSMenu = true;       // show the menu in the system's own style

protected:
  // Derived buttons set m_hMenu here, then call the base, which shows it.
  virtual void OnShowMenu();

private:
  unsigned m_nID = 0;
};

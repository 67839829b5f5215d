/*
 * On each click, drops the button's menu, stores the chosen command, then sends the button's own
 * id to its parent window.
 */
#include "uikit/KvMenuButton.h"

#include <QMenu>

#include "uikit/CommandActions.h"
#include "uikit/CommandEvent.h"
#include "uikit/MenuBuilder.h"

CKvMenuButton::CKvMenuButton(QWidget* parent) : QPushButton(parent) {
  connect(this, &QPushButton::clicked, this, [this] { OnShowMenu(); });
}

bool CKvMenuButton::Create(const QString& text, QWidget* parent, const QRect& rect, unsigned id) {
  if (parent) setParent(parent);
  setText(text);
  setGeometry(rect);
  m_nID = id;
  setObjectName(QString::number(id));
  setVisible(true);
  return true;
}

void CKvMenuButton::SizeToContent(bool) { adjustSize(); }

void CKvMenuButton::OnShowMenu() {
  // Reset first, so a dismissed menu or an unset menu leaves 0.
  m_nMenuResult = 0;
  if (m_hMenu) {
    // With m_bRightArrow the menu opens at the button's top-right corner, otherwise just under its
    // bottom-left.
    const QPoint below = mapToGlobal(m_bRightArrow ? QPoint(width(), 0) : QPoint(0, height()));
    QAction* chosen = RunPopupMenu(m_hMenu, below);
    m_nMenuResult = CCommandActions::CommandOf(chosen);
  }
  // Sent even when nothing was chosen; the receiver reads m_nMenuResult to tell.
  SendCommand(parentWidget(), m_nID);
}

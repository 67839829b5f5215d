/*
 * Fills the menu bar with a copy of a given menu. Sub-menus are recreated, while leaf actions are
 * the same QAction objects, so state and triggers stay shared with the source's registry.
 * CreateFromMenu clears the bar first, so calling it again replaces all items.
 */
#include "uikit/KvMenuBar.h"

#include <QMainWindow>

#include "uikit/CommandActions.h"

// Walks the source in order and recurses into sub-menus; each copied sub-menu is created by, and
// belongs to, the target menu.
void CopyMenuItems(const QMenu* from, QMenu* to) {
  for (QAction* action : from->actions()) {
    if (action->isSeparator()) {
      to->addSeparator();
    } else if (QMenu* sub = action->menu()) {
      QMenu* copy = to->addMenu(sub->title());
      CopyMenuItems(sub, copy);
    } else {
      to->addAction(action);
    }
  }
}

CKvMenuBar::CKvMenuBar(QWidget* parent) : QMenuBar(parent) {}

bool CKvMenuBar::Create(QWidget* parent, unsigned, unsigned id) {
  m_nID = id;
  setObjectName(QString::number(id));
  // A main window adopts the bar as its menu bar; any other parent just holds it as a child.
  if (auto* frame = qobject_cast<QMainWindow*>(parent)) {
    frame->setMenuBar(this);
  } else if (parent) {
    setParent(parent);
  }
  // Keeps the bar drawn inside the window instead of a platform-wide menu.
  setNativeMenuBar(false);
  setVisible(true);
  return true;
}

void CKvMenuBar::CreateFromMenu(const QMenu* menu, bool, bool) {
  clear();
  if (!menu) return;
  for (QAction* action : menu->actions()) {
    if (QMenu* sub = action->menu()) {
      QMenu* copy = addMenu(sub->title());
      CopyMenuItems(sub, copy);
      // The source's update hook went with the source: ask the states again on opening.
      connect(copy, &QMenu::aboutToShow, this, [copy] {
        for (QAction* a : copy->actions()) {
          // Sub-menus and separators are skipped; only leaf actions owned by a CCommandActions
          // registry get their state refreshed.
          if (a->menu() || a->isSeparator()) continue;
          if (auto* registry = qobject_cast<CCommandActions*>(a->parent())) registry->Update(a);
        }
      });
    } else if (!action->isSeparator()) {
      // Top-level separators are dropped; top-level leaf actions sit directly on the bar.
      addAction(action);
    }
  }
}

#pragma once

#include <QPoint>
#include <functional>

class QAction;
class QMenu;
class QWidget;
class CCommandActions;
struct MenuItemRes;

// Builds a menu (its popups as sub-menus) from the menu resource of that number, with the
// actions of the registry; null when there is no such resource. The caller owns the menu.
QMenu* LoadMenu(unsigned id, CCommandActions& actions, QWidget* parent = nullptr);
// Builds one popup of a resource (for context menus).
QMenu* BuildPopup(const MenuItemRes& popup, CCommandActions& actions, QWidget* parent = nullptr);

// Shows a popup menu and returns the chosen action (null when none). Replaceable so that tests
// choose an item without a modal loop.
using PopupRunner = std::function<QAction*(QMenu* menu, const QPoint& screenPos)>;
QAction* RunPopupMenu(QMenu* menu, const QPoint& screenPos);
void SetPopupRunner(PopupRunner runner);  // empty restores QMenu::exec

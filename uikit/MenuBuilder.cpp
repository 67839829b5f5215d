/*
 * Turns menu resources into QMenus: each item becomes a separator, a recursively built sub-menu,
 * or the registry's action for its id with the resource text. Every built menu, sub-menus
 * included, refreshes its actions from the registry just before opening. Popups run through a
 * replaceable runner that falls back to QMenu::exec.
 */
#include "uikit/MenuBuilder.h"

#include <QMenu>

#include "res/Menus.h"
#include "uikit/CommandActions.h"

namespace {

// Empty until SetPopupRunner installs a function.
PopupRunner& Runner() {
  static PopupRunner runner;
  return runner;
}

void AddItems(QMenu* menu, const std::vector<MenuItemRes>& items, CCommandActions& actions) {
  for (const MenuItemRes& item : items) {
    if (item.IsSeparator()) {
      menu->addSeparator();
    } else if (item.IsPopup()) {
      // Resource texts are read as UTF-8.
      QMenu* sub = menu->addMenu(QString::fromUtf8(item.text));
      AddItems(sub, item.popup, actions);
    } else {
      menu->addAction(actions.Action(item.id, QString::fromUtf8(item.text)));
    }
  }
  // Using &actions as the context object drops the connection when the registry is destroyed, so
  // the captured reference is never used after that.
  QObject::connect(menu, &QMenu::aboutToShow, &actions, [menu, &actions] { actions.UpdateMenu(menu); });
}

}  // namespace

QMenu* LoadMenu(unsigned id, CCommandActions& actions, QWidget* parent) {
  const MenuRes* res = FindMenuRes(id);
  if (!res) return nullptr;
  auto* menu = new QMenu(parent);
  // Only the top menu is tagged with its resource number.
  menu->setProperty("menuId", id);
  AddItems(menu, res->items, actions);
  return menu;
}

QMenu* BuildPopup(const MenuItemRes& popup, CCommandActions& actions, QWidget* parent) {
  auto* menu = new QMenu(QString::fromUtf8(popup.text), parent);
  AddItems(menu, popup.popup, actions);
  return menu;
}

QAction* RunPopupMenu(QMenu* menu, const QPoint& screenPos) {
  if (Runner()) return Runner()(menu, screenPos);
  // Runs a modal loop and returns null when the menu is dismissed.
  return menu->exec(screenPos);
}

void SetPopupRunner(PopupRunner runner) { Runner() = std::move(runner); }

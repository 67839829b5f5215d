/*
 * Holds the application-wide UI services. The workspace creates its keyboard, mouse and
 * context-menu managers on demand and remembers the last constructed workspace in a static. Its
 * context-menu manager maps names to menu resource ids and limits which menus ShowPopupMenu will
 * show. Visual managers keep one current instance in a static, and an auto-made default is deleted
 * when the next manager is constructed.
 */
#include "uikit/KvWorkspace.h"

#include <QMenu>
#include <QWidget>

#include "res/Menus.h"
#include "uikit/CommandActions.h"
#include "uikit/CommandEvent.h"
#include "uikit/MenuBuilder.h"

bool CKvContextMenuManager::AddMenu(const QString& name, unsigned menuId) {
  // Empty names and ids without a menu resource are refused. Re-adding a name overwrites its map
  // entry but appends again to the order list, so Order can hold duplicates.
  if (name.isEmpty() || !FindMenuRes(menuId)) return false;
  m_menus[name] = menuId;
  m_order.emplace_back(name, menuId);
  return true;
}

unsigned CKvContextMenuManager::MenuIdByName(const QString& name) const {
  const auto it = m_menus.find(name);
  return it == m_menus.end() ? 0 : it->second;
}

bool CKvContextMenuManager::IsRegistered(unsigned menuId) const {
  // The map is keyed by name, so looking up an id needs a linear scan over the values.
  for (const auto& [name, id] : m_menus)
    if (id == menuId) return true;
  return false;
}

CKvWorkspace* CKvWorkspace::s_pWorkspace = nullptr;

// The last constructed workspace wins; the destructor clears the pointer only if it still points
// here.
CKvWorkspace::CKvWorkspace() { s_pWorkspace = this; }

CKvWorkspace::~CKvWorkspace() {
  if (s_pWorkspace == this) s_pWorkspace = nullptr;
}

bool CKvWorkspace::InitMouseManager() {
  // Repeated Init calls keep the existing manager.
  if (!m_pMouse) m_pMouse = std::make_unique<CKvMouseManager>();
  return true;
}

bool CKvWorkspace::InitKeyboardManager() {
  if (!m_pKeyboard) m_pKeyboard = std::make_unique<CKvKeyboardManager>();
  return true;
}

bool CKvWorkspace::InitContextMenuManager() {
  GetContextMenuManager();
  return true;
}

CKvContextMenuManager* CKvWorkspace::GetContextMenuManager() {
  if (!m_pContextMenus) {
    m_pContextMenus = std::make_unique<CKvContextMenuManager>();
    // The hook runs once, right after creation and before the pointer is returned, so the first
    // caller already sees the registrations.
    RegisterContextMenus();
  }
  return m_pContextMenus.get();
}

unsigned CKvWorkspace::ShowPopupMenu(unsigned menuId, const QPoint& screenPos, QWidget* owner) {
  // Also creates the manager, and runs the registration hook, on the first call.
  if (!GetContextMenuManager()->IsRegistered(menuId)) return 0;
  const MenuRes* res = FindMenuRes(menuId);
  if (!res || res->items.empty()) return 0;
  // The kit shows the first popup of a context menu resource.
  const MenuItemRes& first = res->items.front();
  // The registry and menu exist only for this call; the menu is declared after the registry, so it
  // is destroyed first.
  CCommandActions actions(owner);
  actions.SetSendOnTrigger(false);
  std::unique_ptr<QMenu> menu(first.IsPopup() ? BuildPopup(first, actions) : nullptr);
  if (!menu) return 0;
  // Enabled and checked states are refreshed before the menu is shown.
  actions.UpdateMenu(menu.get());
  QAction* chosen = RunPopupMenu(menu.get(), screenPos);
  const unsigned id = CCommandActions::CommandOf(chosen);
  // Commands go to the owner, as a menu with that owner would send them.
  if (id && chosen->isEnabled()) SendCommand(owner, id);
  return id;
}

CKvVisualManager* CKvVisualManager::s_pCurrent = nullptr;

CKvVisualManager::CKvVisualManager() {
  // The newest manager becomes current; a default one made on demand goes away with it.
  CKvVisualManager* previous = s_pCurrent;
  s_pCurrent = this;
  // Only an auto-made default is deleted; a manager the program created stays alive but is no
  // longer current.
  if (previous && previous->m_bAutoDestroy) delete previous;
}

CKvVisualManager::~CKvVisualManager() {
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

CKvVisualManager* CKvVisualManager::GetInstance() {
  if (!s_pCurrent) {
    // The constructor makes the new object current, so s_pCurrent is set when this returns.
    auto* manager = new CKvVisualManager;
    manager->m_bAutoDestroy = true;
  }
  return s_pCurrent;
}

void KVCBCleanUp() {
  CKvVisualManager* current = CKvVisualManager::GetInstance();
  // Only the kit's own default is deleted; a program-made manager is left alone.
  if (current && current->m_bAutoDestroy) delete current;
}

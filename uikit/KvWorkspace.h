#pragma once

#include <QPoint>
#include <QString>
#include <map>
#include <memory>

class QWidget;

// The keyboard manager: keeps no customisation here; ResetAll restores the default state.
class CKvKeyboardManager {
public:
  void ResetAll() { ++m_nResets; }
  int ResetCount() const { return m_nResets; }

private:
  int m_nResets = 0;
};

class CKvMouseManager {};

// Context menus registered by name and menu resource number.
class CKvContextMenuManager {
public:
  bool AddMenu(const QString& name, unsigned menuId);
  // 0 when no menu of that name is registered.
  unsigned MenuIdByName(const QString& name) const;
  bool IsRegistered(unsigned menuId) const;
  const std::map<QString, unsigned>& Menus() const { return m_menus; }
  // Registration order, for display and checks.
  const std::vector<std::pair<QString, unsigned>>& Order() const { return m_order; }

private:
  std::map<QString, unsigned> m_menus;
  std::vector<std::pair<QString, unsigned>> m_order;
};

// The UI kit's workspace: one per application (a base of the application object).
class CKvWorkspace {
public:
  CKvWorkspace();
  virtual ~CKvWorkspace();

  bool InitMouseManager();
  bool InitKeyboardManager();
  bool InitContextMenuManager();
  CKvKeyboardManager* GetKeyboardManager() const { return m_pKeyboard.get(); }
  CKvMouseManager* GetMouseManager() const { return m_pMouse.get(); }
  // Made on first use; the registration hook runs then.
  CKvContextMenuManager* GetContextMenuManager();

  // Shows the first popup of a registered menu at the screen point; its commands go to the owner.
  // Returns the chosen command, 0 for none or an unregistered menu.
  unsigned ShowPopupMenu(unsigned menuId, const QPoint& screenPos, QWidget* owner);

  static CKvWorkspace* GetWorkspace() { return s_pWorkspace; }

protected:
  // The application registers its context menus here.
  virtual void RegisterContextMenus() {}

private:
  std::unique_ptr<CKvKeyboardManager> m_pKeyboard;
  std::unique_ptr<CKvMouseManager> m_pMouse;
  std::unique_ptr<CKvContextMenuManager> m_pContextMenus;
  static CKvWorkspace* s_pWorkspace;
};

// Visual managers: one is current; a default one is made on demand and deleted with the next.
class CKvVisualManager {
public:
  CKvVisualManager();
  virtual ~CKvVisualManager();
  static CKvVisualManager* GetInstance();
  void SetLook2000(bool bLook2000 = true) { m_bLook2000 = bLook2000; }
  bool IsLook2000() const { return m_bLook2000; }
  bool m_bAutoDestroy = false;

private:
  bool m_bLook2000 = false;
  static CKvVisualManager* s_pCurrent;
};

// The XP look; current once made.
class CXPStyle : public CKvVisualManager {};

// Releases what the kit made for itself (the default visual manager).
void KVCBCleanUp();

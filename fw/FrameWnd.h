#pragma once

#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "fw/CmdTarget.h"
#include "uikit/KvFrameWnd.h"

class CDocument;
class CView;
class QMenu;
class QShortcut;
class QStackedWidget;
class QTimer;
struct CCreateContext;

// The framework's frame window: views in its client area (the child with the id
// AFX_IDW_PANE_FIRST fills it), a menu and accelerators from resources, a window text built from
// its title part and the document's title, and command routing: active view (then its
// document), the frame, the application.
class CFrameWnd : public CKvFrameWnd, public CCmdTarget {
  Q_OBJECT
  DECLARE_DYNAMIC(CFrameWnd)
public:
  explicit CFrameWnd(QWidget* parent = nullptr);
  ~CFrameWnd() override;

  // Loads the menu, accelerators and title part of the resource and creates the window's client.
  virtual bool LoadFrame(unsigned nIDResource, CCreateContext* pContext);
  virtual void InitialUpdateFrame(CDocument* doc, bool bMakeVisible);

  CView* GetActiveView() const { return m_pActiveView; }
  virtual void SetActiveView(CView* pView, bool bNotify = true);
  CDocument* GetActiveDocument() const;
  // Called by a view that goes away.
  void OnViewDestroyed(CView* view);

  // Creates a view of the context's view class as a child of the client area.
  CView* CreateView(CCreateContext* pContext, unsigned nID);
  // The area that holds views and splitters.
  QStackedWidget* ClientArea() const { return m_pClientArea; }
  // Shows the child whose id is AFX_IDW_PANE_FIRST.
  virtual void RecalcLayout(bool bNotify = true);

  // The window's own menu line. The frame does not own a menu given here unless it loaded it.
  QMenu* GetMenu() const { return m_pMenu; }
  void SetMenu(QMenu* menu);
  QMenu* DefaultMenu() const { return m_hMenuDefault.get(); }
  // Loads menu resource id with this frame's command actions; the caller owns it.
  QMenu* LoadMenuRes(unsigned id);
  // Replaces the accelerators; false (and none) when there is no table of that id.
  bool LoadAccelTable(unsigned id);
  unsigned AcceleratorTableId() const { return m_nAccelTable; }
  unsigned m_nIDHelp = 0;

  // Title part and window text.
  const QString& GetTitle() const { return m_strTitle; }
  void SetTitle(const QString& title) { m_strTitle = title; }
  virtual void OnUpdateFrameTitle(bool bAddToTitle);

  // The whole command route from a view (or the active view when null).
  bool RouteCmdMsg(CView* fromView, unsigned id, CCmdUI* pCmdUI);
  bool OnCmdMsg(unsigned id, CCmdUI* pCmdUI) override;
  // Asks every action's update handler now (menus ask again when they open).
  void UpdateCommandUI();

  // The framework frame's close.
  void OnClose() override;

protected:
  // Creates the views; false stops the frame's creation.
  virtual bool OnCreateClient(CCreateContext* pContext);
  // 0, or -1 to stop the frame's creation. Derived frames call the base first.
  virtual int OnCreate(CCreateContext* pContext);

  bool RouteCommand(unsigned id) override;
  bool RouteUpdateCommand(CUpdateCommandEvent& state) override;

  QString m_strTitle;

private:
  void ShowMenuLine();

  QStackedWidget* m_pClientArea;
  CView* m_pActiveView = nullptr;
  std::unique_ptr<QMenu> m_hMenuDefault;
  QMenu* m_pMenu = nullptr;
  std::vector<QShortcut*> m_accelerators;
  unsigned m_nAccelTable = 0;
  QTimer* m_pIdleTimer;
  CCreateContext* m_pCreateContext = nullptr;
};

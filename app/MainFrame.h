#pragma once

#include "fw/SDIFrameWnd.h"

class CKvToolBar;
class CStatusBarEx;

// The program's one top-level window: the three views, the menu of the active view's template,
// the main tool bar and the status bar.
class CMainFrame : public CSDIFrameWnd {
  Q_OBJECT
  DECLARE_DYNCREATE(CMainFrame)
public:
  CMainFrame();
  ~CMainFrame() override;

  CKvToolBar* MainToolBar() const { return m_pToolBar; }
  CStatusBarEx* StatusBar() const { return m_pStatusBar; }

protected:
  int OnCreate(CCreateContext* pContext) override;

private:
  CKvToolBar* m_pToolBar = nullptr;
  CStatusBarEx* m_pStatusBar = nullptr;
};

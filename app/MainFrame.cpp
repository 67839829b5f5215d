#include "app/MainFrame.h"

#include "res/CommandIds.h"
#include "res/ResourceIds.h"
#include "uikit/KvToolBar.h"
#include "uikit/StatusBarEx.h"
#include "util/qt/FontByFace.h"

IMPLEMENT_DYNCREATE(CMainFrame, CSDIFrameWnd)

CMainFrame::CMainFrame() { resize(1200, 800); }

CMainFrame::~CMainFrame() = default;

int CMainFrame::OnCreate(CCreateContext* pContext) {
  if (CSDIFrameWnd::OnCreate(pContext) == -1) return -1;
  CKvToolBar::m_bAltCustomization = true;
  setFont(CreateFontByFace(QString::fromUtf8("굴림"), 12));

  m_pToolBar = new CKvToolBar(this);
  if (!m_pToolBar->CreateEx(this, TBSTYLE_FLAT, CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC, AFX_IDW_TOOLBAR))
    return -1;
  if (!m_pToolBar->LoadToolBar(IDR_MAINFRAME)) return -1;

  static const unsigned indicators[] = {ID_INDICATOR_PANE0, ID_INDICATOR_PANE1, ID_INDICATOR_PANE2};
  m_pStatusBar = new CStatusBarEx(this);
  if (!m_pStatusBar->CreateStatusBar(this, indicators, 3, 0)) return -1;
  m_pStatusBar->SetPaneInfo(0, ID_INDICATOR_PANE0, SBPS_NORMAL, 250);
  m_pStatusBar->SetPaneInfo(1, ID_INDICATOR_PANE1, SBPS_NORMAL, 250);
  m_pStatusBar->SetPaneInfo(2, ID_INDICATOR_PANE2, SBPS_STRETCH, 250);
  for (int i = 0; i < 3; ++i) m_pStatusBar->GetPaneInfoEx(i)->SetFgColor(RGB(0, 0, 0));
  return 0;
}

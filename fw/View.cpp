/*
 * Links a view to its document and frame, routes command and update events through the frame, and
 * maps paint and print hooks onto OnDraw.
 */
#include "fw/View.h"

#include <QPainter>

#include "fw/Document.h"
#include "fw/FrameWnd.h"
#include "fw/PrintLoop.h"
#include "fw/WinApp.h"
#include "uikit/CommandEvent.h"

const CRuntimeClass CView::classCView = {"CView", nullptr, RUNTIME_CLASS(CCmdTarget)};

CView::CView(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

// Unregisters from both the document and the nearest frame, so neither keeps a pointer to a
// destroyed view.
CView::~CView() {
  if (m_pDocument) m_pDocument->RemoveView(this);
  if (CFrameWnd* frame = GetParentFrame()) frame->OnViewDestroyed(this);
}

// Takes the nearest ancestor that is a frame, not only the direct parent, since views may sit
// inside splitters.
CFrameWnd* CView::GetParentFrame() const {
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* frame = dynamic_cast<CFrameWnd*>(w)) return frame;
  return nullptr;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, long, CObject*) { update(); }

void CView::OnActivateView(bool bActivate, CView*, CView*) {
  if (bActivate) setFocus(Qt::OtherFocusReason);
}

void CView::OnDraw(QPainter*) {}

bool CView::OnCmdMsg(unsigned id, CCmdUI* pCmdUI) {
  if (CCmdTarget::OnCmdMsg(id, pCmdUI)) return true;
  // After the view's own command map, the document gets the command; false when neither handles it
  // or there is no document.
  return m_pDocument && m_pDocument->OnCmdMsg(id, pCmdUI);
}

bool CView::event(QEvent* event) {
  // Commands sent to the view itself (its context menus) take the whole route.
  if (event->type() == CCommandEvent::EventType()) {
    auto* command = static_cast<CCommandEvent*>(event);
    CFrameWnd* frame = GetParentFrame();
    command->m_bHandled = frame ? frame->RouteCmdMsg(this, command->m_nID, nullptr) : OnCmdMsg(command->m_nID, nullptr);
    return true;
  }
  if (event->type() == CUpdateCommandEvent::EventType()) {
    auto* state = static_cast<CUpdateCommandEvent*>(event);
    // The update request is answered through a CCmdUI for the id, whose enabled, check and text
    // state is copied back into the event for the sender.
    CCmdUI ui(state->m_nID);
    CFrameWnd* frame = GetParentFrame();
    state->m_bHandled = frame ? frame->RouteCmdMsg(this, state->m_nID, &ui) : OnCmdMsg(state->m_nID, &ui);
    state->m_bEnabled = ui.m_bEnabled;
    state->m_nCheck = ui.m_nCheck;
    state->m_bTextSet = ui.m_bTextSet;
    state->m_strText = ui.m_strText;
    return true;
  }
  return QWidget::event(event);
}

void CView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  OnDraw(&painter);
}

bool CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

void CView::OnBeginPrinting(QPainter*, CPrintInfo*) {}

void CView::OnPrepareDC(QPainter*, CPrintInfo* pInfo) {
  // Without a known page count one page is printed.
  if (pInfo && pInfo->GetMaxPage() == 0xFFFF) pInfo->m_bContinuePrinting = (pInfo->m_nCurPage == 1);
}

void CView::OnPrint(QPainter* painter, CPrintInfo*) { OnDraw(painter); }

void CView::OnEndPrinting(QPainter*, CPrintInfo*) {}

bool CView::DoPreparePrinting(CPrintInfo* pInfo) {
  CWinApp* app = AfxGetApp();
  QPrinter* printer = app ? app->GetPrinter() : nullptr;
  if (!printer) return false;
  // The shared application printer goes into the print info before any dialog; without an
  // application or a printer, printing is refused.
  pInfo->m_pPD = printer;
  // Preview and direct printing skip the print dialog.
  if (pInfo->m_bPreview || pInfo->m_bDirect) return true;
  return RunPrintDialog(printer, this);
}

void CView::OnFilePrint() { RunPrintLoop(this, false, false); }

void CView::OnFilePrintDirect() { RunPrintLoop(this, true, false); }

void CView::OnFilePrintPreview() { RunPrintLoop(this, false, true); }

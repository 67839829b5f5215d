/*
 * Builds and runs a frame window. LoadFrame loads the resource's menu, accelerators and title
 * part, then OnCreate creates views in a stacked client area. InitialUpdateFrame then activates a
 * view, initializes this frame's views, shows the first pane and sets the window text. Commands
 * from accelerators, menus and tool bar updates go through RouteCmdMsg, which asks the view, then
 * the frame's own map, then the application.
 */
#include "fw/FrameWnd.h"

#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>

#include "fw/DocTemplate.h"
#include "fw/Document.h"
#include "fw/View.h"
#include "fw/WinApp.h"
#include "res/Accelerators.h"
#include "res/ResourceIds.h"
#include "uikit/KvMenuBar.h"
#include "uikit/MenuBuilder.h"

const CRuntimeClass CFrameWnd::classCFrameWnd = {"CFrameWnd", nullptr, RUNTIME_CLASS(CCmdTarget)};

CFrameWnd::CFrameWnd(QWidget* parent)
    : CKvFrameWnd(parent), m_pClientArea(new QStackedWidget(this)), m_pIdleTimer(new QTimer(this)) {
  setCentralWidget(m_pClientArea);
  // A closed frame is gone, as a destroyed window is.
  setAttribute(Qt::WA_DeleteOnClose);
  // Tool bar buttons follow their update handlers while the program is idle.
  m_pIdleTimer->setInterval(250);
  // Only a visible frame refreshes, so a hidden frame costs one check every 250 ms.
  connect(m_pIdleTimer, &QTimer::timeout, this, [this] {
    if (isVisible()) UpdateCommandUI();
  });
  m_pIdleTimer->start();
}

CFrameWnd::~CFrameWnd() {
  if (m_pMenu != m_hMenuDefault.get()) delete m_pMenu;
  // The application's main-window pointer is cleared so it does not keep pointing at this
  // destroyed frame.
  if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
}

bool CFrameWnd::LoadFrame(unsigned nIDResource, CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  m_hMenuDefault.reset(LoadMenuRes(nIDResource));
  m_pMenu = m_hMenuDefault.get();
  LoadAccelTable(nIDResource);
  if (pContext && pContext->m_pNewDocTemplate) {
    QString title;
    pContext->m_pNewDocTemplate->GetDocString(title, CDocTemplate::windowTitle);
    m_strTitle = title;
  }
  // The context is held only while OnCreate runs and is null afterwards, so nothing reads the
  // caller's context later.
  m_pCreateContext = pContext;
  const int created = OnCreate(pContext);
  m_pCreateContext = nullptr;
  // On failure the menu line and window text are skipped. CDocTemplate::CreateNewFrame then
  // deletes the frame.
  if (created == -1) return false;
  ShowMenuLine();
  OnUpdateFrameTitle(true);
  return true;
}

int CFrameWnd::OnCreate(CCreateContext* pContext) { return OnCreateClient(pContext) ? 0 : -1; }

bool CFrameWnd::OnCreateClient(CCreateContext* pContext) {
  if (!pContext || !pContext->m_pNewViewClass) return true;
  return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
}

CView* CFrameWnd::CreateView(CCreateContext* pContext, unsigned nID) {
  if (!pContext || !pContext->m_pNewViewClass) return nullptr;
  CObject* object = pContext->m_pNewViewClass->CreateObject();
  auto* view = dynamic_cast<CView*>(object);
  if (!view) {
    delete object;
    return nullptr;
  }
  m_pClientArea->addWidget(view);
  view->SetDlgCtrlID(nID);
  if (pContext->m_pCurrentDoc) pContext->m_pCurrentDoc->AddView(view);
  return view;
}

void CFrameWnd::InitialUpdateFrame(CDocument* doc, bool bMakeVisible) {
  // With bNotify false, the first view becomes active without any OnActivateView calls.
  if (!m_pActiveView && doc && !doc->Views().empty()) SetActiveView(doc->Views().front(), false);
  if (doc) {
    // Only views whose parent frame is this one get OnInitialUpdate, so a document with views in
    // several frames initializes just this frame's views here.
    for (CView* view : doc->Views())
      if (view->GetParentFrame() == this) view->OnInitialUpdate();
  }
  RecalcLayout();
  OnUpdateFrameTitle(true);
  if (bMakeVisible) show();
}

CDocument* CFrameWnd::GetActiveDocument() const { return m_pActiveView ? m_pActiveView->GetDocument() : nullptr; }

void CFrameWnd::SetActiveView(CView* pView, bool bNotify) {
  CView* previous = m_pActiveView;
  if (pView == previous) return;
  m_pActiveView = pView;
  if (bNotify) {
    if (previous) previous->OnActivateView(false, pView, previous);
    if (pView) pView->OnActivateView(true, pView, previous);
  }
}

void CFrameWnd::OnViewDestroyed(CView* view) {
  if (m_pActiveView == view) m_pActiveView = nullptr;
}

void CFrameWnd::RecalcLayout(bool) {
  for (int i = 0; i < m_pClientArea->count(); ++i) {
    QWidget* child = m_pClientArea->widget(i);
    const QVariant id = child->property("dlgCtrlId");
    const auto* view = dynamic_cast<CView*>(child);
    // A child that is not a view carries its id in the dlgCtrlId property, which gives 0 when it
    // is absent. The first child with AFX_IDW_PANE_FIRST is shown.
    const unsigned childId = view ? view->GetDlgCtrlID() : id.toUInt();
    if (childId == AFX_IDW_PANE_FIRST) {
      m_pClientArea->setCurrentWidget(child);
      return;
    }
  }
}

QMenu* CFrameWnd::LoadMenuRes(unsigned id) { return LoadMenu(id, CommandActions(), this); }

void CFrameWnd::SetMenu(QMenu* menu) {
  m_pMenu = menu;
  ShowMenuLine();
}

void CFrameWnd::ShowMenuLine() {
  // With the kit's menu bar in place the window has no menu line of its own to show.
  if (qobject_cast<CKvMenuBar*>(menuWidget())) return;
  QMenuBar* line = menuBar();
  line->clear();
  line->setNativeMenuBar(false);
  if (m_pMenu) {
    // Each submenu is copied into the window's own menu line, and each copy refreshes its actions'
    // state through CommandActions when it opens.
    for (QAction* action : m_pMenu->actions()) {
      if (QMenu* sub = action->menu()) {
        QMenu* copy = line->addMenu(sub->title());
        CopyMenuItems(sub, copy);
        connect(copy, &QMenu::aboutToShow, this, [this, copy] { CommandActions().UpdateMenu(copy); });
      }
    }
  }
  // Without a menu the line is hidden rather than left empty.
  line->setVisible(m_pMenu != nullptr);
}

bool CFrameWnd::LoadAccelTable(unsigned id) {
  // The old shortcuts are deleted first, so a missing table leaves no accelerators and an id of 0.
  for (QShortcut* shortcut : m_accelerators) delete shortcut;
  m_accelerators.clear();
  m_nAccelTable = 0;
  const AccelTableRes* table = FindAccelTableRes(id);
  if (!table) return false;
  for (const AccelRes& entry : table->entries) {
    auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(entry.keys)), this);
    shortcut->setContext(Qt::WindowShortcut);
    const unsigned command = entry.id;
    connect(shortcut, &QShortcut::activated, this, [this, command] {
      // A disabled command does not run from its key either.
      CCmdUI ui(command);
      // The first route fills ui. A command with only a handler passes, because OnCmdMsg reports
      // it handled and m_bEnabled stays true.
      if (RouteCmdMsg(nullptr, command, &ui) && ui.m_bEnabled) RouteCmdMsg(nullptr, command, nullptr);
    });
    m_accelerators.push_back(shortcut);
  }
  m_nAccelTable = id;
  return true;
}

void CFrameWnd::OnUpdateFrameTitle(bool bAddToTitle) {
  CDocument* doc = GetActiveDocument();
  if (!doc) {
    // The views may not be active yet: any view of this frame names the document.
    for (QWidget* w : m_pClientArea->findChildren<QWidget*>())
      if (auto* view = dynamic_cast<CView*>(w); view && view->GetDocument()) {
        doc = view->GetDocument();
        break;
      }
  }
  // With the title part "Editor" and the document title "a.txt" the text is "Editor - a.txt". With
  // no document, only the title part shows.
  if (bAddToTitle && doc)
    setWindowTitle(m_strTitle + QStringLiteral(" - ") + doc->GetTitle());
  else
    setWindowTitle(m_strTitle);
}

bool CFrameWnd::RouteCmdMsg(CView* fromView, unsigned id, CCmdUI* pCmdUI) {
  // The first target that reports the id handled ends the search. If a view and the application
  // both map an id, only the view's handler runs.
  CView* view = fromView ? fromView : m_pActiveView;
  if (view && view->OnCmdMsg(id, pCmdUI)) return true;
  if (CCmdTarget::OnCmdMsg(id, pCmdUI)) return true;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(id, pCmdUI);
}

bool CFrameWnd::OnCmdMsg(unsigned id, CCmdUI* pCmdUI) { return RouteCmdMsg(nullptr, id, pCmdUI); }

bool CFrameWnd::RouteCommand(unsigned id) { return RouteCmdMsg(nullptr, id, nullptr); }

bool CFrameWnd::RouteUpdateCommand(CUpdateCommandEvent& state) {
  CCmdUI ui(state.m_nID);
  const bool handled = RouteCmdMsg(nullptr, state.m_nID, &ui);
  // The CCmdUI state is copied back into the kit's event. When nothing handles the id, the event
  // gets the CCmdUI defaults: enabled, unchecked, and no text.
  state.m_bEnabled = ui.m_bEnabled;
  state.m_nCheck = ui.m_nCheck;
  state.m_bTextSet = ui.m_bTextSet;
  state.m_strText = ui.m_strText;
  return handled;
}

void CFrameWnd::UpdateCommandUI() { CommandActions().UpdateAll(); }

void CFrameWnd::OnClose() { CKvFrameWnd::OnClose(); }

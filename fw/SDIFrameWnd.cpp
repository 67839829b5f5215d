/*
 * Builds every template's view once and shows one placement at a time: views placed in panes share
 * one static splitter per splitter id, and free views sit directly in the client area.
 * OnCreateClient sizes and fills the splitters, creates the free views hidden, then switches to a
 * first view. SwitchView hides the current placement and shows the target's; shown views and
 * splitters carry pane ids, hidden ones 0. LoadTemplateResources then swaps the menu,
 * accelerators, help id and title.
 */
#include "fw/SDIFrameWnd.h"

#include <QMenu>
#include <QStackedWidget>
#include <algorithm>

#include "fw/SDIDocTemplate.h"
#include "fw/SDIWinApp.h"
#include "fw/StaticSplitter.h"
#include "fw/View.h"
#include "res/ResourceIds.h"

IMPLEMENT_DYNCREATE(CSDIFrameWnd, CFrameWnd)

namespace {

CSDIWinApp* SdiApp() { return dynamic_cast<CSDIWinApp*>(AfxGetApp()); }

std::vector<CSDIDocTemplate*> SdiTemplates() {
  std::vector<CSDIDocTemplate*> result;
  if (CWinApp* app = AfxGetApp())
    for (CDocTemplate* t : app->DocTemplates())
      if (auto* sdi = dynamic_cast<CSDIDocTemplate*>(t)) result.push_back(sdi);
  return result;
}

// Template views are stored as QWidget, so the id is set through whichever of the two id-carrying
// types the widget is; other widgets are left alone.
void SetId(QWidget* w, unsigned id) {
  if (auto* view = dynamic_cast<CView*>(w))
    view->SetDlgCtrlID(id);
  else if (auto* splitter = qobject_cast<CStaticSplitter*>(w))
    splitter->SetDlgCtrlID(id);
}

}  // namespace

CSDIFrameWnd::CSDIFrameWnd(QWidget* parent) : CFrameWnd(parent) {}

CSDIFrameWnd::~CSDIFrameWnd() {
  for (auto& [id, info] : m_mapSplitterInfo) delete info.wnd;
  m_mapSplitterInfo.clear();
}

// Takes 56 off the client height, treating a result under 56 as zero, then divides evenly: an
// 800x600 client with 2 rows and 3 columns gives 266x272 panes; a zero row or column count gives 0
// for that side.
QSize CSDIFrameWnd::InitialPaneSize(QSize client, int rows, int cols) {
  int height = client.height() - 56;
  if (height < 56) height = 0;
  return QSize(cols > 0 ? client.width() / cols : 0, rows > 0 ? height / rows : 0);
}

bool CSDIFrameWnd::OnCreateClient(CCreateContext* pContext) {
  if (!pContext) return false;
  const std::vector<CSDIDocTemplate*> templates = SdiTemplates();
  for (CSDIDocTemplate* t : templates) {
    if (t->m_nSplitterID == -1) continue;
    // The map entry is made on first use and grows to the largest row and column seen plus one:
    // panes (0,0), (1,0) and (0,2) give a 2 by 3 grid.
    SplitterInfo& info = m_mapSplitterInfo[static_cast<unsigned>(t->m_nSplitterID)];
    info.rows = std::max(info.rows, t->m_nRow + 1);
    info.cols = std::max(info.cols, t->m_nCol + 1);
  }
  for (auto& [splitterId, info] : m_mapSplitterInfo) {
    if (!info.rows || !info.cols) continue;
    const QSize pane = InitialPaneSize(ClientArea()->size(), info.rows, info.cols);
    info.wnd = new CStaticSplitter;
    if (!info.wnd->CreateStatic(nullptr, info.rows, info.cols, AFX_IDW_PANE_FIRST)) return false;
    ClientArea()->addWidget(info.wnd);
    info.wnd->SetDlgCtrlID(0);
    for (CSDIDocTemplate* t : templates) {
      if (t->m_nSplitterID != static_cast<int>(splitterId)) continue;
      CCreateContext context = *pContext;
      context.m_pNewDocTemplate = t;
      context.m_pNewViewClass = t->GetViewClass();
      CView* view = info.wnd->CreateView(t->m_nRow, t->m_nCol, &context, pane);
      if (!view) return false;
      t->m_pView = view;
    }
    // Like the splitter above, its views lose the pane ids CreateView gave them, so only the
    // placement SwitchView shows carries ids.
    for (CSDIDocTemplate* t : templates)
      if (t->m_nSplitterID == static_cast<int>(splitterId)) SetId(t->m_pView, 0);
  }
  for (CSDIDocTemplate* t : templates) {
    if (t->m_nSplitterID != -1) continue;
    CCreateContext context = *pContext;
    context.m_pNewDocTemplate = t;
    context.m_pNewViewClass = t->GetViewClass();
    CView* view = CreateView(&context, AFX_IDW_PANE_FIRST);
    if (!view) return false;
    t->m_pView = view;
    view->SetDlgCtrlID(0);
    view->hide();
  }
  // With no active view, SwitchView finds no current template and goes straight to showing the
  // target.
  SetActiveView(nullptr);
  for (CSDIDocTemplate* t : templates) {
    if (auto* view = dynamic_cast<CView*>(t->m_pView)) {
      SwitchView(view->GetRuntimeClass());
      break;
    }
  }
  // SwitchView returns without change when the template found for this class is already current.
  if (!templates.empty() && templates.front()->GetViewClass()) SwitchView(templates.front()->GetViewClass());
  return true;
}

void CSDIFrameWnd::SwitchView(const CRuntimeClass* viewClass) {
  CSDIWinApp* app = SdiApp();
  if (!app) return;
  CSDIDocTemplate* target = app->FindTemplateByViewClass(viewClass);
  CSDIDocTemplate* current = app->FindTemplateByView(GetActiveView());
  if (!target || target == current) return;

  if (current) {
    if (current->m_nSplitterID == -1) {
      SetId(current->m_pView, 0);
      current->m_pView->hide();
    } else if (current->m_nSplitterID == target->m_nSplitterID) {
      LoadTemplateResources(target);
      SetActiveView(dynamic_cast<CView*>(target->m_pView));
      return;
    } else {
      // Leaving a splitter hides every view placed in it, then the splitter itself.
      for (CSDIDocTemplate* t : SdiTemplates()) {
        if (t->m_nSplitterID != current->m_nSplitterID) continue;
        t->m_pView->hide();
        SetId(t->m_pView, 0);
      }
      SplitterInfo& info = m_mapSplitterInfo[static_cast<unsigned>(current->m_nSplitterID)];
      if (info.wnd) {
        info.wnd->SetDlgCtrlID(0);
        info.wnd->hide();
      }
    }
  }

  if (target->m_nSplitterID == -1) {
    SetId(target->m_pView, AFX_IDW_PANE_FIRST);
    target->m_pView->show();
  } else {
    for (CSDIDocTemplate* t : SdiTemplates()) {
      if (t->m_nSplitterID != target->m_nSplitterID) continue;
      SetId(t->m_pView, CStaticSplitter::IdFromRowCol(t->m_nRow, t->m_nCol));
      t->m_pView->show();
    }
    SplitterInfo& info = m_mapSplitterInfo[static_cast<unsigned>(target->m_nSplitterID)];
    if (info.wnd) {
      info.wnd->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
      info.wnd->show();
    }
  }
  LoadTemplateResources(target);
  SetActiveView(dynamic_cast<CView*>(target->m_pView), true);
  RecalcLayout();
}

void CSDIFrameWnd::LoadTemplateResources(CSDIDocTemplate* pTemplate) {
  if (!pTemplate) return;
  const unsigned id = pTemplate->GetResourceId();
  QMenu* old = GetMenu();
  QMenu* menu = LoadMenuRes(id);
  if (!menu) menu = DefaultMenu();
  SetMenu(menu);
  // The replaced menu is deleted unless it is the shared default menu or the one just set.
  if (old && old != DefaultMenu() && old != menu) delete old;
  // Falls back to the first template's accelerators when this template's id has none.
  if (!LoadAccelTable(id)) {
    CSDIWinApp* app = SdiApp();
    CSDIDocTemplate* first = app ? app->GetFirstTemplate() : nullptr;
    if (first) LoadAccelTable(first->GetResourceId());
  }
  m_nIDHelp = id;
  QString title;
  pTemplate->GetDocString(title, CDocTemplate::windowTitle);
  SetTitle(title);
  OnUpdateFrameTitle(true);
}

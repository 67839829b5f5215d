/*
 * Defines the small test program the framework tests run on. Each constructor maps command ids to
 * lambdas that append the id to that object's own m_commands, so a test can see which object on
 * the route took a command. TestApp registers three templates that share TestDoc and TestFrame:
 * the list view first under IDR_MAINFRAME, then the image and drawing views under IDR_VIEWERTYPE.
 * It then calls OnFileNew, so the frame and views already exist when the constructor returns.
 * Frame() and View() find them again for assertions.
 */
#include "tests/fw/FwTestApp.h"

#include "fw/SDIDocTemplate.h"
#include "res/CommandIds.h"
#include "res/ResourceIds.h"

// TestViewBase gets only class information because no template creates it directly; the concrete
// views are dynamically creatable so a template can make them from RUNTIME_CLASS.
IMPLEMENT_DYNCREATE(TestDoc, CDocument)
IMPLEMENT_DYNCREATE(TestFrame, CSDIFrameWnd)
IMPLEMENT_DYNAMIC(TestViewBase, CView)
IMPLEMENT_DYNCREATE(ListView, TestViewBase)
IMPLEMENT_DYNCREATE(ImageView, TestViewBase)
IMPLEMENT_DYNCREATE(DrawingView, TestViewBase)
IMPLEMENT_DYNCREATE(OrphanView, TestViewBase)

TestDoc::TestDoc() {
  // The document handles refresh, so the routing tests can see a command that no view takes reach
  // the document.
  MapCommand(ID_REFRESH, [this] { m_commands.push_back(ID_REFRESH); });
}

bool TestDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return false;
  // The switch-view tests expect this title after the template's title part, as in "Tessary - Doc
  // Title".
  SetTitle(QStringLiteral("Doc Title"));
  return true;
}

TestFrame::TestFrame() {
  MapCommand(ID_BACK_TO_FILES, [this] { m_commands.push_back(ID_BACK_TO_FILES); });
  // The views map print as well, so a routing test can show that the active view wins over the
  // frame.
  MapCommand(ID_FILE_PRINT, [this] { m_commands.push_back(ID_FILE_PRINT); });
}

void TestFrame::LoadTemplateResources(CSDIDocTemplate* pTemplate) {
  // Counted before delegating, so a test can prove that a switch which should do nothing loaded no
  // resources.
  ++m_nResourceLoads;
  CSDIFrameWnd::LoadTemplateResources(pTemplate);
}

TestViewBase::TestViewBase() {
  MapCommand(ID_FILE_PRINT, [this] { m_commands.push_back(ID_FILE_PRINT); });
  MapCommand(ID_ZOOM_ALL, [this] { m_commands.push_back(ID_ZOOM_ALL); });
  // Zoom-window has both an update handler that disables it and a command handler; the tests
  // expect the command never to run while it is disabled.
  MapUpdate(ID_ZOOM_WINDOW, [](CCmdUI* ui) { ui->Enable(false); });
  MapCommand(ID_ZOOM_WINDOW, [this] { m_commands.push_back(ID_ZOOM_WINDOW); });
}

void TestViewBase::OnActivateView(bool bActivate, CView* a, CView* d) {
  // Only activations are counted; a deactivation leaves the count alone.
  if (bActivate) ++m_nActivations;
  CView::OnActivateView(bActivate, a, d);
}

TestApp::TestApp() {
  MapCommand(ID_APP_ABOUT, [this] { m_commands.push_back(ID_APP_ABOUT); });
  AddDocTemplate(new CSDIDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestFrame),
                                     RUNTIME_CLASS(ListView), -1, 0, 0));
  AddDocTemplate(new CSDIDocTemplate(IDR_VIEWERTYPE, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestFrame),
                                     RUNTIME_CLASS(ImageView), -1, 0, 0));
  AddDocTemplate(new CSDIDocTemplate(IDR_VIEWERTYPE, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestFrame),
                                     RUNTIME_CLASS(DrawingView), -1, 0, 0));
  // Creates the frame and one view per template, so Frame() and View() are non-null from here on.
  OnFileNew();
}

TestApp::~TestApp() = default;

TestFrame* TestApp::Frame() const { return dynamic_cast<TestFrame*>(m_pMainWnd); }

TestViewBase* TestApp::View(const CRuntimeClass* cls) const {
  CSDIDocTemplate* t = FindTemplateByViewClass(cls);
  // Null when no template uses the class, for example OrphanView or a null class.
  return t ? dynamic_cast<TestViewBase*>(t->m_pView) : nullptr;
}

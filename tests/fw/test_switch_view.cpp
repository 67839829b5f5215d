/*
 * Checks CSDIFrameWnd::SwitchView on TestApp's three templates. At start-up the list view is
 * active. A switch changes the active view, pane id, menu, help id and title part, but keeps the
 * main accelerators. Switching to the active view, to a class with no template, or to null changes
 * nothing. Keys still reach commands from a viewer. Also covered are the initial pane-size rule,
 * and SplitApp, whose two views share one splitter so switching between them only changes the
 * active pane.
 */
#include <QMenu>
#include <QStackedWidget>
#include <QTest>

#include "fw/SDIDocTemplate.h"
#include "res/CommandIds.h"
#include "res/ResourceIds.h"
#include "tests/fw/FwTestApp.h"

#include <gtest/gtest.h>

namespace {

QStringList MenuTitles(QMenu* menu) {
  QStringList titles;
  // A null menu gives an empty list.
  if (menu)
    for (QAction* a : menu->actions()) titles << a->text();
  return titles;
}

}  // namespace

TEST(SwitchView, StartUpShowsTheFirstTemplatesViewAndTitle) {
  TestApp app;
  TestFrame* frame = app.Frame();
  ASSERT_NE(frame, nullptr);
  TestViewBase* list = app.View(RUNTIME_CLASS(ListView));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(frame->GetActiveView(), list);
  // Only the active view holds AFX_IDW_PANE_FIRST; hidden views hold 0.
  EXPECT_EQ(list->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
  EXPECT_EQ(app.View(RUNTIME_CLASS(ImageView))->GetDlgCtrlID(), 0u);
  EXPECT_EQ(frame->ClientArea()->currentWidget(), list);
  // Every view exists and shares the one document.
  ASSERT_NE(list->GetDocument(), nullptr);
  EXPECT_EQ(list->GetDocument(), app.View(RUNTIME_CLASS(DrawingView))->GetDocument());
  // All three templates' views hang on the one document.
  EXPECT_EQ(list->GetDocument()->Views().size(), 3u);
  // The title is the template's title part, " - ", then the document title.
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Tessary - Doc Title"));
  EXPECT_EQ(MenuTitles(frame->GetMenu()).first(), QString::fromUtf8("파일(&F)"));
  // The accelerators come from IDR_MAINFRAME's resources.
  EXPECT_EQ(frame->AcceleratorTableId(), IDR_MAINFRAME);
}

TEST(SwitchView, ToAViewerChangesMenuAndTitleButKeepsTheAccelerators) {
  TestApp app;
  TestFrame* frame = app.Frame();
  TestViewBase* drawing = app.View(RUNTIME_CLASS(DrawingView));
  frame->SwitchView(RUNTIME_CLASS(DrawingView));
  EXPECT_EQ(frame->GetActiveView(), drawing);
  EXPECT_EQ(frame->ClientArea()->currentWidget(), drawing);
  EXPECT_EQ(app.View(RUNTIME_CLASS(ListView))->GetDlgCtrlID(), 0u);
  // Template 129 has no document strings: an empty title part.
  EXPECT_EQ(frame->windowTitle(), QStringLiteral(" - Doc Title"));
  // Changing the document title updates the frame's title at once.
  drawing->GetDocument()->SetTitle(QStringLiteral("/plans/a.dwg"));
  EXPECT_EQ(frame->windowTitle(), QStringLiteral(" - /plans/a.dwg"));
  // Menu 129 (the image view's) is the resource of the viewer templates.
  EXPECT_TRUE(MenuTitles(frame->GetMenu()).contains(QString::fromUtf8("보기(&V)")));
  // The help id follows the active template's resource id.
  EXPECT_EQ(frame->m_nIDHelp, IDR_VIEWERTYPE);
  // The accelerators stay those of IDR_MAINFRAME even while a viewer template is active.
  EXPECT_EQ(frame->AcceleratorTableId(), IDR_MAINFRAME);

  frame->SwitchView(RUNTIME_CLASS(ListView));
  // Switching back restores the "Tessary" part and keeps the changed document title.
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Tessary - /plans/a.dwg"));
  EXPECT_EQ(frame->m_nIDHelp, IDR_MAINFRAME);
}

TEST(SwitchView, EdgeCasesChangeNothing) {
  TestApp app;
  TestFrame* frame = app.Frame();
  TestViewBase* list = app.View(RUNTIME_CLASS(ListView));
  // Taken before the cases, so each case is compared with the state from start-up.
  const int loads = frame->m_nResourceLoads;
  QMenu* menu = frame->GetMenu();
  const int activations = list->m_nActivations;
  struct Case {
    const char* what;
    const CRuntimeClass* cls;
  };
  for (const Case& c : {Case{"the active view", RUNTIME_CLASS(ListView)},
                        Case{"a class no template has", RUNTIME_CLASS(OrphanView)}, Case{"null", nullptr}}) {
    frame->SwitchView(c.cls);
    EXPECT_EQ(frame->m_nResourceLoads, loads) << c.what;
    EXPECT_EQ(frame->GetMenu(), menu) << c.what;
    EXPECT_EQ(frame->GetActiveView(), list) << c.what;
    EXPECT_EQ(list->m_nActivations, activations) << c.what;
  }
  // A base class finds the first template whose view derives from it.
  EXPECT_EQ(app.FindTemplateByViewClass(RUNTIME_CLASS(TestViewBase)), app.GetFirstTemplate());
  EXPECT_EQ(app.FindTemplateByView(app.View(RUNTIME_CLASS(ImageView)))->GetViewClass(), RUNTIME_CLASS(ImageView));
  // A null view finds no template.
  EXPECT_EQ(app.FindTemplateByView(nullptr), nullptr);
}

TEST(SwitchView, CtrlPReachesPrintFromAViewer) {
  TestApp app;
  TestFrame* frame = app.Frame();
  frame->show();
  // The window must be shown and exposed for the shortcut keys to be delivered.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  frame->activateWindow();
  frame->SwitchView(RUNTIME_CLASS(ImageView));
  TestViewBase* image = app.View(RUNTIME_CLASS(ImageView));
  // Focus on the image view makes the key presses start from the viewer.
  image->setFocus();
  QTest::keyClick(image, Qt::Key_P, Qt::ControlModifier);
  ASSERT_EQ(image->m_commands.size(), 1u);
  EXPECT_EQ(image->m_commands.front(), ID_FILE_PRINT);
  // The file window's own key (F5, refresh) still reaches the document from the viewer.
  QTest::keyClick(image, Qt::Key_F5);
  auto* doc = dynamic_cast<TestDoc*>(image->GetDocument());
  ASSERT_EQ(doc->m_commands.size(), 1u);
  EXPECT_EQ(doc->m_commands.front(), ID_REFRESH);
}

// The width is client width divided by columns (301 / 2 gives 150, 100 / 3 gives 33). A height of
// 111 gives 0, while 112 with one row gives 56 and 256 with two rows gives 100.
TEST(SwitchView, InitialPaneHeightIsZeroBelow112Pixels) {
  struct Case {
    QSize client;
    int rows, cols;
    QSize pane;
  };
  for (const Case& c : {Case{{300, 111}, 1, 1, {300, 0}}, Case{{300, 112}, 1, 1, {300, 56}},
                        Case{{301, 256}, 2, 2, {150, 100}}, Case{{100, 50}, 1, 3, {33, 0}}}) {
    EXPECT_EQ(CSDIFrameWnd::InitialPaneSize(c.client, c.rows, c.cols), c.pane)
        << c.client.width() << "x" << c.client.height();
  }
}

namespace {

// Two templates in one splitter (id 1), one free: switching inside the splitter only activates.
class SplitApp : public CSDIWinApp {
public:
  SplitApp() {
    // The arguments 1, 0, 0 and 1, 0, 1 put the list and image views into splitter 1 at row 0,
    // columns 0 and 1; the drawing template's -1 keeps it outside any splitter.
    AddDocTemplate(new CSDIDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestFrame),
                                       RUNTIME_CLASS(ListView), 1, 0, 0));
    AddDocTemplate(new CSDIDocTemplate(IDR_VIEWERTYPE, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestFrame),
                                       RUNTIME_CLASS(ImageView), 1, 0, 1));
    AddDocTemplate(new CSDIDocTemplate(IDR_VIEWERTYPE, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestFrame),
                                       RUNTIME_CLASS(DrawingView), -1, 0, 0));
    // Templates must all be added before OnFileNew, which builds the frame, the splitter and the
    // views.
    OnFileNew();
  }
};

}  // namespace

TEST(SwitchView, ViewsOfOneSplitter) {
  SplitApp app;
  auto* frame = dynamic_cast<TestFrame*>(app.m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(frame->m_mapSplitterInfo.size(), 1u);
  EXPECT_EQ(frame->m_mapSplitterInfo[1].rows, 1);
  // The two templates in splitter 1 give it one row and two columns.
  EXPECT_EQ(frame->m_mapSplitterInfo[1].cols, 2);
  auto* list = dynamic_cast<CView*>(app.FindTemplateByViewClass(RUNTIME_CLASS(ListView))->m_pView);
  auto* image = dynamic_cast<CView*>(app.FindTemplateByViewClass(RUNTIME_CLASS(ImageView))->m_pView);
  EXPECT_EQ(frame->GetActiveView(), list);
  EXPECT_EQ(list->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
  // Each pane in the splitter keeps its own id, one apart.
  EXPECT_EQ(image->GetDlgCtrlID(), AFX_IDW_PANE_FIRST + 1);

  frame->SwitchView(RUNTIME_CLASS(ImageView));
  EXPECT_EQ(frame->GetActiveView(), image);
  // Template 129 has no document strings, so its title part is empty.
  EXPECT_EQ(frame->GetTitle(), QString());  // the target template's title part
  // The pane ids stay: only the active pane changed.
  EXPECT_EQ(list->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);

  frame->SwitchView(RUNTIME_CLASS(DrawingView));
  // Switching to the free drawing view clears both splitter panes' ids.
  EXPECT_EQ(list->GetDlgCtrlID(), 0u);
  EXPECT_EQ(image->GetDlgCtrlID(), 0u);
  EXPECT_EQ(frame->ClientArea()->currentWidget(), app.FindTemplateByViewClass(RUNTIME_CLASS(DrawingView))->m_pView);
}

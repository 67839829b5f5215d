/*
 * Drives the main frame from the file browser into the drawing and image viewers and back,
 * checking menus, tool bars, the command line bar, the window title, the status bar and stepping
 * through the folder. Each test starts from a fixture that writes a folder with three line
 * drawings of different widths, a text file, a broken drawing and a PNG. The fixture then turns on
 * DXF in the list's filter and navigates there. OpenDrawingAt imitates a list click: it sets the
 * document's current index before OpenInViewer, because page stepping and the next/previous
 * command states read that index. BrowserBars records which of the six browser bars are visible,
 * so tests can compare the bars before and after a viewer. Tests that change static drag state or
 * the popup runner put them back before they end.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <functional>

#include <gtest/gtest.h>

#include "app/MainFrame.h"
#include "app/TessaryApp.h"
#include "browser/TessaryDoc.h"
#include "browser/list/FileListHost.h"
#include "browser/list/TessaryView.h"
#include "browser/tree/DirectoryBar.h"
#include "fw/NotifierCapture.h"
#include "fw/Profile.h"
#include "kit/gs/GsModule.h"
#include "res/CommandIds.h"
#include "res/ResourceIds.h"
#include "uikit/CommandActions.h"
#include "uikit/CommandEvent.h"
#include "uikit/KvSizingControlBar.h"
#include "uikit/KvToolBar.h"
#include "uikit/MenuBuilder.h"
#include "uikit/StatusBarEx.h"
#include "viewer/cmdline/CommandHistoryEdit.h"
#include "viewer/cmdline/CommandLineBar.h"
#include "viewer/cmdline/CommandPromptEdit.h"
#include "viewer/drawing/ADwgViewerView.h"
#include "viewer/image/ImagePreView.h"

#include "tests/common/RunningFrame.h"
#include "tests/common/ShownWhole.h"
#include "tests/imaging/MetafileFixtures.h"
#include "tools/hostile/HostileDrawings.h"

namespace {

// A line from (0, 0) to (w, h): each file its own size, so that the tests can tell them apart.
QByteArray LineDxf(int w, int h) {
  // The text is DXF group-code pairs: codes 10/20/30 put the start at the origin and 11/21/31 put
  // the end at (w, h, 0). The extents centre is then (w/2, h/2), so a.dxf (100 wide) gives a view
  // target x of 50, and tests double target x to get the width back.
  return QStringLiteral(
             "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0.0\n20\n0.0\n30\n0.0\n11\n%1.0\n21\n%2.0\n31\n0.0\n"
             "0\nENDSEC\n0\nEOF\n")
      .arg(w)
      .arg(h)
      .toLatin1();
}

// The drawing viewer's command prompt, which the tests expect at the front of each history line
// that records a typed command.
const QString kPrompt = QString::fromUtf8("명령줄 : ");
// The prompt shown while ZOOM waits for its option, with the default in brackets; an empty answer
// takes that default.
const QString kOptionPrompt = QString::fromUtf8("명령줄 : (Window, All, Extend, In, Out) [Window] ? ");

class OpenInViewerTest : public RunningFrameTest {
protected:
  // SetUp builds m_folder from this subfolder name under m_root.
  OpenInViewerTest() : RunningFrameTest({"drawings"}) {}

  void SetUp() override {
    RunningFrameTest::SetUp();
    // A fatal failure in the base setup leaves no usable frame, so nothing more is attempted.
    if (HasFatalFailure()) return;
    // Graphics modules must be registered before any drawing is opened or previewed.
    gsRegisterModules();
    m_folder = m_root + QStringLiteral("/drawings");
    Write("a.dxf", LineDxf(100, 50));
    Write("b.dxf", LineDxf(200, 50));
    Write("c.txt", "text");
    Write("d.dxf", LineDxf(300, 50));
    // The LINE record stops after group code 10 with no value, so reading fails. The last test
    // relies on this file being the drawing that follows d.dxf in the list.
    Write("x-broken.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n");
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // An 8 x 4 picture; a later test checks that the status bar starts with "8 x 4 x ".
    ASSERT_TRUE(picture.save(m_folder + QStringLiteral("/pic.png")));
    // The list shows DXF files only when asked to.
    CProfile::WriteInt(QStringLiteral("PrgOption"), QStringLiteral("DXF"), 1);
    // Filters are reread after the profile write and before navigating, otherwise the list would
    // leave out the .dxf files.
    m_frame->ReadFileTypeFilters();
    m_frame->NavigateToFolder(m_folder);
    // Lets the navigation's posted work finish so the document's name list is filled before a test
    // reads it.
    QApplication::processEvents();
  }

  // ASSERT_TRUE here returns only from Write, not from the calling test. The QFile closes and
  // flushes when it goes out of scope.
  void Write(const char* name, const QByteArray& data) {
    QFile f(m_folder + QLatin1Char('/') + QString::fromLatin1(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
  }
  QString Path(const char* name) const { return m_folder + QLatin1Char('/') + QString::fromLatin1(name); }
  // Null whenever the active document is not the browser's document.
  CTessaryDoc* Doc() const { return dynamic_cast<CTessaryDoc*>(m_frame->GetActiveDocument()); }
  // Null while the file list or the image viewer is active, which is how tests tell which view is
  // up.
  CADwgViewerView* DrawingView() const { return dynamic_cast<CADwgViewerView*>(m_frame->GetActiveView()); }

  // The command ids of the menu line's first popup.
  std::vector<unsigned> FileMenuCommands() const {
    // Returns an empty list when the menu line has no entries or its first entry is not a popup.
    // Actions with command id 0 are skipped.
    std::vector<unsigned> ids;
    const QList<QAction*> popups = m_frame->menuBar()->actions();
    if (popups.isEmpty() || !popups.first()->menu()) return ids;
    for (QAction* a : popups.first()->menu()->actions())
      if (unsigned id = CCommandActions::CommandOf(a)) ids.push_back(id);
    return ids;
  }
  static bool Has(const std::vector<unsigned>& ids, unsigned id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }

  // The six browser bars in their saved order, as visible or not.
  std::vector<bool> BrowserBars() const {
    // The path combo and the fast-go button sit inside the rebar as widget actions, so their
    // visibility is the action's, not the widget's. isVisibleTo is used so the answer does not
    // depend on the frame itself being on screen.
    QToolBar* rebar = m_frame->m_pReBar;
    auto actionVisible = [rebar](QWidget* w) {
      for (QAction* a : rebar->actions())
        if (rebar->widgetForAction(a) == w) return a->isVisible();
      // A widget not found in the rebar counts as hidden.
      return false;
    };
    // The comment bar is judged by its parent widget.
    return {m_frame->m_pToolBar->isVisibleTo(m_frame),    m_frame->m_pDirBar->isVisibleTo(m_frame),
            m_frame->m_pPreviewBar->isVisibleTo(m_frame), actionVisible(m_frame->m_pPathCombo),
            actionVisible(m_frame->m_pFastGoButton),      m_frame->m_pCommentBar->parentWidget()->isVisibleTo(m_frame)};
  }

  void OpenDrawingAt(const char* name) {
    // indexOf gives -1 when the list does not hold the name, for example when the filter hides DXF
    // files, and the assertion stops there.
    const int index = static_cast<int>(Doc()->m_arrNames.indexOf(QString::fromLatin1(name)));
    ASSERT_GE(index, 0) << name;
    Doc()->m_nCurIndex = index;  // as the list's click sets it
    m_frame->OpenInViewer(m_folder, Path(name), FILE_KIND_DXF);
    // Runs events posted by the switch, such as bar and layout changes, before the caller checks
    // them.
    QApplication::processEvents();
  }

  QString m_folder;
};

TEST_F(OpenInViewerTest, DrawingGetsItsMenuToolBarAndCommandLineWithTheBrowserBarsHidden) {
  // At the start all six browser bars are visible.
  const std::vector<bool> before = BrowserBars();
  EXPECT_EQ(before, std::vector<bool>(6, true));
  // A readable drawing must raise no notifier message.
  CNotifierCapture messages;
  OpenDrawingAt("a.dxf");
  EXPECT_TRUE(messages.Messages().empty());
  ASSERT_NE(DrawingView(), nullptr);
  EXPECT_TRUE(DrawingView()->m_pDb);
  EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Tessary - ") + Path("a.dxf"));
  const std::vector<unsigned> file = FileMenuCommands();
  EXPECT_TRUE(Has(file, ID_FILE_PAGE_SETUP)) << "menu 5041";
  EXPECT_FALSE(Has(file, ID_IMAGE_SAVE_AS));
  // Every browser bar is hidden in the viewer, though the rebar row itself stays for the viewer
  // tool bar.
  EXPECT_EQ(BrowserBars(), std::vector<bool>(6, false));
  EXPECT_TRUE(m_frame->m_pReBar->isVisibleTo(m_frame)) << "the banner's row stays";
  EXPECT_TRUE(m_frame->m_pStatusBar->isVisibleTo(m_frame));
  ASSERT_NE(m_frame->m_pViewerToolBar, nullptr);
  EXPECT_EQ(m_frame->m_pViewerToolBar->ResourceId(), IDR_DWG_TOOLBAR);
  EXPECT_TRUE(m_frame->m_pViewerToolBar->isVisibleTo(m_frame));
  // Layout requests are flushed so the geometries compared below are current.
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  // The buttons share the banner's row: no band above them is left empty.
  EXPECT_EQ(m_frame->m_pViewerToolBar->geometry().top(), m_frame->m_pReBar->geometry().top());
  // The viewer tool bar sits to the left of the rebar on the same row.
  EXPECT_LT(m_frame->m_pViewerToolBar->geometry().right(), m_frame->m_pReBar->geometry().left());
  // QRect::bottom is top + height - 1, so the +1 lets the central widget start on the first row
  // below the lower of the two bars.
  EXPECT_LE(m_frame->centralWidget()->geometry().top(),
            std::max(m_frame->m_pViewerToolBar->geometry().bottom(), m_frame->m_pReBar->geometry().bottom()) + 1)
      << "no empty tool bar band above the drawing";
  for (QAction* button : m_frame->m_pViewerToolBar->actions())
    if (QWidget* w = m_frame->m_pViewerToolBar->widgetForAction(button)) ExpectShownWhole(w);
  ShootScreenIfAsked(m_frame, QStringLiteral("drawing-viewer"));
  ASSERT_NE(m_frame->m_pCommandLineBar, nullptr);
  EXPECT_EQ(m_frame->dockWidgetArea(m_frame->m_pCommandLineBar), Qt::BottomDockWidgetArea);
  EXPECT_EQ(m_frame->m_pCommandLineBar->windowTitle(), QStringLiteral("Command"));
  EXPECT_GE(m_frame->m_pCommandLineBar->widget()->height(), 40) << "history and prompt show, not only the caption";
  EXPECT_TRUE(m_frame->m_pCommandLineBar->Prompt()->isVisibleTo(m_frame));
  // The drawing is at its extents: the whole line shows across the view.
  OdGsView* view = DrawingView()->m_pDevice->viewAt(0);
  EXPECT_NEAR(view->target().x, 50, 1e-6);
  EXPECT_NEAR(view->target().y, 25, 1e-6);
}

TEST_F(OpenInViewerTest, OpeningARowOfTheFileListShowsTheDrawing) {
  // The active view is still the file list before any opening.
  auto* list = dynamic_cast<CTessaryView*>(m_frame->GetActiveView());
  ASSERT_NE(list, nullptr);
  const int row = static_cast<int>(Doc()->m_arrNames.indexOf(QStringLiteral("d.dxf")));
  ASSERT_GE(row, 0);
  list->OpenRow(row);
  ASSERT_NE(DrawingView(), nullptr);
  EXPECT_EQ(Doc()->GetTitle(), Path("d.dxf"));
  // d.dxf is 300 wide, so its centre x is 150.
  EXPECT_NEAR(DrawingView()->m_pDevice->viewAt(0)->target().x, 150, 1e-6);
}

TEST_F(OpenInViewerTest, BackRestoresExactlyWhatWasVisible) {
  // One bar is hidden first, so going back must restore each bar's own state rather than show them
  // all.
  m_frame->ShowControlBar(m_frame->m_pDirBar, false);
  const std::vector<bool> before = BrowserBars();
  ASSERT_FALSE(before[1]);
  OpenDrawingAt("a.dxf");
  SendCommand(m_frame, ID_BACK_TO_FILES);
  // Widgets scheduled for deletion are removed here, so findChildren below no longer counts them.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(BrowserBars(), before);
  EXPECT_NE(dynamic_cast<CTessaryView*>(m_frame->GetActiveView()), nullptr);
  EXPECT_EQ(m_frame->m_pViewerToolBar, nullptr);
  EXPECT_EQ(m_frame->m_pCommandLineBar, nullptr);
  EXPECT_TRUE(m_frame->findChildren<CCommandLineBar*>().isEmpty());
  // Exactly one CKvToolBar remains once the viewer tool bar is gone.
  EXPECT_EQ(m_frame->findChildren<CKvToolBar*>().size(), 1) << "only the main tool bar";
  EXPECT_TRUE(Has(FileMenuCommands(), ID_NEW_FOLDER)) << "menu 128";
  EXPECT_EQ(m_frame->windowTitle(), QString::fromUtf8("Tessary - Velmora 아이티 파일뷰어 2.0"));
}

TEST_F(OpenInViewerTest, ClosingFromAViewerShowsTheBrowserBarsFirst) {
  // Closing must restore the bars as they were, including this hidden one, and drop the command
  // line bar.
  m_frame->ShowControlBar(m_frame->m_pPreviewBar, false);
  const std::vector<bool> before = BrowserBars();
  OpenDrawingAt("a.dxf");
  m_frame->close();
  EXPECT_EQ(BrowserBars(), before);
  EXPECT_EQ(m_frame->m_pCommandLineBar, nullptr);
}

TEST_F(OpenInViewerTest, UnreadableDrawingSaysSoAndKeepsTheViewer) {
  CNotifierCapture messages;
  OpenDrawingAt("x-broken.dxf");
  // Exactly one message is raised, and the viewer, its command line and its tool bar stay.
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.LastText(), QString::fromUtf8("현재 파일을 읽을 수 없습니다."));
  EXPECT_NE(DrawingView(), nullptr);
  EXPECT_NE(m_frame->m_pCommandLineBar, nullptr);
  EXPECT_NE(m_frame->m_pViewerToolBar, nullptr);
}

TEST_F(OpenInViewerTest, ModelsOpenNothing) {
  CView* list = m_frame->GetActiveView();
  const QString title = m_frame->windowTitle();
  // The kind given decides what opens. With FILE_KIND_3DS nothing changes: same view, same title,
  // all bars still shown.
  m_frame->OpenInViewer(m_folder, Path("c.txt"), FILE_KIND_3DS);
  EXPECT_EQ(m_frame->GetActiveView(), list);
  EXPECT_EQ(m_frame->windowTitle(), title);
  EXPECT_EQ(BrowserBars(), std::vector<bool>(6, true));
}

TEST_F(OpenInViewerTest, ImageGetsItsOwnMenuAndToolBarButNoCommandLine) {
  // The opener returned by GetViewerOpener takes a path and a kind, and here it opens the image
  // viewer.
  GetViewerOpener()(Path("pic.png"), FILE_KIND_IMAGE);
  auto* view = dynamic_cast<CImagePreView*>(m_frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->m_image.IsValid());
  EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Tessary - ") + Path("pic.png"));
  EXPECT_TRUE(Has(FileMenuCommands(), ID_IMAGE_SAVE_AS)) << "menu 129";
  ASSERT_NE(m_frame->m_pViewerToolBar, nullptr);
  EXPECT_EQ(m_frame->m_pViewerToolBar->ResourceId(), IDR_IMAGE_TOOLBAR);
  EXPECT_EQ(m_frame->m_pCommandLineBar, nullptr);
  EXPECT_EQ(BrowserBars(), std::vector<bool>(6, false));
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  EXPECT_EQ(m_frame->m_pViewerToolBar->geometry().top(), m_frame->m_pReBar->geometry().top());
  ShootScreenIfAsked(m_frame, QStringLiteral("image-viewer"));
  // Called directly, without a deferred-delete flush, and the tool bar pointer is already cleared.
  m_frame->OnBackToFiles();
  EXPECT_EQ(BrowserBars(), std::vector<bool>(6, true));
  EXPECT_EQ(m_frame->m_pViewerToolBar, nullptr);
}

TEST_F(OpenInViewerTest, LowerCaseMetafileExtensionGoesToThePicture) {
  // A WMF built in memory with a lower-case extension must load into m_picture and leave m_image
  // invalid.
  Write("meta.wmf", WmfBuilder().build(0, 0, 1440, 720, 1440));
  m_frame->OpenInViewer(m_folder, Path("meta.wmf"), FILE_KIND_IMAGE);
  auto* view = dynamic_cast<CImagePreView*>(m_frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->m_picture.IsValid());
  EXPECT_FALSE(view->m_image.IsValid());
}

TEST_F(OpenInViewerTest, PageKeysStepThroughTheFolderDrawings) {
  OpenDrawingAt("b.dxf");
  CADwgViewerView* view = DrawingView();
  ASSERT_NE(view, nullptr);
  // Twice the target x is the line's width, which tells a.dxf, b.dxf and d.dxf apart.
  auto lineEnd = [view] { return 2 * view->m_pDevice->viewAt(0)->target().x; };
  EXPECT_NEAR(lineEnd(), 200, 1e-6);
  // From b.dxf, PageDown passes over c.txt and lands on d.dxf; two PageUps then go d to b to a.
  QTest::keyClick(view, Qt::Key_PageDown);  // skips c.txt
  EXPECT_EQ(Doc()->GetTitle(), Path("d.dxf"));
  EXPECT_EQ(Doc()->m_arrNames.at(Doc()->m_nCurIndex), QStringLiteral("d.dxf"));
  EXPECT_NEAR(lineEnd(), 300, 1e-6);
  QTest::keyClick(view, Qt::Key_PageUp);
  QTest::keyClick(view, Qt::Key_PageUp);
  EXPECT_EQ(Doc()->GetTitle(), Path("a.dxf"));
  EXPECT_NEAR(lineEnd(), 100, 1e-6);
  // The same bar and history stay with the stepping.
  EXPECT_NE(m_frame->m_pCommandLineBar, nullptr);
}

TEST_F(OpenInViewerTest, NextFileIsDisabledOnTheLastName) {
  OpenDrawingAt("a.dxf");
  // The index is moved straight to the last name, without opening that file, to test the command
  // states.
  Doc()->m_nCurIndex = static_cast<int>(Doc()->m_arrNames.size()) - 1;
  EXPECT_FALSE(QueryCommandState(m_frame, ID_NEXT_FILE).m_bEnabled);
  EXPECT_TRUE(QueryCommandState(m_frame, ID_PREV_FILE).m_bEnabled);
  const QString title = Doc()->GetTitle();
  // On the last name, next does nothing and the title stays.
  DrawingView()->OnNextFile();
  EXPECT_EQ(Doc()->GetTitle(), title);
  Doc()->m_nCurIndex = 0;
  EXPECT_FALSE(QueryCommandState(m_frame, ID_PREV_FILE).m_bEnabled);
  EXPECT_TRUE(QueryCommandState(m_frame, ID_NEXT_FILE).m_bEnabled);
}

TEST_F(OpenInViewerTest, WordsTypedOverTheDrawingRunThroughTheCommandLine) {
  OpenDrawingAt("a.dxf");
  CADwgViewerView* view = DrawingView();
  OdGsView* camera = view->m_pDevice->viewAt(0);
  const double extents = camera->fieldWidth();
  // Two zoom-ins move the view away from extents, so ZOOM All has something to restore.
  view->OnZoomIn();
  view->OnZoomIn();
  // "z" and "a" are typed over the drawing and reach the command line, which records them as ZOOM
  // and ALL.
  QTest::keyClicks(view, QStringLiteral("z"));
  QTest::keyClick(view, Qt::Key_Return);
  QTest::keyClicks(view, QStringLiteral("a"));
  QTest::keyClick(view, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_NEAR(camera->fieldWidth(), extents, 1e-9) << "ZOOM All reached the view";
  const QStringList lines = m_frame->m_pCommandLineBar->History()->Lines();
  // Three lines: the greeting line the bar starts with, then the two answers.
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines.at(1), kPrompt + QStringLiteral("ZOOM"));
  EXPECT_EQ(lines.at(2), kOptionPrompt + QStringLiteral("ALL"));
  // ESC over the drawing cancels once.
  QTest::keyClick(view, Qt::Key_Escape);
  // Escape adds exactly one history line.
  EXPECT_EQ(m_frame->m_pCommandLineBar->History()->Lines().size(), 4);
  // ZOOM, Enter, Enter arms the window zoom without a second line.
  QTest::keyClicks(view, QStringLiteral("zoom"));
  QTest::keyClick(view, Qt::Key_Return);
  QTest::keyClick(view, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(CADwgViewerView::DragMode, CADwgViewerView::DRAG_MODE_WINDOW);
  EXPECT_EQ(m_frame->m_pCommandLineBar->History()->Lines().size(), 5);
  // DragState and DragMode are static, so they are reset here to keep later tests free of the
  // armed zoom.
  CADwgViewerView::DragState = -1;
  CADwgViewerView::DragMode = CADwgViewerView::DRAG_MODE_NONE;
}

TEST_F(OpenInViewerTest, ContextMenuOffersTheZoomCommandsAndGoingBack) {
  OpenDrawingAt("a.dxf");
  CADwgViewerView* view = DrawingView();
  const double width = view->m_pDevice->viewAt(0)->fieldWidth();
  QStringList shown;
  QString choice = QStringLiteral("&In");
  // The runner replaces the modal menu: it records every item's text and returns the item whose
  // text matches choice, or null.
  SetPopupRunner([&](QMenu* menu, const QPoint&) -> QAction* {
    QAction* chosen = nullptr;
    for (QAction* a : menu->actions()) {
      shown << a->text();
      if (a->text() == choice) chosen = a;
    }
    return chosen;
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), view->mapToGlobal(QPoint(10, 10)));
  QApplication::sendEvent(view, &event);
  // The empty string is the separator before the item that goes back to the file window.
  EXPECT_EQ(shown, (QStringList{QStringLiteral("&All"), QStringLiteral("&Window"), QStringLiteral("&In"),
                                QStringLiteral("&Out"), QStringLiteral("&Move"), QString(),
                                QString::fromUtf8("파일 창으로..")}));
  // Choosing In scales the field width by 0.9.
  EXPECT_NEAR(view->m_pDevice->viewAt(0)->fieldWidth(), width * 0.9, 1e-9);
  choice = QString::fromUtf8("파일 창으로..");
  QApplication::sendEvent(view, &event);
  // The default runner is restored before anything else can show a menu.
  SetPopupRunner(PopupRunner());
  EXPECT_NE(dynamic_cast<CTessaryView*>(m_frame->GetActiveView()), nullptr);
  EXPECT_EQ(m_frame->m_pCommandLineBar, nullptr);
}

TEST_F(OpenInViewerTest, WithTheFocusInTheCommandLineTheDrawingShowsNoCrosshair) {
  OpenDrawingAt("a.dxf");
  CADwgViewerView* view = DrawingView();
  // Focus needs an active window, so the test waits until the frame is active before setting it.
  QApplication::setActiveWindow(m_frame);
  ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame));
  view->setFocus();
  QTest::mouseMove(view, QPoint(30, 30));
  // With the view focused, moving over it shows the crosshair and blanks the system cursor.
  EXPECT_TRUE(view->m_bCrosshairShown);
  EXPECT_EQ(view->cursor().shape(), Qt::BlankCursor);
  m_frame->m_pCommandLineBar->Prompt()->setFocus();
  ASSERT_TRUE(m_frame->m_pCommandLineBar->Prompt()->hasFocus());
  // Moving focus to the prompt hides the crosshair at once. Later moves over the view show neither
  // the crosshair nor the pick box, and the cursor is no longer blank.
  EXPECT_FALSE(view->m_bCrosshairShown);
  QTest::mouseMove(view, QPoint(50, 40));
  EXPECT_FALSE(view->m_bCrosshairShown);
  EXPECT_FALSE(view->m_bPickBoxShown);
  EXPECT_NE(view->cursor().shape(), Qt::BlankCursor);
}

TEST_F(OpenInViewerTest, EachDrawingWindowGetsAFreshHistory) {
  OpenDrawingAt("a.dxf");
  m_frame->AppendCommandHistory(QStringLiteral("one\r\n"));
  // The new bar holds its greeting line, so one appended line makes two.
  EXPECT_EQ(m_frame->m_pCommandLineBar->History()->Lines().size(), 2);
  m_frame->OnBackToFiles();
  m_frame->AppendCommandHistory(QStringLiteral("lost\r\n"));  // no bar: nothing happens
  OpenDrawingAt("b.dxf");
  // A new drawing window starts with only the greeting line and the plain prompt.
  EXPECT_EQ(m_frame->m_pCommandLineBar->History()->Lines(), QStringList{QStringLiteral("== Tessary Ver 2.0 ==")});
  EXPECT_EQ(m_frame->m_pCommandLineBar->Prompt()->text(), kPrompt);
}

TEST_F(OpenInViewerTest, RepeatedOpeningsDoNotPileUpToolBarRows) {
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  // Measured in the file window before any viewer opens, as the baseline for after three round
  // trips.
  const int mainBottom = m_frame->m_pReBar->geometry().bottom();
  const int clientTop = m_frame->centralWidget()->geometry().top();
  for (int i = 0; i < 3; ++i) {
    OpenDrawingAt("a.dxf");
    m_frame->OnBackToFiles();
    // Deleted bars are removed each round, so leftovers cannot pile up or hide in the counts.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  EXPECT_EQ(m_frame->m_pReBar->geometry().bottom(), mainBottom);
  EXPECT_EQ(m_frame->centralWidget()->geometry().top(), clientTop) << "no empty tool bar rows left above the list";
  // Only the main tool bar is left after the three round trips.
  EXPECT_EQ(m_frame->findChildren<CKvToolBar*>().size(), 1);
}

}  // namespace

TEST_F(OpenInViewerTest, ADrawingTooComplexToDrawWholeSaysSoInTheStatusBar) {
  // 40 nested blocks, each inserting the next twice, around one line: 2^39 lines asked for.
  const std::string fanout = hostileNestedBlocks(40, 2, false);
  Write("e-fanout.dxf", QByteArray(fanout.data(), qsizetype(fanout.size())));
  // The folder is navigated again so the list picks up the file written during the test.
  m_frame->NavigateToFolder(m_folder);
  QApplication::processEvents();
  OpenDrawingAt("e-fanout.dxf");
  ASSERT_NE(DrawingView(), nullptr);
  // The drawing opens but is marked partial, and the status bar adds the warning to the file type.
  EXPECT_TRUE(DrawingView()->IsDrawingPartial());
  EXPECT_EQ(m_frame->m_pStatusBar->GetPaneText(0),
            QString::fromUtf8("DXF 파일 - 도면이 너무 복잡하여 일부만 표시합니다."));
  // The next drawing is whole again, and says nothing more.
  DrawingView()->OnPrevFile();
  QApplication::processEvents();
  EXPECT_EQ(Doc()->GetTitle(), Path("d.dxf"));
  EXPECT_FALSE(DrawingView()->IsDrawingPartial());
  EXPECT_EQ(m_frame->m_pStatusBar->GetPaneText(0), QStringLiteral("DXF 파일"));
}

TEST_F(OpenInViewerTest, TheStatusBarDescribesTheFileEachViewerShows) {
  // A 12 x 5 second picture, so the status text shows each image's own size.
  QImage wide(12, 5, QImage::Format_Indexed8);
  wide.setColorCount(2);
  wide.fill(0);
  ASSERT_TRUE(wide.save(m_folder + QStringLiteral("/pid.png")));
  m_frame->NavigateToFolder(m_folder);
  QApplication::processEvents();
  // Whatever the preview said last must not stay with a viewer's file.
  m_frame->SetStatusPane(0, QStringLiteral("DWG 파일"));
  OpenDrawingAt("b.dxf");
  EXPECT_EQ(m_frame->m_pStatusBar->GetPaneText(0), QStringLiteral("DXF 파일"));
  m_frame->OnBackToFiles();

  // The index is set to pic.png so that next moves to pid.png.
  Doc()->m_nCurIndex = static_cast<int>(Doc()->m_arrNames.indexOf(QStringLiteral("pic.png")));
  m_frame->OpenInViewer(m_folder, Path("pic.png"), FILE_KIND_IMAGE);
  QApplication::processEvents();
  auto* view = dynamic_cast<CImagePreView*>(m_frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  const QString first = m_frame->m_pStatusBar->GetPaneText(0);
  // Only the width x height part is checked; what follows the second "x" is not.
  EXPECT_TRUE(first.startsWith(QStringLiteral("8 x 4 x "))) << first.toStdString();
  view->OnNextFile();
  QApplication::processEvents();
  EXPECT_EQ(Doc()->GetTitle(), Path("pid.png"));
  const QString second = m_frame->m_pStatusBar->GetPaneText(0);
  EXPECT_TRUE(second.startsWith(QStringLiteral("12 x 5 x "))) << second.toStdString();
}

// An unreadable drawing leaves the one on screen named in the title and described in the status
// bar, whichever way it was reached, so that a print names and prints the same drawing.
TEST_F(OpenInViewerTest, AfterAnUnreadableDrawingTheTitleNamesTheDrawingShown) {
  // Each case reaches x-broken.dxf from d.dxf in its own way: by paging in the viewer, or by going
  // back and opening it from the list.
  const struct {
    const char* how;
    std::function<void()> openBroken;
  } cases[] = {
      {"page down in the viewer", [&] { QTest::keyClick(DrawingView(), Qt::Key_PageDown); }},
      {"from the file window", [&] {
         m_frame->OnBackToFiles();
         OpenDrawingAt("x-broken.dxf");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    // Each case starts in the viewer on d.dxf.
    OpenDrawingAt("d.dxf");
    CADwgViewerView* view = DrawingView();
    ASSERT_NE(view, nullptr);
    // The next drawing of the folder after d.dxf is the broken one.
    CNotifierCapture messages;
    c.openBroken();
    QApplication::processEvents();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.LastText(), QString::fromUtf8("현재 파일을 읽을 수 없습니다."));
    // The same view object must stay, still showing d.dxf (width 300), with the title and status
    // matching it.
    ASSERT_EQ(DrawingView(), view);
    EXPECT_NEAR(2 * view->m_pDevice->viewAt(0)->target().x, 300, 1e-6) << "d.dxf is still shown";
    EXPECT_EQ(Doc()->GetTitle(), Path("d.dxf"));
    EXPECT_EQ(m_frame->windowTitle().right(Path("d.dxf").size()), Path("d.dxf"));
    EXPECT_EQ(m_frame->m_pStatusBar->GetPaneText(0), QStringLiteral("DXF 파일"));
    // Going back leaves the file window ready for the next case.
    m_frame->OnBackToFiles();
    QApplication::processEvents();
  }
}

/*
 * Tests a running main frame built by RunningFrameTest over a temporary tree holding plans/site
 * and pictures, driving it through its members, commands and simulated keys. Tree selections and
 * list refreshes reach the frame through the event queue, so most tests act and then drain the
 * queue before checking. RefreshesAfter reads RefreshCount before and after one action, which
 * shows whether several changes were merged into one refresh. The frame's remembered folder is
 * read back through CProfile, and paths are compared after In joins them onto m_root.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/MainFrame.h"
#include "app/TessaryApp.h"
#include "browser/tree/DirectoryBar.h"
#include "browser/tree/ShellTreeCtrl.h"
#include "fw/Document.h"
#include "fw/Profile.h"
#include "res/CommandIds.h"
#include "res/ResourceIds.h"
#include "uikit/CommandEvent.h"
#include "uikit/KvSizingControlBar.h"
#include "uikit/KvToolBar.h"
#include "uikit/StatusBarEx.h"

#include <gtest/gtest.h>

#include "tests/common/RunningFrame.h"

namespace {

// Fixture whose frame sees the folders plans/site and pictures; In gives a folder's full path with
// no trailing slash.
class MainFrameTest : public RunningFrameTest {
protected:
  MainFrameTest() : RunningFrameTest({"plans/site", "pictures"}) {}
  void TearDown() override {
    RunningFrameTest::TearDown();
    // Replaces the static opener with a default-constructed one, so a lambda that captured a
    // finished test's locals, as in TheHomePageGoesToTheOpener, is not kept for later tests.
    CMainFrame::SetUrlOpener(CMainFrame::UrlOpener());
  }
  QString In(const QString& rel) const { return m_root + QLatin1Char('/') + rel; }
  // Runs queued refreshes and returns how many ran.
  int RefreshesAfter(const std::function<void()>& action) {
    // Drains events left from earlier steps first, so the count covers only the action: for
    // example 5 before and 6 after returns 1.
    QApplication::processEvents();
    const int before = m_frame->RefreshCount();
    action();
    QApplication::processEvents();
    return m_frame->RefreshCount() - before;
  }
};

}  // namespace

TEST_F(MainFrameTest, TheFolderIsRememberedWhenTheFrameGoes) {
  // The path is given with a trailing slash, but CURDIR is expected to hold the cleaned form
  // without it.
  m_frame->NavigateToFolder(In("pictures/"));
  // Deleting the frame is what stores CURDIR and clears the application's main window pointer;
  // m_frame is nulled so it is not used again.
  delete m_frame;
  m_frame = nullptr;
  EXPECT_EQ(m_app.m_pMainWnd, nullptr);
  EXPECT_EQ(CProfile::GetString("PrgOption", "CURDIR"), In("pictures"));
}

TEST_F(MainFrameTest, HasItsBarsWithTheirIds) {
  ASSERT_NE(m_frame->m_pToolBar, nullptr);
  EXPECT_EQ(m_frame->m_pToolBar->ResourceId(), IDR_MAINFRAME);
  ASSERT_NE(m_frame->m_pPathCombo, nullptr);
  EXPECT_TRUE(m_frame->m_pPathCombo->isEditable());
  EXPECT_EQ(m_frame->m_pFastGoButton->text(), QString::fromUtf8("빨리가기"));
  EXPECT_EQ(m_frame->m_pBannerHolder->size(), QSize(140, 35));
  EXPECT_EQ(m_frame->m_pDirBar->GetDlgCtrlID(), IDC_DIRECTORY_BAR);
  EXPECT_EQ(m_frame->m_pDirBar->windowTitle(), QString::fromUtf8("디렉토리"));
  EXPECT_EQ(m_frame->m_pPreviewBar->GetDlgCtrlID(), IDC_PREVIEW_BAR);
  EXPECT_EQ(m_frame->m_pPreviewBar->windowTitle(), QString::fromUtf8("미리보기"));
  // Three status panes, plus a separate comment bar whose single pane has a yellow background
  // (255, 255, 80).
  EXPECT_EQ(m_frame->m_pStatusBar->GetCount(), 3);
  ASSERT_EQ(m_frame->m_pCommentBar->GetCount(), 1);
  EXPECT_EQ(m_frame->m_pCommentBar->GetPaneInfoEx(0)->BkColor(), QColor(255, 255, 80));
  EXPECT_EQ(m_frame->m_pViewerToolBar, nullptr);
  EXPECT_EQ(m_frame->m_pCommandLineBar, nullptr);
}

TEST_F(MainFrameTest, ThePreviewIsDockedBelowTheFolderTree) {
  EXPECT_EQ(m_frame->dockWidgetArea(m_frame->m_pDirBar), Qt::LeftDockWidgetArea);
  EXPECT_EQ(m_frame->dockWidgetArea(m_frame->m_pPreviewBar), Qt::LeftDockWidgetArea);
  const QRect dir = m_frame->m_pDirBar->geometry();
  const QRect preview = m_frame->m_pPreviewBar->geometry();
  // Both bars are in the left area; the preview's top at or below the tree's bottom with equal
  // left edges means they are stacked, not side by side.
  EXPECT_GE(preview.top(), dir.bottom());
  EXPECT_EQ(preview.left(), dir.left());
}

TEST_F(MainFrameTest, BarCommandsToggleAndTheirItemsFollowTheBars) {
  struct Bar {
    unsigned command;
    QDockWidget* bar;
  };
  // Each bar starts shown, so its check is 1; each send flips both its visibility and its check.
  for (const Bar& b : {Bar{ID_VIEW_DIRBAR, m_frame->m_pDirBar}, Bar{ID_VIEW_PREVIEWBAR, m_frame->m_pPreviewBar}}) {
    EXPECT_EQ(QueryCommandState(m_frame, b.command).m_nCheck, 1) << b.command;
    EXPECT_TRUE(SendCommand(m_frame, b.command));
    EXPECT_FALSE(b.bar->isVisible());
    EXPECT_EQ(QueryCommandState(m_frame, b.command).m_nCheck, 0) << b.command;
    SendCommand(m_frame, b.command);
    EXPECT_TRUE(b.bar->isVisible());
    // Closed by its own button, the item follows too.
    b.bar->close();
    EXPECT_EQ(QueryCommandState(m_frame, b.command).m_nCheck, 0) << b.command;
    b.bar->show();
    EXPECT_EQ(QueryCommandState(m_frame, b.command).m_nCheck, 1) << b.command;
  }
}

TEST_F(MainFrameTest, ThePathComboListsEachFolderOnceNewestFirst) {
  QComboBox* combo = m_frame->m_pPathCombo;
  // Cleared so only these calls count. Trace: plans gives [plans], pictures goes on top for
  // [pictures, plans], and plans again adds nothing and moves nothing, only becoming the current
  // text.
  combo->clear();
  m_frame->UpdatePathCombo(In("plans"));
  m_frame->UpdatePathCombo(In("pictures"));
  m_frame->UpdatePathCombo(In("plans"));
  ASSERT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->itemText(0), In("pictures"));
  EXPECT_EQ(combo->itemText(1), In("plans"));
  EXPECT_EQ(combo->currentText(), In("plans"));
  // Another case is another folder here.
  m_frame->UpdatePathCombo(In("PLANS"));
  EXPECT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->itemText(0), In("PLANS"));
  // No folder: the tree's selected item names the place.
  m_frame->m_pDirBar->m_pTree->SelectPath(QString::fromUtf8("내컴퓨터"));
  // With an empty folder the combo shows the tree's selected item but adds no entry, so the count
  // stays 3.
  m_frame->UpdatePathCombo(QString());
  EXPECT_EQ(combo->currentText(), QString::fromUtf8("내컴퓨터"));
  EXPECT_EQ(combo->count(), 3);
}

TEST_F(MainFrameTest, TypedPathsAreCleanedAndEndWithASlash) {
  // Spaces are trimmed, doubled slashes and .. are collapsed, and a slash is added unless one is
  // already last; a name that is not a path is handled the same way.
  EXPECT_EQ(CMainFrame::NormalizeTypedPath("/Data/Plans"), QStringLiteral("/Data/Plans/"));
  EXPECT_EQ(CMainFrame::NormalizeTypedPath("  /a//b/../c/ "), QStringLiteral("/a/c/"));
  EXPECT_EQ(CMainFrame::NormalizeTypedPath("/"), QStringLiteral("/"));
  EXPECT_EQ(CMainFrame::NormalizeTypedPath(QString::fromUtf8("내컴퓨터")), QString::fromUtf8("내컴퓨터/"));
}

TEST_F(MainFrameTest, ConfirmingATypedPathSelectsItAndRefreshesOnce) {
  QLineEdit* edit = m_frame->m_pPathCombo->lineEdit();
  ASSERT_NE(edit, nullptr);
  const int refreshes = RefreshesAfter([&] {
    edit->setText(In("plans//site"));
    // Keys reach the combo, which hands them to its edit.
    QTest::keyClick(m_frame->m_pPathCombo, Qt::Key_Return);
  });
  // The whole typed path, confirmed once with Return, gives exactly one refresh, and the doubled
  // slash is gone from the folder kept by the tree.
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(m_frame->m_pDirBar->m_strCurFolder, In("plans/site"));

  // A path whose tail is missing ends at the deepest folder there is.
  EXPECT_EQ(RefreshesAfter([&] { m_frame->NavigateToFolder(In("pictures/none/")); }), 1);
  EXPECT_EQ(m_frame->m_pDirBar->m_strCurFolder, In("pictures"));
}

TEST_F(MainFrameTest, ASelectionInTheTreeGivesOneRefresh) {
  CShellTreeCtrl* tree = m_frame->m_pDirBar->m_pTree;
  m_frame->NavigateToFolder(In("plans/site/"));
  QApplication::processEvents();
  QTreeWidgetItem* site = tree->currentItem();
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(RefreshesAfter([&] { tree->setCurrentItem(site->parent()); }), 1);
  EXPECT_EQ(m_frame->m_pDirBar->m_strCurFolder, In("plans"));
  // Several changes before the queue runs give one refresh.
  EXPECT_EQ(RefreshesAfter([&] {
              tree->setCurrentItem(site);
              tree->setCurrentItem(site->parent());
              m_frame->m_pDirBar->SelectParentFolder();
            }),
            1);
  EXPECT_EQ(m_frame->m_pDirBar->m_strCurFolder, m_root);
}

TEST_F(MainFrameTest, TheListMovesThroughTheTreeByExactNames) {
  m_frame->NavigateToFolder(In("plans/"));
  QApplication::processEvents();
  EXPECT_EQ(m_frame->CurrentFolder(), In("plans"));
  // Child names match by exact case: SITE finds nothing, so the folder stays and no refresh is
  // queued.
  EXPECT_EQ(RefreshesAfter([&] { m_frame->SelectChildFolder("SITE"); }), 0);
  EXPECT_EQ(m_frame->CurrentFolder(), In("plans"));
  EXPECT_EQ(RefreshesAfter([&] { m_frame->SelectChildFolder("site"); }), 1);
  EXPECT_EQ(m_frame->CurrentFolder(), In("plans/site"));
  EXPECT_EQ(RefreshesAfter([&] { m_frame->GoToParentFolder(); }), 1);
  EXPECT_EQ(m_frame->CurrentFolder(), In("plans"));
  // Status pane 2 and comment pane 0 take their text directly.
  m_frame->SetStatusPane(2, "3");
  m_frame->SetCommentPane(QString::fromUtf8("주석"));
  EXPECT_EQ(m_frame->m_pStatusBar->GetPaneText(2), QStringLiteral("3"));
  EXPECT_EQ(m_frame->m_pCommentBar->GetPaneText(0), QString::fromUtf8("주석"));
}

TEST_F(MainFrameTest, AFolderRemovedOutsideGoesUpOnRefreshWithANote) {
  // deep is made only if it is missing.
  ASSERT_TRUE(QDir(In("plans/site/deep")).exists() || QDir().mkpath(In("plans/site/deep")));
  m_frame->NavigateToFolder(In("plans/site/deep/"));
  QApplication::processEvents();
  ASSERT_EQ(m_frame->CurrentFolder(), In("plans/site/deep"));
  // Removing plans/site takes deep with it; the refresh climbs past both missing levels to plans,
  // while the note names only deep, the folder that was shown.
  ASSERT_TRUE(QDir(In("plans/site")).removeRecursively());
  EXPECT_EQ(RefreshesAfter([&] { m_frame->SendRefreshList(); }), 1);
  EXPECT_EQ(m_frame->CurrentFolder(), In("plans"));
  EXPECT_EQ(m_frame->m_pStatusBar->GetPaneText(0),
            QString::fromUtf8("\"deep\" 폴더가 없어 상위 폴더로 이동했습니다."));
  // The next refresh of a folder that is there says nothing more.
  EXPECT_EQ(RefreshesAfter([&] { m_frame->SendRefreshList(); }), 1);
  EXPECT_EQ(m_frame->CurrentFolder(), In("plans"));
  // The note is cleared by the next refresh, so pane 0 is empty when nothing was missing.
  EXPECT_TRUE(m_frame->m_pStatusBar->GetPaneText(0).isEmpty());
}

TEST_F(MainFrameTest, TheHomePageGoesToTheOpener) {
  QStringList opened;
  // The opener returns false, yet the command still reports it was handled; exactly one URL is
  // passed, and only its scheme is checked.
  CMainFrame::SetUrlOpener([&](const QString& url) {
    opened << url;
    return false;
  });
  EXPECT_TRUE(SendCommand(m_frame, ID_HOMEPAGE));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_TRUE(opened[0].startsWith("https://"));
}

TEST_F(MainFrameTest, SavingWritesNothingOverAFile) {
  // The document holds no data: the save commands must not reach anything that writes it.
  const QString path = In("plans/a.dwg");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("drawing");
  file.close();
  // The document points at a real file with known contents, so a write by either save command
  // would change what is read back.
  m_frame->GetActiveDocument()->SetPathName(path);
  for (unsigned id : {ID_FILE_SAVE, ID_FILE_SAVE_AS}) SendCommand(m_frame, id);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("drawing"));
}

TEST_F(MainFrameTest, ClipboardKeysInThePathComboStayInTheEdit) {
  QLineEdit* edit = m_frame->m_pPathCombo->lineEdit();
  // The window is activated and the edit focused so that Ctrl+C and Ctrl+V reach the edit; after
  // the clear, the text can only come back through the clipboard.
  m_frame->activateWindow();
  edit->setFocus();
  edit->setText("/abc");
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
  edit->setText("");
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), QStringLiteral("/abc"));
}

TEST_F(MainFrameTest, EveryStatusPaneIsShownSideBySideInItsBar) {
  // Shown so the panes get real geometry to compare.
  m_frame->show();
  QApplication::processEvents();
  CStatusBarEx* bar = m_frame->m_pStatusBar;
  ASSERT_EQ(bar->GetCount(), 3);
  // Starts at -1 so pane 0 may sit at x 0; each later pane must begin past the previous pane's
  // right edge.
  int right = -1;
  for (int i = 0; i < 3; ++i) {
    m_frame->SetStatusPane(i, QStringLiteral("pane %1").arg(i));
    QWidget* pane = bar->PaneWidget(i);
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->isVisible()) << i;
    EXPECT_GE(pane->width(), 250) << i;
    EXPECT_TRUE(bar->rect().contains(pane->geometry())) << i;
    EXPECT_GT(pane->x(), right) << i << ": panes in order, none over another";
    right = pane->geometry().right();
  }
}

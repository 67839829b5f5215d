/*
 * Tests the workspace's registry of context menus by name and how it dispatches popup commands. It
 * also covers replacing the shared visual manager, building a menu bar and a toolbar from
 * resources with the frame's shared actions, and the frame's key prefilter. No popup ever opens:
 * SetPopupRunner replaces the menu loop with a lambda that picks an action. Each popup test
 * restores the default by passing an empty PopupRunner.
 */
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "res/CommandIds.h"
#include "res/ResourceIds.h"
#include "tests/uikit/CommandSink.h"
#include "uikit/KvFrameWnd.h"
#include "uikit/KvMenuBar.h"
#include "uikit/KvToolBar.h"
#include "uikit/KvWorkspace.h"
#include "uikit/MenuBuilder.h"

#include <gtest/gtest.h>

namespace {

// Counts how often the registration hook runs, so the test can check that it runs only once.
class Workspace : public CKvWorkspace {
public:
  int m_nRegistrations = 0;

protected:
  void RegisterContextMenus() override {
    ++m_nRegistrations;
    GetContextMenuManager()->AddMenu("Zoom Context Dwg menu", IDR_DWG_ZOOM_MENU);
  }
};

}  // namespace

TEST(Workspace, ContextMenusByNameAndPopupCommandsGoToTheOwner) {
  Workspace ws;
  CKvContextMenuManager* manager = ws.GetContextMenuManager();
  // The first GetContextMenuManager call runs RegisterContextMenus; later calls return the same
  // manager without running it again.
  EXPECT_EQ(ws.m_nRegistrations, 1);
  ws.GetContextMenuManager();
  EXPECT_EQ(ws.m_nRegistrations, 1);  // the hook runs once
  EXPECT_EQ(manager->MenuIdByName("Zoom Context Dwg menu"), IDR_DWG_ZOOM_MENU);
  EXPECT_EQ(manager->MenuIdByName("nothing"), 0u);
  // AddMenu refuses an id that has no menu resource; an unknown name maps to 0.
  EXPECT_FALSE(manager->AddMenu("No such resource", 9999));

  CommandSink owner;
  QStringList shown;
  SetPopupRunner([&](QMenu* menu, const QPoint&) -> QAction* {
    for (QAction* a : menu->actions()) shown << a->text();
    return menu->actions().at(1);  // "&Window"
  });
  // ShowPopupMenu returns the command id of the chosen action and sends that id as a command to
  // the owner.
  EXPECT_EQ(ws.ShowPopupMenu(IDR_DWG_ZOOM_MENU, QPoint(10, 10), &owner), ID_ZOOM_WINDOW);
  EXPECT_EQ(shown.first(), QStringLiteral("&All"));
  ASSERT_EQ(owner.m_commands.size(), 1u);  // sent once, to the owner
  EXPECT_EQ(owner.m_commands.front(), ID_ZOOM_WINDOW);

  // A disabled item sends nothing; an unregistered menu shows nothing.
  owner.m_commands.clear();
  owner.m_disabled = ID_ZOOM_WINDOW;
  // The owner's update answer disables ID_ZOOM_WINDOW, so choosing it sends nothing.
  ws.ShowPopupMenu(IDR_DWG_ZOOM_MENU, QPoint(), &owner);
  EXPECT_TRUE(owner.m_commands.empty());
  EXPECT_EQ(ws.ShowPopupMenu(IDR_LIST_CONTEXT, QPoint(), &owner), 0u);
  SetPopupRunner(PopupRunner());
}

TEST(Workspace, VisualManagerReplacement) {
  CKvVisualManager* def = CKvVisualManager::GetInstance();
  ASSERT_NE(def, nullptr);
  // The default instance has m_bAutoDestroy set. After it is deleted, constructing a CXPStyle
  // makes that object the one GetInstance returns.
  EXPECT_TRUE(def->m_bAutoDestroy);
  delete def;
  auto* xp = new CXPStyle;
  EXPECT_EQ(CKvVisualManager::GetInstance(), xp);
  CKvVisualManager::GetInstance()->SetLook2000(true);
  EXPECT_TRUE(xp->IsLook2000());
  KVCBCleanUp();  // does not take the program's own manager
  EXPECT_EQ(CKvVisualManager::GetInstance(), xp);
  delete xp;
}

TEST(MenuBar, ShowsACopyThatOutlivesTheMenu) {
  CKvFrameWnd frame;
  auto* bar = new CKvMenuBar;
  ASSERT_TRUE(bar->Create(&frame, 0, 0xE806));
  EXPECT_EQ(frame.menuWidget(), bar);
  QMenu* menu = LoadMenu(IDR_DWG_MENU, frame.CommandActions());
  ASSERT_NE(menu, nullptr);
  bar->CreateFromMenu(menu, false, false);
  // CreateFromMenu copies the entries, so the bar's three top-level actions and their submenus
  // still exist after the source menu is deleted.
  delete menu;
  ASSERT_EQ(bar->actions().size(), 3);
  EXPECT_EQ(bar->actions().at(0)->text(), QString::fromUtf8("파일(&F)"));
  QMenu* file = bar->actions().at(0)->menu();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->actions().at(0)->data().toUInt(), ID_BACK_TO_FILES);
  // The shortcut is kept in the item text, after a tab.
  EXPECT_EQ(file->actions().at(2)->text(), QString::fromUtf8("인쇄(&P)...\tCtrl+P"));
}

TEST(ToolBar, LoadsItsResourceWithTheFramesActions) {
  CKvFrameWnd frame;
  auto* bar = new CKvToolBar(&frame);
  ASSERT_TRUE(bar->CreateEx(&frame, TBSTYLE_FLAT, 0, 0xE800));
  ASSERT_TRUE(bar->LoadToolBar(IDR_DWG_TOOLBAR));
  // An id with no toolbar resource makes LoadToolBar fail.
  EXPECT_FALSE(bar->LoadToolBar(4242));
  QList<unsigned> ids;
  for (QAction* a : bar->actions()) ids << (a->isSeparator() ? 0u : a->data().toUInt());
  // Separators are recorded as 0, so the whole button order can be compared as one list.
  EXPECT_EQ(ids, (QList<unsigned>{32773, 0, 57609, 57607, 0, 5148, 5149, 5150, 5151, 5152, 0, 32811, 32812}));
  // The same action serves every bar and menu of the frame.
  EXPECT_EQ(bar->actions().at(0), frame.CommandActions().Find(ID_BACK_TO_FILES));
  // The shared action carries both the tooltip and the status text.
  EXPECT_EQ(bar->actions().at(0)->toolTip(), QString::fromUtf8("파일 창"));
  EXPECT_EQ(bar->actions().at(0)->statusTip(), QString::fromUtf8("파일 창으로 돌아갑니다"));
}

namespace {

class KeyFrame : public CKvFrameWnd {
public:
  std::vector<int> m_keys;
  // PreTranslateMessage sees each key before the focused child does; returning true keeps the key
  // from reaching that child.
  bool PreTranslateMessage(QWidget*, QKeyEvent* event) override {
    m_keys.push_back(event->key());
    return event->key() == Qt::Key_X;  // the frame takes X itself
  }
};

}  // namespace

TEST(FrameWnd, SeesKeysOfItsWindowsFirstOncePerKey) {
  KeyFrame frame;
  auto* edit = new QLineEdit(&frame);
  frame.setCentralWidget(edit);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  frame.activateWindow();
  edit->setFocus();
  QTest::keyClicks(edit, "ax");
  // Each typed key appears only once, even though keyClicks sends both a press and a release.
  EXPECT_EQ(frame.m_keys, (std::vector<int>{Qt::Key_A, Qt::Key_X}));
  // The frame took X, so only "a" reached the edit.
  EXPECT_EQ(edit->text(), QStringLiteral("a"));
}

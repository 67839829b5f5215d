/*
 * Tests the quick-go button inside a running frame. Choose scripts the popup so that one command
 * is picked, which drives adding the current folder, jumping to a saved one and editing the list
 * much as a user would. The tests also check that the list is written to the profile only when the
 * frame is destroyed.
 */
#include <QAction>
#include <QMenu>

#include "browser/fastgo/FastGoButton.h"
#include "browser/fastgo/FastGoEditDlg.h"
#include "res/CommandIds.h"
#include "res/ResourceIds.h"
#include "tests/common/RunningFrame.h"
#include "uikit/KvEditListBox.h"
#include "uikit/MenuBuilder.h"

namespace {

class FastGoFrameTest : public RunningFrameTest {
protected:
  FastGoFrameTest() : RunningFrameTest({"plans/site", "pictures"}) {}
  // The popup and modal runners are static hooks, so they are cleared here and later tests see
  // real menus and dialogs.
  void TearDown() override {
    SetPopupRunner({});
    CDialog::SetModalRunner({});
    RunningFrameTest::TearDown();
  }
  QString In(const QString& rel) const { return m_root + QLatin1Char('/') + rel; }
  // Presses the button and chooses the menu item of that command (0: none).
  void Choose(unsigned id) {
    SetPopupRunner([id](QMenu* menu, const QPoint&) -> QAction* {
      // Picks the action whose data holds the wanted id; returning no action acts as closing the
      // menu without a choice.
      for (QAction* action : menu->actions())
        if (action->data().toUInt() == id) return action;
      return nullptr;
    });
    m_frame->m_pFastGoButton->click();
    // Events are processed so the chosen command has been handled before the test checks anything.
    QApplication::processEvents();
  }
};

}  // namespace

TEST_F(FastGoFrameTest, AddTheCurrentFolderOnceAndGoBackToIt) {
  CFastGoButton* button = m_frame->m_pFastGoButton;
  ASSERT_NE(button, nullptr);
  m_frame->NavigateToFolder(In("plans/site/"));
  Choose(ID_FASTGO_ADD);
  Choose(ID_FASTGO_ADD);
  // The trailing slash is dropped, and the second add of the same folder is ignored.
  EXPECT_EQ(button->m_arrNames, QStringList{In("plans/site")});
  m_frame->NavigateToFolder(In("pictures/"));
  Choose(ID_FASTGO_ADD);
  ASSERT_EQ(button->m_arrNames.size(), 2);
  EXPECT_EQ(CProfile::GetString("FastGoList", "Data0"), "");  // stored only when the frame goes

  // 59432 is the id given to the first entry, so this jumps back to plans/site.
  Choose(59432);
  EXPECT_EQ(m_frame->CurrentFolder(), In("plans/site"));
  Choose(0);  // the menu closed with no choice
  EXPECT_EQ(m_frame->CurrentFolder(), In("plans/site"));

  // Destroying the frame is what writes the list to the profile.
  delete m_frame;
  m_frame = nullptr;
  EXPECT_EQ(CProfile::GetString("FastGoList", "Data0"), In("plans/site"));
  EXPECT_EQ(CProfile::GetString("FastGoList", "Data1"), In("pictures"));
}

TEST_F(FastGoFrameTest, EditingReordersAndRenumbersCancelKeepsTheList) {
  CFastGoButton* button = m_frame->m_pFastGoButton;
  for (const char* f : {"/one", "/two", "/three"}) button->AddFolder(f);

  CDialog::SetModalRunner([](CDialog* dlg) {
    EXPECT_EQ(dlg->GetTemplateId(), CFastGoEditDlg::IDD);
    EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8("빨리가기 메뉴편집"));
    auto* edit = static_cast<CFastGoEditDlg*>(dlg)->m_pEditList;
    // The removal is made and then cancelled, so the list must come back whole.
    edit->RemoveItem(1);
    return IDCANCEL;
  });
  Choose(ID_FASTGO_EDIT);
  EXPECT_EQ(button->m_arrNames, (QStringList{"/one", "/two", "/three"}));

  CDialog::SetModalRunner([](CDialog* dlg) {
    auto* edit = static_cast<CFastGoEditDlg*>(dlg)->m_pEditList;
    EXPECT_EQ(edit->GetCount(), 3);
    edit->RemoveItem(0);
    edit->AddItem("", 0, -1);  // an empty item is left out
    edit->AddItem("/four", 0, -1);
    return IDOK;
  });
  Choose(ID_FASTGO_EDIT);
  EXPECT_EQ(button->m_arrNames, (QStringList{"/two", "/three", "/four"}));
  // After the edit, the ids are numbered again from 59432 in the new order.
  EXPECT_EQ(button->m_arrIds, (std::vector<quint16>{59432, 59433, 59434}));
  // The menu follows the new order.
  EXPECT_EQ(button->BuildMenu()->actions()[3]->text(), "/two");
}

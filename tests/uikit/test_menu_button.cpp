#include <QAction>
#include <QMenu>
#include <QTest>

#include "tests/uikit/CommandSink.h"
#include "uikit/KvMenuButton.h"
#include "uikit/MenuBuilder.h"

#include <gtest/gtest.h>

namespace {

// Fills its menu when asked, as the quick-go button does.
class FolderButton : public CKvMenuButton {
public:
  using CKvMenuButton::CKvMenuButton;
  QMenu m_menu;
  int m_nShows = 0;

protected:
  void OnShowMenu() override {
    ++m_nShows;
    m_menu.clear();
    for (unsigned id : {201u, 202u, 203u}) m_menu.addAction(QString::number(id))->setData(id);
    m_hMenu = &m_menu;
    CKvMenuButton::OnShowMenu();
  }
};

}  // namespace

TEST(MenuButton, KeepsTheChosenIdAndSendsItsClickToTheParent) {
  CommandSink parent;
  FolderButton button;
  ASSERT_TRUE(button.Create(QString::fromUtf8("빨리가기"), &parent, QRect(0, 0, 100, 20), 110));
  button.SizeToContent(false);
  struct Case {
    int pick;  // index of the item, -1 for none
    unsigned expected;
  };
  for (const Case& c : {Case{1, 202}, Case{-1, 0}, Case{2, 203}}) {
    SetPopupRunner(
        [&](QMenu* menu, const QPoint&) -> QAction* { return c.pick < 0 ? nullptr : menu->actions().at(c.pick); });
    parent.m_commands.clear();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(button.m_nMenuResult, c.expected);
    // The click command goes out whether or not an item was chosen, after the result is kept.
    ASSERT_EQ(parent.m_commands.size(), 1u);
    EXPECT_EQ(parent.m_commands.front(), 110u);
  }
  EXPECT_EQ(button.m_nShows, 3);
  SetPopupRunner(PopupRunner());
}

TEST(MenuButton, WithoutAMenuTheResultIsZero) {
  CommandSink parent;
  CKvMenuButton button;
  button.Create("x", &parent, QRect(0, 0, 10, 10), 77);
  button.m_nMenuResult = 5;
  button.click();
  EXPECT_EQ(button.m_nMenuResult, 0u);
  ASSERT_EQ(parent.m_commands.size(), 1u);
  EXPECT_EQ(parent.m_commands.front(), 77u);
}

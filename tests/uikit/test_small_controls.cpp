/*
 * Tests four small controls. The link button, colour selector and folder dialog each use a
 * replaceable static hook, so the test sees what would reach the desktop without opening anything.
 * Each test then restores the default by setting an empty hook. The status bar test covers pane
 * ids, texts, modes and colours.
 */
#include <QLabel>

#include "uikit/ColorSelector.h"
#include "uikit/FolderDialog.h"
#include "uikit/KvURLLinkButton.h"
#include "uikit/StatusBarEx.h"

#include <gtest/gtest.h>

TEST(URLLinkButton, ClickOpensItsAddress) {
  QStringList opened;
  // The comma operator appends the address and then returns true.
  CKvURLLinkButton::SetUrlOpener([&](const QString& url) { return opened << url, true; });
  CKvURLLinkButton button;
  button.click();  // no address yet: nothing
  button.SetURL("mailto:someone@example.org");
  button.click();
  EXPECT_EQ(opened, QStringList{"mailto:someone@example.org"});
  CKvURLLinkButton::SetUrlOpener(CKvURLLinkButton::UrlOpener());
  // Text that is no address is refused without reaching the desktop.
  EXPECT_FALSE(CKvURLLinkButton::OpenURL("not an address"));
}

TEST(StatusBarEx, PanesWithIdsWidthsAndColours) {
  QWidget parent;
  CStatusBarEx bar;
  const unsigned ids[] = {59142, 59143, 59144};
  ASSERT_TRUE(bar.CreateStatusBar(&parent, ids, 3, 134217728));
  // A null id array fails even when the count is nonzero.
  EXPECT_FALSE(bar.CreateStatusBar(&parent, nullptr, 2, 0));
  bar.SetPaneInfo(0, 59142, SBPS_NORMAL, 250);
  bar.SetPaneInfo(2, 59144, SBPS_STRETCH, 250);
  EXPECT_EQ(bar.GetCount(), 3);
  EXPECT_EQ(bar.GetItemID(2), 59144u);
  // A pane whose text was never set reads back as a single space.
  EXPECT_EQ(bar.GetPaneText(0), QStringLiteral(" "));
  EXPECT_TRUE(bar.SetPaneText(1, QString::fromUtf8("3개 선택")));
  EXPECT_EQ(bar.GetPaneText(1), QString::fromUtf8("3개 선택"));
  // Index 3 is one past the last of the three panes, so setting its text fails and its info
  // pointer is null.
  EXPECT_FALSE(bar.SetPaneText(3, "x"));
  EXPECT_EQ(bar.GetPaneInfoEx(3), nullptr);
  CPaneInfo* pane = bar.GetPaneInfoEx(0);
  pane->SetMode(1048612);
  pane->SetFgColor(RGB(0, 0, 0), 0);
  pane->SetBkColor(RGB(255, 255, 80), RGB(255, 255, 80));
  EXPECT_EQ(pane->GetMode(), 1048612u);
  EXPECT_EQ(pane->BkColor(), QColor(255, 255, 80));
  EXPECT_EQ(pane->FgColor(), QColor(0, 0, 0));
}

TEST(ColorSelector, HoldsAColourAndTakesTheChosenOne) {
  CColorSelector selector;
  selector.SelectColor(0xFF123456u);  // only 0x00BBGGRR is kept
  EXPECT_EQ(selector.GetColor(), 0x00123456u);
  // The chooser stores RGB(1, 2, 3) through the reference and reports that a colour was chosen.
  CColorSelector::SetColorChooser([](unsigned& c, QWidget*) { return c = RGB(1, 2, 3), true; });
  selector.click();
  EXPECT_EQ(selector.GetColor(), RGB(1, 2, 3));
  CColorSelector::SetColorChooser([](unsigned& c, QWidget*) { return c = 0, false; });
  selector.click();
  EXPECT_EQ(selector.GetColor(), RGB(1, 2, 3));  // cancelled: unchanged
  CColorSelector::SetColorChooser(CColorSelector::ColorChooser());
  EXPECT_EQ(ColorFromRef(RGB(10, 20, 30)), QColor(10, 20, 30));
  EXPECT_EQ(RefFromColor(QColor(10, 20, 30)), RGB(10, 20, 30));
}

TEST(FolderDialog, OkGivesThePathCancelGivesTwo) {
  CFolderDialog::SetFolderChooser([](QWidget*, const QString&, const QString&) { return QString("/data/plans"); });
  CFolderDialog ok(nullptr, 0, nullptr);
  // DoModal gives 1 when the chooser returns a path, and 2 when it returns the empty string, which
  // counts as cancel; after a cancel GetPathName is empty.
  EXPECT_EQ(ok.DoModal(), 1);
  EXPECT_EQ(ok.GetPathName(), QStringLiteral("/data/plans"));
  CFolderDialog::SetFolderChooser([](QWidget*, const QString&, const QString&) { return QString(); });
  CFolderDialog cancel(nullptr, 0, nullptr);
  EXPECT_EQ(cancel.DoModal(), 2);
  EXPECT_TRUE(cancel.GetPathName().isEmpty());
  CFolderDialog::SetFolderChooser(CFolderDialog::FolderChooser());
}

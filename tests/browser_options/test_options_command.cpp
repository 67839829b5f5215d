/*
 * Runs the options command through a running main frame. The dialog is never run for real:
 * RunOptions installs a modal-runner hook that checks the sheet's title and its four pages, hands
 * the sheet to the test, and returns the test's answer as the dialog result. The refresh count is
 * saved before ID_OPTIONS is sent, so Refreshes counts only the refreshes the command caused.
 * m_nResets counts calls of the cache resetter installed in SetUp. Together these show that Cancel
 * writes nothing, that OK stores and refreshes the frame, and that only a new thumbnail size
 * empties the cache.
 */
#include <QCheckBox>
#include <QSlider>

#include "browser/options/PrgOptSheet.h"
#include "browser/options/ThumbnailCacheReset.h"
#include "res/CommandIds.h"
#include "res/ResourceIds.h"
#include "tests/common/RunningFrame.h"
#include "uikit/CommandEvent.h"

namespace {

class OptionsCommandTest : public RunningFrameTest {
protected:
  OptionsCommandTest() : RunningFrameTest({"plans"}) {}
  void SetUp() override {
    RunningFrameTest::SetUp();
    SetThumbnailCacheResetter([this] { ++m_nResets; });
  }
  void TearDown() override {
    // Both hooks are cleared before the frame goes, so no later test runs a dialog or a reset
    // through this fixture.
    CDialog::SetModalRunner({});
    SetThumbnailCacheResetter({});
    RunningFrameTest::TearDown();
  }
  // Runs the options command; the sheet is handed to the function, whose answer closes it.
  void RunOptions(std::function<int(CPrgOptSheet&)> answer) {
    CDialog::SetModalRunner([answer](CDialog* dlg) {
      auto* sheet = dynamic_cast<CPrgOptSheet*>(dlg);
      EXPECT_NE(sheet, nullptr);
      // A dialog that is not the options sheet is cancelled, so nothing is stored on its account.
      if (!sheet) return int(IDCANCEL);
      EXPECT_EQ(sheet->windowTitle(), QString::fromUtf8("환경설정"));
      EXPECT_EQ(sheet->GetPageCount(), 4);
      return answer(*sheet);
    });
    m_nRefreshesBefore = m_frame->RefreshCount();
    EXPECT_TRUE(SendCommand(m_frame, ID_OPTIONS));
  }
  int Refreshes() const { return m_frame->RefreshCount() - m_nRefreshesBefore; }
  int m_nResets = 0;
  int m_nRefreshesBefore = 0;
};

}  // namespace

// The cache button acts at once rather than on OK. Cancel therefore leaves one reset behind, but
// no key and no refresh of the frame.
TEST_F(OptionsCommandTest, CancelWritesNothingEvenAfterTheCacheButton) {
  RunOptions([](CPrgOptSheet& sheet) {
    sheet.SetActivePage(3);
    sheet.m_viewPage.OnDeleteCache();
    sheet.SetActivePage(1);
    sheet.m_filePage.Check(1009)->setChecked(true);
    return int(IDCANCEL);
  });
  EXPECT_EQ(m_nResets, 1);
  EXPECT_EQ(Refreshes(), 0);
  for (const char* key : {"BkColor", "PREVIEW", "FontDir", "DIR", "DXF", "ImageSizeX", "ZoomExtend"})
    EXPECT_FALSE(CProfile::Has("PrgOption", key)) << key;
}

// OK on a first run stores the defaults, and the frame, reading them again, shows the same types
// as before: folders on and AVI off.
TEST_F(OptionsCommandTest, OkWithoutChangesOnAFirstRunChangesNothingTheListShows) {
  EXPECT_NE(m_frame->IsFileTypeEnabled(7), 0u);   // folders shown on a first run
  EXPECT_EQ(m_frame->IsMediaTypeEnabled(0), 0u);  // AVI hidden
  RunOptions([](CPrgOptSheet&) { return int(IDOK); });
  EXPECT_EQ(CProfile::GetInt("PrgOption", "DIR", -1), 1);
  EXPECT_EQ(CProfile::GetInt("PrgOption", "AVI", -1), 0);
  EXPECT_EQ(CProfile::GetInt("PrgOption", "MPG", -1), 0);
  EXPECT_EQ(CProfile::GetInt("PrgOption", "DXF", -1), 0);
  EXPECT_EQ(CProfile::GetInt("PrgOption", "ZoomExtend", -1), 0);
  EXPECT_NE(m_frame->IsFileTypeEnabled(7), 0u);   // folders still shown after the frame read again
  EXPECT_EQ(m_frame->IsMediaTypeEnabled(0), 0u);  // AVI still hidden
  EXPECT_EQ(Refreshes(), 1);
  // The thumbnail size stayed 184 x 84, so no reset was asked for.
  EXPECT_EQ(m_nResets, 0);  // same thumbnail size: the cache stays
}

// OK with a new thumbnail size stores it, puts it in the frame's shared size, refreshes once and
// empties the cache once.
TEST_F(OptionsCommandTest, ANewThumbnailSizeEmptiesTheCacheAndReachesTheFrame) {
  RunOptions([](CPrgOptSheet& sheet) {
    EXPECT_EQ(sheet.ThumbnailSize(), QSize(184, 84));  // the frame's size, not the stored one
    sheet.SetActivePage(3);
    sheet.m_viewPage.m_sliderWidth->setValue(100);
    sheet.m_viewPage.m_sliderHeight->setValue(50);
    // The release handler is called as a mouse release would call it after moving the sliders.
    sheet.m_viewPage.OnSliderReleased();
    return int(IDOK);
  });
  EXPECT_EQ(m_nResets, 1);
  EXPECT_EQ(CMainFrame::s_nThumbnailWidth.load(), 100);
  EXPECT_EQ(CMainFrame::s_nThumbnailHeight.load(), 50);
  EXPECT_EQ(CProfile::GetInt("PrgOption", "ImageSizeX", -1), 100);
  EXPECT_EQ(Refreshes(), 1);
  // Changing the file types alone keeps the cache.
  RunOptions([](CPrgOptSheet& sheet) {
    sheet.SetActivePage(1);
    sheet.m_filePage.Check(1009)->setChecked(true);
    return int(IDOK);
  });
  EXPECT_EQ(m_nResets, 1);
  // Check 1009 is the one that writes DXF.
  EXPECT_EQ(CProfile::GetInt("PrgOption", "DXF", -1), 1);
  // The frame's size is process-wide, so it is put back to 184 x 84 for the tests that follow.
  CMainFrame::s_nThumbnailWidth = 184;
  CMainFrame::s_nThumbnailHeight = 84;
}

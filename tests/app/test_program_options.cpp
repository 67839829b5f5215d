#include <QTemporaryDir>

#include "browser/options/ProgramOptions.h"
#include "fw/Profile.h"

#include <gtest/gtest.h>

using namespace ProgramOptions;

class ProgramOptionsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    CProfile::SetFileForTesting(m_dir.filePath("Tessary.conf"));
  }
  void TearDown() override { CProfile::SetFileForTesting(QString()); }
  QTemporaryDir m_dir;
};

TEST_F(ProgramOptionsTest, EachReaderHasItsOwnDefault) {
  EXPECT_EQ(FileListViewType(), 4);
  EXPECT_EQ(FileListCurDir(), QString::fromUtf8("내컴퓨터"));
  EXPECT_EQ(PreviewPaneShowsDrawings(), 1);
  EXPECT_EQ(ImageViewBackground(), 0u);
  EXPECT_EQ(ImageViewFit(), 1);
  EXPECT_TRUE(FontLookupFolder().isEmpty());
  EXPECT_EQ(FrameThumbnailWidth(), 184);
  EXPECT_EQ(FrameThumbnailHeight(), 84);
  EXPECT_EQ(PrintViaBitmapDevice(), 1);
  EXPECT_EQ(SheetPreview(), 1);
  EXPECT_EQ(SheetBackground(), 0u);
  // An empty stored folder also reads as the computer.
  CProfile::WriteString(kSection, kCurDir, QString());
  EXPECT_EQ(FileListCurDir(), QString::fromUtf8("내컴퓨터"));
  CProfile::WriteString(kSection, kCurDir, "/home");
  EXPECT_EQ(FileListCurDir(), QStringLiteral("/home"));
}

TEST_F(ProgramOptionsTest, FileTypeDefaultsOfTheFrameAndTheSheet) {
  struct Case {
    const char* key;
    int frame;
    int sheet;
  };
  // The sheet reads a missing key as the frame does, so it shows what the list is using.
  for (const Case& c : {Case{"ALL", 0, 0}, Case{"DIR", 1, 1}, Case{"DWG", 1, 1}, Case{"DXF", 0, 0}, Case{"AVI", 0, 0},
                        Case{"MPG", 0, 0}, Case{"MPEG", 1, 1}, Case{"ICO", 0, 1}, Case{"JNG", 1, 0}, Case{"MNG", 1, 1},
                        Case{"WAV", 1, 1}, Case{"NOPE", 0, 0}}) {
    EXPECT_EQ(FrameFileTypeSwitch(c.key), c.frame) << c.key;
    EXPECT_EQ(SheetFileTypeSwitch(c.key), c.sheet) << c.key;
  }
  EXPECT_EQ(FileTypeSwitches().size(), 30u);
  EXPECT_STREQ(FileTypeSwitches().front().key, "ALL");
}

TEST_F(ProgramOptionsTest, FirstRunOkOfTheSheetKeepsWhatTheFrameLists) {
  // The sheet stores what it showed: every key it reads.
  for (const FileTypeSwitch& s : FileTypeSwitches())
    if (s.sheetDefault >= 0) CProfile::WriteInt(kSection, s.key, SheetFileTypeSwitch(s.key));
  CProfile::WriteInt(kSection, kZoomExtend, 0);
  // Folders stay shown, AVI, MPG and DXF stay hidden.
  EXPECT_EQ(FrameFileTypeSwitch("DIR"), 1);
  EXPECT_EQ(FrameFileTypeSwitch("AVI"), 0);
  EXPECT_EQ(FrameFileTypeSwitch("MPG"), 0);
  EXPECT_EQ(FrameFileTypeSwitch("DXF"), 0);
  // JNG is the frame's alone and keeps its default; ICO stays unread by the frame.
  EXPECT_FALSE(CProfile::Has(kSection, "JNG"));
  EXPECT_EQ(FrameFileTypeSwitch("JNG"), 1);
  EXPECT_TRUE(CProfile::Has(kSection, "ICO"));
  EXPECT_EQ(FrameFileTypeSwitch("ICO"), 0);
  EXPECT_EQ(CProfile::GetInt(kSection, kZoomExtend, 5), 0);
}

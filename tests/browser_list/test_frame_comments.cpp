/*
 * Checks that a running frame keeps comments per folder. Entering a folder loads that folder's
 * comments. Leaving the folder, or destroying the frame, writes them to the folder's comment file,
 * but only when they changed. GoTo navigates and then processes events, so the switch is complete
 * before each check.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/MainFrame.h"
#include "app/TessaryApp.h"
#include "browser/comments/CommentFile.h"
#include "fw/Profile.h"
#include "tests/common/RunningFrame.h"

namespace {

class FrameCommentsTest : public RunningFrameTest {
protected:
  FrameCommentsTest() : RunningFrameTest({"a", "b"}) {}
  void GoTo(const char* rel) {
    m_frame->NavigateToFolder(m_root + "/" + rel + "/");
    QApplication::processEvents();
  }
  QString CommentFileOf(const char* rel) const { return CommentFilePath(m_root + "/" + rel); }
};

}  // namespace

TEST_F(FrameCommentsTest, CommentsFollowTheFolderAndAreWrittenOnlyWhenChanged) {
  GoTo("a");
  GoTo("b");
  EXPECT_FALSE(QFile::exists(CommentFileOf("a")));  // nothing changed: no file

  m_frame->m_mapComments.insert("plan.dwg", QStringLiteral("배치도"));
  GoTo("a");  // leaving b writes b's comments
  ASSERT_TRUE(QFile::exists(CommentFileOf("b")));
  // Entering a, which has no comment file, leaves the map empty. Leaving a unchanged writes no
  // file for it.
  EXPECT_TRUE(m_frame->m_mapComments.isEmpty());
  EXPECT_FALSE(QFile::exists(CommentFileOf("a")));

  GoTo("b");
  EXPECT_EQ(m_frame->m_mapComments.value("plan.dwg"), QStringLiteral("배치도"));
  m_frame->m_mapComments.insert("plan.dwg", QStringLiteral("수정"));
  delete m_frame;  // the frame going writes the comments too
  m_frame = nullptr;
  // Reading the file back directly shows that the edit reached the file, not just the map.
  CommentMap back;
  LoadCommentFile(m_root + "/b", back);
  EXPECT_EQ(back.value("plan.dwg"), QStringLiteral("수정"));
}

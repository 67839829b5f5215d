/*
 * Runs a whole frame over a folder holding work/old and work/keep, and checks that deleting a
 * folder from the file list removes it from both the list model and the directory tree's current
 * node. TreeChildren lists the names under the tree's current item, or nothing when there is no
 * current item.
 */
#include <QTreeWidgetItem>

#include "browser/list/TessaryView.h"
#include "browser/tree/DirectoryBar.h"
#include "browser/tree/ShellTreeCtrl.h"
#include "fw/NotifierCapture.h"
#include "res/CommandIds.h"
#include "res/ResourceIds.h"
#include "tests/common/RunningFrame.h"

namespace {

class FrameFileOpsTest : public RunningFrameTest {
protected:
  FrameFileOpsTest() : RunningFrameTest({"work/old", "work/keep"}) {}
  QStringList TreeChildren() const {
    QStringList names;
    QTreeWidgetItem* item = m_frame->m_pDirBar->m_pTree->currentItem();
    for (int i = 0; item && i < item->childCount(); ++i) names << item->child(i)->text(0);
    return names;
  }
};

}  // namespace

TEST_F(FrameFileOpsTest, DeletingAFolderTakesItOutOfTheTreeAndTheList) {
  m_frame->NavigateToFolder(m_root + "/work/");
  m_frame->m_pDirBar->m_pTree->currentItem()->setExpanded(true);
  ASSERT_TRUE(TreeChildren().contains("old"));
  auto* view = dynamic_cast<CTessaryView*>(m_frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  view->SelectRow(view->Model()->RowOfName("old"));
  // Answers the delete confirmation with IDYES.
  CNotifierCapture answers(IDYES);
  EXPECT_TRUE(view->SendCommand(ID_DELETE_FILES));
  // Lets queued updates reach the tree before its children are read again.
  QApplication::processEvents();
  EXPECT_FALSE(QFileInfo::exists(m_root + "/work/old"));
  EXPECT_FALSE(TreeChildren().contains("old"));
  EXPECT_TRUE(TreeChildren().contains("keep"));
  EXPECT_EQ(view->Model()->RowOfName("old"), -1);
  EXPECT_NE(view->Model()->RowOfName("keep"), -1);
}

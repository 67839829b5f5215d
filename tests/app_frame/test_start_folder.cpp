/*
 * Starts the frame with a settings file whose CURDIR already names a folder, and checks that the
 * list shows that folder at start-up and that the computer node lists file systems that can be
 * entered. SetUp writes the setting, the folder and its plan.dwg before calling the base SetUp,
 * because the frame is made there and reads CURDIR as it starts. Names collects column 0 of each
 * row of the active view's model, and it is empty if that view is not a CTessaryView.
 */
#include <QApplication>
#include <QFile>

#include "app/MainFrame.h"
#include "browser/list/ShellListModel.h"
#include "browser/list/TessaryView.h"
#include "browser/tree/FolderModel.h"
#include "fw/Profile.h"

#include <gtest/gtest.h>

#include "tests/common/RunningFrame.h"

namespace {

// The frame starts with a settings file that already names the last run's folder.
class StartFolderTest : public RunningFrameTest {
protected:
  StartFolderTest() : RunningFrameTest({"drawings/old"}) {}
  void SetUp() override {
    CProfile::SetFileForTesting(m_settings.filePath("Tessary.conf"));
    // This is the same drawings folder that holds old from the constructor's list, so its listing
    // is expected to show both a file and a subfolder.
    m_curdir = QDir::cleanPath(m_tree.path()) + QStringLiteral("/drawings");
    ASSERT_TRUE(QDir().mkpath(m_curdir));
    QFile file(m_curdir + QStringLiteral("/plan.dwg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    CProfile::WriteString("PrgOption", "CURDIR", m_curdir);
    RunningFrameTest::SetUp();
  }
  CTessaryView* ListView() const { return dynamic_cast<CTessaryView*>(m_frame->GetActiveView()); }
  QStringList Names() const {
    QStringList names;
    CTessaryView* view = ListView();
    for (int row = 0; view && row < view->Model()->rowCount(); ++row) names << view->Model()->Text(row, 0);
    return names;
  }
  QString m_curdir;
};

}  // namespace

TEST_F(StartFolderTest, TheLastRunsFolderIsListedAtStartUp) {
  // Drained so the start-up listing has been filled.
  QApplication::processEvents();
  EXPECT_EQ(m_frame->CurrentFolder(), m_curdir);
  EXPECT_TRUE(Names().contains(QStringLiteral("plan.dwg"))) << Names().join(',').toStdString();
  EXPECT_TRUE(Names().contains(QStringLiteral("old")));
}

TEST_F(StartFolderTest, TheComputerListsItsFileSystemsAndEntersThem) {
  m_frame->NavigateToFolder(FolderModel::ComputerName());
  QApplication::processEvents();
  ASSERT_EQ(m_frame->CurrentFolder(), FolderModel::ComputerName());
  const QStringList names = Names();
  ASSERT_TRUE(names.contains(QStringLiteral("/"))) << names.join(',').toStdString();
  // Entering a file system from the list selects it in the tree.
  m_frame->SelectChildFolder(QStringLiteral("/"));
  QApplication::processEvents();
  EXPECT_EQ(m_frame->CurrentFolder(), QStringLiteral("/"));
}

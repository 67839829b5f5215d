// What the user types in the path box, and folders that change outside the program.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidgetItem>
#include <functional>

#include "browser/tree/DirectoryBar.h"
#include "browser/tree/ShellTreeCtrl.h"
#include "fw/NotifierCapture.h"
#include "tests/common/RunningFrame.h"

namespace {

class TypedPathTest : public RunningFrameTest {
protected:
  TypedPathTest() : RunningFrameTest({"data/many_dxf", "plans/site"}) {}
  QString In(const QString& rel) const { return m_root + QLatin1Char('/') + rel; }
  // Types the text key by key, as a user does (QTest knows plain ASCII keys only; other text is
  // put in at once), and confirms it with Enter.
  void Type(const QString& text) {
    QLineEdit* edit = m_frame->m_pPathCombo->lineEdit();
    edit->clear();
    bool plain = true;
    for (QChar c : text)
      plain = plain && (c.isLetterOrNumber() || QStringLiteral("/._-").contains(c)) && c.unicode() < 128;
    if (plain)
      QTest::keyClicks(edit, text);
    else
      edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
  }
  QStringList TreeChildren() const {
    QStringList names;
    QTreeWidgetItem* item = m_frame->m_pDirBar->m_pTree->currentItem();
    for (int i = 0; item && i < item->childCount(); ++i) names << item->child(i)->text(0);
    return names;
  }
  CNotifierCapture m_messages{1};
};

}  // namespace

TEST_F(TypedPathTest, EnterGoesToExactlyTheTypedFolder) {
  m_frame->NavigateToFolder(In("data/many_dxf/"));
  m_frame->NavigateToFolder(In("plans/"));
  QApplication::processEvents();
  Type(In("data"));
  EXPECT_EQ(m_frame->CurrentFolder(), In("data"));
  EXPECT_EQ(m_frame->m_pPathCombo->currentText(), In("data"));
  // A folder chosen from the list is still taken.
  Type(In("data/many_dxf"));
  EXPECT_EQ(m_frame->CurrentFolder(), In("data/many_dxf"));
}

TEST_F(TypedPathTest, HomeIsExpandedAndRelativePathsAreRefused) {
  m_frame->NavigateToFolder(In("plans/"));
  QApplication::processEvents();
  struct Case {
    QString typed;
    QString folder;  // where the list is afterwards
    bool refused;
  } const cases[] = {
      {"~", QDir::homePath(), false},   {"plans", QDir::homePath(), true},
      {"../x", QDir::homePath(), true}, {In("plans"), In("plans"), false},
      {"site", In("plans"), true},      {QString::fromUtf8("내컴퓨터"), QString::fromUtf8("내컴퓨터"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    const size_t before = m_messages.Messages().size();
    Type(c.typed);
    EXPECT_EQ(m_frame->CurrentFolder(), c.folder);
    EXPECT_EQ(m_messages.Messages().size(), before + (c.refused ? 1 : 0));
    if (c.refused) {
      EXPECT_EQ(m_frame->m_pPathCombo->currentText(), c.folder);
    }
  }
  // The tree still stands on the listed folder: the list enters its folders.
  m_frame->NavigateToFolder(In("plans/"));
  Type("site");
  m_frame->SelectChildFolder("site");
  QApplication::processEvents();
  EXPECT_EQ(m_frame->CurrentFolder(), In("plans/site"));
}

TEST_F(TypedPathTest, FoldersMadeOrRemovedOutsideShowAfterARefreshAndCanBeEntered) {
  m_frame->NavigateToFolder(In("plans/"));
  QApplication::processEvents();
  ASSERT_EQ(TreeChildren(), QStringList{"site"});
  ASSERT_TRUE(QDir(In("plans")).mkdir("later"));
  ASSERT_TRUE(QDir(In("plans")).rmdir("site"));
  // F5: the tree reads the folder's subfolders again.
  m_frame->SendRefreshList();
  EXPECT_EQ(TreeChildren(), QStringList{"later"});
  // Entered from the list without any refresh first.
  ASSERT_TRUE(QDir(In("plans")).mkdir("newer"));
  m_frame->SelectChildFolder("newer");
  QApplication::processEvents();
  EXPECT_EQ(m_frame->CurrentFolder(), In("plans/newer"));
  // Typed before the tree ever saw it.
  ASSERT_TRUE(QDir(In("data")).mkpath("made/deep"));
  Type(In("data/made/deep"));
  EXPECT_EQ(m_frame->CurrentFolder(), In("data/made/deep"));
}

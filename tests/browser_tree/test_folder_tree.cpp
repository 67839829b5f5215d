/*
 * Exercises the folder tree of a directory bar built over a temporary folder tree: its roots (the
 * computer item and, beside it, the home folder), how SelectPath walks a typed path down to the
 * deepest folder that exists, when selection changes ask the refresh target to refresh the list,
 * how a folder's children are read once and reread only on RefreshSelected, and how the current
 * folder is written to the profile. Each fixture test points the profile at its own settings file
 * before the bar is created and clears it only after the bar is deleted. FolderModel's path
 * helpers are checked on plain strings, without a tree.
 */
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "browser/tree/DirectoryBar.h"
#include "browser/tree/FolderModel.h"
#include "browser/tree/RefreshTarget.h"
#include "browser/tree/ShellTreeCtrl.h"
#include "fw/Profile.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the list the bar asks to refresh; tests reset posted to zero and then compare how
// many requests a step made.
struct CountingTarget : IFolderRefreshTarget {
  void PostRefreshList() override { ++posted; }
  int posted = 0;
};

// Texts of an item's direct children in tree order, so a test can compare one folder level's
// contents and its sort order as a single list.
QStringList ChildTexts(const QTreeWidgetItem* item) {
  QStringList texts;
  for (int i = 0; i < item->childCount(); ++i) texts << item->child(i)->text(0);
  return texts;
}

class FolderTreeTest : public ::testing::Test {
protected:
  // The profile points at this test's settings file before the bar exists, so whatever the bar
  // stores goes there. The folders include a hidden one and two names differing in case and suffix
  // (site, Site2) for the walk and sort cases.
  void SetUp() override {
    ASSERT_TRUE(m_settings.isValid());
    ASSERT_TRUE(m_tree.isValid());
    CProfile::SetFileForTesting(m_settings.filePath("Tessary.conf"));
    // Expected paths are built from this cleaned root by In, and the bar's folder strings are
    // compared against them.
    m_root = QDir::cleanPath(m_tree.path());
    for (const char* dir : {"plans/site/north", "plans/Site2", "plans/.hidden/inner", "pictures", "empty"})
      ASSERT_TRUE(QDir(m_root).mkpath(QString::fromLatin1(dir)));
    m_bar = new CDirectoryBar;
    ASSERT_TRUE(m_bar->Create(QString::fromUtf8("디렉토리"), nullptr, QSize(250, 300), false, 103, 0x1000));
    m_bar->SetRefreshTarget(&m_target);
  }
  // The bar is deleted before the profile file is cleared, because deleting the bar writes the
  // current folder to the profile.
  void TearDown() override {
    delete m_bar;
    CProfile::SetFileForTesting(QString());
  }
  // Joins with one slash and keeps rel as given, so doubled slashes and "." parts reach SelectPath
  // unchanged.
  QString In(const QString& rel) const { return m_root + QLatin1Char('/') + rel; }

  QTemporaryDir m_settings;
  QTemporaryDir m_tree;
  QString m_root;
  CountingTarget m_target;
  CDirectoryBar* m_bar = nullptr;
};

}  // namespace

// The computer is the first root, selected at start and the only root FindRootItem(0) finds;
// expanding it shows the disk root "/" first. A second root, when present, is the home folder.
TEST_F(FolderTreeTest, StartsAtTheComputerWithHomeBesideIt) {
  CShellTreeCtrl* tree = m_bar->m_pTree;
  ASSERT_GE(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), QString::fromUtf8("내컴퓨터"));
  EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
  EXPECT_EQ(tree->FindRootItem(0), tree->topLevelItem(0));
  EXPECT_EQ(tree->FindRootItem(1), nullptr);
  tree->expandItem(tree->topLevelItem(0));
  ASSERT_GE(tree->topLevelItem(0)->childCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("/"));
  if (tree->topLevelItemCount() > 1) {
    EXPECT_EQ(CShellTreeCtrl::ItemPath(tree->topLevelItem(1)), QDir::homePath());
  }
}

// Covers a trailing slash, a missing part (stops at the deepest existing folder), exact case,
// hidden folders, doubled slashes and "." parts, and the computer's name with or without a slash.
// m_bInSelectPath must be false after every call.
TEST_F(FolderTreeTest, SelectPathWalksAsDeepAsFoldersExist) {
  struct Case {
    QString typed;
    QString expected;
  };
  const QString computer = QString::fromUtf8("내컴퓨터");
  const Case cases[] = {
      {In("plans/site/north/"), In("plans/site/north")},
      {In("plans/site/north"), In("plans/site/north")},
      {In("plans/site/missing/deeper/"), In("plans/site")},  // deepest folder that exists
      {In("plans/SITE/"), In("plans")},                      // names are compared exactly
      {In("plans/.hidden/inner/"), In("plans")},             // hidden folders are not in the tree
      {In("plans//site/./north/"), In("plans/site/north")},
      {QStringLiteral("/"), QStringLiteral("/")},
      {computer, computer},
      {computer + QLatin1Char('/'), computer},
  };
  for (const Case& c : cases) {
    // Starting from the same other folder each time means a match cannot be left over from the
    // previous case.
    m_bar->m_pTree->SelectPath(In("pictures"));  // start elsewhere
    ASSERT_EQ(m_bar->m_strCurFolder, In("pictures"));
    m_bar->m_pTree->SelectPath(c.typed);
    EXPECT_EQ(m_bar->m_strCurFolder, c.expected) << c.typed.toStdString();
    EXPECT_FALSE(m_bar->m_pTree->m_bInSelectPath);
  }
}

// A relative path matches no root, so neither the current folder nor the tree's current item (its
// PathRole data) changes.
TEST_F(FolderTreeTest, AnUnknownRelativePathLeavesTheFoldersAlone) {
  m_bar->m_pTree->SelectPath(In("plans"));
  const QString before = m_bar->m_strCurFolder;
  m_bar->m_pTree->SelectPath(QStringLiteral("nowhere/at/all/"));
  EXPECT_EQ(m_bar->m_strCurFolder, before);
  // The tree stays on the folder the list shows, so the list still enters its folders.
  EXPECT_EQ(m_bar->m_pTree->currentItem()->data(0, CShellTreeCtrl::PathRole).toString(), before);
}

TEST_F(FolderTreeTest, SelectionChangesRefreshUnlessSelecting) {
  m_target.posted = 0;
  m_bar->m_pTree->SelectPath(In("plans/site/north"));
  // Every folder of the walk is a selection of its own.
  const int steps = m_target.posted;
  // Only a lower bound: the number of steps depends on how deep the temporary folder lies.
  EXPECT_GE(steps, 4);
  // The previous folder is the one selected just before the last step of the walk, here north's
  // parent.
  EXPECT_EQ(m_bar->m_strPrevFolder, In("plans/site"));

  m_target.posted = 0;
  // While m_bSelecting is set, selection changes post no refresh, yet the current folder still
  // follows the tree.
  m_bar->m_bSelecting = true;
  m_bar->m_pTree->SelectPath(In("pictures"));
  m_bar->m_bSelecting = false;
  EXPECT_EQ(m_target.posted, 0);
  EXPECT_EQ(m_bar->m_strCurFolder, In("pictures"));

  // Going up is a single selection: exactly one refresh, and the folder left becomes the previous
  // folder.
  m_bar->SelectParentFolder();
  EXPECT_EQ(m_target.posted, 1);
  EXPECT_EQ(m_bar->m_strCurFolder, m_root);
  EXPECT_EQ(m_bar->m_strPrevFolder, In("pictures"));
}

// Collapsing and expanding does not read the disk again, so a folder added there stays unseen
// until RefreshSelected; RefreshSelected also drops a removed folder and keeps the same item
// current. "added" sorts before "site" and "Site2" because case is ignored.
TEST_F(FolderTreeTest, FoldersAreReadOnceUntilRefreshed) {
  CShellTreeCtrl* tree = m_bar->m_pTree;
  tree->SelectPath(In("plans"));
  QTreeWidgetItem* plans = tree->currentItem();
  ASSERT_NE(plans, nullptr);
  // Selecting a folder fills it; hidden folders stay out; order ignores case.
  EXPECT_EQ(ChildTexts(plans), (QStringList{"site", "Site2"}));
  ASSERT_TRUE(QDir(In("plans")).mkdir("added"));
  tree->collapseItem(plans);
  tree->expandItem(plans);
  EXPECT_EQ(ChildTexts(plans), (QStringList{"site", "Site2"}));
  tree->RefreshSelected();
  EXPECT_EQ(ChildTexts(plans), (QStringList{"added", "site", "Site2"}));
  ASSERT_TRUE(QDir(In("plans/added")).removeRecursively());
  tree->RefreshSelected();
  EXPECT_EQ(ChildTexts(plans), (QStringList{"site", "Site2"}));
  EXPECT_EQ(tree->currentItem(), plans);
}

// Deleting the bar stores its current folder under PrgOption/CURDIR, read back while this test's
// settings file is still in force.
TEST_F(FolderTreeTest, TheCurrentFolderIsRememberedWhenTheBarGoes) {
  m_bar->m_pTree->SelectPath(In("empty"));
  delete m_bar;
  m_bar = nullptr;
  EXPECT_EQ(CProfile::GetString("PrgOption", "CURDIR"), In("empty"));
}

// MountPointOf takes the longest mount point that ends on a whole folder name, so /home/database
// maps to /home and not /home/data; a relative path gives an empty string. Going by these
// expectations, CPathChecker::Exists is true for an absolute path with nothing on disk and false
// for the computer's name.
TEST(FolderModelTest, MountPointsAndParts) {
  const QStringList points{"/", "/home", "/home/data", "/mnt/usb"};
  EXPECT_EQ(FolderModel::MountPointOf("/home/data/x", points), QStringLiteral("/home/data"));
  EXPECT_EQ(FolderModel::MountPointOf("/home/database", points), QStringLiteral("/home"));
  EXPECT_EQ(FolderModel::MountPointOf("/etc", points), QStringLiteral("/"));
  EXPECT_EQ(FolderModel::MountPointOf("relative", points), QString());
  EXPECT_EQ(FolderModel::PartsBelow("/home/data/a/b", "/home/data"), (QStringList{"a", "b"}));
  EXPECT_EQ(FolderModel::PartsBelow("/a/b", "/"), (QStringList{"a", "b"}));
  EXPECT_EQ(FolderModel::MountPoints().value(0), QStringLiteral("/"));
  EXPECT_TRUE(CPathChecker("/no/such/folder").Exists());
  EXPECT_FALSE(CPathChecker(QString::fromUtf8("내컴퓨터")).Exists());
}

// Once site is gone from disk, selecting its item leaves the current folder empty while the
// previous folder keeps plans, which is what lets SelectParentFolder go back up.
TEST_F(FolderTreeTest, AFolderGoneFromDiskGivesAnEmptyFolder) {
  CShellTreeCtrl* tree = m_bar->m_pTree;
  tree->SelectPath(In("plans"));
  QTreeWidgetItem* plans = tree->currentItem();
  ASSERT_NE(plans, nullptr);
  QTreeWidgetItem* site = plans->child(0);
  ASSERT_EQ(site->text(0), QStringLiteral("site"));
  ASSERT_TRUE(QDir(In("plans/site")).removeRecursively());
  tree->setCurrentItem(site);
  EXPECT_EQ(m_bar->m_strCurFolder, QString());
  EXPECT_EQ(m_bar->m_strPrevFolder, In("plans"));
  // Going up again finds the parent.
  m_bar->SelectParentFolder();
  EXPECT_EQ(m_bar->m_strCurFolder, In("plans"));
}

// The home folder sits at the root of the tree beside the computer; its parent is still a folder
// of the disk, and going up from it (Backspace, the ".." row) reaches it.
TEST_F(FolderTreeTest, GoingUpFromTheHomeRootReachesItsParentOnTheDisk) {
  // HOME is changed before a second bar is created so its home root is plans/site inside the
  // temporary tree; it is restored at the end.
  const QByteArray oldHome = qgetenv("HOME");
  qputenv("HOME", In("plans/site").toUtf8());
  auto* bar = new CDirectoryBar;
  ASSERT_TRUE(bar->Create(QString::fromUtf8("디렉토리"), nullptr, QSize(250, 300), false, 103, 0x1000));
  CountingTarget target;
  bar->SetRefreshTarget(&target);
  CShellTreeCtrl* tree = bar->m_pTree;
  // Exactly two roots: the computer and the home folder.
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  tree->setCurrentItem(tree->topLevelItem(1));
  ASSERT_EQ(bar->m_strCurFolder, In("plans/site"));
  target.posted = 0;
  bar->SelectParentFolder();
  EXPECT_EQ(bar->m_strCurFolder, In("plans"));
  EXPECT_GE(target.posted, 1);
  // The computer, a root outside the disk, has nowhere to go.
  tree->setCurrentItem(tree->topLevelItem(0));
  bar->SelectParentFolder();
  EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
  delete bar;
  qputenv("HOME", oldHome);
}

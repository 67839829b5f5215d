/*
 * Tests CShellListModel. The patterns given to AddPattern filter what FillFromFolder lists,
 * folders come before files, and a parent row inserted before the fill ends up last. Removing rows
 * keeps the model's folder and file counts, so InsertFilled still places later rows by kind.
 * SortByColumn orders rows by each column's text. ListPatterns and FolderHasParentRow are checked
 * on their own.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "browser/list/ListRefresh.h"
#include "browser/list/ShellListModel.h"

namespace {

// Creates an empty file; opening for writing is enough, and a failed open fails the test.
void Touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

QStringList Names(const CShellListModel& model) {
  QStringList out;
  for (int i = 0; i < model.rowCount(); ++i) out << model.Text(i, 0);
  return out;
}

class ListModelTest : public ::testing::Test {
protected:
  void SetUp() override {
    QDir root(m_dir.path());
    // plans.DWG is a folder with a drawing-like name, so the cases can show how a folder fares
    // under a file pattern.
    for (const char* d : {"sub", "plans.DWG"}) root.mkdir(d);
    for (const char* f : {"a.dwg", "b.DWG", "c.Dwg", "readme", "x.png", "y.dxf", ".hidden.dwg"})
      Touch(root.filePath(f));
  }
  // Builds a fresh model for each pattern list, with the parent row inserted before the fill so
  // the cases can see where it ends.
  QStringList Fill(const QStringList& patterns) {
    CShellListModel model;
    for (const QString& p : patterns) model.AddPattern(p);
    ShellListRow parent;
    parent.name = "..";
    parent.isFolder = true;
    model.InsertRow(0, parent);
    model.FillFromFolder(m_dir.path(), {});
    return Names(model);
  }
  QTemporaryDir m_dir;
};

}  // namespace

TEST_F(ListModelTest, FilterAndFoldersFirstWithParentRowLast) {
  struct Case {
    QStringList patterns;
    QStringList names;
  };
  // Under .DWG alone, the folder plans.DWG matches by its name while sub does not. .DIRECTORY
  // lists every folder, and .ALL or no pattern lists every entry. Extensions match in any case,
  // .hidden.dwg shows up in no case, and a pattern with no match leaves only the parent row.
  const Case cases[] = {
      {{".DWG"}, {"plans.DWG", "a.dwg", "b.DWG", "c.Dwg", ".."}},
      {{".DIRECTORY", ".PNG"}, {"plans.DWG", "sub", "x.png", ".."}},
      {{".ALL", ".DWG"}, {"plans.DWG", "sub", "a.dwg", "b.DWG", "c.Dwg", "readme", "x.png", "y.dxf", ".."}},
      {{}, {"plans.DWG", "sub", "a.dwg", "b.DWG", "c.Dwg", "readme", "x.png", "y.dxf", ".."}},
      {{".JPG"}, {".."}},
  };
  // The pattern list is printed on failure to tell the cases apart.
  for (const Case& c : cases) EXPECT_EQ(Fill(c.patterns), c.names) << c.patterns.join(',').toStdString();
}

// Removing rows keeps the fill's counts, so an entry put in afterwards still lands with its kind.
TEST_F(ListModelTest, RemovedRowsLeaveTheCountsRightForLaterInserts) {
  CShellListModel model;
  ShellListRow parent;
  parent.name = "..";
  parent.isFolder = true;
  model.InsertRow(0, parent);
  model.AddPattern(".DIRECTORY");
  model.AddPattern(".DWG");
  model.FillFromFolder(m_dir.path(), {});
  ASSERT_EQ(Names(model), QStringList({"plans.DWG", "sub", "a.dwg", "b.DWG", "c.Dwg", ".."}));
  // Removing the parent row too leaves one folder and two files, which the counts below check.
  for (const char* name : {"sub", "b.DWG", ".."}) EXPECT_TRUE(model.RemoveRow(model.RowOfName(name))) << name;
  // Row indices past either end are refused.
  EXPECT_FALSE(model.RemoveRow(-1));
  EXPECT_FALSE(model.RemoveRow(model.rowCount()));
  EXPECT_EQ(model.FolderCount(), 1);
  EXPECT_EQ(model.FileCount(), 2);
  ShellListRow folder;
  folder.name = "new";
  folder.isFolder = true;
  // Placed by the kept counts: the folder lands after plans.DWG, and the file after the files.
  model.InsertFilled(folder);
  ShellListRow file;
  file.name = "z.dwg";
  model.InsertFilled(file);
  EXPECT_EQ(Names(model), QStringList({"plans.DWG", "new", "a.dwg", "c.Dwg", "z.dwg"}));

  EXPECT_TRUE(model.SetName(0, "Plans"));
  EXPECT_FALSE(model.SetName(5, "none"));
  EXPECT_EQ(model.RowOfName("Plans"), 0);
  EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), "Plans");
  // Folders stay first: by text alone new would sort after c.Dwg, but it stays ahead of every
  // file.
  ASSERT_TRUE(model.SortByColumn(0, true));
  EXPECT_EQ(Names(model), QStringList({"Plans", "new", "a.dwg", "c.Dwg", "z.dwg"}));  // folders first
}

// All gives just .ALL. Otherwise the enabled patterns come back in the list's own order, here
// .DIRECTORY, .DWG, .PNG.
TEST(ListPatterns, AllOrEnabledInListOrder) {
  EXPECT_EQ(ListPatterns(true, [](const QString&) { return true; }), QStringList{".ALL"});
  const QStringList some =
      ListPatterns(false, [](const QString& p) { return p == ".PNG" || p == ".DWG" || p == ".DIRECTORY"; });
  EXPECT_EQ(some, (QStringList{".DIRECTORY", ".DWG", ".PNG"}));
  // The root and a folder that does not exist get no parent row; an existing subfolder does.
  EXPECT_FALSE(FolderHasParentRow("/"));
  EXPECT_FALSE(FolderHasParentRow("/no/such/folder"));
  EXPECT_TRUE(FolderHasParentRow(QDir::tempPath()));
}

TEST(ListModelSort, ByColumnTexts) {
  CShellListModel model;
  // The second text of each row is its first detail, shown as model column 1; d.dwg has none.
  const char* rows[][2] = {{"b.dwg", "9.00 KB"}, {"a.dwg", "10.00 KB"}, {"C.dwg", "1   B"}, {"d.dwg", ""}};
  for (const auto& r : rows) {
    ShellListRow row;
    row.name = r[0];
    row.details[0] = r[1];
    model.InsertRow(model.rowCount(), row);
  }
  ASSERT_TRUE(model.SortByColumn(0, true));
  EXPECT_EQ(Names(model), (QStringList{"C.dwg", "a.dwg", "b.dwg", "d.dwg"}));  // case-sensitive
  ASSERT_TRUE(model.SortByColumn(0, false));
  EXPECT_EQ(Names(model), (QStringList{"d.dwg", "b.dwg", "a.dwg", "C.dwg"}));
  // Sizes sort by their text: 10.00 KB before 9.00 KB; details move with their rows.
  ASSERT_TRUE(model.SortByColumn(1, true));
  // Character order puts the empty text first, then "1   B", because a space sorts before 0, then
  // "10.00 KB" and "9.00 KB".
  EXPECT_EQ(Names(model), (QStringList{"d.dwg", "C.dwg", "a.dwg", "b.dwg"}));
  EXPECT_EQ(model.Text(2, 1), "10.00 KB");

  // Column 4 and column -1 are out of range.
  EXPECT_FALSE(model.SortByColumn(4, true));
  EXPECT_FALSE(model.SortByColumn(-1, true));
  CShellListModel one;
  one.InsertRow(0, ShellListRow{"x", false, {}, {}, {}, false});
  // Fewer than two rows leave nothing to sort, so the call returns false.
  EXPECT_FALSE(one.SortByColumn(0, true));
  CShellListModel none;
  EXPECT_FALSE(none.SortByColumn(0, true));
}

TEST(ListModelSort, LongListsEndSorted) {
  CShellListModel model;
  QStringList expected;
  for (int i = 0; i < 500; ++i) {
    // 7919 and 1000 share no factor, so the 500 names are distinct and arrive scrambled: i = 1
    // gives 0919 and i = 2 gives 0838. Padding to four digits makes text order match number order.
    const QString name = QString::number((i * 7919) % 1000).rightJustified(4, '0');
    expected << name;
    model.InsertRow(model.rowCount(), ShellListRow{name, false, {}, {}, {}, false});
  }
  expected.sort();
  ASSERT_TRUE(model.SortByColumn(0, true));
  EXPECT_EQ(Names(model), expected);
}

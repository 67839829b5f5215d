/*
 * Tests CFastGoButton's list on its own, against a profile file in a temporary folder. LoadList
 * reads the DataN values in order, SaveList writes them and blanks leftover keys, AddFolder
 * refuses duplicates, empty names and a twenty-first entry, and BuildMenu builds the popup from
 * the list.
 */
#include <gtest/gtest.h>
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include "browser/fastgo/FastGoButton.h"
#include "fw/Profile.h"
#include "res/CommandIds.h"

namespace {

class FastGoListTest : public ::testing::Test {
protected:
  // Each test points CProfile at its own file. TearDown passes an empty path so later tests no
  // longer use it.
  void SetUp() override { CProfile::SetFileForTesting(m_settings.filePath("Tessary.conf")); }
  void TearDown() override { CProfile::SetFileForTesting(QString()); }
  void Store(std::initializer_list<std::pair<int, const char*>> values) {
    for (const auto& [i, text] : values) CProfile::WriteString("FastGoList", QStringLiteral("Data%1").arg(i), text);
  }
  // Gives the ids expected for count entries: consecutive numbers starting at 59432.
  static std::vector<quint16> Ids(int count) {
    std::vector<quint16> ids;
    for (int i = 0; i < count; ++i) ids.push_back(static_cast<quint16>(59432 + i));
    return ids;
  }
  QTemporaryDir m_settings;
  CFastGoButton m_button;
};

}  // namespace

TEST_F(FastGoListTest, LoadStopsAtTheFirstEmptyValueAndAtTwenty) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, const char*>> stored;
    QStringList expected;
  };
  const Case cases[] = {
      {"nothing stored", {}, {}},
      {"three", {{0, "/a"}, {1, "/b b"}, {2, "/c"}}, {"/a", "/b b", "/c"}},
      {"a gap ends the list", {{0, "/a"}, {1, ""}, {2, "/c"}}, {"/a"}},
      {"the first empty", {{0, ""}, {1, "/b"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removing the file between cases keeps the values of earlier cases from showing up.
    QFile::remove(m_settings.filePath("Tessary.conf"));
    for (const auto& [i, text] : c.stored) Store({{i, text}});
    m_button.LoadList();
    EXPECT_EQ(m_button.m_arrNames, c.expected);
    EXPECT_EQ(m_button.m_arrIds, Ids(static_cast<int>(c.expected.size())));
  }
  // Twenty-five values are stored, but only the first twenty are loaded.
  for (int i = 0; i < 25; ++i) Store({{i, "/x"}});
  m_button.LoadList();
  EXPECT_EQ(m_button.m_arrNames.size(), 20);
}

TEST_F(FastGoListTest, SaveClearsOldValuesBeyondTheList) {
  Store({{0, "/1"}, {1, "/2"}, {2, "/3"}, {3, "/4"}, {4, "/5"}});
  m_button.m_arrNames = {"/x", QString::fromUtf8("/도면 폴더"), "/z"};
  m_button.m_arrIds = Ids(3);
  m_button.SaveList();
  // The "unset" default only comes back for a missing key. Getting "" shows that Data3 and Data4
  // were written empty, and an empty value ends the list on the next load.
  EXPECT_EQ(CProfile::GetString("FastGoList", "Data3", "unset"), "");
  EXPECT_EQ(CProfile::GetString("FastGoList", "Data4", "unset"), "");
  CFastGoButton next;
  next.LoadList();
  EXPECT_EQ(next.m_arrNames, m_button.m_arrNames);
}

TEST_F(FastGoListTest, AddKeepsOneEntryPerExactNameAndAtMostTwenty) {
  EXPECT_TRUE(m_button.AddFolder("/home/a"));
  EXPECT_FALSE(m_button.AddFolder("/home/a"));
  EXPECT_TRUE(m_button.Contains("/home/a"));
  // Names are compared with letter case.
  EXPECT_FALSE(m_button.Contains("/home/A"));
  EXPECT_TRUE(m_button.AddFolder("/home/A"));  // another folder on Linux
  EXPECT_FALSE(m_button.AddFolder(""));        // would end the stored list
  EXPECT_EQ(m_button.m_arrIds, Ids(2));
  for (int i = 2; i < 20; ++i) EXPECT_TRUE(m_button.AddFolder(QStringLiteral("/f%1").arg(i)));
  EXPECT_FALSE(m_button.AddFolder("/one-too-many"));
  // The twentieth entry's id is ID_FASTGO_LAST.
  EXPECT_EQ(m_button.m_arrIds.back(), ID_FASTGO_LAST);
}

TEST_F(FastGoListTest, TheMenuHasTheTwoCommandsThenOneItemPerEntry) {
  m_button.m_arrNames = {"/a", "/R&D"};
  m_button.m_arrIds = Ids(2);
  QMenu* menu = m_button.BuildMenu();
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> actions = menu->actions();
  // There are two commands, a separator and two entries, making five actions.
  ASSERT_EQ(actions.size(), 5);
  EXPECT_EQ(actions[0]->data().toUInt(), ID_FASTGO_ADD);
  EXPECT_EQ(actions[0]->text(), QString::fromUtf8("빨리가기에 등록"));
  EXPECT_EQ(actions[1]->data().toUInt(), ID_FASTGO_EDIT);
  EXPECT_EQ(actions[1]->text(), QString::fromUtf8("빨리가기메뉴 편집"));
  EXPECT_TRUE(actions[2]->isSeparator());
  EXPECT_EQ(actions[3]->data().toUInt(), 59432u);
  EXPECT_EQ(actions[4]->data().toUInt(), 59433u);
  EXPECT_EQ(actions[4]->text(), "/R&&D");  // shown with its "&", not as a shortcut
  // Each press builds it again from the list of the moment.
  m_button.AddFolder("/b");
  // The new entry makes six actions.
  EXPECT_EQ(m_button.BuildMenu()->actions().size(), 6);
}

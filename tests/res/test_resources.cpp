/*
 * Checks the static resource tables: the main accelerator table, the command ids in each menu, the
 * toolbar button lists, and the string entries used as status line prompts and tooltips.
 * CollectIds and MenuIds flatten a menu into its command ids in display order, going into popups
 * and skipping separators, so tests can compare whole menus as plain vectors. Texts are compared
 * with UTF-8 literals word for word.
 */
#include <QKeySequence>
#include <QStringList>
#include <map>
#include <set>

#include "res/Accelerators.h"
#include "res/CommandIds.h"
#include "res/Menus.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "res/ToolBars.h"

#include <gtest/gtest.h>

namespace {

// Popups are walked depth first, so a submenu's ids appear where the popup stands in its parent.
void CollectIds(const std::vector<MenuItemRes>& items, std::vector<unsigned>& ids) {
  for (const MenuItemRes& item : items) {
    if (item.IsPopup())
      CollectIds(item.popup, ids);
    else if (!item.IsSeparator())
      ids.push_back(item.id);
  }
}

std::vector<unsigned> MenuIds(unsigned menu) {
  std::vector<unsigned> ids;
  const MenuRes* res = FindMenuRes(menu);
  // An unknown menu id yields an empty list instead of failing.
  if (res) CollectIds(res->items, ids);
  return ids;
}

}  // namespace

TEST(Resources, AcceleratorTable128) {
  const AccelTableRes* table = FindAccelTableRes(IDR_MAINFRAME);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(FindAccelTableRes(IDR_VIEWERTYPE), nullptr);  // the viewers keep 128
  std::map<QString, unsigned> byKey;
  // Each key text must parse to exactly one key. Its canonical string is the map key, so two
  // entries spelling the same key differently still count as duplicates.
  for (const AccelRes& a : table->entries) {
    const QKeySequence keys(QString::fromLatin1(a.keys));
    ASSERT_EQ(keys.count(), 1) << a.keys;  // every entry parses to one key
    EXPECT_TRUE(byKey.emplace(keys.toString(), a.id).second) << "duplicate " << a.keys;
  }
  // There are 17 distinct keys in all; the cases below tie seven of them to their commands.
  EXPECT_EQ(byKey.size(), 17u);
  struct Case {
    QKeySequence keys;
    unsigned id;
  };
  for (const Case& c :
       {Case{QKeySequence(Qt::CTRL | Qt::Key_P), ID_FILE_PRINT},
        Case{QKeySequence(Qt::CTRL | Qt::Key_C), ID_COPY_FILES}, Case{QKeySequence(Qt::Key_F5), ID_REFRESH},
        Case{QKeySequence(Qt::Key_F2), ID_RENAME_FILE}, Case{QKeySequence(Qt::ALT | Qt::Key_Backspace), ID_EDIT_UNDO},
        Case{QKeySequence(Qt::SHIFT | Qt::Key_F6), ID_PREV_PANE},
        Case{QKeySequence(Qt::SHIFT | Qt::Key_Insert), ID_EDIT_PASTE}}) {
    // operator[] gives 0 for a key missing from the table, so a lost accelerator fails the
    // comparison.
    EXPECT_EQ(byKey[c.keys.toString()], c.id) << c.keys.toString().toStdString();
  }
}

TEST(Resources, MenusHoldTheirCommands) {
  // Ids are listed in menu order with popups flattened.
  EXPECT_EQ(MenuIds(IDR_DWG_MENU),
            (std::vector<unsigned>{32773, 57607, 57609, 57606, 57605, 57665, 32811, 32812, 57664}));
  EXPECT_EQ(MenuIds(IDR_VIEWERTYPE),
            (std::vector<unsigned>{32773, 32806, 57607, 57609, 57606, 57665, 32813, 32811, 32812, 57664}));
  EXPECT_EQ(MenuIds(IDR_MAINFRAME), (std::vector<unsigned>{32798, 57665, 32799, 32797, 32800, 32801, 32802, 32803,
                                                           32790, 32808, 32775, 32779, 32789, 104, 57664}));
  EXPECT_EQ(MenuIds(IDR_IMAGE_ZOOM_MENU), (std::vector<unsigned>{32796, 32794, 32795, 32773}));
  // The list context menu has two popups; the first one is the one shown.
  ASSERT_NE(FindMenuRes(IDR_LIST_CONTEXT), nullptr);
  EXPECT_STREQ(FindMenuRes(IDR_LIST_CONTEXT)->items.front().text, "ListBar1");
  // Menu id 1 has no resource.
  EXPECT_EQ(FindMenuRes(1), nullptr);
  // The about command is in every top menu.
  for (unsigned menu : {IDR_MAINFRAME, IDR_VIEWERTYPE, IDR_DWG_MENU}) {
    const auto ids = MenuIds(menu);
    EXPECT_EQ(ids.back(), ID_APP_ABOUT) << menu;
  }
}

TEST(Resources, ToolBarsAndStrings) {
  ASSERT_NE(FindToolBarRes(IDR_IMAGE_TOOLBAR), nullptr);
  // Zeros in the button list are separators, which the last test skips.
  EXPECT_EQ(FindToolBarRes(IDR_IMAGE_TOOLBAR)->buttons,
            (std::vector<unsigned>{32773, 0, 32796, 32794, 32795, 0, 32811, 32812}));
  EXPECT_EQ(FindToolBarRes(IDR_MAINFRAME)->buttons.back(), ID_APP_ABOUT);
  EXPECT_EQ(LoadStringRes(AFX_IDS_APP_TITLE), QStringLiteral("Tessary"));
  // The main frame string holds seven newline-separated fields.
  EXPECT_EQ(LoadStringRes(IDR_MAINFRAME).split('\n').size(), 7);
  EXPECT_FALSE(HasStringRes(IDR_VIEWERTYPE));
  EXPECT_EQ(CommandPrompt(ID_UP_FOLDER), QString::fromUtf8("상위폴더로 이동합니다"));
  EXPECT_EQ(CommandToolTip(ID_NEXT_FILE), QString::fromUtf8("이후 파일로 이동 (PageDn)"));
  // Entries stored with a backslash (and b) where the others have a line break split there too:
  // no backslash (a won sign in Korean fonts) shows in a tooltip or the status line.
  const struct {
    unsigned id;
    const char* prompt;
    const char* tip;
  } stored[] = {
      {ID_OPTIONS, "프로그램 환경을 설정합니다.", "환경설정"},
      {ID_OBJECT_INFO, "객체에 대한 정보를 표시합니다", "객체정보"},
      {ID_MEASURE_DIST, "두점 간의 거리를 측정합니다.", "거리측정"},
      {ID_REFRESH, "화면을 새로 갱신합니다.", "화면갱신"},
  };
  for (const auto& c : stored) {
    EXPECT_EQ(CommandPrompt(c.id), QString::fromUtf8(c.prompt)) << c.id;
    EXPECT_EQ(CommandToolTip(c.id), QString::fromUtf8(c.tip)) << c.id;
  }
  // The second indicator pane's text is a single space.
  EXPECT_EQ(LoadStringRes(ID_INDICATOR_PANE2), QStringLiteral(" "));
  EXPECT_EQ(WM_REFRESH_LIST, 1201u);
}

// Every button of the viewer tool bars has a status line and a tooltip; those the viewers' tables
// give are theirs word for word.
TEST(Resources, ViewerToolBarButtonsSayWhatTheyDo) {
  struct Case {
    unsigned id;
    const char* prompt;
    const char* tip;
  } cases[] = {
      {ID_BACK_TO_FILES, "파일 창으로 돌아갑니다", "파일 창"},
      {ID_IMAGE_ZOOM_ALL, "전체크기로 봅니다", "전체 확대"},
      {ID_IMAGE_ZOOM_IN, "확대합니다.", "확대"},
      {ID_IMAGE_ZOOM_OUT, "축소합니다", "축소"},
      {ID_IMAGE_SAVE_AS, "다른이름으로 저장합니다.", "다른이름으로 저장"},
      {ID_IMAGE_FIT, "이미지 크기를 화면에 맞춥니다", "이미지크기맞춤"},
      {ID_PREV_FILE, "이전파일로 이동합니다", "이전 파일로 이동 (PageUp)"},
      {ID_NEXT_FILE, "이후파일로 이동합니다", "이후 파일로 이동 (PageDn)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CommandPrompt(c.id), QString::fromUtf8(c.prompt)) << c.id;
    EXPECT_EQ(CommandToolTip(c.id), QString::fromUtf8(c.tip)) << c.id;
  }
  // Separator slots (id 0) are skipped; every real button must have prompt and tooltip text that
  // is not blank after trimming.
  for (unsigned bar : {IDR_DWG_TOOLBAR, IDR_IMAGE_TOOLBAR}) {
    ASSERT_NE(FindToolBarRes(bar), nullptr);
    for (unsigned id : FindToolBarRes(bar)->buttons) {
      if (id == 0) continue;
      EXPECT_FALSE(CommandPrompt(id).trimmed().isEmpty()) << bar << " " << id;
      EXPECT_FALSE(CommandToolTip(id).trimmed().isEmpty()) << bar << " " << id;
    }
  }
}

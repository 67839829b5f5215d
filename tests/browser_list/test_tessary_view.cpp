/*
 * Drives CTessaryView, the file list, against FakeHost, which records what the view asks of the
 * host instead of acting on it. CountingView counts the file commands it maps and exposes the
 * click handlers. Each test lists the folder through RefreshFileList after pointing the host's
 * comment store at it. The tests then check order, sorting, modes, keys, command states, comments,
 * selection tracking and scrolling. Settings go to a temporary profile, and TearDown resets the
 * notifier and the modal runner so one test's hooks do not carry into the next.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QHeaderView>
#include <QFile>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWheelEvent>
#include <functional>

#include "browser/TessaryDoc.h"
#include "browser/comments/CommentStore.h"
#include "browser/list/CommentDlg.h"
#include "browser/list/FileListHost.h"
#include "browser/list/ListRefresh.h"
#include "browser/list/TessaryView.h"
#include "fw/Notifier.h"
#include "fw/Profile.h"
#include "res/CommandIds.h"

namespace {

class FakeHost : public IFileListHost {
public:
  QString CurrentFolder() const override { return folder; }
  void RefreshList() override { ++refreshes; }
  // Records each open as kind:path, with the kind printed as its number: a.dwg opens as 0, p.png
  // as 2 and m.3ds as 3.
  void OpenInViewer(const QString& path, FileKind kind) override { opened << QString("%1:%2").arg(kind).arg(path); }
  void GoToParentFolder() override { ++parents; }
  void SelectChildFolder(const QString& name) override { children << name; }
  void SetStatusPane(int pane, const QString& text) override { status[pane] = text; }
  void SetCommentPane(const QString& text) override { comment = text; }
  CommentMap* Comments() override { return &store.Map(); }
  void UpdatePreview(const QString& path) override { previewed = path; }
  void SetPreviewCaption(const QString& text) override { caption = text; }

  QString folder;
  QString previewed, caption;
  int refreshes = 0, parents = 0;
  QStringList opened, children;
  // Indexed by pane; the tests read pane 1 for the selection count and pane 2 for the total count.
  QString status[3];
  QString comment;
  CCommentStore store;
};

// Counts the file commands that other parts of the program handle.
class CountingView : public CTessaryView {
public:
  CountingView() {
    // These ids are mapped to counters, so keys that reach them are counted and no file is copied,
    // deleted or renamed.
    for (unsigned id : {ID_COPY_FILES, ID_PASTE_FILES, ID_UP_FOLDER, ID_DELETE_FILES, ID_RENAME_FILE})
      MapCommand(id, [this, id] { ++counts[id]; });
    // Nothing is pasted here: the counted paste is enabled without a copy.
    MapUpdate(ID_PASTE_FILES, [](CCmdUI* ui) { ui->Enable(true); });
  }
  std::map<unsigned, int> counts;
  // A negative row stands for a click on empty space and is sent as an invalid index.
  void Click(int row) { OnItemClicked(row < 0 ? QModelIndex() : Model()->index(row, 0)); }
  void DoubleClick(int row) { OnItemDoubleClicked(row < 0 ? QModelIndex() : Model()->index(row, 0)); }
};

class TessaryViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Each test gets its own settings file, so a view mode stored by one test does not reach
    // another.
    CProfile::SetFileForTesting(m_settings.filePath("Tessary.conf"));
    QDir root(m_dir.path());
    root.mkdir("sub");
    root.mkdir("old.dwg");  // a folder named like a drawing
    for (const char* f : {"a.dwg", "notes.xyz", "m.3ds", "p.png"}) {
      QFile file(root.filePath(f));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      // Four bytes each, so in details mode a file's size reads 4   B.
      file.write("1234");
    }
    m_host.folder = m_dir.path();
    m_view = std::make_unique<CountingView>();
    m_view->m_pDocument = &m_doc;
    m_view->SetHost(&m_host);
    // The opener records the URL and returns false, so opening an unassociated file counts as
    // failed and the view warns once.
    m_view->SetExternalOpener([this](const QUrl& url) {
      m_external << url.toLocalFile();
      return false;
    });
  }
  void TearDown() override {
    // The view is destroyed first, while the profile still points at the test file, because
    // destroying the view stores its mode.
    m_view.reset();
    CProfile::SetFileForTesting(QString());
    SetNotifier({});
    CDialog::SetModalRunner({});
  }
  void Refresh(const QStringList& patterns = {".ALL"}) {
    // The store is pointed at the folder before each listing; the comment dialog test relies on a
    // refresh writing a changed comment to the folder's file.
    m_host.store.SwitchTo(m_host.folder);
    RefreshFileList(*m_view, m_host.folder, patterns, nullptr);
  }
  int RowOf(const QString& name) { return m_view->Model()->RowOfName(name); }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    // Both press and release are sent, because the view makes the selected row current only on the
    // release.
    QApplication::sendEvent(m_view->ItemView(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(m_view->ItemView(), &release);
  }

  QTemporaryDir m_dir, m_settings;
  FakeHost m_host;
  CTessaryDoc m_doc;
  QStringList m_external;
  std::unique_ptr<CountingView> m_view;
};

}  // namespace

TEST_F(TessaryViewTest, RefreshListsFoldersFilesParentAndDocumentNames) {
  Refresh();
  // Folders come first, then files, then the parent row last; a new listing has no current row.
  EXPECT_EQ(m_doc.m_arrNames, (QStringList{"old.dwg", "sub", "a.dwg", "m.3ds", "notes.xyz", "p.png", ".."}));
  EXPECT_EQ(m_doc.m_nCurIndex, -1);
  // The total counts all seven rows, including the parent.
  EXPECT_EQ(m_host.status[2], QStringLiteral("총 7 개체"));
  // Details only in details mode.
  EXPECT_TRUE(m_view->Model()->Text(RowOf("a.dwg"), 1).isEmpty());
  m_view->SetViewMode(VIEW_MODE_DETAILS);
  Refresh();
  EXPECT_EQ(m_view->Model()->Text(RowOf("a.dwg"), 1), "4   B");
  EXPECT_EQ(m_view->Model()->Text(RowOf("a.dwg"), 2), QStringLiteral("DWG 도면"));
  EXPECT_FALSE(m_view->Model()->Text(RowOf("a.dwg"), 3).isEmpty());
  // Folders and the parent row get no size and no type.
  EXPECT_TRUE(m_view->Model()->Text(RowOf("sub"), 1).isEmpty());
  EXPECT_TRUE(m_view->Model()->Text(RowOf(".."), 2).isEmpty());
  // An empty folder empties the list.
  RefreshFileList(*m_view, QString(), {".ALL"}, nullptr);
  EXPECT_EQ(m_view->Model()->rowCount(), 0);
}

TEST_F(TessaryViewTest, HeaderClicksFlipEachColumnAndSurviveARefresh) {
  Refresh();
  // The first click on a column sorts it ascending, and after a header sort the parent row comes
  // first.
  m_view->OnColumnClick(0);  // ascending
  EXPECT_EQ(m_view->Model()->Text(0, 0), "..");
  m_view->OnColumnClick(0);  // descending: still the parent, then the folders
  EXPECT_EQ(m_view->Model()->Text(0, 0), "..");
  EXPECT_EQ(m_view->Model()->Text(1, 0), "sub");
  EXPECT_EQ(m_view->Model()->Text(2, 0), "old.dwg");
  // The refresh keeps the descending name sort: sub comes right after the parent, and a.dwg comes
  // last.
  Refresh();
  EXPECT_EQ(m_view->Model()->Text(1, 0), "sub");
  EXPECT_EQ(m_view->Model()->Text(m_view->Model()->rowCount() - 1, 0), "a.dwg");
  // Each column keeps its own direction: a first click on column 2 makes it ascending while column
  // 0 stays descending.
  m_view->OnColumnClick(2);
  EXPECT_TRUE(m_view->m_bSortAscending[2]);
  EXPECT_FALSE(m_view->m_bSortAscending[0]);
}

// A sort by any column holds through every kind of refresh, folders first in both directions,
// and the details header shows it.
TEST_F(TessaryViewTest, TheLastHeaderSortHoldsAfterEveryRefresh) {
  const struct {
    const char* name;
    int bytes;
    int year;
  } files[] = {{"big.png", 3000, 2019}, {"mid.dwg", 500, 2023}, {"tiny.bmp", 1, 2021}, {"zz.dxf", 70000, 2020}};
  for (const auto& f : files) {
    QFile file(m_dir.filePath(f.name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(f.bytes, 'x'));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(f.year, 6, 1), QTime(12, 0)), QFileDevice::FileModificationTime));
  }
  // Rows must fall in the groups parent, folders, files in that order in either direction. Within
  // a group, no text may go against the direction.
  auto expectSorted = [this](int column, bool ascending) {
    const CShellListModel* model = m_view->Model();
    int lastGroup = -1, filesWithText = 0;
    QString lastText;
    for (int row = 0; row < model->rowCount(); ++row) {
      const QString name = model->Text(row, 0);
      const int group = name == ".." ? 0 : model->Row(row).isFolder ? 1 : 2;
      const QString text = model->Text(row, column);
      ASSERT_GE(group, lastGroup) << "row " << row << " " << name.toStdString();
      if (group == lastGroup) {
        EXPECT_TRUE(ascending ? !(text < lastText) : !(lastText < text)) << "row " << row << " " << name.toStdString();
      }
      if (group == 2 && !text.isEmpty()) ++filesWithText;
      lastGroup = group;
      lastText = text;
    }
    // Eight is the four files made here plus the four from SetUp.
    EXPECT_EQ(filesWithText, 8) << "every file has the sorted column filled";
    const QHeaderView* header = m_view->DetailsView()->header();
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), column);
    EXPECT_EQ(header->sortIndicatorOrder(), ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
  };
  const struct {
    const char* name;
    std::function<void()> refresh;
  } refreshes[] = {
      {"F5 in details", [&] { Refresh(); }},
      {"thumbnails", [&] {
         m_view->SetViewMode(VIEW_MODE_THUMBNAILS);
         Refresh();
       }},
      {"back to details", [&] {
         m_view->SetViewMode(VIEW_MODE_DETAILS);
         Refresh();
       }},
  };
  for (int column = 1; column <= 3; ++column)
    for (bool ascending : {true, false}) {
      SCOPED_TRACE(testing::Message() << "column " << column << (ascending ? " ascending" : " descending"));
      m_view->SetViewMode(VIEW_MODE_DETAILS);
      Refresh();
      // A click flips the column's direction, so clicking until column and direction both match
      // reaches each of the six cases.
      while (m_view->m_nSortColumn != column || m_view->m_bSortAscending[size_t(column)] != ascending)
        m_view->OnColumnClick(column);
      expectSorted(column, ascending);
      for (const auto& r : refreshes) {
        SCOPED_TRACE(r.name);
        r.refresh();
        expectSorted(column, ascending);
      }
    }
}

TEST_F(TessaryViewTest, ModeCycleWrapsAndIsStored) {
  m_view->SetViewMode(VIEW_MODE_THUMBNAILS);
  const int before = m_host.refreshes;
  // From thumbnails the cycle wraps round to large icons and asks the host for one refresh.
  m_view->OnCmdMsg(ID_VIEW_CYCLE, nullptr);
  EXPECT_EQ(GetListViewMode(), VIEW_MODE_LARGE_ICONS);
  EXPECT_EQ(m_host.refreshes, before + 1);
  EXPECT_EQ(m_view->ItemView(), m_view->IconView());
  // Three more steps from large icons reach details, shown in the tree view.
  for (int i = 0; i < 3; ++i) m_view->OnCmdMsg(ID_VIEW_CYCLE, nullptr);
  EXPECT_EQ(GetListViewMode(), VIEW_MODE_DETAILS);
  EXPECT_EQ(m_view->ItemView(), m_view->DetailsView());
  CCmdUI ui(ID_VIEW_DETAILS);
  // The details item is checked while details is the mode.
  m_view->OnCmdMsg(ID_VIEW_DETAILS, &ui);
  EXPECT_EQ(ui.m_nCheck, 1);
  // Destroying the view stores the mode under PrgOption VIEWTYPE, and a new view reads it back.
  m_view.reset();
  EXPECT_EQ(CProfile::GetInt("PrgOption", "VIEWTYPE", -1), VIEW_MODE_DETAILS);
  CTessaryView again;
  EXPECT_EQ(GetListViewMode(), VIEW_MODE_DETAILS);
  EXPECT_EQ(again.StartFolder(), QStringLiteral("내컴퓨터"));
}

TEST_F(TessaryViewTest, EnterOpensFoldersParentViewersAndAssociatedPrograms) {
  int warnings = 0;
  QString warned;
  // The notifier counts warnings and returns 1 without showing anything.
  SetNotifier([&](QWidget*, const QString& text, const QString&, unsigned) {
    ++warnings;
    warned = text;
    return 1;
  });
  Refresh();
  Key(Qt::Key_Return);  // nothing selected: nothing happens
  EXPECT_TRUE(m_host.children.isEmpty() && m_host.opened.isEmpty() && m_external.isEmpty());

  m_view->SelectRow(RowOf("sub"));
  Key(Qt::Key_Return);
  EXPECT_EQ(m_host.children, QStringList{"sub"});
  m_view->SelectRow(RowOf(".."));
  Key(Qt::Key_Return);
  EXPECT_EQ(m_host.parents, 1);
  m_view->SelectRow(RowOf("a.dwg"));
  Key(Qt::Key_Return);
  // A drawing opens in the host's viewer with kind 0 and its full path.
  EXPECT_EQ(m_host.opened, QStringList{QString("0:%1/a.dwg").arg(m_dir.path())});
  m_view->SelectRow(RowOf("notes.xyz"));
  Key(Qt::Key_Return);
  // An unknown extension goes to the external opener, and its false return brings exactly one
  // warning.
  EXPECT_EQ(m_external, QStringList{m_dir.filePath("notes.xyz")});
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(warned, QStringLiteral("연결된 실행파일이 없습니다. !"));
}

TEST_F(TessaryViewTest, KeysFireTheirCommandsOnce) {
  Refresh();
  m_view->SelectRow(RowOf("a.dwg"));
  // Ctrl+C, Ctrl+V, Backspace, Delete and F2 each reach their mapped command once.
  Key(Qt::Key_C, Qt::ControlModifier);
  Key(Qt::Key_V, Qt::ControlModifier);
  Key(Qt::Key_Backspace);
  Key(Qt::Key_Delete);
  Key(Qt::Key_F2);
  for (unsigned id : {ID_COPY_FILES, ID_PASTE_FILES, ID_UP_FOLDER, ID_DELETE_FILES, ID_RENAME_FILE})
    EXPECT_EQ(m_view->counts[id], 1) << id;
  // The key release makes the selected row current and shows its comment state.
  EXPECT_EQ(m_doc.m_nCurIndex, RowOf("a.dwg"));
  EXPECT_EQ(m_host.comment, QStringLiteral("파일 설명 : 입력된 주석내용 없음 (입력단축키 : F7)"));
  EXPECT_EQ(m_host.status[1], QStringLiteral("1 객체 선택"));
  const int before = m_host.refreshes;
  // F5 asks the host for a refresh.
  Key(Qt::Key_F5);
  EXPECT_EQ(m_host.refreshes, before + 1);
}

TEST_F(TessaryViewTest, CommandStatesFollowTheSelection) {
  Refresh();
  struct Case {
    const char* name;
    bool view;
    bool autocad;
  };
  // With nothing selected, the comment command is disabled.
  CCmdUI none(ID_EDIT_COMMENT);
  m_view->OnCmdMsg(ID_EDIT_COMMENT, &none);
  EXPECT_FALSE(none.m_bEnabled);
  // Every kind the view can show enables the view command. Only the drawing enables
  // ID_OPEN_AUTOCAD, and the unknown file enables neither.
  for (const Case& c : {Case{"a.dwg", true, true}, Case{"m.3ds", true, false}, Case{"p.png", true, false},
                        Case{"notes.xyz", false, false}}) {
    m_view->SelectRow(RowOf(c.name));
    CCmdUI view(ID_VIEW_DETAIL), autocad(ID_OPEN_AUTOCAD);
    m_view->OnCmdMsg(ID_VIEW_DETAIL, &view);
    m_view->OnCmdMsg(ID_OPEN_AUTOCAD, &autocad);
    EXPECT_EQ(view.m_bEnabled, c.view) << c.name;
    EXPECT_EQ(autocad.m_bEnabled, c.autocad) << c.name;
  }
}

TEST_F(TessaryViewTest, CommentDialogStoresAndShowsTheComment) {
  Refresh();
  m_view->SelectRow(RowOf("a.dwg"));
  QString caption;
  // The runner plays the dialog: it records the title, clears the dialog's stored comment and
  // types into the edit, so the saved text can only come from the edit. It returns 1, the answer
  // under which the comment is kept.
  CDialog::SetModalRunner([&](CDialog* dlg) {
    caption = dlg->windowTitle();
    auto* edit = dlg->GetDlgItem(CCommentDlg::IDC_COMMENT);
    EXPECT_NE(edit, nullptr);
    static_cast<CCommentDlg*>(dlg)->m_strComment.clear();
    if (edit) edit->setProperty("text", QStringLiteral("1층 평면"));
    return 1;
  });
  Key(Qt::Key_F7);
  EXPECT_EQ(caption, "File Name : a.dwg");
  EXPECT_EQ(m_host.store.Comment("a.dwg"), QStringLiteral("1층 평면"));
  EXPECT_EQ(m_host.comment, QStringLiteral("파일 설명 : 1층 평면"));
  // The next refresh writes the folder's comment file.
  Refresh();
  // A fresh store loading the folder shows that the file itself holds the comment.
  CCommentStore reread;
  reread.Load(m_dir.path());
  EXPECT_EQ(reread.Comment("a.dwg"), QStringLiteral("1층 평면"));
}

TEST_F(TessaryViewTest, ClicksShowTheCommentAndASecondClickKeepsIt) {
  m_host.store.SwitchTo(m_host.folder);
  // The comment is put in before the listing, so the click has something to show.
  m_host.store.Map()["p.png"] = "site photo";
  Refresh();
  m_view->SelectRow(RowOf("p.png"));
  m_view->Click(RowOf("p.png"));
  EXPECT_EQ(m_doc.m_nCurIndex, RowOf("p.png"));
  EXPECT_EQ(m_host.comment, QStringLiteral("파일 설명 : site photo"));
  EXPECT_EQ(m_host.status[1], QStringLiteral("1 객체 선택"));
  // The file stays selected: it stays the one described and previewed.
  m_view->Click(RowOf("p.png"));
  EXPECT_EQ(m_doc.m_nCurIndex, RowOf("p.png"));
  EXPECT_EQ(m_host.comment, QStringLiteral("파일 설명 : site photo"));
  EXPECT_EQ(m_host.previewed, m_dir.filePath("p.png"));
  // Deselected by the click (Ctrl), it is no longer described.
  m_view->Selection()->clearSelection();
  m_view->Click(RowOf("p.png"));
  EXPECT_EQ(m_doc.m_nCurIndex, -1);
  EXPECT_TRUE(m_host.comment.isEmpty());
  EXPECT_TRUE(m_host.previewed.isEmpty());
  m_view->SelectRow(RowOf("a.dwg"));
  m_view->Click(RowOf("a.dwg"));
  EXPECT_EQ(m_host.comment, QStringLiteral("파일 설명 : 입력된 주석내용 없음 (입력단축키 : F7)"));
  // Looking at files adds nothing to the comments.
  EXPECT_FALSE(m_host.store.Map().contains("a.dwg"));
}

// A mouse click on a file in every view mode describes and previews it, and a Ctrl-click that
// takes it out of the selection describes nothing. The icon modes select a row's first cell only,
// the details mode the whole row.
TEST_F(TessaryViewTest, AMouseClickPreviewsTheFileInEveryViewMode) {
  for (int mode : {VIEW_MODE_LARGE_ICONS, VIEW_MODE_SMALL_ICONS, VIEW_MODE_LIST, VIEW_MODE_DETAILS,
                   VIEW_MODE_THUMBNAILS}) {
    SCOPED_TRACE(mode);
    m_view->SetViewMode(mode);
    Refresh();
    // Shown and sized, the view gives each cell an on-screen rectangle to click.
    m_view->resize(800, 600);
    m_view->show();
    QAbstractItemView* list = m_view->ItemView();
    const auto clickOn = [&](const char* name, Qt::KeyboardModifiers mods) {
      const QRect cell = list->visualRect(m_view->Model()->index(RowOf(name), 0));
      // A cell outside the viewport would make the click miss, so the test stops there.
      ASSERT_TRUE(list->viewport()->rect().contains(cell.center()));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, cell.center());
    };
    clickOn("p.png", Qt::NoModifier);
    EXPECT_EQ(m_host.previewed, m_dir.filePath("p.png"));
    EXPECT_EQ(m_host.caption, "p.png");
    EXPECT_EQ(m_doc.m_nCurIndex, RowOf("p.png"));
    clickOn("a.dwg", Qt::NoModifier);
    EXPECT_EQ(m_host.previewed, m_dir.filePath("a.dwg"));
    // The Ctrl-click takes a.dwg out of the selection, which clears both the preview and the
    // caption.
    clickOn("a.dwg", Qt::ControlModifier);
    EXPECT_TRUE(m_host.previewed.isEmpty());
    EXPECT_TRUE(m_host.caption.isEmpty());
  }
}

// However a file is opened, the viewer's previous and next start from it, and coming back the
// list selects the file the viewer showed last.
TEST_F(TessaryViewTest, TheOpenedFileIsCurrentAndComesBackSelected) {
  // Three more drawings give c.dwg a neighbour after it for the viewer's next.
  for (const char* f : {"b.dwg", "c.dwg", "d.dwg"}) {
    QFile file(m_dir.filePath(f));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  struct Case {
    const char* how;
    std::function<void(int row)> open;
  } const cases[] = {
      {"click, second click, double click",
       [&](int row) {
         m_view->SelectRow(row);
         m_view->Click(row);
         m_view->Click(row);
         m_view->DoubleClick(row);
       }},
      {"double click on a file not shown",
       [&](int row) {
         // a.dwg is the clicked file, yet double-clicking c.dwg alone must still make c.dwg
         // current.
         m_view->SelectRow(RowOf("a.dwg"));
         m_view->Click(RowOf("a.dwg"));
         m_view->DoubleClick(row);
       }},
      {"enter on a selection made without a click",
       [&](int row) {
         m_view->SelectRow(row);
         m_view->OpenSelectedItem();
       }},
      {"view command", [&](int row) {
         m_view->SelectRow(row);
         m_view->OnViewFile();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Refresh();
    m_host.opened.clear();
    const int row = RowOf("c.dwg");
    c.open(row);
    ASSERT_EQ(m_host.opened, QStringList{QString("0:%1/c.dwg").arg(m_dir.path())});
    EXPECT_EQ(m_doc.m_nCurIndex, row);
    QString next;
    // GetNextFile with .DWG steps on from the current row, so the file after c.dwg is d.dwg.
    ASSERT_TRUE(m_doc.GetNextFile({".DWG"}, m_dir.path(), next));
    EXPECT_EQ(next, m_dir.filePath("d.dwg"));
    // Back from the viewer on d.dwg.
    m_view->SelectRow(RowOf("a.dwg"));
    m_view->SelectCurrentFile();
    EXPECT_EQ(m_view->SelectedRows(), QList<int>{RowOf("d.dwg")});
    EXPECT_EQ(m_host.previewed, m_dir.filePath("d.dwg"));
    EXPECT_EQ(m_host.status[1], QStringLiteral("1 객체 선택"));
  }
}

// A new listing has nothing selected, and the status bar, the preview and its caption say so.
TEST_F(TessaryViewTest, ARefreshLeavesNoStaleSelectionStatus) {
  const struct {
    const char* name;
    std::function<void()> refresh;
  } cases[] = {
      {"F5", [&] { Refresh(); }},
      {"another folder", [&] {
         m_host.folder = m_dir.filePath("sub");
         Refresh();
       }},
      {"double click into a folder", [&] {
         m_view->DoubleClick(RowOf("sub"));
         ASSERT_EQ(m_host.children, QStringList{"sub"});
         m_host.folder = m_dir.filePath("sub");
         Refresh();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts in the root folder with p.png clicked, so there is a selection status to
    // clear.
    m_host.folder = m_dir.path();
    m_host.children.clear();
    Refresh();
    m_view->SelectRow(RowOf("p.png"));
    m_view->Click(RowOf("p.png"));
    ASSERT_EQ(m_host.status[1], QStringLiteral("1 객체 선택"));
    ASSERT_EQ(m_host.caption, "p.png");
    c.refresh();
    EXPECT_TRUE(m_view->SelectedRows().isEmpty());
    EXPECT_EQ(m_host.status[1], QStringLiteral("0 객체 선택"));
    EXPECT_TRUE(m_host.caption.isEmpty());
    EXPECT_TRUE(m_host.previewed.isEmpty());
    EXPECT_TRUE(m_host.comment.isEmpty());
  }
}

TEST_F(TessaryViewTest, DoubleClicksOpenByKindAndFoldersByName) {
  Refresh();
  m_view->DoubleClick(-1);  // empty space: nothing
  m_view->DoubleClick(RowOf("m.3ds"));
  m_view->DoubleClick(RowOf("p.png"));
  // old.dwg is a folder, so it is entered despite its name rather than opened.
  m_view->DoubleClick(RowOf("old.dwg"));
  EXPECT_EQ(m_host.opened,
            (QStringList{QString("3:%1/m.3ds").arg(m_dir.path()), QString("2:%1/p.png").arg(m_dir.path())}));
  EXPECT_EQ(m_host.children, QStringList{"old.dwg"});
  EXPECT_TRUE(m_external.isEmpty());
}

TEST_F(TessaryViewTest, TheSelectionCountAndTheCurrentFileFollowEverySelectionChange) {
  m_host.store.SwitchTo(m_host.folder);
  m_host.store.Map()["p.png"] = "site photo";
  Refresh();
  // Large icons are used so that the icon view has empty space to click.
  m_view->SetViewMode(VIEW_MODE_LARGE_ICONS);
  Refresh();
  m_view->resize(600, 400);
  m_view->show();
  QApplication::processEvents();
  struct Case {
    const char* how;
    std::function<void()> change;
    QString count;
    bool current;  // a file stays current (previewed, its comment shown)
  } const cases[] = {
      {"click",
       [&] {
         m_view->SelectRow(RowOf("p.png"));
         m_view->Click(RowOf("p.png"));
       },
       "1 객체 선택", true},
      {"two rows by the selection alone",
       [&] {
         // A row added through the selection model alone still updates the count, and p.png stays
         // current.
         m_view->Selection()->select(m_view->Model()->index(RowOf("a.dwg"), 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
       },
       "2 객체 선택", true},
      {"click on empty space",
       [&] {
         QWidget* viewport = m_view->IconView()->viewport();
         // The bottom-right corner lies past the last icon; the assertion makes sure no item is
         // there.
         const QPoint empty(viewport->width() - 5, viewport->height() - 5);
         ASSERT_FALSE(m_view->IconView()->indexAt(empty).isValid());
         // The press and release go straight to the viewport, so the view's own handling of a
         // click on empty space clears the selection.
         QMouseEvent press(QEvent::MouseButtonPress, empty, viewport->mapToGlobal(empty), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(viewport, &press);
         QMouseEvent release(QEvent::MouseButtonRelease, empty, viewport->mapToGlobal(empty), Qt::LeftButton,
                             Qt::NoButton, Qt::NoModifier);
         QApplication::sendEvent(viewport, &release);
       },
       "0 객체 선택", false},
      {"click again",
       [&] {
         m_view->SelectRow(RowOf("p.png"));
         m_view->Click(RowOf("p.png"));
       },
       "1 객체 선택", true},
      {"selection cleared", [&] { m_view->Selection()->clearSelection(); }, "0 객체 선택", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    c.change();
    EXPECT_EQ(m_host.status[1], c.count);
    if (c.current) {
      EXPECT_EQ(m_doc.m_nCurIndex, RowOf("p.png"));
      EXPECT_EQ(m_host.previewed, m_dir.filePath("p.png"));
      EXPECT_EQ(m_host.comment, QStringLiteral("파일 설명 : site photo"));
    } else {
      EXPECT_EQ(m_doc.m_nCurIndex, -1);
      EXPECT_TRUE(m_host.previewed.isEmpty());
      EXPECT_TRUE(m_host.comment.isEmpty());
    }
  }
}

TEST_F(TessaryViewTest, ThumbnailsScrollByRows) {
  for (int i = 0; i < 60; ++i) {
    // Sixty files, f00 to f59, make more thumbnails than fit, so the list scrolls.
    QFile file(QDir(m_dir.path()).filePath(QStringLiteral("f%1.dwg").arg(i, 2, 10, QLatin1Char('0'))));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  m_view->SetViewMode(VIEW_MODE_THUMBNAILS);
  Refresh();
  m_view->resize(640, 400);
  m_view->show();
  QApplication::processEvents();
  QListView* list = m_view->IconView();
  QScrollBar* bar = list->verticalScrollBar();
  const int row = list->gridSize().height();
  // The grid row is taller than a thumbnail cell, so a step of one cell would not equal one row.
  ASSERT_GT(row, GetThumbnailCellSize().height());
  ASSERT_GT(bar->maximum(), 3 * row);
  // The arrow moves one row.
  bar->setValue(0);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(bar->value(), row);
  // A wheel notch moves a few rows, never less than one.
  bar->setValue(0);
  const QPointF at(50, 50);
  // An angle delta of -120 is one wheel notch downwards.
  QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(list->viewport(), &wheel);
  EXPECT_GE(bar->value(), row);
  EXPECT_LE(bar->value(), 5 * row);
}

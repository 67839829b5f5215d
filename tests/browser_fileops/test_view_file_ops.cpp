/*
 * Tests the file list view's file commands against a fake host and a fixture folder holding a.dwg,
 * b.dwg, c.png and other/keep.txt. Commands go in through SendCommand, and OnCmdMsg with a CCmdUI
 * reads whether they are enabled. Message box answers come from the fixture's message capture, and
 * a modal runner answers the new-folder dialog. FakeHost counts refreshes, trips to the parent and
 * media stops, which show whether the view reread the folder or changed its rows in place.
 */
#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>

#include "FileOpsFixture.h"
#include "browser/TessaryDoc.h"
#include "browser/fileops/NewFolderDlg.h"
#include "browser/list/FileListHost.h"
#include "browser/list/ListRefresh.h"
#include "browser/list/TessaryView.h"
#include "fw/Dialog.h"
#include "fw/Profile.h"
#include "res/CommandIds.h"
#include "res/ResourceIds.h"

namespace {

// Each counter starts at 0 and rises once per call, so tests compare against values read
// beforehand.
class FakeHost : public IFileListHost {
public:
  QString CurrentFolder() const override { return folder; }
  void RefreshList() override { ++refreshes; }
  void OpenInViewer(const QString&, FileKind) override {}
  void GoToParentFolder() override { ++parents; }
  void SelectChildFolder(const QString&) override {}
  void SetStatusPane(int, const QString&) override {}
  void SetCommentPane(const QString&) override {}
  CommentMap* Comments() override { return nullptr; }
  void StopMediaPlayer() override { ++stops; }

  QString folder;
  int refreshes = 0, parents = 0, stops = 0;
};

class ViewFileOpsTest : public FileOpsFixture {
protected:
  void SetUp() override {
    FileOpsFixture::SetUp();
    ASSERT_TRUE(m_settings.isValid());
    CProfile::SetFileForTesting(m_settings.filePath("Tessary.conf"));
    // other/keep.txt also creates the folder other, which shows as a folder row in the list.
    for (const char* name : {"a.dwg", "b.dwg", "c.png", "other/keep.txt"}) Write(name, name);
    m_host.folder = m_dir.path();
    m_view = std::make_unique<CTessaryView>();
    m_view->m_pDocument = &m_doc;
    m_view->SetHost(&m_host);
    Refresh();
  }
  void TearDown() override {
    m_view.reset();
    // Clears the modal runner as well as the profile file, so neither carries into the next test.
    CDialog::SetModalRunner({});
    CProfile::SetFileForTesting(QString());
    FileOpsFixture::TearDown();
  }
  void Refresh() { RefreshFileList(*m_view, m_host.folder, {".ALL"}, nullptr); }
  void Select(std::initializer_list<const char*> names) {
    // Clears the selection first, so afterwards it holds exactly the given names.
    m_view->Selection()->clearSelection();
    for (const char* name : names) m_view->SelectRow(m_view->Model()->RowOfName(name), false);
  }
  bool Enabled(unsigned id) {
    CCmdUI ui(id);
    // A command counts as enabled only when the view handles its update and the CCmdUI ends up
    // enabled.
    return m_view->OnCmdMsg(id, &ui) && ui.m_bEnabled;
  }
  void AnswerNewFolder(const QString& name, int answer = IDOK) {
    // Replaces the modal loop: it checks that the dialog is the new-folder one, types name into
    // its field and returns answer as the dialog's result.
    CDialog::SetModalRunner([name, answer](CDialog* dlg) {
      EXPECT_EQ(dlg->GetTemplateId(), CNewFolderDlg::IDD);
      qobject_cast<QLineEdit*>(dlg->GetDlgItem(CNewFolderDlg::IDC_FOLDER_NAME))->setText(name);
      return answer;
    });
  }

  QTemporaryDir m_settings;
  FakeHost m_host;
  CTessaryDoc m_doc;
  std::unique_ptr<CTessaryView> m_view;
};

}  // namespace

TEST_F(ViewFileOpsTest, DeleteAsksFirstAndNoDeletesNothing) {
  Select({"a.dwg", "b.dwg", "c.png"});
  m_messages.SetAnswer(IDNO);
  EXPECT_TRUE(m_view->SendCommand(ID_DELETE_FILES));
  // The first delete shows one confirmation, and declining it touches no file and rereads nothing.
  ASSERT_EQ(m_messages.Messages().size(), 1u);
  EXPECT_EQ(m_messages.Messages()[0].text, QString::fromUtf8("3개 파일을 삭제하겠습니까 ?"));
  EXPECT_EQ(m_messages.Messages()[0].caption, QString::fromUtf8("확인"));
  EXPECT_EQ(m_messages.Messages()[0].type, unsigned(MB_YESNO | MB_ICONQUESTION));
  EXPECT_TRUE(Exists("a.dwg") && Exists("b.dwg") && Exists("c.png"));
  EXPECT_EQ(m_host.refreshes, 0);

  m_messages.SetAnswer(IDYES);
  EXPECT_TRUE(m_view->SendCommand(ID_DELETE_FILES));
  EXPECT_FALSE(Exists("a.dwg") || Exists("b.dwg") || Exists("c.png"));
  // Two boxes in all, one confirmation per command: a successful delete adds no further message.
  EXPECT_EQ(m_messages.Messages().size(), 2u);  // no question but the program's own
  EXPECT_EQ(m_host.refreshes, 0);               // the deleted rows leave the list; nothing is read again
  for (const char* name : {"a.dwg", "b.dwg", "c.png"}) EXPECT_EQ(m_view->Model()->RowOfName(name), -1) << name;
  EXPECT_EQ(m_host.stops, 2);
}

TEST_F(ViewFileOpsTest, TheParentRowAndTheComputerListAreLeftOut) {
  m_messages.SetAnswer(IDYES);
  Select({".."});
  // With only the parent row chosen, none of the file commands is enabled.
  for (unsigned id : {ID_DELETE_FILES, ID_RENAME_FILE, ID_COPY_FILES, ID_CUT_FILES}) EXPECT_FALSE(Enabled(id)) << id;
  Select({"..", "a.dwg"});
  // With the parent row also in the selection, only a.dwg is counted and deleted, and the folder
  // itself stays.
  EXPECT_TRUE(m_view->SendCommand(ID_DELETE_FILES));
  EXPECT_EQ(m_messages.LastText(), QString::fromUtf8("1개 파일을 삭제하겠습니까 ?"));
  EXPECT_FALSE(Exists("a.dwg"));
  EXPECT_TRUE(QFileInfo::exists(m_dir.path()));

  // The computer's list names whole file systems: nothing acts on them.
  m_host.folder = QString::fromUtf8("내컴퓨터");
  Select({"b.dwg"});
  for (unsigned id : {ID_DELETE_FILES, ID_RENAME_FILE, ID_COPY_FILES, ID_CUT_FILES}) EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_TRUE(Enabled(ID_NEW_FOLDER));
  EXPECT_TRUE(Enabled(ID_UP_FOLDER));
}

TEST_F(ViewFileOpsTest, NewFolderTakesTheTypedNameOrSaysItCannot) {
  // Cases run in order on one folder, so the second fails because the first already made plans. A
  // name that climbs out of the folder and an empty name fail with one message, and a cancel makes
  // nothing and says nothing.
  struct Case {
    QString typed;
    int answer;
    const char* made;  // null: nothing made
    bool error;
  } const cases[] = {
      {"plans/", IDOK, "plans", false},
      {"plans\\", IDOK, nullptr, true},  // made above already
      {QString::fromUtf8("새 폴더 -x"), IDOK, "새 폴더 -x", false},
      {"../escape", IDOK, nullptr, true},
      {"", IDOK, nullptr, true},
      {"never", IDCANCEL, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    const size_t messages = m_messages.Messages().size();
    const int refreshes = m_host.refreshes;
    AnswerNewFolder(c.typed, c.answer);
    EXPECT_TRUE(m_view->SendCommand(ID_NEW_FOLDER));
    if (c.made) {
      EXPECT_TRUE(QFileInfo(Path(QString::fromUtf8(c.made))).isDir());
    }
    // A refresh follows only a folder actually made, and each error adds exactly one message.
    EXPECT_EQ(m_host.refreshes, refreshes + (c.made ? 1 : 0));
    EXPECT_EQ(m_messages.Messages().size(), messages + (c.error ? 1 : 0));
    if (c.error) {
      EXPECT_EQ(m_messages.LastText(), QString::fromUtf8("디렉토리를 생성할 수 없습니다."));
      EXPECT_EQ(m_messages.Messages().back().caption, QString::fromUtf8("생성에러"));
    }
  }
  // ../escape made nothing beside the fixture folder.
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(m_dir.path()).path() + "/escape"));
  EXPECT_FALSE(Exists("never"));
}

TEST_F(ViewFileOpsTest, RenameEndsOnTheFileSystemOnlyWhenTheNameChanged) {
  // Cases run in sequence on the same files, so later rows start from the A.dwg the first one
  // made. A rename onto an existing name takes the free name b (2).dwg and rereads the folder
  // instead of changing the row in place.
  struct Case {
    QString from, text, result;
    bool refreshed;  // read again rather than renamed in place
  } const cases[] = {
      {"a.dwg", "A.dwg", "A.dwg", false},      // letter case alone counts
      {"A.dwg", "A.dwg", "A.dwg", false},      // unchanged
      {"A.dwg", "", "A.dwg", false},           // cancelled
      {"A.dwg", "b.dwg", "b (2).dwg", true},   // onto another file: a free name
      {"c.png", "sub/c.png", "c.png", false},  // a name never moves the file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    // Rereads the list so that RowOfName finds the name the previous case left.
    Refresh();
    const int refreshes = m_host.refreshes;
    m_view->OnEndLabelEdit(m_view->Model()->RowOfName(c.from), c.text);
    EXPECT_TRUE(Exists(c.result));
    EXPECT_EQ(m_host.refreshes, refreshes + (c.refreshed ? 1 : 0));
    if (!c.refreshed) {
      // Without a reread, the row must already carry its resulting name.
      EXPECT_GE(m_view->Model()->RowOfName(c.result), 0);
    }
  }
  // b.dwg kept its own content and b (2).dwg holds a.dwg's, so the clash did not overwrite.
  EXPECT_EQ(Read("b.dwg"), "b.dwg");
  EXPECT_EQ(Read("b (2).dwg"), "a.dwg");
}

TEST_F(ViewFileOpsTest, F2EditsTheNameInPlaceAndEscapeKeepsIt) {
  Select({"c.png"});
  EXPECT_TRUE(m_view->SendCommand(ID_RENAME_FILE));
  auto* editor = qobject_cast<QLineEdit*>(m_view->LabelEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "c.png");
  EXPECT_EQ(editor->selectedText(), "c");  // the name without its extension
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Escape ends the edit and keeps the old name on disk.
  QApplication::sendEvent(editor, &escape);
  EXPECT_EQ(m_view->LabelEditor(), nullptr);
  EXPECT_TRUE(Exists("c.png"));

  EXPECT_TRUE(m_view->SendCommand(ID_RENAME_FILE));
  editor = qobject_cast<QLineEdit*>(m_view->LabelEditor());
  ASSERT_NE(editor, nullptr);
  editor->setText(QString::fromUtf8("사진.png"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // Return ends the edit and renames, here to a non-ASCII name.
  QApplication::sendEvent(editor, &enter);
  EXPECT_EQ(m_view->LabelEditor(), nullptr);
  EXPECT_FALSE(Exists("c.png"));
  EXPECT_TRUE(Exists(QString::fromUtf8("사진.png")));
}

TEST_F(ViewFileOpsTest, CopyAndCutArePastedOnce) {
  // With nothing copied or cut yet, paste is off.
  EXPECT_FALSE(Enabled(ID_PASTE_FILES));
  Select({"a.dwg", "b.dwg"});
  EXPECT_TRUE(m_view->SendCommand(ID_COPY_FILES));
  EXPECT_FALSE(m_view->m_bCutMode);
  EXPECT_EQ(m_view->m_clipNames, (QStringList{"a.dwg", "b.dwg"}));
  EXPECT_TRUE(Exists("a.dwg"));  // nothing moves before the paste
  EXPECT_TRUE(m_view->SendCommand(ID_PASTE_FILES));
  // Pasting into the same folder gives each copy a free name: a (2).dwg and b (2).dwg.
  EXPECT_EQ(Read("a (2).dwg"), "a.dwg");
  EXPECT_EQ(Read("b (2).dwg"), "b.dwg");
  EXPECT_EQ(m_host.refreshes, 1);
  EXPECT_FALSE(m_view->SendCommand(ID_PASTE_FILES));  // emptied by the first paste

  Select({"c.png"});
  EXPECT_TRUE(m_view->SendCommand(ID_CUT_FILES));
  EXPECT_TRUE(m_view->m_bCutMode);
  // The paste goes to whatever folder the host reports at paste time.
  m_host.folder = Path("other");
  EXPECT_TRUE(m_view->SendCommand(ID_PASTE_FILES));
  EXPECT_FALSE(Exists("c.png"));
  EXPECT_EQ(Read("other/c.png"), "c.png");
  EXPECT_EQ(m_host.refreshes, 2);
  // After a cut is pasted, paste is off again.
  EXPECT_FALSE(Enabled(ID_PASTE_FILES));
}

TEST_F(ViewFileOpsTest, PasteAfterTheSourceWentReportsAndForgets) {
  m_host.folder = Path("other");
  Refresh();
  Select({"keep.txt"});
  EXPECT_TRUE(m_view->SendCommand(ID_COPY_FILES));
  ASSERT_TRUE(QDir(Path("other")).removeRecursively());
  m_host.folder = m_dir.path();
  // The source folder is gone before the paste, which then reports once, rereads nothing and
  // empties the clip names.
  EXPECT_TRUE(m_view->SendCommand(ID_PASTE_FILES));
  EXPECT_EQ(m_messages.Messages().size(), 1u);
  EXPECT_EQ(m_host.refreshes, 0);
  EXPECT_TRUE(m_view->m_clipNames.isEmpty());
}

TEST_F(ViewFileOpsTest, UpFolderStopsTheMediaAndGoesToTheParent) {
  EXPECT_TRUE(m_view->SendCommand(ID_UP_FOLDER));
  EXPECT_EQ(m_host.parents, 1);
  EXPECT_EQ(m_host.stops, 1);
}

// Deleting takes out exactly the rows whose entries went: the counts, the document's names, the
// current row and the selection follow.
TEST_F(ViewFileOpsTest, DeleteTakesOutTheDeletedRowsAndSelectsTheNext) {
  m_messages.SetAnswer(IDYES);
  CShellListModel* model = m_view->Model();
  const int rows = model->rowCount();
  const int files = model->FileCount();
  // c.png is made current so that its index has to follow when other rows are removed.
  m_doc.m_nCurIndex = model->RowOfName("c.png");
  Select({"a.dwg", "b.dwg"});
  EXPECT_TRUE(m_view->SendCommand(ID_DELETE_FILES));
  EXPECT_EQ(model->rowCount(), rows - 2);
  EXPECT_EQ(model->FileCount(), files - 2);
  EXPECT_EQ(m_doc.m_arrNames.size(), model->rowCount());
  EXPECT_FALSE(m_doc.m_arrNames.contains("a.dwg") || m_doc.m_arrNames.contains("b.dwg"));
  ASSERT_GE(m_doc.m_nCurIndex, 0);
  EXPECT_EQ(m_doc.m_arrNames[m_doc.m_nCurIndex], "c.png");  // the current row moved up with its file
  // The selection moves on to the row that remains, c.png.
  const QList<int> selected = m_view->SelectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(model->Text(selected[0], 0), "c.png");

  // A deleted folder leaves the list with its count.
  const int folders = model->FolderCount();
  Select({"other"});
  EXPECT_TRUE(m_view->SendCommand(ID_DELETE_FILES));
  EXPECT_EQ(model->RowOfName("other"), -1);
  EXPECT_EQ(model->FolderCount(), folders - 1);
  // The whole test ran without a reread: every removal happened in place.
  EXPECT_EQ(m_host.refreshes, 0);
}

// A rename in a list sorted by name puts the row in its sorted place, keeps it selected and current,
// and the document's names follow.
TEST_F(ViewFileOpsTest, RenameInASortedListMovesTheRowAndKeepsItChosen) {
  // Sorts by name ascending before the list is read.
  m_view->m_nSortColumn = 0;
  m_view->m_bSortAscending[0] = true;
  Refresh();
  CShellListModel* model = m_view->Model();
  Select({"a.dwg"});
  m_doc.m_nCurIndex = model->RowOfName("a.dwg");
  m_view->OnEndLabelEdit(model->RowOfName("a.dwg"), "d.dwg");
  EXPECT_EQ(m_host.refreshes, 0);
  EXPECT_TRUE(Exists("d.dwg"));
  EXPECT_EQ(model->RowOfName("a.dwg"), -1);
  const int row = model->RowOfName("d.dwg");
  ASSERT_GE(row, 0);
  // Sorted among the files, which follow the folders.
  for (int r = 1; r < model->rowCount(); ++r) {
    // Only pairs whose earlier row is a file are compared, which leaves out the step from the last
    // folder to the first file.
    if (!model->Row(r - 1).isFolder) {
      EXPECT_LE(model->Text(r - 1, 0), model->Text(r, 0));
    }
  }
  EXPECT_EQ(m_view->SelectedRows(), QList<int>{row});
  // The current index follows the row to its new place.
  EXPECT_EQ(m_doc.m_nCurIndex, row);
  ASSERT_EQ(m_doc.m_arrNames.size(), model->rowCount());
  for (int r = 0; r < model->rowCount(); ++r) EXPECT_EQ(m_doc.m_arrNames[r], model->Text(r, 0));
}

// A header click reorders the rows; whatever the user then does must act on the files chosen
// before the click, and the viewers' previous/next must follow the order on screen.
#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <functional>

#include <QAbstractItemView>
#include "FileOpsFixture.h"
#include "browser/TessaryDoc.h"
#include "browser/list/FileListHost.h"
#include "browser/list/ListRefresh.h"
#include "browser/list/TessaryView.h"
#include "fw/Profile.h"
#include "res/CommandIds.h"
#include "res/ResourceIds.h"

namespace {

// Records what the list asks of its host: the paths opened, the status pane texts and the last
// previewed path. The folder it reports is set by the fixture.
class RecordingHost : public IFileListHost {
public:
  QString CurrentFolder() const override { return folder; }
  void RefreshList() override {}
  void OpenInViewer(const QString& path, FileKind) override { opened << path; }
  void GoToParentFolder() override {}
  void SelectChildFolder(const QString&) override {}
  void SetStatusPane(int pane, const QString& text) override { status[pane] = text; }
  void SetCommentPane(const QString&) override {}
  CommentMap* Comments() override { return nullptr; }
  void UpdatePreview(const QString& path) override { previewed = path; }

  QString folder;
  QStringList opened;
  // Indexed directly by the pane number passed to SetStatusPane.
  QString status[3];
  QString previewed;
};

class ClickableView : public CTessaryView {
public:
  // Passes the row's first-column index to the view's item-click handler.
  void Click(int row) { OnItemClicked(Model()->index(row, 0)); }
};

class SortThenActTest : public FileOpsFixture {
public:
  // The cases of the table reach the fixture through a reference.
  using FileOpsFixture::Exists;
  using FileOpsFixture::m_dir;
  using FileOpsFixture::m_messages;
  using FileOpsFixture::Path;

protected:
  void SetUp() override {
    FileOpsFixture::SetUp();
    // Points the profile at a file in this test's own temporary folder before any view is created.
    ASSERT_TRUE(m_settings.isValid());
    CProfile::SetFileForTesting(m_settings.filePath("Tessary.conf"));
    m_host.folder = m_dir.path();
  }
  void TearDown() override {
    // The view is destroyed while the profile still points at the test file.
    m_view.reset();
    CProfile::SetFileForTesting(QString());
    FileOpsFixture::TearDown();
  }

  // A fresh list of a.dwg .. d.dwg with a.dwg clicked, then the name column sorted twice
  // (ascending, then descending): d.dwg now sits where a.dwg was, after the parent row.
  void ClickAThenSortDescending() {
    // Each file's content is its own name.
    for (const char* name : {"a.dwg", "b.dwg", "c.dwg", "d.dwg"}) Write(name, name);
    m_view = std::make_unique<ClickableView>();
    m_view->m_pDocument = &m_doc;
    m_view->SetHost(&m_host);
    RefreshFileList(*m_view, m_host.folder, {".ALL"}, nullptr);
    const int a = Row("a.dwg");
    m_view->SelectRow(a);
    m_view->Click(a);
    // The click makes a.dwg's row the document's current index.
    ASSERT_EQ(m_doc.m_nCurIndex, a);
    m_view->OnColumnClick(0);
    m_view->OnColumnClick(0);
    // These checks confirm that the rows really were reordered, so each case acts after a sort.
    ASSERT_EQ(m_view->Model()->Text(0, 0), "..");
    ASSERT_EQ(m_view->Model()->Text(1, 0), "d.dwg");
  }

public:
  // Row of name in the current model, or -1 when it is absent.
  int Row(const QString& name) const { return m_view->Model()->RowOfName(name); }
  QStringList SelectedNames() const {
    QStringList names;
    for (int row : m_view->SelectedRows()) names << m_view->Model()->Text(row, 0);
    return names;
  }
  QStringList ShownNames() const {
    QStringList names;
    for (int row = 0; row < m_view->Model()->rowCount(); ++row) names << m_view->Model()->Text(row, 0);
    return names;
  }
  void Key(QWidget* target, int key) {
    // Only a press is sent, with no release, and it is delivered synchronously to target.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
  }

  QTemporaryDir m_settings;
  RecordingHost m_host;
  CTessaryDoc m_doc;
  std::unique_ptr<ClickableView> m_view;
};

}  // namespace

// Each case rebuilds the same sorted list, runs one action and checks that it hit a.dwg, the file
// chosen before the sort, which now sits on the last row.
TEST_F(SortThenActTest, EveryActionAfterASortTakesTheRowsChosenBeforeIt) {
  struct Case {
    const char* action;
    std::function<void(SortThenActTest&)> act;
    std::function<void(SortThenActTest&)> check;
  } const cases[] = {
      {"selection", [](SortThenActTest&) {},
       [](SortThenActTest& t) {
         EXPECT_EQ(t.SelectedNames(), QStringList{"a.dwg"});
         // The current index of the selection model still points at a.dwg even though its row
         // changed.
         EXPECT_EQ(t.m_view->Model()->Text(t.m_view->Selection()->currentIndex().row(), 0), "a.dwg");
       }},
      {"current item and document names", [](SortThenActTest&) {},
       [](SortThenActTest& t) {
         EXPECT_EQ(t.m_doc.m_nCurIndex, t.Row("a.dwg"));
         // The document's names follow screen order, so its indices match rows.
         EXPECT_EQ(t.m_doc.m_arrNames, t.ShownNames());
       }},
      {"delete",
       [](SortThenActTest& t) {
         t.m_messages.SetAnswer(IDYES);
         t.m_view->SendCommand(ID_DELETE_FILES);
       },
       [](SortThenActTest& t) {
         // The question counts one file: only the earlier selection was taken, not the row now at
         // a.dwg's old place.
         EXPECT_EQ(t.m_messages.LastText(), QString::fromUtf8("1개 파일을 삭제하겠습니까 ?"));
         EXPECT_FALSE(t.Exists("a.dwg"));
         EXPECT_TRUE(t.Exists("b.dwg") && t.Exists("c.dwg") && t.Exists("d.dwg"));
         // After the delete, the document's names still follow the rows on screen.
         EXPECT_EQ(t.m_doc.m_arrNames, t.ShownNames());
       }},
      {"rename confirmed with Enter",
       [](SortThenActTest& t) {
         // Starts in-place editing of the current row, so the editor must open on a.dwg.
         t.m_view->SendCommand(ID_RENAME_FILE);
         auto* editor = qobject_cast<QLineEdit*>(t.m_view->LabelEditor());
         ASSERT_NE(editor, nullptr);
         EXPECT_EQ(editor->text(), "a.dwg");
         editor->setText("z.dwg");
         t.Key(editor, Qt::Key_Return);
       },
       [](SortThenActTest& t) {
         EXPECT_FALSE(t.Exists("a.dwg"));
         EXPECT_TRUE(t.Exists("z.dwg") && t.Exists("d.dwg"));
         EXPECT_EQ(t.m_view->LabelEditor(), nullptr);
         // The Return goes to the editor, which ends the edit rather than reaching the list.
         EXPECT_TRUE(t.m_host.opened.isEmpty());  // Enter ends the edit and opens nothing
       }},
      {"copy", [](SortThenActTest& t) { t.m_view->SendCommand(ID_COPY_FILES); },
       [](SortThenActTest& t) {
         // Copy only records names, leaving cut mode off.
         EXPECT_EQ(t.m_view->m_clipNames, QStringList{"a.dwg"});
         EXPECT_FALSE(t.m_view->m_bCutMode);
       }},
      {"cut", [](SortThenActTest& t) { t.m_view->SendCommand(ID_CUT_FILES); },
       [](SortThenActTest& t) {
         EXPECT_EQ(t.m_view->m_clipNames, QStringList{"a.dwg"});
         EXPECT_TRUE(t.m_view->m_bCutMode);
       }},
      {"open with Enter", [](SortThenActTest& t) { t.Key(t.m_view->ItemView(), Qt::Key_Return); },
       [](SortThenActTest& t) { EXPECT_EQ(t.m_host.opened, QStringList{t.Path("a.dwg")}); }},
      {"previous and next", [](SortThenActTest&) {},
       [](SortThenActTest& t) {
         // On screen: "..", d, c, b, a: the viewer steps from a.dwg to b.dwg, then c.dwg.
         const QStringList drawings{".DWG"};
         QString path;
         ASSERT_TRUE(t.m_doc.GetPrevFile(drawings, t.m_dir.path(), path));
         EXPECT_EQ(path, t.Path("b.dwg"));
         // Each call also moves the document's current index, so this second step starts from
         // b.dwg.
         ASSERT_TRUE(t.m_doc.GetPrevFile(drawings, t.m_dir.path(), path));
         EXPECT_EQ(path, t.Path("c.dwg"));
         ASSERT_TRUE(t.m_doc.GetNextFile(drawings, t.m_dir.path(), path));
         // Next goes back down one row on screen.
         EXPECT_EQ(path, t.Path("b.dwg"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    // Removes files left by earlier cases, such as z.dwg, so every case starts from the same four
    // files.
    for (const QString& name : QDir(m_dir.path()).entryList(QDir::Files)) QFile::remove(m_dir.filePath(name));
    m_host.opened.clear();
    // A new view is made each time and the old one is released through the unique_ptr.
    ClickAThenSortDescending();
    c.act(*this);
    c.check(*this);
  }
}

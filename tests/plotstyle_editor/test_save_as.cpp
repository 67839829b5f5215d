/*
 * Checks the Form View's Save As path end to end: the file dialog's title, filter and proposed
 * name, the bytes written, and that the file loads back and saves to the same bytes. saveAs swaps
 * the page's save file dialog for a lambda that records what the page asks and answers with a
 * fixed path. It then opens the editor, runs an optional edit step, clicks the save button 1227
 * and closes the sheet with Cancel. Files are compared with saveTable, which writes a table
 * through the same plot style services into memory, so a match means the editor wrote what the
 * services write.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>

#include "EditorTestSupport.h"
#include "kit/base/OdMemoryStream.h"
#include "plotstyle/PsLineweights.h"
#include "plotstyle/editor/ColorItems.h"
#include "plotstyle/editor/PsEditorText.h"
#include "tests/common/TestPaths.h"

namespace {

// A file that is missing or cannot be opened yields an empty array, which the tests read as
// nothing written.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Services are registered before the stream is read; saveTable below depends on an earlier
// loadTable or saveAs call having registered them.
OdPsPlotStyleTablePtr loadTable(const QByteArray& bytes) {
  registerServices();
  auto stream = OdMemoryStream::createFrom(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return odpsLoadPlotStyleServices()->loadTableFromStream(stream.get());
}

QByteArray saveTable(const OdPsPlotStyleTablePtr& table) {
  auto stream = OdMemoryStream::createNew();
  odpsLoadPlotStyleServices()->saveTableToStream(stream.get(), table);
  // The memory stream's bytes are copied into the QByteArray, so the result outlives the stream.
  return QByteArray(reinterpret_cast<const char*>(stream->data().data()),
                    static_cast<qsizetype>(stream->data().size()));
}

// Runs Save As on the editor's Form View with the file dialog answering `answer` (empty: Cancel).
struct SaveRun {
  QString title, filter, proposed;
};
SaveRun saveAs(OdPsPlotStyleTable* table, const QString& fileName, const QString& answer,
               const std::function<void(CPsTbEditFormViewPage&)>& before = {}) {
  registerServices();
  DialogScript script;
  SaveRun seen;
  // The runner receives the title, the filter and the proposed path, may rewrite the path, and
  // returns whether to save; an empty answer returns false, as a cancelled dialog would.
  CPsTbEditFormViewPage::SetSaveFileDialogRunner([&](const QString& t, const QString& f, QString& path) {
    seen = {t, f, path};
    path = answer;
    return !answer.isEmpty();
  });
  CPsTableEditorDlg sheet;
  sheet.SetFileName(OdString(fileName.toStdU16String()));
  sheet.SetPlotStyleTable(table);
  // Returning IDCANCEL closes the sheet after the save, so no edit reaches the caller's table and
  // the written file is the only output.
  script.on(0, [&](CDialog*) {
    CPsTbEditFormViewPage& page = openFormView(sheet);
    if (before) before(page);
    emit item<QPushButton>(&page, 1227)->clicked();
    return int(IDCANCEL);
  });
  sheet.DoModal();
  return seen;
}

TEST(SaveAs, ProposesThePathWithoutItsExtensionAndAddsTheKindsOwn) {
  QTemporaryDir dir;
  struct Case {
    bool colourDependent;
    const char* filter;
    const char* ext;
  } cases[] = {{false, "Style Table Files (*.stb)", ".stb"},
               {true, "Color-Dependent Style Table Files (*.ctb)", ".ctb"}};
  // The proposed path old.table.x loses only its last extension, giving old.table. The typed name
  // mine or yours gets .ctb or .stb from the table's kind, not from the old name.
  for (const Case& c : cases) {
    auto table = c.colourDependent ? colourTable(255) : namedTable({"Thin"});
    QString typed = dir.filePath(c.colourDependent ? "mine" : "yours");
    SaveRun seen = saveAs(table.get(), dir.filePath("old.table.x"), typed);
    EXPECT_EQ(seen.title, "Save As");
    EXPECT_EQ(seen.filter, c.filter);
    EXPECT_EQ(seen.proposed, dir.filePath("old.table"));
    QByteArray written = readAll(typed + c.ext);
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(written, saveTable(table));  // what the services write for the same table
  }
}

TEST(SaveAs, EditsReachTheFileAndItReloadsByteForByte) {
  QTemporaryDir dir;
  auto table = namedTable({"Thin"});
  // A file sets all 27 lineweight positions; the reader fills any it leaves out.
  table->setLineweights(std::vector<double>(kPsStandardLineweights.begin(), kPsStandardLineweights.end()));
  QString path = dir.filePath("edited.stb");
  // The edit step selects row 1 (Thin), picks colour entry 3, sets screen 40 and adds a style, so
  // the saved file must carry three styles with those values.
  saveAs(table.get(), "/x/edited.stb", path, [](CPsTbEditFormViewPage& page) {
    item<QListWidget>(&page, 1207)->setCurrentRow(1);
    choose(item<QComboBox>(&page, 1223), 3);
    item<QLineEdit>(&page, 1240)->setText("40");
    page.AddStyle("Extra");
  });
  QByteArray written = readAll(path);
  OdPsPlotStyleTablePtr reloaded = loadTable(written);
  ASSERT_TRUE(reloaded);
  ASSERT_EQ(reloaded->getStyleCount(), 3u);
  EXPECT_EQ(reloaded->getStyleAt(2)->getName(), OdString("Extra"));
  EXPECT_EQ(recordOf(reloaded->getStyleAt(1)).color, 0xC200FF00u);
  EXPECT_EQ(recordOf(reloaded->getStyleAt(1)).screen, 40);
  // Saving the reloaded table must give the file back byte for byte, so the write neither loses
  // nor reorders anything.
  EXPECT_EQ(saveTable(reloaded), written);
  EXPECT_EQ(table->getStyleCount(), 2u);  // saving does not hand the duplicate back
}

TEST(SaveAs, OverwritingAShorterTableLeavesNoOldBytes) {
  QTemporaryDir dir;
  QString path = dir.filePath("over.ctb");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A 200000-byte file is left in place; the equality below holds only if the save cuts it to
    // exactly the new table's length.
    f.write(QByteArray(200000, 'z'));
  }
  auto table = colourTable(255);
  saveAs(table.get(), path, path);
  EXPECT_EQ(readAll(path), saveTable(table));
}

TEST(SaveAs, FailuresAndCancelChangeNothing) {
  QTemporaryDir dir;
  auto table = namedTable();
  // Cancelled dialog: nothing is written.
  saveAs(table.get(), dir.filePath("a.stb"), QString());
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
  // A folder that does not exist: no file, no message, no crash.
  saveAs(table.get(), dir.filePath("a.stb"), dir.filePath("missing/sub/b.stb"));
  EXPECT_FALSE(QFile::exists(dir.filePath("missing/sub/b.stb")));
  // A folder that cannot be written keeps the file that is there.
  QDir(dir.path()).mkdir("locked");
  QString kept = dir.filePath("locked/kept.stb");
  {
    QFile f(kept);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
  }
  QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner);
  // If the folder is still writable after the permission change, as it can be for a privileged
  // account, the save would succeed, so the check is skipped.
  bool privileged = QFileInfo(dir.filePath("locked")).isWritable();
  if (!privileged) {
    saveAs(table.get(), kept, kept);
    EXPECT_EQ(readAll(kept), "old");
  }
  // Write permission is restored so the temporary directory can remove the folder.
  QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(SaveAs, RealTablesRoundTripThroughTheEditor) {
  SKIP_WITHOUT_SAMPLES();
  std::filesystem::path folder = samplesDir() / "plotstyles";
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no plot style samples";
  QTemporaryDir dir;
  int count = 0;
  // Each sample is saved through the editor under a name with no extension and read back with its
  // own extension appended, since the editor adds the kind's extension.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    std::string ext = entry.path().extension().string();
    if (ext != ".ctb" && ext != ".stb") continue;
    SCOPED_TRACE(entry.path().string());
    OdPsPlotStyleTablePtr table = loadTable(readAll(QString::fromStdString(entry.path().string())));
    ASSERT_TRUE(table);
    QString out = dir.filePath(QString("copy%1").arg(count++));
    saveAs(table.get(), QString::fromStdString(entry.path().string()), out);
    QByteArray written = readAll(out + QString::fromStdString(ext));
    ASSERT_FALSE(written.isEmpty());
    OdPsPlotStyleTablePtr reloaded = loadTable(written);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->getStyleCount(), table->getStyleCount());
    EXPECT_EQ(saveTable(reloaded), written);
  }
  // The skip comes after the loop, so a folder with no tables is reported as skipped instead of
  // passing with nothing checked.
  if (count == 0) GTEST_SKIP() << "no tables among the samples";
}

}  // namespace

namespace {

// Each sample is opened in the editor, every row is visited and the sheet is accepted with OK. The
// result is copied back into the table, and saving it must give the bytes it had before.
TEST(SampleTables, BrowsingEveryStyleAndOkChangesNothing) {
  SKIP_WITHOUT_SAMPLES();
  std::filesystem::path folder = samplesDir() / "plotstyles";
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no plot style samples";
  int count = 0, browsed = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    std::string ext = entry.path().extension().string();
    if (ext != ".ctb" && ext != ".stb") continue;
    SCOPED_TRACE(entry.path().string());
    ++count;
    OdPsPlotStyleTablePtr table = loadTable(readAll(QString::fromStdString(entry.path().string())));
    ASSERT_TRUE(table);
    // Values the General page keeps to its own range are the only ones it may touch.
    if (!(table->getScaleFactor() > 0.0 && table->getScaleFactor() <= 10.0)) continue;
    // The page shows the factor with one decimal and takes back what it shows.
    if (PsFormatFixed(table->getScaleFactor(), 1).toDouble() != table->getScaleFactor()) continue;
    ++browsed;
    QByteArray before = saveTable(table);
    DialogScript script;
    CPsTableEditorDlg sheet;
    sheet.SetFileName(OdString(entry.path().u16string()));
    sheet.SetPlotStyleTable(table.get());
    script.on(0, [&](CDialog*) {
      CPsTbEditFormViewPage& page = openFormView(sheet);
      auto* list = item<QListWidget>(&page, 1207);
      auto* colours = item<QComboBox>(&page, 1223);
      EXPECT_EQ(list->count(), int(table->getStyleCount()));
      for (int row = 0; row < list->count(); ++row) {
        list->setCurrentRow(row);
        // The record's colour and the page's per-row colour state for the same row are compared on
        // their low 24 bits only.
        std::uint32_t c = recordOf(page.GetCurrentStyle()).color;
        CColorItemList* state = page.ColorStateAt(row);
        // The list shows the style's own colour, named or custom.
        EXPECT_EQ(state->GetColor() & 0xFFFFFFu, c & 0xFFFFFFu) << row;
        // A custom colour has no list entry and shows as Custom Color; otherwise the combo's index
        // must equal the state's selected index.
        if (state->GetCustom()) {
          EXPECT_EQ(colours->currentText(), "Custom Color") << row;
        } else {
          EXPECT_EQ(colours->currentIndex(), state->GetSelectedIndex()) << row;
        }
      }
      return int(IDOK);
    });
    ASSERT_EQ(sheet.DoModal(), int(IDOK));
    // The sheet holds the editor's own table; assignFrom brings it back so the byte comparison
    // sees what OK produced.
    table->assignFrom(sheet.GetPlotStyleTable().get());
    EXPECT_EQ(saveTable(table), before);
  }
  if (count == 0) GTEST_SKIP() << "no tables among the samples";
  // At least one sample must pass both filters, or the test would check nothing.
  EXPECT_GT(browsed, 0);
}

}  // namespace

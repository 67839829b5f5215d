/*
 * Drives the Add Plot Style dialog (template 201) from inside the table editor: each test opens
 * the sheet, switches to the Form View and clicks button 1226, and a scripted handler inspects or
 * types into the nested dialog. The checks cover the proposed default name, the refusal of a name
 * already held in any letter case (OK disabled, two warning lines shown), plain-text display of
 * the name, truncation of long names, and that only an accepted unique name reaches the table. The
 * sheet edits its own table, so results reach the caller's table only through assignFrom after
 * DoModal returns.
 */
#include <QLabel>

#include "EditorTestSupport.h"
#include "plotstyle/editor/AddPlotStyleDlg.h"
#include "tests/common/ShownWhole.h"

namespace {

// A snapshot of the dialog; linesShown is true only when both warning labels are visible.
struct AddStyleRun {
  QString proposed;
  bool okEnabled = false;
  bool linesShown = false;
  QString existsLine;
};

// Opens Add Style on the table, types each text in turn and answers with the last state seen.
void runAddStyle(OdPsPlotStyleTable* table, const std::function<int(CAddPlotStyleDlg&)>& body) {
  DialogScript script;
  CPsTableEditorDlg sheet;
  sheet.SetPlotStyleTable(table);
  script.on(201, [&](CDialog* d) { return body(*static_cast<CAddPlotStyleDlg*>(d)); });
  // The sheet's own run (template 0) opens the Form View and clicks the add button, which runs the
  // Add Style dialog nested inside it and passes it to body; the sheet is then accepted.
  script.on(0, [&](CDialog*) {
    CPsTbEditFormViewPage& page = openFormView(sheet);
    emit item<QPushButton>(&page, 1226)->clicked();
    return int(IDOK);
  });
  sheet.DoModal();
  // The sheet works on its own table; assignFrom brings its styles back so the test can count them
  // on the caller's table.
  table->assignFrom(sheet.GetPlotStyleTable().get());
}

AddStyleRun stateOf(CAddPlotStyleDlg& d) {
  AddStyleRun r;
  r.proposed = item<QLineEdit>(&d, 1245)->text();
  r.okEnabled = item<QPushButton>(&d, IDOK)->isEnabled();
  r.linesShown = !item<QLabel>(&d, 1246)->isHidden() && !item<QLabel>(&d, 1247)->isHidden();
  r.existsLine = item<QLabel>(&d, 1246)->text();
  return r;
}

// The "already exists" line names the text whole, whatever it holds.
TEST(AddStyle, ExistsLineShowsTheNameAsPlainText) {
  // Each name is already in the table, so typing it shows the warning; "<i>" would turn into
  // markup if the label read rich text.
  for (const char* name : {"Style 2", "b", "<i>", "Heavy Lines 0.70"}) {
    SCOPED_TRACE(name);
    auto table = namedTable({name});
    runAddStyle(table.get(), [&](CAddPlotStyleDlg& d) {
      d.show();
      item<QLineEdit>(&d, 1245)->setText(name);
      EXPECT_EQ(item<QLabel>(&d, 1246)->text(), QString("A style named <%1> already exists.").arg(name));
      for (unsigned id : {1244u, 1245u, 1246u, 1247u, unsigned(IDOK), unsigned(IDCANCEL)})
        ExpectShownWhole(d.findChild<QWidget*>(QString::number(id)));
      // The shot is named by the name's length, which differs for each of the four names, e.g.
      // "add-style-3" for "<i>".
      ShootScreenIfAsked(&d, QStringLiteral("add-style-%1").arg(QString::fromUtf8(name).length()));
      return int(IDCANCEL);
    });
  }
}

TEST(AddStyle, ProposesStyleNAndChecksNamesInAnyCase) {
  {
    // With only Normal present the proposal is "Style 1" and OK is enabled at once.
    auto table = namedTable();
    runAddStyle(table.get(), [](CAddPlotStyleDlg& d) {
      AddStyleRun r = stateOf(d);
      EXPECT_EQ(d.windowTitle(), "Add Plot Style");
      EXPECT_EQ(r.proposed, "Style 1");
      EXPECT_TRUE(r.okEnabled);
      EXPECT_FALSE(r.linesShown);
      return int(IDCANCEL);
    });
    EXPECT_EQ(table->getStyleCount(), 1u);
  }
  // With two styles the proposal is "Style 2", which now collides with a held name, so the dialog
  // opens already refusing it.
  auto table = namedTable({"Style 2"});
  runAddStyle(table.get(), [](CAddPlotStyleDlg& d) {
    AddStyleRun r = stateOf(d);
    EXPECT_EQ(r.proposed, "Style 2");
    EXPECT_FALSE(r.okEnabled);
    EXPECT_TRUE(r.linesShown);
    EXPECT_EQ(r.existsLine, "A style named <Style 2> already exists.");
    EXPECT_EQ(item<QLabel>(&d, 1247)->text(), "Please enter a unique style name.");

    auto* edit = item<QLineEdit>(&d, 1245);
    // (typed, OK enabled, lines shown, the "exists" line)
    struct Case {
      const char* typed;
      bool ok;
      bool lines;
      const char* line;
    } cases[] = {
        {"Style 3", true, false, nullptr},
        {"NORMAL", false, true, "A style named <NORMAL> already exists."},
        {"", false, true, "A style named <NORMAL> already exists."},  // lines keep their state
        {"normal ", true, false, nullptr},
        {"sTyLe 2", false, true, "A style named <sTyLe 2> already exists."},
        {"Ünique", true, false, nullptr},
    };
    // Each text is checked right after setText: "" disables OK but leaves the lines as the
    // previous text set them, and "normal " with its trailing space counts as a new name.
    for (const Case& c : cases) {
      edit->setText(c.typed);
      AddStyleRun now = stateOf(d);
      EXPECT_EQ(now.okEnabled, c.ok) << c.typed;
      EXPECT_EQ(now.linesShown, c.lines) << c.typed;
      if (c.line) {
        EXPECT_EQ(now.existsLine, c.line) << c.typed;
      }
    }
    // A unique name then confirms the dialog; the new style follows Normal and Style 2 at index 2.
    edit->setText("Style 3");
    emit item<QPushButton>(&d, IDOK)->clicked();
    return int(IDOK);
  });
  ASSERT_EQ(table->getStyleCount(), 3u);
  EXPECT_EQ(table->getStyleAt(2)->getName(), OdString("Style 3"));
}

TEST(AddStyle, OkWithARefusedNameAddsNothing) {
  auto table = namedTable();
  runAddStyle(table.get(), [](CAddPlotStyleDlg& d) {
    item<QLineEdit>(&d, 1245)->setText("normal");
    emit item<QPushButton>(&d, IDOK)->clicked();  // disabled: nothing happens
    return int(IDOK);
  });
  // Only Normal remains, so the refused name was not added.
  EXPECT_EQ(table->getStyleCount(), 1u);
}

TEST(AddStyle, NewStyleIsListedSelectedAndLongNamesAreCut) {
  DialogScript script;
  auto table = namedTable({"Thin"});
  CPsTableEditorDlg sheet;
  sheet.SetPlotStyleTable(table.get());
  // 120 characters, more than the 99 the editor keeps.
  QString longName = QString(120, QLatin1Char('x'));
  script.on(201, [&](CDialog* d) {
    // The handler only fills the edit and returns IDOK; the dialog takes the name from the edit.
    item<QLineEdit>(d, 1245)->setText(longName);
    return int(IDOK);
  });
  script.on(0, [&](CDialog*) {
    CPsTbEditFormViewPage& page = openFormView(sheet);
    emit item<QPushButton>(&page, 1226)->clicked();
    auto* list = item<QListWidget>(&page, 1207);
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentRow(), 2);
    // The name is cut to 99 characters both in the list and in the stored style, and the new row
    // becomes current.
    EXPECT_EQ(list->item(2)->text(), QString(99, QLatin1Char('x')));
    EXPECT_EQ(page.GetCurrentStyle()->getName().getLength(), 99);
    // A new style shows its properties, editable.
    EXPECT_TRUE(item<QPushButton>(&page, 1225)->isEnabled());
    EXPECT_EQ(item<QLineEdit>(&page, 1242)->text(), "0");
    // Closing the dialog adds nothing and leaves the editor usable.
    script.on(201, [](CDialog* d) {
      d->close();
      return int(IDCANCEL);
    });
    emit item<QPushButton>(&page, 1226)->clicked();
    EXPECT_EQ(list->count(), 3);
    return int(IDOK);
  });
  sheet.DoModal();
  // Normal, Thin and the cut name; the closed dialog added nothing.
  EXPECT_EQ(sheet.GetPlotStyleTable()->getStyleCount(), 3u);
}

}  // namespace

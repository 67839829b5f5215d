/*
 * Drives the plot style table editor's Form View page through its Qt widgets and checks what the
 * page shows and what it writes into the style records. Each test builds a table, and withFormView
 * opens the editor sheet modally. The scripted handler for dialog 0 then opens the Form View, runs
 * the test body while the sheet is up, and closes it with OK. Controls are found by numeric id
 * through item<>() or GetDlgItem. Edits are read back with recordOf on the page's current style or
 * on sheet.GetPlotStyleTable(), which holds the editor's own table, not the one passed in.
 */
#include <QTest>
#include <QToolButton>

#include "EditorTestSupport.h"
#include "plotstyle/editor/BitmapComboBox.h"
#include "plotstyle/editor/EditLineweightsDlg.h"

namespace {

// Runs the editor on the table and hands the made Form View page to the body.
void withFormView(OdPsPlotStyleTable* table,
                  const std::function<void(CPsTableEditorDlg&, CPsTbEditFormViewPage&)>& body,
                  DialogScript* outer = nullptr) {
  // A caller that scripts more dialogs passes its own DialogScript; otherwise one is owned here
  // and stays alive until DoModal returns, so the handler is still registered while the sheet
  // runs.
  std::unique_ptr<DialogScript> own;
  DialogScript* script = outer;
  if (!script) {
    own = std::make_unique<DialogScript>();
    script = own.get();
  }
  CPsTableEditorDlg sheet;
  sheet.SetFileName("/tables/test.stb");
  sheet.SetPlotStyleTable(table);
  // The handler captures sheet and body by reference, which holds only because DoModal below
  // returns before either goes out of scope.
  script->on(0, [&](CDialog*) {
    body(sheet, openFormView(sheet));
    return int(IDOK);
  });
  sheet.DoModal();
}

// Row r of this list is style r of the table, so row 0 is the first style.
QListWidget* styles(QWidget* page) { return item<QListWidget>(page, 1207); }

TEST(FormView, ColourTableListsEveryStyleWithItsIndexColour) {
  // Rows 0 and 199 show that row n holds Color_(n+1), so the 255 rows run from Color_1 upward.
  auto table = colourTable(255);
  withFormView(table.get(), [&](CPsTableEditorDlg& sheet, CPsTbEditFormViewPage& page) {
    QListWidget* list = styles(&page);
    ASSERT_EQ(list->count(), 255);
    EXPECT_EQ(list->item(0)->text(), "Color_1");
    QImage red = list->item(0)->icon().pixmap(16, 16).toImage();
    EXPECT_EQ(red.pixelColor(5, 5), QColor(255, 0, 0));
    QImage black = list->item(6)->icon().pixmap(16, 16).toImage();  // index colour 7 on paper
    EXPECT_EQ(black.pixelColor(5, 5), QColor(0, 0, 0));
    // Buttons 1226 and 1225 start disabled on a colour-dependent table; 1225 is the button the
    // delete test clicks.
    EXPECT_FALSE(item<QPushButton>(&page, 1226)->isEnabled());
    EXPECT_FALSE(item<QPushButton>(&page, 1225)->isEnabled());

    list->setCurrentRow(199);
    EXPECT_EQ(page.GetCurrentStyle()->getName(), OdString("Color_200"));
    // Entry 1 of the colour list writes only the current style: the loop checks that record 199
    // alone changes and the other 254 keep their common value.
    choose(item<QComboBox>(&page, 1223), 1);  // Red
    OdPsPlotStyleTablePtr edited = sheet.GetPlotStyleTable();
    for (unsigned i = 0; i < edited->getStyleCount(); ++i)
      EXPECT_EQ(recordOf(edited->getStyleAt(i)).color, i == 199 ? 0xC2FF0000u : 0xC2FFFFFFu) << i;
    // Every property control stays enabled for a colour-dependent table.
    EXPECT_TRUE(item<QComboBox>(&page, 1233)->isEnabled());
    // Editing a colour does not enable 1225 on a colour-dependent table.
    EXPECT_FALSE(item<QPushButton>(&page, 1225)->isEnabled());
  });
}

TEST(FormView, NamedTableKeepsItsFirstStyleReadOnly) {
  // namedTable puts a first style ahead of the listed names, so this table has three rows and row
  // 1 is Thin.
  auto table = namedTable({"Thin", "Thick"});
  withFormView(table.get(), [&](CPsTableEditorDlg&, CPsTbEditFormViewPage& page) {
    QListWidget* list = styles(&page);
    EXPECT_TRUE(list->item(0)->icon().isNull());
    EXPECT_EQ(list->currentRow(), 0);
    // With row 0 current, the description edit 1210, the colour, 1228, linetype and fill lists,
    // the pen edit 1242, and buttons 1225 and 1209 are disabled; the list 1207 and the buttons
    // 1224, 1227 and 1226 stay usable.
    for (unsigned id : {1210u, 1223u, 1228u, 1242u, 1233u, 1237u, 1225u, 1209u})
      EXPECT_FALSE(page.GetDlgItem(id)->isEnabled()) << id;
    for (unsigned id : {1207u, 1224u, 1227u, 1226u}) EXPECT_TRUE(page.GetDlgItem(id)->isEnabled()) << id;

    // Moving to row 1 enables the property controls again, and 1225 with them.
    list->setCurrentRow(1);
    for (unsigned id : {1210u, 1223u, 1228u, 1242u, 1233u, 1237u, 1225u, 1226u})
      EXPECT_TRUE(page.GetDlgItem(id)->isEnabled()) << id;
  });
}

TEST(FormView, DeletingAStyleSelectsTheOneBefore) {
  // Rows are 0 (the added first style), 1 Thin, 2 Thick and 3 Last; the descriptions tag rows 1
  // and 2 so the test can tell whose state the page shows after the delete.
  auto table = namedTable({"Thin", "Thick", "Last"});
  withFormView(table.get(), [&](CPsTableEditorDlg& sheet, CPsTbEditFormViewPage& page) {
    QListWidget* list = styles(&page);
    list->setCurrentRow(2);
    item<QLineEdit>(&page, 1210)->setText("to go");
    list->setCurrentRow(1);
    item<QLineEdit>(&page, 1210)->setText("stays");
    list->setCurrentRow(2);
    // Deleting row 2 (Thick) leaves 3 rows and selects row 1, Thin; its description edit must show
    // stays, not the deleted row's to go.
    emit item<QPushButton>(&page, 1225)->clicked();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(2)->text(), "Last");
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(page.GetCurrentStyle()->getName(), OdString("Thin"));
    EXPECT_EQ(item<QLineEdit>(&page, 1210)->text(), "stays");
    EXPECT_EQ(sheet.GetPlotStyleTable()->getStyleCount(), 3u);
    EXPECT_FALSE(sheet.GetPlotStyleTable()->findStyle("Thick"));
    // The list's rows and their states still agree after the removal.
    list->setCurrentRow(2);
    EXPECT_EQ(page.GetCurrentStyle()->getName(), OdString("Last"));
  });
  EXPECT_EQ(table->getStyleCount(), 4u);  // the caller copies back only on its own
}

TEST(FormView, NumberEditsKeepToTheirRanges) {
  auto table = namedTable({"Pens"});
  withFormView(table.get(), [&](CPsTableEditorDlg&, CPsTbEditFormViewPage& page) {
    // Row 1 is Pens, the style added after the first one.
    styles(&page)->setCurrentRow(1);
    // A new style holds -1 pens; the spins show 0 and the record keeps -1.
    EXPECT_EQ(item<QLineEdit>(&page, 1242)->text(), "0");
    EXPECT_EQ(item<QLineEdit>(&page, 1019)->text(), "0");
    EXPECT_EQ(item<QLineEdit>(&page, 1240)->text(), "100");
    EXPECT_EQ(recordOf(page.GetCurrentStyle()).physical_pen_number, -1);

    // Cases run in order on the same style, each typing into one edit and checking the stored
    // number and what the edit shows afterwards. For 1242, 40 falls out of range and becomes 0
    // shown as Automatic, while 7 and 32 are kept. For 1019, 255 is kept, while 256 and -3 become
    // 0. For 1240, 150 becomes 0 but shows 0, not Automatic.
    struct Case {
      unsigned id;
      const char* typed;
      int stored;
      const char* shown;
    } cases[] = {
        {1242, "40", 0, "Automatic"},  {1242, "7", 7, "7"},          {1242, "Automatic", 0, "Automatic"},
        {1242, "x", 0, "Automatic"},   {1242, "32", 32, "32"},       {1019, "255", 255, "255"},
        {1019, "256", 0, "Automatic"}, {1019, "-3", 0, "Automatic"}, {1240, "50", 50, "50"},
        {1240, "150", 0, "0"},         {1240, "100", 100, "100"},
    };
    for (const Case& c : cases) {
      auto* edit = item<QLineEdit>(&page, c.id);
      edit->setText(c.typed);
      PlotStyleRecord r = recordOf(page.GetCurrentStyle());
      // The id picks the record field: 1242 is the physical pen, 1019 the virtual pen, and any
      // other id the screen value.
      int stored = c.id == 1242 ? r.physical_pen_number : c.id == 1019 ? r.virtual_pen_number : r.screen;
      EXPECT_EQ(stored, c.stored) << c.id << " " << c.typed;
      EXPECT_EQ(edit->text(), c.shown) << c.id << " " << c.typed;
    }
    // The spins and the arrow keys step within the range.
    auto* pen = item<QLineEdit>(&page, 1242);
    // From 31, one Up step reaches 32 and a second stays at 32, so the arrow keys stop at the same
    // top value that typing 32 accepted.
    pen->setText("31");
    QTest::keyClick(pen, Qt::Key_Up);
    EXPECT_EQ(recordOf(page.GetCurrentStyle()).physical_pen_number, 32);
    QTest::keyClick(pen, Qt::Key_Up);
    EXPECT_EQ(pen->text(), "32");
    item<QLineEdit>(&page, 1240)->setText("1");
    // The spin beside 1240 is found by the object name 1241; stepping down from 1 stores 0 in the
    // screen field.
    page.findChild<QWidget*>("1241")->findChild<QToolButton*>("down")->click();
    EXPECT_EQ(recordOf(page.GetCurrentStyle()).screen, 0);
  });
}

TEST(FormView, PropertyListsMapToTheRecord) {
  PlotStyleRecord start;
  // The stored join_style 5 must appear as the Use object join style entry.
  start.join_style = 5;
  auto table = namedTable();
  table->addStyle(makeStyle("Mapped", start));
  withFormView(table.get(), [&](CPsTableEditorDlg&, CPsTbEditFormViewPage& page) {
    styles(&page)->setCurrentRow(1);
    EXPECT_EQ(item<QComboBox>(&page, 1236)->currentText(), "Use object join style");
    EXPECT_EQ(item<QComboBox>(&page, 1233)->currentText(), "Use object linetype");
    EXPECT_EQ(item<QComboBox>(&page, 1237)->currentText(), "Use object fill style");
    EXPECT_EQ(item<QComboBox>(&page, 1235)->currentText(), "Use object end style");
    EXPECT_EQ(item<QComboBox>(&page, 1234)->currentIndex(), -1);  // lineweight -1 has no entry
    EXPECT_EQ(item<QComboBox>(&page, 1228)->currentText(), "Off");

    // Cases run in order on one style, and some build on the one before. 1228 entry 0 gives
    // color_policy 1, then 1229 entry 0 raises it to 3, and 1228 entry 1 drops it to 2, so each
    // list switches its own part of the value. Fill entries sit 64 above their index (0 gives 64,
    // 9 gives 73), and lineweight entry k stores k.
    struct Case {
      unsigned id;
      int entry;
      std::function<bool(const PlotStyleRecord&)> check;
    } cases[] = {
        {1236, 4, [](const PlotStyleRecord& r) { return r.join_style == 4; }},
        {1236, 1, [](const PlotStyleRecord& r) { return r.join_style == 1; }},
        {1228, 0, [](const PlotStyleRecord& r) { return r.color_policy == 1; }},
        {1229, 0, [](const PlotStyleRecord& r) { return r.color_policy == 3; }},
        {1228, 1, [](const PlotStyleRecord& r) { return r.color_policy == 2; }},
        {1230, 0, [](const PlotStyleRecord& r) { return r.adaptive_linetype; }},
        {1230, 1, [](const PlotStyleRecord& r) { return !r.adaptive_linetype; }},
        {1233, 17, [](const PlotStyleRecord& r) { return r.linetype == 17; }},
        {1234, 2, [](const PlotStyleRecord& r) { return r.lineweight == 2.0; }},
        {1234, 0, [](const PlotStyleRecord& r) { return r.lineweight == 0.0; }},
        {1235, 2, [](const PlotStyleRecord& r) { return r.end_style == 2; }},
        {1237, 0, [](const PlotStyleRecord& r) { return r.fill_style == 64; }},
        {1237, 9, [](const PlotStyleRecord& r) { return r.fill_style == 73; }},
    };
    for (const Case& c : cases) {
      choose(item<QComboBox>(&page, c.id), c.entry);
      EXPECT_TRUE(c.check(recordOf(page.GetCurrentStyle()))) << c.id << " entry " << c.entry;
    }
    item<QLineEdit>(&page, 1210)->setText("described");
    EXPECT_EQ(page.GetCurrentStyle()->getDescription(), OdString("described"));

    // Coming back shows what was stored.
    styles(&page)->setCurrentRow(0);
    styles(&page)->setCurrentRow(1);
    EXPECT_EQ(item<QComboBox>(&page, 1233)->currentIndex(), 17);
    EXPECT_EQ(item<QComboBox>(&page, 1236)->currentIndex(), 1);
    EXPECT_EQ(item<QComboBox>(&page, 1229)->currentText(), "On");
    EXPECT_EQ(item<QLineEdit>(&page, 1210)->text(), "described");
  });
}

TEST(FormView, LineweightListFollowsTheTablesUnit) {
  // Each unit is checked on a fresh table.
  for (bool inches : {false, true}) {
    auto table = namedTable();
    table->setCustomLineweightDisplayUnits(inches);
    withFormView(table.get(), [&](CPsTableEditorDlg&, CPsTbEditFormViewPage& page) {
      auto* list = item<QComboBox>(&page, 1234);
      // The object entry comes first, then one entry per table lineweight; the same width shows as
      // 0.2500 mm or, in inches, 0.25 / 25.4 rounded to 0.0098.
      ASSERT_EQ(list->count(), 4);
      EXPECT_EQ(list->itemText(0), CPsTbEditFormViewPage::ObjectLineweightText());
      EXPECT_EQ(list->itemText(1), inches ? "0.0098''" : "0.2500 mm");
    });
  }
}

TEST(FormView, EditLineweightsRefillsTheListOnOk) {
  DialogScript script;
  auto table = namedTable();
  PlotStyleRecord r;
  // Record lineweight k names table position k-1, so 1 names 0.25 at position 0, which is entry 1
  // of the page's list.
  r.lineweight = 1;  // 0.25
  table->addStyle(makeStyle("Ref", r));
  table->setLineweights({0.25, 0.13});
  // Dialog 204 is the Edit Lineweights dialog; its handler checks the preselected row and accepts.
  script.on(204, [&](CDialog* d) {
    auto* dlg = static_cast<CEditLineweightsDlg*>(d);
    EXPECT_EQ(dlg->GetInitialRow(), 0);  // the page's entry 1
    return int(IDOK);
  });
  withFormView(
      table.get(),
      [&](CPsTableEditorDlg& sheet, CPsTbEditFormViewPage& page) {
        styles(&page)->setCurrentRow(1);
        // Clicking 1224 opens that dialog. On OK the sorted list puts 0.13 first, so the style's
        // 0.25 moves from entry 1 to entry 2 and its record becomes lineweight 2.
        emit item<QPushButton>(&page, 1224)->clicked();
        auto* list = item<QComboBox>(&page, 1234);
        EXPECT_EQ(list->itemText(1), "0.1300 mm");
        EXPECT_EQ(list->itemText(2), "0.2500 mm");
        EXPECT_EQ(list->currentIndex(), 2);  // the style follows its width to its new place
        EXPECT_EQ(recordOf(sheet.GetPlotStyleTable()->getStyleAt(1)).lineweight, 2.0);
      },
      &script);
  // The dialog ran exactly once, for the single click.
  EXPECT_EQ(script.runs(204), 1);
}

}  // namespace

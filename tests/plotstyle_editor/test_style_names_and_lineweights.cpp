/*
 * Covers the fixed name lists for plot style properties and the Edit Lineweights dialog. The
 * dialog lists a table's lineweights with their unit and an in-use mark, lets values be edited and
 * sorted, and on OK writes values, units and renumbered style references back. Each dialog test
 * registers a handler for dialog 204 on a DialogScript, which runs inside DoModal. Values change
 * through OnEndLabelEdit, the unit radio buttons and the buttons 1251 and 1255, and the table is
 * checked after DoModal returns.
 */
#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "EditorTestSupport.h"
#include "plotstyle/editor/EditLineweightsDlg.h"
#include "plotstyle/editor/PsStyleNames.h"
#include "tests/common/ShownWhole.h"

namespace {

// A default record indexes the Use object entry of each list. Fill entries are offset by
// kFillStyleBase, and JoinStyleEntry sends 9 to entry 4 while 3 and 4 map to themselves.
TEST(StyleNames, RecordDefaultsSelectTheLastEntries) {
  PlotStyleRecord r;
  EXPECT_EQ(LinetypeNames.size(), 32u);
  EXPECT_EQ(LinetypeNames.at(r.linetype), OdString("Use object linetype"));
  EXPECT_EQ(FillStyleNames.at(r.fill_style - kFillStyleBase), OdString("Use object fill style"));
  EXPECT_EQ(EndStyleNames.at(r.end_style), OdString("Use object end style"));
  EXPECT_EQ(JoinStyleNames.at(JoinStyleEntry(r.join_style)), OdString("Use object join style"));
  EXPECT_EQ(LinetypeNames[16], OdString("Sparse Dot"));
  EXPECT_EQ(LinetypeNames[24], OdString("ISO Long Dash Double Short Dash"));
  EXPECT_EQ(FillStyleNames[4], OdString("HorizontalBars"));
  EXPECT_EQ(JoinStyleEntry(3), 3);
  EXPECT_EQ(JoinStyleEntry(4), 4);
  EXPECT_EQ(JoinStyleEntry(9), 4);
}

// A table with lineweights 0.50, 0.13, 0.25 and styles that refer to them.
OdPsPlotStyleTableImplPtr lineweightTable(std::vector<double> refs, bool inches = false) {
  // Style i gets refs[i] as its lineweight reference, so 1, 2 and 3 name 0.50, 0.13 and 0.25,
  // while 0, -1 and anything above 3 name no table width.
  auto table = OdPsPlotStyleTableImpl::createObject();
  for (std::size_t i = 0; i < refs.size(); ++i) {
    PlotStyleRecord r;
    r.lineweight = refs[i];
    table->addStyle(makeStyle(("S" + std::to_string(i)).c_str(), r));
  }
  table->setLineweights({0.50, 0.13, 0.25});
  table->setCustomLineweightDisplayUnits(inches);
  return table;
}

QStringList rowTexts(const CEditLineweightsDlg& dlg) {
  QStringList texts;
  for (int i = 0; i < dlg.List()->topLevelItemCount(); ++i) texts << dlg.List()->topLevelItem(i)->text(0);
  return texts;
}

// Wraps the dialog with its table and initial selection k; in these tests k = 0 leaves row 0
// current and k = 2 makes row 1 current.
struct Lineweights {
  explicit Lineweights(OdPsPlotStyleTable* t, int k = 0) {
    dlg.SetPlotStyleTable(t);
    dlg.SetInitialSelection(k);
  }
  CEditLineweightsDlg dlg;
  QRadioButton* mm() { return item<QRadioButton>(&dlg, 1252); }
  QRadioButton* in() { return item<QRadioButton>(&dlg, 1253); }
  // A row counts as in use when the centre pixel of its column 1 icon is not white.
  bool inUse(int row) const {
    return dlg.List()->topLevelItem(row)->icon(1).pixmap(16, 16).toImage().pixelColor(8, 8) != QColor(Qt::white);
  }
};

TEST(EditLineweights, ListsValuesUnitsAndUseMarks) {
  DialogScript script;
  // Of the refs 3, 0 and -1, only 3 names a width, at position 2, so only row 2 carries the use
  // mark.
  auto table = lineweightTable({3, 0, -1});
  Lineweights lw(table.get());
  script.on(204, [&](CDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Edit Lineweights");
    EXPECT_TRUE(lw.mm()->isChecked());
    EXPECT_EQ(rowTexts(lw.dlg), QStringList({"0.5000", "0.1300", "0.2500"}));
    EXPECT_EQ(lw.dlg.List()->headerItem()->text(0), "Value");
    EXPECT_EQ(lw.dlg.List()->headerItem()->text(1), "In Use");
    EXPECT_FALSE(lw.inUse(0));
    EXPECT_FALSE(lw.inUse(1));
    EXPECT_TRUE(lw.inUse(2));  // lineweight 3 names position 2; 0 and -1 name nothing
    EXPECT_EQ(lw.dlg.List()->currentItem(), lw.dlg.List()->topLevelItem(0));
    return int(IDCANCEL);
  });
  lw.dlg.DoModal();
}

TEST(EditLineweights, InchesShowAndTakeValuesInInches) {
  DialogScript script;
  auto table = lineweightTable({1}, true);
  table->setLineweights({25.4, 0.25});
  // Stored widths are millimetres. In inch display 25.4 shows as 1.0000 and 0.25 as 0.0098, and
  // typing 0.5 inches stores 0.5 × 25.4 = 12.7.
  Lineweights lw(table.get(), 2);
  script.on(204, [&](CDialog*) {
    EXPECT_TRUE(lw.in()->isChecked());
    EXPECT_EQ(rowTexts(lw.dlg), QStringList({"1.0000", "0.0098"}));
    EXPECT_EQ(lw.dlg.List()->currentItem(), lw.dlg.List()->topLevelItem(1));
    QString half = "0.5";
    lw.dlg.OnEndLabelEdit(1, &half);
    EXPECT_DOUBLE_EQ(lw.dlg.EntryAt(1)->value, 12.7);
    lw.mm()->click();
    EXPECT_EQ(rowTexts(lw.dlg), QStringList({"25.4000", "12.7000"}));
    QString zero = "0";
    lw.dlg.OnEndLabelEdit(0, &zero);  // 0 is a number: taken as it is
    EXPECT_EQ(rowTexts(lw.dlg)[0], "0.0000");
    EXPECT_DOUBLE_EQ(lw.dlg.EntryAt(0)->value, 0.0);
    lw.dlg.OnEndLabelEdit(0, nullptr);  // an abandoned edit changes nothing
    EXPECT_EQ(rowTexts(lw.dlg)[0], "0.0000");
    return int(IDOK);
  });
  ASSERT_EQ(lw.dlg.DoModal(), int(IDOK));
  EXPECT_FALSE(table->getCustomLineweightDisplayUnits());
  EXPECT_EQ(table->lineweights(), (std::vector<double>{0.0, 12.7}));
  // The style referred to 25.4 (position 0); that value became 0 and stayed in row 0.
  EXPECT_EQ(recordOf(table->getStyleAt(0)).lineweight, 1.0);
}

TEST(EditLineweights, TextsThatAreNoNumberKeepTheValue) {
  // Each text is rejected, including an empty one, blanks, nan, inf and a lone minus, so row 0
  // keeps 0.5000.
  for (const char* typed : {"thick", "", "  ", "nan", "inf", "-"}) {
    SCOPED_TRACE(typed);
    DialogScript script;
    auto table = lineweightTable({1});
    Lineweights lw(table.get());
    script.on(204, [&](CDialog*) {
      QString text = QString::fromUtf8(typed);
      lw.dlg.OnEndLabelEdit(0, &text);
      EXPECT_EQ(rowTexts(lw.dlg)[0], "0.5000");
      EXPECT_DOUBLE_EQ(lw.dlg.EntryAt(0)->value, 0.5);
      return int(IDOK);
    });
    ASSERT_EQ(lw.dlg.DoModal(), int(IDOK));
    // OK still sorts: 0.50 moves from position 0 to 2, so the style that named it with 1 now names
    // it with 3.
    EXPECT_EQ(table->lineweights(), (std::vector<double>{0.13, 0.25, 0.50}));
    EXPECT_EQ(recordOf(table->getStyleAt(0)).lineweight, 3.0);  // still 0.50
  }
}

// An open editor is a shown line edit inside the list; a closed one is hidden until deleted.
bool editing(const QTreeWidget* list) {
  for (const QLineEdit* editor : list->findChildren<QLineEdit*>())
    if (editor->isVisible()) return true;
  return false;
}

// Once editing is on, F2 or a click on the selected row edits only the value, never the use mark.
TEST(EditLineweights, TheInUseCellOpensNoEditor) {
  DialogScript script;
  auto table = lineweightTable({1});
  Lineweights lw(table.get(), 1);
  script.on(204, [&](CDialog* d) {
    d->show();
    // Button 1251 opens an editor on the current row; Escape closes it so the checks below start
    // with no open edit.
    emit item<QPushButton>(&lw.dlg, 1251)->clicked();
    QTreeWidget* list = lw.dlg.List();
    auto* opened = list->findChild<QLineEdit*>();
    EXPECT_TRUE(opened);
    if (opened) QTest::keyClick(opened, Qt::Key_Escape);  // leave the edit the button started
    EXPECT_FALSE(editing(list));

    // Column 1 holds the use mark; F2 there must not open an editor.
    list->setCurrentItem(list->topLevelItem(0), 1);
    QTest::keyClick(list, Qt::Key_F2);
    EXPECT_FALSE(editing(list));
    const QRect markCell = list->visualItemRect(list->topLevelItem(0)).adjusted(list->columnWidth(0), 0, 0, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, markCell.center());
    // Waiting past the double-click interval gives any delayed edit-on-click time to fire before
    // the check.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    EXPECT_FALSE(editing(list));

    // The value cell still edits.
    for (QWidget* control : d->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) ExpectShownWhole(control);
    list->setCurrentItem(list->topLevelItem(0), 0);
    QTest::keyClick(list, Qt::Key_F2);
    EXPECT_TRUE(editing(list));
    // A screenshot is taken only when the run asks for one.
    ShootScreenIfAsked(d, QStringLiteral("edit-lineweights"));
    return int(IDOK);
  });
  // No edit was committed, so OK only sorts: 0.50 moves to position 2 and the style's reference 1
  // becomes 3.
  ASSERT_EQ(lw.dlg.DoModal(), int(IDOK));
  EXPECT_EQ(table->lineweights(), (std::vector<double>{0.13, 0.25, 0.50}));
  EXPECT_EQ(recordOf(table->getStyleAt(0)).lineweight, 3.0);
}

TEST(EditLineweights, SortKeepsStylesOnTheirWidths) {
  for (bool pressSort : {true, false}) {  // OK sorts by itself
    SCOPED_TRACE(pressSort);
    DialogScript script;
    // Refs 1, 2 and 3 name 0.50, 0.13 and 0.25; after the sort to 0.13, 0.25, 0.50 they become 3,
    // 1 and 2, while 0, -1 and 7 lie outside 1 to 3 and stay.
    auto table = lineweightTable({1, 2, 3, 0, -1, 7});
    Lineweights lw(table.get());
    script.on(204, [&](CDialog*) {
      if (pressSort) {
        emit item<QPushButton>(&lw.dlg, 1255)->clicked();
        EXPECT_EQ(rowTexts(lw.dlg), QStringList({"0.1300", "0.2500", "0.5000"}));
        // The 0.50 entry keeps the position it came from (0) and its row after the sort (2).
        EXPECT_EQ(lw.dlg.EntryAt(2)->firstPosition, 0);
        EXPECT_EQ(lw.dlg.EntryAt(2)->currentRow, 2);
      }
      return int(IDOK);
    });
    ASSERT_EQ(lw.dlg.DoModal(), int(IDOK));
    EXPECT_EQ(table->lineweights(), (std::vector<double>{0.13, 0.25, 0.50}));
    // Each style still names the width it named before.
    EXPECT_EQ(recordOf(table->getStyleAt(0)).lineweight, 3.0);  // 0.50
    EXPECT_EQ(recordOf(table->getStyleAt(1)).lineweight, 1.0);  // 0.13
    EXPECT_EQ(recordOf(table->getStyleAt(2)).lineweight, 2.0);  // 0.25
    EXPECT_EQ(recordOf(table->getStyleAt(3)).lineweight, 0.0);
    EXPECT_EQ(recordOf(table->getStyleAt(4)).lineweight, -1.0);
    EXPECT_EQ(recordOf(table->getStyleAt(5)).lineweight, 7.0);  // beyond the list: left alone
  }
}

TEST(EditLineweights, CancelAfterEditsLeavesTheTable) {
  DialogScript script;
  auto table = lineweightTable({1});
  Lineweights lw(table.get());
  script.on(204, [&](CDialog*) {
    QString v = "9";
    lw.dlg.OnEndLabelEdit(0, &v);
    lw.in()->click();
    emit item<QPushButton>(&lw.dlg, 1255)->clicked();
    return int(IDCANCEL);
  });
  EXPECT_EQ(lw.dlg.DoModal(), int(IDCANCEL));
  // Cancel discards the typed 9, the inch choice and the sort, so values, units and the style's
  // reference are as before.
  EXPECT_EQ(table->lineweights(), (std::vector<double>{0.50, 0.13, 0.25}));
  EXPECT_FALSE(table->getCustomLineweightDisplayUnits());
  EXPECT_EQ(recordOf(table->getStyleAt(0)).lineweight, 1.0);
}

TEST(EditLineweights, EditButtonEditsTheSelectedRowInPlace) {
  DialogScript script;
  auto table = lineweightTable({});
  // Selection 2 makes row 1 (0.13) current, so the button edits that row.
  Lineweights lw(table.get(), 2);
  script.on(204, [&](CDialog* d) {
    d->show();
    emit item<QPushButton>(&lw.dlg, 1251)->clicked();
    auto* editor = lw.dlg.List()->findChild<QLineEdit*>();
    EXPECT_TRUE(editor);
    if (editor) {
      editor->setText("2");
      // Committing the editor ends the label edit through the dialog.
      QMetaObject::invokeMethod(lw.dlg.List()->itemDelegate(), "commitData", Q_ARG(QWidget*, editor));
    }
    // Committing 2 turns the 0.13 row into 2.0000.
    EXPECT_EQ(rowTexts(lw.dlg)[1], "2.0000");
    EXPECT_DOUBLE_EQ(lw.dlg.EntryAt(1)->value, 2.0);
    return int(IDCANCEL);
  });
  lw.dlg.DoModal();
}

}  // namespace

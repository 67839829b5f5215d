/*
 * Tests the table editor sheet and its General and Form View pages. The sheet works on a duplicate
 * of the given table, so tests read s.dlg.GetPlotStyleTable() for live edits and call assignFrom
 * after an OK to bring them back. The General page tests cover the table kind and its picture, the
 * file name and abbreviated or compacted path, the description, and the scale factor edit that
 * replaces refused values with 0.01. Layout tests show the dialog and process events so geometry
 * is final before they measure, then may save screenshots through ShootScreenIfAsked.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>
#include <QTabWidget>

#include "EditorTestSupport.h"
#include "plotstyle/editor/PsTbEditGeneralPage.h"
#include "tests/common/ShownWhole.h"

namespace {

// A null table is not passed on, so a test can check the refusal of SetPlotStyleTable itself.
struct Sheet {
  explicit Sheet(OdPsPlotStyleTable* table, const char* file = "/data/Plot Styles/mono.ctb") {
    dlg.SetFileName(file);
    if (table) dlg.SetPlotStyleTable(table);
  }
  CPsTableEditorDlg dlg;
  CPsTbEditGeneralPage& general() { return dlg.GeneralPage(); }
};

TEST(EditorSheet, OpensOnGeneralPageWithOkAndCancel) {
  DialogScript script;
  auto table = namedTable();
  Sheet s(table.get());
  script.on(0, [&](CDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Plot Style Table Editor");
    auto* tabs = d->findChild<QTabWidget*>();
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "General");
    EXPECT_EQ(tabs->tabText(1), "Form View");
    EXPECT_TRUE(s.general().IsCreated());
    EXPECT_FALSE(s.dlg.FormViewPage().IsCreated());  // made only when its tab is chosen
    EXPECT_TRUE(d->GetDlgItem(IDOK));
    EXPECT_TRUE(d->GetDlgItem(IDCANCEL));
    return int(IDCANCEL);
  });
  EXPECT_EQ(s.dlg.DoModal(), int(IDCANCEL));
}

TEST(EditorSheet, EditsReachTheDuplicateAndOnlyOkCopiesThemBack) {
  // The same edits are made twice, once accepted and once cancelled.
  for (int answer : {int(IDOK), int(IDCANCEL)}) {
    SCOPED_TRACE(answer);
    DialogScript script;
    auto table = namedTable({"Thick"});
    table->setDescription("old");
    Sheet s(table.get());
    script.on(0, [&](CDialog*) {
      item<QLineEdit>(&s.general(), 1194)->setText("new description");
      CPsTbEditFormViewPage& page = openFormView(s.dlg);
      item<QListWidget>(&page, 1207)->setCurrentRow(1);
      choose(item<QComboBox>(&page, 1233), 2);  // "Dotted" for the style both tables hold
      item<QLineEdit>(&page, 1210)->setText("thick lines");
      // Adds a style directly, without the Add Style dialog.
      page.AddStyle("Added");
      // Nothing has reached the caller's table yet.
      EXPECT_EQ(table->getDescription(), OdString("old"));
      EXPECT_EQ(table->getStyleCount(), 2u);
      EXPECT_EQ(s.dlg.GetPlotStyleTable()->getDescription(), OdString("new description"));
      EXPECT_EQ(s.dlg.GetPlotStyleTable()->getStyleCount(), 3u);
      return answer;
    });
    int result = s.dlg.DoModal();
    ASSERT_EQ(result, answer);
    // Only an OK is copied back; after Cancel the caller's table keeps its old description, two
    // styles, and Thick's linetype 31 and empty description.
    if (result == int(IDOK)) table->assignFrom(s.dlg.GetPlotStyleTable().get());
    EXPECT_EQ(table->getDescription(), OdString(answer == int(IDOK) ? "new description" : "old"));
    EXPECT_EQ(table->getStyleCount(), answer == int(IDOK) ? 3u : 2u);
    OdPsPlotStylePtr thick = table->findStyle("Thick");
    EXPECT_EQ(recordOf(thick).linetype, answer == int(IDOK) ? 2 : 31);
    EXPECT_EQ(thick->getDescription(), OdString(answer == int(IDOK) ? "thick lines" : ""));
  }
}

TEST(EditorSheet, NullTableIsRefusedAndThePagesFillNothing) {
  DialogScript script;
  Sheet s(nullptr);
  // The call is refused and the sheet keeps no table.
  EXPECT_FALSE(s.dlg.SetPlotStyleTable(nullptr));
  EXPECT_FALSE(s.dlg.GetPlotStyleTable());
  script.on(0, [&](CDialog*) {
    auto* desc = item<QLineEdit>(&s.general(), 1194);
    desc->setText("typed");  // changes nothing, nothing to change
    // Without a table the page is not filled, so the file name label keeps its default text
    // although a file name was set.
    EXPECT_EQ(item<QLabel>(&s.general(), 1193)->text(), "File name");
    CPsTbEditFormViewPage& page = openFormView(s.dlg);
    EXPECT_EQ(item<QListWidget>(&page, 1207)->count(), 0);
    emit item<QPushButton>(&page, 1227)->clicked();  // Save As does nothing
    emit item<QPushButton>(&page, 1224)->clicked();  // nor does Edit Lineweights
    return int(IDOK);
  });
  EXPECT_EQ(s.dlg.DoModal(), int(IDOK));
  // Neither button ran a dialog with template 204.
  EXPECT_EQ(script.runs(204), 0);
}

TEST(GeneralPage, ShowsTheTableAndItsKind) {
  struct Case {
    bool colourDependent;
    const char* kind;
    int picture;
  } cases[] = {{true, "Legacy (can be used to import old DWGs)", 202}, {false, "Regular", 203}};
  for (const Case& c : cases) {
    DialogScript script;
    auto table = c.colourDependent ? colourTable(3) : namedTable();
    table->setDescription("Monochrome for plotting");
    Sheet s(table.get(), "/home/user/Plot Styles/mono.ctb");
    script.on(0, [&](CDialog*) {
      QWidget* g = &s.general();
      EXPECT_EQ(item<QLabel>(g, 1204)->text(), c.kind);
      EXPECT_EQ(item<QLabel>(g, 1249)->property("bitmapId").toInt(), c.picture);
      EXPECT_EQ(item<QLabel>(g, 1193)->text(), "mono.ctb");
      // The long folder "Plot Styles" is abbreviated to "PLOT S~1" while "home" and "user" stay as
      // they are.
      EXPECT_EQ(item<QLabel>(g, 1243)->text(), "/home/user/PLOT S~1/mono.ctb");
      EXPECT_EQ(item<QLineEdit>(g, 1194)->text(), "Monochrome for plotting");
      EXPECT_EQ(item<QLabel>(g, 1201)->text(), "Number of styles: 0");
      EXPECT_EQ(item<QLabel>(g, 1203)->text(), "Version: 1.0");
      return int(IDCANCEL);
    });
    s.dlg.DoModal();
  }
}

TEST(GeneralPage, NamesArePlainTextAndLabelsFitThem) {
  struct Case {
    const char* path;
    const char* name;
  } cases[] = {
      {"mono.ctb", "mono.ctb"},
      {"/data/Plot Styles/a rather long plot style table name.ctb", "a rather long plot style table name.ctb"},
      {"/data/<b>.ctb", "<b>.ctb"},
      {"/data/출력 스타일 <흑백>.stb", "출력 스타일 <흑백>.stb"},
      {"/data/with a very long folder name/and another very long folder name/and more folders/mono.ctb", "mono.ctb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    DialogScript script;
    auto table = namedTable();
    Sheet s(table.get(), c.path);
    script.on(0, [&](CDialog* d) {
      d->show();
      QWidget* g = &s.general();
      EXPECT_EQ(item<QLabel>(g, 1193)->text(), c.name);
      for (unsigned id : {1249u, 1200u, 1193u, 1243u, 1204u, 1196u})
        ExpectShownWhole(g->findChild<QWidget*>(QString::number(id)));
      EXPECT_GE(item<QLabel>(g, 1249)->width(), 32);
      EXPECT_GE(item<QLabel>(g, 1249)->height(), 32);
      // Shots are numbered by the case's position, 0 to 4.
      ShootScreenIfAsked(d, QStringLiteral("general-%1").arg(&c - cases));
      // Only the first case also opens the Form View and checks its direct child labels.
      if (&c == cases) {
        CPsTbEditFormViewPage& page = openFormView(s.dlg);
        for (QLabel* label : page.findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) ExpectShownWhole(label);
        ShootScreenIfAsked(d, QStringLiteral("form-view"));
      }
      return int(IDCANCEL);
    });
    s.dlg.DoModal();
  }
}

TEST(GeneralPage, DescriptionSurvivesOpeningUnchanged) {
  // Each description, empty, multi-line or not Latin, must come back unchanged after opening and
  // accepting.
  for (const char* text : {"", "Monochrome", "line one\nline two", "한글 설명"}) {
    DialogScript script;
    auto table = namedTable();
    table->setDescription(text);
    Sheet s(table.get());
    script.on(0, [](CDialog*) { return int(IDOK); });
    ASSERT_EQ(s.dlg.DoModal(), int(IDOK));
    EXPECT_EQ(s.dlg.GetPlotStyleTable()->getDescription(), OdString(text)) << text;
  }
}

// Folder names too long to keep become their first six characters upper-cased, spaces kept, plus
// "~1"; short folders and the file name stay as they are.
TEST(GeneralPage, FolderNamesAreAbbreviatedAndPathsCompacted) {
  EXPECT_EQ(CPsTbEditGeneralPage::AbbreviateFolders("C:\\Program Files\\Plot Styles\\mono.ctb"),
            "C:\\PROGRA~1\\PLOT S~1\\mono.ctb");
  EXPECT_EQ(CPsTbEditGeneralPage::AbbreviateFolders("C:\\Data\\Plot Styles\\mono.ctb"), "C:\\Data\\PLOT S~1\\mono.ctb");
  EXPECT_EQ(CPsTbEditGeneralPage::AbbreviateFolders("mono.ctb"), "mono.ctb");
  EXPECT_EQ(CPsTbEditGeneralPage::AbbreviateFolders("/a/twelve chars/a very long file name.ctb"),
            "/a/TWELVE~1/a very long file name.ctb");
  EXPECT_EQ(CPsTbEditGeneralPage::FileNamePart("mono.ctb"), "mono.ctb");
  EXPECT_EQ(CPsTbEditGeneralPage::FileNamePart("/x/y/mono.ctb"), "mono.ctb");

  QFontMetrics fm(QFont("Sans", 9));
  // A path of 60 repeated folders, far wider than 630 pixels, must be cut with "..." while keeping
  // the file name.
  QString longPath = "/" + QString("abcdefgh/").repeated(60) + "table.stb";
  QString shown = CPsTbEditGeneralPage::CompactPath(longPath, fm, 630);
  EXPECT_LE(fm.horizontalAdvance(shown), 630);
  EXPECT_TRUE(shown.endsWith("/table.stb")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("...")) << shown.toStdString();
}

TEST(GeneralPage, ScaleFactorKeepsToItsRange) {
  // (value in the table, text shown at once, value the table then holds)
  struct Case {
    double initial;
    const char* shown;
    double held;
  } cases[] = {{0.04, "0.01", 0.01}, {12.5, "0.01", 0.01}, {2.0, "2.0", 2.0}, {10.0, "10.0", 10.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.initial);
    DialogScript script;
    auto table = namedTable();
    table->setScaleFactor(c.initial);
    Sheet s(table.get());
    script.on(0, [&](CDialog*) {
      auto* edit = item<QLineEdit>(&s.general(), 1197);
      EXPECT_EQ(edit->text(), c.shown);
      EXPECT_DOUBLE_EQ(s.dlg.GetPlotStyleTable()->getScaleFactor(), c.held);
      // Typed texts: (text, stored value, text afterwards)
      struct Typed {
        const char* text;
        double stored;
        const char* after;
      } typed[] = {{"10", 10.0, "10"},    {"10.5", 0.01, "0.01"}, {"-1", 0.01, "0.01"},
                   {"abc", 0.01, "0.01"}, {"0", 0.01, "0.01"},    {"3.5", 3.5, "3.5"}};
      for (const Typed& t : typed) {
        edit->setText(t.text);
        EXPECT_DOUBLE_EQ(s.dlg.GetPlotStyleTable()->getScaleFactor(), t.stored) << t.text;
        EXPECT_EQ(edit->text(), t.after) << t.text;
      }
      return int(IDCANCEL);
    });
    s.dlg.DoModal();
    EXPECT_DOUBLE_EQ(table->getScaleFactor(), c.initial);  // Cancel: the caller's table keeps its value
  }
}

TEST(GeneralPage, ApplyCheckSwitchesTheFlagAndTheScaleEdit) {
  DialogScript script;
  auto table = namedTable();
  table->setScaleFactor(1.0);
  Sheet s(table.get());
  script.on(0, [&](CDialog*) {
    auto* check = item<QCheckBox>(&s.general(), 1196);
    auto* edit = item<QLineEdit>(&s.general(), 1197);
    // Unchecked at first, with the scale edit disabled; a click enables the edit and sets the flag
    // in the sheet's copy only.
    EXPECT_FALSE(check->isChecked());
    EXPECT_FALSE(edit->isEnabled());
    check->click();
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(s.dlg.GetPlotStyleTable()->getApplyFactor());
    EXPECT_FALSE(table->getApplyFactor());
    return int(IDOK);
  });
  ASSERT_EQ(s.dlg.DoModal(), int(IDOK));
  table->assignFrom(s.dlg.GetPlotStyleTable().get());
  EXPECT_TRUE(table->getApplyFactor());
}

}  // namespace

namespace {

// The page is made before the sheet lays it out, wider than it ends up: the path is compacted to
// the label's room once the page has its real size, so the file name always shows whole.
TEST(GeneralPage, ThePathIsCompactedToTheLabelsRealRoomAndKeepsTheFileName) {
  const char* path =
      "/home/user/Plot Styles/Company standards/Structural drawings/Building A north wing/Level three/"
      "Sheet set for tender/Revision twelve/monochrome-thin.ctb";
  // The same long path is fitted once to a wide and once to a narrow page.
  for (int width : {700, 480}) {
    SCOPED_TRACE(width);
    auto table = namedTable();
    CPsTbEditGeneralPage page;
    page.SetPlotStyleTable(table.get());
    page.SetFileName(OdString(path));
    // The page is created at 1400 pixels and then narrowed, so the text must be compacted again
    // once the page has its final size.
    page.resize(1400, 500);
    ASSERT_TRUE(page.CreatePage());
    page.resize(width, 500);
    page.show();
    // Lets the resize and show events run before the label is measured.
    QApplication::processEvents();
    auto* label = item<QLabel>(&page, 1243);
    EXPECT_TRUE(label->text().endsWith(QStringLiteral("/monochrome-thin.ctb"))) << label->text().toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
    // The check against frame 1195 applies only when the page has that frame.
    if (QWidget* frame = page.findChild<QWidget*>(QStringLiteral("1195"))) {
      EXPECT_LE(label->geometry().right(), frame->geometry().right());
    }
    EXPECT_LE(label->geometry().right(), page.width());
  }
}

}  // namespace

namespace {

// The Form View's properties lie inside the "Properties" frame, the colour row too.
TEST(FormViewPage, PropertiesLieInsideTheirFrame) {
  DialogScript script;
  auto table = colourTable(3);
  Sheet s(table.get(), "/data/mono.ctb");
  script.on(0, [&](CDialog* d) {
    d->show();
    CPsTbEditFormViewPage& page = openFormView(s.dlg);
    QApplication::processEvents();
    auto* frame = page.findChild<QWidget*>(QStringLiteral("1209"));
    EXPECT_TRUE(frame);
    if (!frame) return int(IDCANCEL);
    // The frame's inner area is shifted by the frame's position so it compares with the controls'
    // geometry in the same parent coordinates.
    const QRect inside = frame->contentsRect().translated(frame->pos());
    for (unsigned id : {1211u, 1223u, 1212u, 1228u, 1222u, 1237u}) {
      QWidget* w = page.findChild<QWidget*>(QString::number(id));
      EXPECT_TRUE(w && inside.contains(w->geometry())) << id;
    }
    return int(IDCANCEL);
  });
  s.dlg.DoModal();
}

}  // namespace

namespace {

// Every style name in the list shows whole: no column runs past the list's right edge, and each
// item is as wide as its icon and name (255 short names of a colour table, and long names of a
// named table), at the sheet's own size.
TEST(FormViewPage, StyleListColumnsLieWholeInsideTheList) {
  struct Case {
    const char* shot;
    OdPsPlotStyleTableImplPtr table;
  } cases[] = {
      {"form-view-colour", colourTable(255)},
      {"form-view-named", namedTable({"Heavy lines for the outer frame", "Thin", "Hatching 50% grey", "Style 4",
                                      "Style 5", "A name far too long to be shown whole in any column at all"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    DialogScript script;
    Sheet s(c.table.get(), "/data/mono.ctb");
    script.on(0, [&](CDialog* d) {
      d->show();
      CPsTbEditFormViewPage& page = openFormView(s.dlg);
      QApplication::processEvents();
      auto* list = page.findChild<QListWidget*>(QStringLiteral("1207"));
      EXPECT_TRUE(list);
      if (!list) return int(IDCANCEL);
      ExpectShownWhole(list);
      const QRect room = list->viewport()->rect();
      for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        const QRect at = list->visualItemRect(item);
        SCOPED_TRACE(item->text().toStdString());
        EXPECT_GE(at.left(), room.left());
        EXPECT_LE(at.right(), room.right());
        // The width an item needs: its text plus 16 pixels when it has an icon.
        const int needs = list->fontMetrics().horizontalAdvance(item->text()) + (item->icon().isNull() ? 0 : 16);
        // Names that could not fit the list anyway, such as the very long one, are spared this
        // check.
        if (needs < room.width() - 24) {
          EXPECT_GE(at.width(), needs) << "name cut";
        }
      }
      // A horizontal scroll range would mean some column lies beyond the list's width.
      EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << "columns beyond the list's width";
      ShootScreenIfAsked(d, QString::fromLatin1(c.shot));
      return int(IDCANCEL);
    });
    s.dlg.DoModal();
  }
}

}  // namespace

/*
 * Tests CPageSetupDlg on layouts of a test database. A dialog is built on a layout and filled by
 * calling OnInitDialog, and its controls are reached by their numeric ids. Changes a user makes
 * through the controls are expected in the layout as soon as they are made. OK is expected to keep
 * a drawing's stored device, paper, margins and units unless the user picked others. The cases
 * cover fallback to the "None" device, plot-area lists, offsets and units, orientation, scale,
 * plot options, plot style tables found through DDPLOTSTYLEPATHS and their editor, the placement
 * of shown controls, and the modal "Window<" round trip. One test reads a sample DXF drawing when
 * samples are present.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "kit/dxf/DxfReader.h"
#include "kit/plot/PlotMediaNames.h"
#include "kit/services/OdDbHostAppServices.h"
#include "res/ResourceIds.h"

#include "PageSetupFixture.h"
#include "tests/common/TestPaths.h"
#include "viewer/pagesetup/PageSetupDlg.h"

namespace {

class PageSetupDialog : public PageSetupFixture {
protected:
  // A dialog initialised on the layout, as DoModal does before the dialog shows.
  std::unique_ptr<CPageSetupDlg> open(OdDbLayout* layout) {
    auto dialog = std::make_unique<CPageSetupDlg>(layout);
    // Called by hand so the controls are filled without running a modal loop.
    dialog->OnInitDialog();
    return dialog;
  }
  template <class T>
  static T* item(CPageSetupDlg& d, unsigned id) {
    T* w = qobject_cast<T*>(d.GetDlgItem(id));
    // EXPECT is used because a helper that returns a value cannot use ASSERT; a missing or wrongly
    // typed control logs its id.
    EXPECT_TRUE(w) << id;
    return w;
  }
  static QString text(CPageSetupDlg& d, unsigned id) {
    // Line edits and labels both carry the shown text, so either kind can be read by id.
    if (auto* e = qobject_cast<QLineEdit*>(d.GetDlgItem(id))) return e->text();
    return item<QLabel>(d, id)->text();
  }
  static void type(CPageSetupDlg& d, unsigned id, const char* value) {
    auto* e = item<QLineEdit>(d, id);
    e->setText(QString::fromLatin1(value));
    // setText does not emit editingFinished, so it is emitted to run the handler that commits the
    // field.
    emit e->editingFinished();
  }
};

// A device this computer does not have falls back to "None"; the drawing's paper stays when it is
// a standard sheet "None" has (ISO_A4 in any of its forms is the A4 entry), else "none_user_media".
TEST_F(PageSetupDialog, UnknownDeviceOpensAsNoneWithTheDrawingsSheetOrItsUserMedia) {
  for (const auto& [media, shown] : {std::pair{"ISO_A4_(210.00_x_297.00_MM)", "A4"},
                                     std::pair{"ISO_full_bleed_A4_(210.00_x_297.00_MM)", "A4"},
                                     std::pair{"Plotter_Roll_914", "none_user_media"}}) {
    SCOPED_TRACE(media);
    OdDbLayoutPtr layout = layoutNamed("Layout1");
    layout->setPlotCfgName(OdString("DWG To PDF.pc3"));
    layout->setCanonicalMediaName(OdString(media));
    auto d = open(layout.get());
    // Opening alone rewrites the layout's device to "None" and its media to the shown entry,
    // before any OK.
    EXPECT_EQ(layout->getPlotCfgName(), OdString("None"));
    EXPECT_EQ(layout->getCanonicalMediaName(), OdString(shown));
    EXPECT_EQ(d->m_cbDevice->currentText(), QStringLiteral("None"));
    EXPECT_EQ(items(d->m_cbDevice), (QStringList{"None", "Laser"}));
    EXPECT_EQ(d->m_cbPaper->currentText(), QString::fromLatin1(shown));
    // 1274 shows the canonical media name, here the same as the shown one.
    EXPECT_EQ(text(*d, 1274), QString::fromLatin1(shown));
  }
}

// A real drawing's sheet whose device is missing here: its paper, margins and orientation show
// on "None"'s own entry for the sheet, and OK keeps what the drawing stores.
TEST_F(PageSetupDialog, AMissingDevicesSheetShowsOnNonesEntryWithTheDrawingsMargins) {
  // Here "None" carries every standard paper besides its user media, so the drawing's A2 sheet has
  // an entry of its own.
  odSetPlotDeviceSource([] {
    PlotDevice none{OdString("None"), {testMedia("none_user_media", "none_user_media", 215.9, 279.4, true)}};
    for (PlotMedia m : odStandardPlotMedia()) none.media.push_back(m);
    return std::vector<PlotDevice>{none};
  });
  odPlotSettingsValidator()->refreshLists(nullptr);
  OdDbLayoutPtr layout = layoutNamed("Layout1");
  layout->setPlotCfgName(OdString("DWG To PDF.pc3"));
  layout->setCanonicalMediaName(OdString("ISO_expand_A2_(594.00_x_420.00_MM)"));
  layout->setPlotPaperSize(594, 420);
  layout->setPlotPaperMargins(7.5, 20, 7.5, 20);
  layout->setPlotPaperUnits(OdDbPlotSettings::kMillimeters);
  // A sheet wider than tall with no rotation reads as landscape.
  layout->setPlotRotation(OdDbPlotSettings::k0degrees);
  auto d = open(layout.get());
  EXPECT_EQ(d->m_cbDevice->currentText(), QStringLiteral("None"));
  EXPECT_EQ(d->m_cbPaper->currentText(), QStringLiteral("ISO A2 (594.00 x 420.00 MM)"));
  EXPECT_EQ(text(*d, 1270), QStringLiteral("7.5"));  // left
  EXPECT_EQ(text(*d, 1272), QStringLiteral("20"));   // top
  EXPECT_TRUE(item<QRadioButton>(*d, 1142)->isChecked());  // landscape
  // OK puts back the stored device and media even though the dialog showed "None".
  d->OnOK();
  double l, b, r, t;
  layout->getPlotPaperMargins(l, b, r, t);
  EXPECT_EQ(layout->getPlotCfgName(), OdString("DWG To PDF.pc3"));
  EXPECT_EQ(layout->getCanonicalMediaName(), OdString("ISO_expand_A2_(594.00_x_420.00_MM)"));
  EXPECT_EQ(l, 7.5);
  EXPECT_EQ(t, 20);
}

// Devices and papers as real drawings store them: shown as the device "None" with the paper's
// own name, and kept (margins and units too) when OK is pressed without choosing another; a
// device this computer does not have is kept as well, though the dialog shows "None" meanwhile.
TEST_F(PageSetupDialog, RealDrawingsKeepTheirDeviceAndPaperUnlessTheUserChoosesOthers) {
  struct Stored {
    const char *device, *media;
    double width, height, margin;
    OdDbPlotSettings::PlotPaperUnits units;
    const char *shownDevice, *shownPaper;
  };
  // The last case names a device missing here, so its paper shows as "none_user_media", yet OK
  // still returns every stored value.
  for (const Stored& c :
       {Stored{"none_device", "ISO_A4_(210.00_x_297.00_MM)", 210, 297, 7.5, OdDbPlotSettings::kMillimeters, "None",
               "ISO A4 (210.00 x 297.00 MM)"},
        Stored{"none_device", "ANSI_A_(8.50_x_11.00_Inches)", 215.9, 279.4, 6.35, OdDbPlotSettings::kInches, "None",
               "ANSI A (8.50 x 11.00 Inches)"},
        Stored{"None", "ISO_A3_(420.00_x_297.00_MM)_(420.00_x_297.00_MM)", 420, 297, 3, OdDbPlotSettings::kMillimeters,
               "None", "ISO A3 (420.00 x 297.00 MM) (420.00 x 297.00 MM)"},
        Stored{"DWG To PDF.pc3", "ISO_A3_(420.00_x_297.00_MM)", 420, 297, 5.79, OdDbPlotSettings::kMillimeters, "None",
               "none_user_media"}}) {
    SCOPED_TRACE(c.media);
    OdDbLayoutPtr layout = layoutNamed("Layout1");
    layout->setPlotCfgName(OdString(c.device));
    layout->setCanonicalMediaName(OdString(c.media));
    layout->setPlotPaperSize(c.width, c.height);
    // A different multiple for each side lets a mix-up of sides show in the left and top checks.
    layout->setPlotPaperMargins(c.margin, c.margin * 2, c.margin * 3, c.margin * 4);
    layout->setPlotPaperUnits(c.units);
    auto d = open(layout.get());
    EXPECT_EQ(d->m_cbDevice->currentText(), QString::fromLatin1(c.shownDevice));
    EXPECT_EQ(d->m_cbPaper->currentText(), QString::fromLatin1(c.shownPaper));
    d->OnOK();
    double w, h, l, b, r, t;
    layout->getPlotPaperSize(w, h);
    layout->getPlotPaperMargins(l, b, r, t);
    EXPECT_EQ(layout->getPlotCfgName(), OdString(c.device));
    EXPECT_EQ(layout->getCanonicalMediaName(), OdString(c.media));
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    EXPECT_EQ(l, c.margin);
    EXPECT_EQ(t, c.margin * 4);
    EXPECT_EQ(layout->plotPaperUnits(), c.units);
  }
  // Choosing another paper is the user's change: OK keeps it.
  OdDbLayoutPtr layout = layoutNamed("Layout1");
  layout->setPlotCfgName(OdString("none_device"));
  layout->setCanonicalMediaName(OdString("ISO_A4_(210.00_x_297.00_MM)"));
  auto d = open(layout.get());
  // Picking a paper is a real change, so OK stores its canonical name instead of the drawing's.
  choose(d->m_cbPaper, QStringLiteral("A4"));
  d->OnOK();
  EXPECT_EQ(layout->getCanonicalMediaName(), OdString("A4"));
}

TEST_F(PageSetupDialog, ChangingDeviceAndPaperWritesTheLayout) {
  OdDbLayoutPtr layout = layoutNamed("Layout1");
  auto d = open(layout.get());
  // Choosing a device writes its name at once and refills the paper list with that device's shown
  // names.
  choose(d->m_cbDevice, QStringLiteral("Laser"));
  EXPECT_EQ(layout->getPlotCfgName(), OdString("Laser"));
  EXPECT_EQ(items(d->m_cbPaper), (QStringList{"A4 paper", "Letter", "A3 landscape"}));
  choose(d->m_cbPaper, QStringLiteral("A3 landscape"));
  // The layout stores the canonical name while the combo shows the local one.
  EXPECT_EQ(layout->getCanonicalMediaName(), OdString("A3_landscape"));
  EXPECT_EQ(d->m_cbPaper->currentText(), QStringLiteral("A3 landscape"));
  EXPECT_EQ(text(*d, 1274), QStringLiteral("A3_landscape"));
  EXPECT_EQ(text(*d, 1270), QStringLiteral("5"));
}

TEST_F(PageSetupDialog, PlotAreaListsFollowTheLayoutKind) {
  OdDbLayoutPtr model = layoutNamed("Model");
  model->setPlotType(OdDbPlotSettings::kWindow);
  auto m = open(model.get());
  EXPECT_EQ(items(m->m_cbPlotArea), (QStringList{"Display", "Extents", "Limits"}));
  // kWindow has no entry in the model list, so nothing is selected.
  EXPECT_EQ(m->m_cbPlotArea->currentIndex(), -1);
  EXPECT_FALSE(m->GetDlgItem(1257)->isHidden());
  EXPECT_TRUE(m->GetDlgItem(1149)->isHidden());

  // A model view and a paper view: each layout offers "View" for its own kind only.
  auto views = db->getViewTableId().openAs<OdDbViewTable>(OdDb::kForWrite);
  auto paperView = OdDbViewTableRecord::createObject();
  paperView->name = OdString("SHEET");
  // flags = 1 makes SHEET the paper view, so only the paper layout lists "View".
  paperView->flags = 1;
  views->add(paperView);
  OdDbLayoutPtr paper = layoutNamed("Layout1");
  paper->setPlotType(OdDbPlotSettings::kView);
  paper->setPlotViewName(OdString("SHEET"));
  auto p = open(paper.get());
  EXPECT_EQ(items(p->m_cbPlotArea), (QStringList{"Display", "Extents", "Layout", "View"}));
  EXPECT_EQ(p->m_cbPlotArea->currentText(), QStringLiteral("View"));
  EXPECT_FALSE(p->GetDlgItem(1149)->isHidden());
  EXPECT_EQ(p->m_cbView->currentText(), QStringLiteral("SHEET"));
  // Reopening the model layout after SHEET is added still gives no "View".
  EXPECT_EQ(items(open(model.get())->m_cbPlotArea), (QStringList{"Display", "Extents", "Limits"}));

  // Leaving "View" for "Extents" sets the plot type and hides 1149 again.
  choose(p->m_cbPlotArea, QStringLiteral("Extents"));
  EXPECT_EQ(paper->plotType(), OdDbPlotSettings::kExtents);
  EXPECT_TRUE(p->GetDlgItem(1149)->isHidden());
}

TEST_F(PageSetupDialog, OffsetsInInchesWithTheirUnitNames) {
  OdDbLayoutPtr layout = layoutNamed("Layout1");
  layout->setPlotCfgName(OdString("Laser"));
  layout->setCanonicalMediaName(OdString("Letter"));
  layout->setPlotOrigin(25.4, 50.8);
  auto d = open(layout.get());
  // Letter is an inch paper in the test devices, so opening switches the layout to inches.
  ASSERT_EQ(layout->plotPaperUnits(), OdDbPlotSettings::kInches);
  // The origin is kept in millimetres: 25.4 and 50.8 show as 1 and 2 inches.
  EXPECT_EQ(text(*d, 1137), QStringLiteral("1"));
  EXPECT_EQ(text(*d, 1138), QStringLiteral("2"));
  EXPECT_EQ(text(*d, 1146), QStringLiteral("inch"));
  EXPECT_EQ(text(*d, 1147), QStringLiteral("inches"));
  // Typing 1.5 stores 1.5 * 25.4 = 38.1 and leaves y alone; the unit label turns plural.
  type(*d, 1137, "1.5");
  double x, y;
  layout->getPlotOrigin(x, y);
  EXPECT_DOUBLE_EQ(x, 38.1);
  EXPECT_DOUBLE_EQ(y, 50.8);
  EXPECT_EQ(text(*d, 1146), QStringLiteral("inches"));
}

TEST_F(PageSetupDialog, OrientationFromRotationAndPaper) {
  OdDbLayoutPtr layout = layoutNamed("Layout1");
  layout->setPlotCfgName(OdString("Laser"));
  layout->setCanonicalMediaName(OdString("A4"));
  layout->setPlotRotation(OdDbPlotSettings::k90degrees);
  auto d = open(layout.get());
  // 90 degrees on portrait A4 shows as landscape.
  EXPECT_TRUE(item<QRadioButton>(*d, 1142)->isChecked());
  item<QRadioButton>(*d, 1141)->click();
  EXPECT_EQ(layout->plotRotation(), OdDbPlotSettings::k0degrees);
  item<QCheckBox>(*d, 1261)->click();
  // Ticking 1261 on portrait turns 0 into 180 degrees.
  EXPECT_EQ(layout->plotRotation(), OdDbPlotSettings::k180degrees);
  // On landscape paper the same choice is the other quarter turn.
  choose(d->m_cbPaper, QStringLiteral("A3 landscape"));
  // On landscape paper the same portrait-and-1261 choice is stored as 270 degrees.
  EXPECT_EQ(layout->plotRotation(), OdDbPlotSettings::k270degrees);
  EXPECT_TRUE(item<QRadioButton>(*d, 1141)->isChecked());
}

TEST_F(PageSetupDialog, ScaleListEditsAndFitToPaper) {
  OdDbLayoutPtr layout = layoutNamed("Layout1");
  layout->setPlotType(OdDbPlotSettings::kExtents);
  layout->setStdScaleType(16);
  layout->setUseStandardScale(true);
  auto d = open(layout.get());
  // Standard type 16 shows as "1:1" with 1 in both fields; the list holds 33 entries.
  EXPECT_EQ(d->m_cbScale->count(), 33);
  EXPECT_EQ(d->m_cbScale->currentText(), QStringLiteral("1:1"));
  EXPECT_EQ(text(*d, 1139), QStringLiteral("1"));
  EXPECT_EQ(text(*d, 1140), QStringLiteral("1"));
  // Picking "Custom" alone changes nothing stored; typing a value then switches to a custom 2:1
  // scale.
  choose(d->m_cbScale, QStringLiteral("Custom"));
  EXPECT_TRUE(layout->useStandardScale());
  EXPECT_EQ(layout->stdScaleType(), 16);
  type(*d, 1139, "2");
  EXPECT_FALSE(layout->useStandardScale());
  double n, den;
  layout->getCustomPrintScale(n, den);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(den, 1);
  EXPECT_EQ(d->m_cbScale->currentText(), QStringLiteral("Custom"));
  EXPECT_EQ(text(*d, 1144), QStringLiteral("inches ="));
  choose(d->m_cbScale, QStringLiteral("1:100"));
  // "1:100" is stored as standard type 26.
  EXPECT_EQ(layout->stdScaleType(), 26);
  EXPECT_EQ(text(*d, 1140), QStringLiteral("100"));
  EXPECT_EQ(text(*d, 1145), QStringLiteral("units"));

  // Ticking 1259 stores standard type 0, shows "Custom" and disables the scale controls; unticking
  // goes back to a custom scale.
  item<QCheckBox>(*d, 1259)->click();
  EXPECT_TRUE(layout->useStandardScale());
  EXPECT_EQ(layout->stdScaleType(), 0);
  EXPECT_EQ(d->m_cbScale->currentText(), QStringLiteral("Custom"));
  for (unsigned id : {1136u, 1139u, 1140u}) EXPECT_FALSE(d->GetDlgItem(id)->isEnabled()) << id;
  item<QCheckBox>(*d, 1259)->click();
  EXPECT_FALSE(layout->useStandardScale());
  EXPECT_TRUE(d->GetDlgItem(1136)->isEnabled());
}

TEST_F(PageSetupDialog, LayoutPlotDropsCentringAndFitting) {
  OdDbLayoutPtr layout = layoutNamed("Layout1");
  layout->setPlotType(OdDbPlotSettings::kExtents);
  layout->setPlotCentered(true);
  layout->setPlotOrigin(10, 20);
  auto d = open(layout.get());
  EXPECT_TRUE(item<QCheckBox>(*d, 1258)->isChecked());
  // A centred plot leaves no origin to edit, so 1137 is disabled.
  EXPECT_FALSE(d->GetDlgItem(1137)->isEnabled());
  // Choosing "Layout" zeroes the origin and unticks and disables both 1258 and 1259.
  choose(d->m_cbPlotArea, QStringLiteral("Layout"));
  double x, y;
  layout->getPlotOrigin(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  for (unsigned id : {1258u, 1259u}) {
    EXPECT_FALSE(item<QCheckBox>(*d, id)->isChecked()) << id;
    EXPECT_FALSE(d->GetDlgItem(id)->isEnabled()) << id;
  }
}

TEST_F(PageSetupDialog, PlotOptionsAndShadePlotSetTheFlags) {
  OdDbLayoutPtr layout = layoutNamed("Layout1");
  layout->setPlotPlotStyles(false);
  layout->setPrintLineweights(false);
  auto d = open(layout.get());
  EXPECT_TRUE(d->GetDlgItem(1262)->isEnabled());
  item<QCheckBox>(*d, 1262)->click();
  EXPECT_TRUE(layout->printLineweights());
  item<QCheckBox>(*d, 1265)->click();
  EXPECT_TRUE(layout->drawViewportsFirst());
  item<QCheckBox>(*d, 1264)->click();
  // Once 1264 is ticked, 1262 is disabled.
  EXPECT_TRUE(layout->plotPlotStyles());
  EXPECT_FALSE(d->GetDlgItem(1262)->isEnabled());

  EXPECT_EQ(items(d->m_cbQuality), (QStringList{"Draft", "Preview", "Normal", "Presentation", "Maximum", "Custom"}));
  EXPECT_FALSE(d->m_cbShadePlot->isEnabled());  // paper layouts shade as their viewports say
  // "Custom" quality stores kCustom and enables the DPI field 1152.
  choose(d->m_cbQuality, QStringLiteral("Custom"));
  EXPECT_EQ(layout->shadePlotResLevel(), OdDbPlotSettings::kCustom);
  EXPECT_TRUE(d->GetDlgItem(1152)->isEnabled());
  type(*d, 1152, "600");
  EXPECT_EQ(layout->shadePlotCustomDPI(), 600);
}

TEST_F(PageSetupDialog, StyleSheetsFromTheFolderAndOneNotThereIsCleared) {
  // The pid in the folder name keeps parallel runs apart.
  const auto folder = std::filesystem::temp_directory_path() / ("tessary_pagesetup_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "mono.ctb") << "x";
  ::setenv("DDPLOTSTYLEPATHS", folder.string().c_str(), 1);
  OdDbLayoutPtr layout = layoutNamed("Layout1");
  layout->setCurrentStyleSheet(OdString("gone.ctb"));
  auto d = open(layout.get());
  EXPECT_EQ(items(d->m_cbStyleTable), (QStringList{"None", "mono.ctb"}));
  // "gone.ctb" is not in the folder, so opening clears it and disables 1269.
  EXPECT_TRUE(layout->getCurrentStyleSheet().isEmpty());
  EXPECT_FALSE(d->GetDlgItem(1269)->isEnabled());
  choose(d->m_cbStyleTable, QStringLiteral("mono.ctb"));
  EXPECT_EQ(layout->getCurrentStyleSheet(), OdString("mono.ctb"));
  EXPECT_TRUE(d->GetDlgItem(1269)->isEnabled());
  item<QCheckBox>(*d, 1276)->click();
  EXPECT_TRUE(layout->showPlotStyles());
  ::unsetenv("DDPLOTSTYLEPATHS");
  // The variable is cleared and the folder removed so later tests do not list this table.
  std::filesystem::remove_all(folder);
}

// Finds plot style tables in one folder, as the program's lookup finds them in the profile's.
class FolderHost : public OdDbHostAppServices {
public:
  explicit FolderHost(std::filesystem::path folder) : m_folder(std::move(folder)) {}
  OdString locateFile(const OdString& name, OdDbDatabase*, OdDbFindFileHint) override {
    // Returns the joined path only if the file exists, else an empty OdString.
    const auto path = m_folder / name.toUtf8();
    return std::filesystem::exists(path) ? OdString::fromUtf8(path.string()) : OdString();
  }

private:
  std::filesystem::path m_folder;
};

TEST_F(PageSetupDialog, EditButtonOpensTheEditorOnTheFoundFile) {
  const auto folder = std::filesystem::temp_directory_path() / ("tessary_pagesetup_edit_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "mono.ctb") << "not a table";
  ::setenv("DDPLOTSTYLEPATHS", folder.string().c_str(), 1);
  FolderHost host(folder);
  db->setAppServices(&host);
  OdString opened;
  int runs = 0;
  // The stub records the path it is given and counts its runs in place of a real editor.
  CPageSetupDlg::SetPlotStyleEditorRunner(
      [&](QWidget*, const OdString& path, OdPsPlotStyleTable*, OdPsPlotStyleTablePtr&) {
        opened = path;
        ++runs;
        return 2;
      });
  OdDbLayoutPtr layout = layoutNamed("Layout1");
  layout->setCurrentStyleSheet(OdString("mono.ctb"));
  auto d = open(layout.get());
  EXPECT_EQ(d->m_cbStyleTable->currentText(), QStringLiteral("mono.ctb"));
  item<QPushButton>(*d, 1269)->click();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(opened, OdString::fromUtf8((folder / "mono.ctb").string()));
  std::filesystem::remove(folder / "mono.ctb");  // a file gone since the list was read: nothing opens
  item<QPushButton>(*d, 1269)->click();
  EXPECT_EQ(runs, 1);
  // The runner and services are reset because the host and captures are locals of this test.
  CPageSetupDlg::SetPlotStyleEditorRunner(nullptr);
  db->setAppServices(nullptr);
  ::unsetenv("DDPLOTSTYLEPATHS");
  std::filesystem::remove_all(folder);
}

// Shown on a real drawing's layout, every control the dialog shows lies wholly inside its parent
// and inside the dialog. TESSARY_SHOW_SECONDS keeps it on screen (for a look under a window
// manager).
TEST_F(PageSetupDialog, ShownControlsLieInsideTheirParents) {
  OdDbLayoutPtr layout = layoutNamed("Layout1");
  layout->setPlotCfgName(OdString("none_device"));
  layout->setCanonicalMediaName(OdString("ISO_A3_(420.00_x_297.00_MM)"));
  auto d = open(layout.get());
  d->show();
  QApplication::processEvents();
  int checked = 0;
  for (QWidget* w : d->findChildren<QWidget*>()) {
    // Hidden controls, separate windows and parentless widgets are left out.
    if (!w->isVisibleTo(d.get()) || w->isWindow() || !w->parentWidget()) continue;
    const QRect inParent = w->geometry();
    EXPECT_TRUE(w->parentWidget()->rect().contains(inParent))
        << w->objectName().toStdString() << " " << w->metaObject()->className();
    const QRect inDialog(w->mapTo(d.get(), QPoint(0, 0)), w->size());
    EXPECT_TRUE(d->rect().contains(inDialog)) << w->objectName().toStdString();
    EXPECT_GT(w->width(), 0);
    ++checked;
  }
  // More than 40 checked controls makes sure the dialog really showed its contents.
  EXPECT_GT(checked, 40);
  const int seconds = qEnvironmentVariableIntValue("TESSARY_SHOW_SECONDS");
  // qWait keeps the event loop running while the dialog stays on screen.
  if (seconds > 0) QTest::qWait(seconds * 1000);
}

// On a small screen the dialog is squeezed and a number or paper name may be wider than its
// field: the field shows the text's start ("6.3499..."), never a tail that reads as another
// number ("99990463257").
TEST_F(PageSetupDialog, AFieldNarrowerThanItsTextShowsItsStart) {
  OdDbLayoutPtr layout = layoutNamed("Layout1");
  layout->setPlotCfgName(OdString("none_device"));
  layout->setCanonicalMediaName(OdString("ISO_A3_(420.00_x_297.00_MM)"));
  // Margins and a scale as drawings store them: floats read back as doubles.
  layout->setPlotPaperMargins(double(6.35f), double(19.05f), double(6.35f), double(19.05f));
  layout->setCustomPrintScale(1.0, 2.584895464708373);
  auto d = open(layout.get());
  d->show();
  // Resizing to the minimum size hint squeezes the fields below their text width.
  d->resize(d->minimumSizeHint());
  QApplication::processEvents();
  // Refilled by a handler, the fields show their start again.
  d->OnSelchangeDevice();
  QApplication::processEvents();
  int narrow = 0;
  for (QLineEdit* e : d->findChildren<QLineEdit*>()) {
    if (!e->isVisibleTo(d.get())) continue;
    // A field counts as narrow when its text is wider than its contents width less 8 pixels; its
    // cursor at 0 means the start is shown.
    if (e->fontMetrics().horizontalAdvance(e->text()) <= e->contentsRect().width() - 8) continue;
    ++narrow;
    EXPECT_EQ(e->cursorPosition(), 0) << e->objectName().toStdString() << " " << e->text().toStdString();
  }
  EXPECT_GT(narrow, 0) << "no field was narrower than its text: the case is not shown";
}

TEST_F(PageSetupDialog, WithoutALayoutTheDialogStaysUnfilled) {
  CPageSetupDlg d(nullptr);
  d.OnInitDialog();
  // With a null layout the device list stays empty and the handlers below must return without
  // effect.
  EXPECT_EQ(d.m_cbDevice->count(), 0);
  EXPECT_EQ(items(d.m_cbShadePlot), (QStringList{"23"}));
  EXPECT_EQ(text(d, 1137), QStringLiteral("0"));
  d.OnSelchangeDevice();  // handlers do nothing
  d.OnEditPlotStyleTable();
}

}  // namespace

namespace {

// A real drawing whose layout names a printer this computer does not have ("Adobe PDF", paper
// "A4"): the dialog shows "None" with its A4 sheet and the margins the drawing stores, every
// control inside its parent. TESSARY_SHOW_SECONDS keeps it on screen for a look.
TEST(PageSetupRealDrawing, AMissingPrinterShowsNoneWithTheDrawingsSheet) {
  SKIP_WITHOUT_SAMPLES();
  const auto path = samplesDir() / "ezdxf" / "examples_dxf" / "caret_encoding.dxf";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "sample missing";
  std::ifstream in(path, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  OdDbDatabasePtr db = odReadDxfData(data);
  ASSERT_TRUE(db);
  odRegisterPlotSettingsValidatorModule();
  odPlotSettingsValidator()->refreshLists(nullptr);
  OdDbLayoutPtr layout = db->findLayoutNamed(OdString("Layout1")).openAs<OdDbLayout>(OdDb::kForWrite);
  ASSERT_TRUE(layout);
  // The sample's layout must name a device missing here for the test to mean anything.
  ASSERT_EQ(layout->getPlotCfgName(), OdString("Adobe PDF"));
  double l0, b0, r0, t0;
  layout->getPlotPaperMargins(l0, b0, r0, t0);
  CPageSetupDlg d(layout.get());
  d.OnInitDialog();
  d.show();
  QApplication::processEvents();
  EXPECT_EQ(d.m_cbDevice->currentText(), QStringLiteral("None"));
  EXPECT_EQ(d.m_cbPaper->currentText(), QStringLiteral("ISO A4 (210.00 x 297.00 MM)"));
  // Compared as doubles so the stored margins match whatever digits the fields show.
  EXPECT_EQ(qobject_cast<QLineEdit*>(d.GetDlgItem(1270))->text().toDouble(), l0);
  EXPECT_EQ(qobject_cast<QLineEdit*>(d.GetDlgItem(1272))->text().toDouble(), t0);
  for (QWidget* w : d.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&d) || w->isWindow() || !w->parentWidget()) continue;
    EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry())) << w->objectName().toStdString();
  }
  const int seconds = qEnvironmentVariableIntValue("TESSARY_SHOW_SECONDS");
  if (seconds > 0) QTest::qWait(seconds * 1000);
  d.OnOK();
  // OK keeps the stored device name and leaves the media as "A4".
  EXPECT_EQ(layout->getPlotCfgName(), OdString("Adobe PDF"));
  EXPECT_EQ(layout->getCanonicalMediaName(), OdString("A4"));
}

}  // namespace

namespace {

// "Window<" steps aside and comes back within the same modal run: the changes made before it are
// there after it, and OK keeps them.
TEST_F(PageSetupDialog, WindowButtonKeepsTheDialogAndItsChanges) {
  OdDbLayoutPtr layout = layoutNamed("Layout1");
  layout->setPlotRotation(OdDbPlotSettings::k0degrees);
  CPageSetupDlg d(layout.get());
  bool visibleAfter = false;
  // A zero timer runs once DoModal's loop is going: it ticks 1261, applies the orientation,
  // presses "Window<", and a nested timer then checks the dialog is visible again and presses OK.
  QTimer::singleShot(0, &d, [&] {
    qobject_cast<QCheckBox*>(d.GetDlgItem(1261))->setChecked(true);
    d.OnOrientation();
    d.OnWindowButton();
    QTimer::singleShot(20, &d, [&] {
      visibleAfter = d.isVisible();
      d.OnOK();
    });
  });
  // A dialog that stays open too long fails here rather than hanging.
  QTimer::singleShot(10000, &d, [&] { d.reject(); });
  EXPECT_EQ(d.DoModal(), int(IDOK));
  EXPECT_TRUE(visibleAfter);
  // The rotation must still carry the bit the upside-down tick set, so the change made before
  // "Window<" survived it.
  EXPECT_EQ(layout->plotRotation() & 2, 2);
}

}  // namespace

/*
 * Checks the plot settings validator against a fixed pair of devices, "None" and "Laser", which
 * each fixture test installs with odSetPlotDeviceSource and removes again afterwards. Each fixture
 * test gets a fresh database with defaults, opens its "Layout1" for write, and checks what the
 * validator stores on it: device, paper, margins, units, scales, plot type and style sheet. It
 * also checks that refused values leave the layout as it was. The free-standing tests take no
 * fixture and cover other parts: how paper sizes are parsed from canonical names, how a sheet is
 * matched across naming forms, and the system device list, which starts with "None" and then Qt's
 * PDF printer.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <QPageSize>
#include "kit/base/OdError.h"
#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbLayout.h"
#include "kit/db/OdDbSymbolTable.h"

#include "kit/plot/PlotDeviceCatalog.h"
#include "kit/plot/PlotMediaNames.h"
#include "kit/plot/PlotSettingsValidatorImpl.h"
#include "kit/plot/PlotSettingsValidatorModule.h"

namespace {

// All four margins get the same value, so a test can check any one side, such as the left or the
// bottom, to confirm which paper was applied.
PlotMedia media(const char* canonical, const char* locale, double w, double h, double margin, bool inches) {
  PlotMedia m;
  m.canonicalName = canonical;
  m.localeName = locale;
  m.width = w;
  m.height = h;
  m.marginLeft = m.marginRight = m.marginTop = m.marginBottom = margin;
  m.inches = inches;
  return m;
}

// The tests depend on these exact values. "None" lists none_user_media first, which is the paper a
// device switch falls back to. Laser's A4 has the locale name "A4 paper" and 4.2 mm margins, and
// its Letter is in inches with 6.35 margins.
std::vector<PlotDevice> testDevices() {
  PlotDevice none{
      OdString("None"),
      {media("none_user_media", "none_user_media", 215.9, 279.4, 0, true), media("A4", "A4", 210, 297, 0, false)}};
  PlotDevice laser{
      OdString("Laser"),
      {media("A4", "A4 paper", 210, 297, 4.2, false), media("Letter", "Letter / ANSI A", 215.9, 279.4, 6.35, true)}};
  return {none, laser};
}

class Validator : public ::testing::Test {
protected:
  void SetUp() override {
    // Installed before the layout is opened, so the validator only sees these two devices.
    // TearDown sets it back to nullptr, so the free-standing tests further down get the system
    // devices again.
    odSetPlotDeviceSource(&testDevices);
    db = OdDbDatabase::createWithDefaults();
    // ASSERT stops the test at once if the default database has no "Layout1"; every test
    // dereferences this layout.
    layout = db->findLayoutNamed(OdString("Layout1")).openAs<OdDbLayout>(OdDb::kForWrite);
    ASSERT_TRUE(layout);
  }
  void TearDown() override { odSetPlotDeviceSource(nullptr); }

  OdDbDatabasePtr db;
  OdDbLayoutPtr layout;
  PlotSettingsValidatorImpl validator;
};

TEST_F(Validator, DeviceAndMediaSetPaperSizeMarginsAndUnits) {
  EXPECT_EQ(validator.plotDeviceList(), (std::vector<OdString>{OdString("None"), OdString("Laser")}));
  // Laser's Letter entry sets width 215.9 and height 279.4 as they are, all four margins to 6.35,
  // and inches as the paper units.
  ASSERT_EQ(validator.setPlotCfgName(layout.get(), OdString("Laser"), OdString("Letter")), eOk);
  EXPECT_EQ(layout->getPlotCfgName(), OdString("Laser"));
  EXPECT_EQ(layout->getCanonicalMediaName(), OdString("Letter"));
  double w, h, l, b, r, t;
  layout->getPlotPaperSize(w, h);
  layout->getPlotPaperMargins(l, b, r, t);
  EXPECT_DOUBLE_EQ(w, 215.9);
  EXPECT_DOUBLE_EQ(h, 279.4);
  EXPECT_DOUBLE_EQ(l, 6.35);
  EXPECT_DOUBLE_EQ(t, 6.35);
  EXPECT_EQ(layout->plotPaperUnits(), OdDbPlotSettings::kInches);

  // The lookup ignores case: "a4" finds Laser's "A4". The layout stores the device's own spelling,
  // and the units switch to millimetres because that entry is not in inches.
  ASSERT_EQ(validator.setCanonicalMediaName(layout.get(), OdString("a4")), eOk);
  EXPECT_EQ(layout->getCanonicalMediaName(), OdString("A4"));
  EXPECT_EQ(layout->plotPaperUnits(), OdDbPlotSettings::kMillimeters);
  // An index counts positions in the current device's media list: 0 is Laser's A4, and 2 is one
  // past its two entries, so it throws.
  EXPECT_EQ(validator.getLocaleMediaName(layout.get(), 0), OdString("A4 paper"));
  EXPECT_EQ(validator.getLocaleMediaName(layout.get(), OdString("Letter")), OdString("Letter / ANSI A"));
  EXPECT_THROW(validator.getLocaleMediaName(layout.get(), 2), OdError_InvalidIndex);
}

// With Laser/Letter active, switching to None finds no Letter entry there and takes None's first
// paper. With None/A4 active, switching to Laser keeps A4 because Laser also has it.
TEST_F(Validator, EmptyMediaKeepsTheLayoutsWhenTheDeviceHasItElseTakesTheFirst) {
  ASSERT_EQ(validator.setPlotCfgName(layout.get(), OdString("Laser"), OdString("Letter")), eOk);
  ASSERT_EQ(validator.setPlotCfgName(layout.get(), OdString("None")), eOk);
  EXPECT_EQ(layout->getCanonicalMediaName(), OdString("none_user_media"));
  ASSERT_EQ(validator.setPlotCfgName(layout.get(), OdString("None"), OdString("A4")), eOk);
  ASSERT_EQ(validator.setPlotCfgName(layout.get(), OdString("Laser")), eOk);
  EXPECT_EQ(layout->getCanonicalMediaName(), OdString("A4"));
}

TEST_F(Validator, RefusedValuesLeaveTheLayoutAsItWas) {
  ASSERT_EQ(validator.setPlotCfgName(layout.get(), OdString("Laser"), OdString("A4")), eOk);
  // The flags are captured once, after a valid setup, so every refused call below is compared to
  // the same state.
  const int flags = layout->plotLayoutFlags();
  struct Case {
    const char* what;
    std::function<OdResult()> set;
  } cases[] = {
      {"unknown device", [&] { return validator.setPlotCfgName(layout.get(), OdString("DWG To PDF.pc3")); }},
      {"unknown media of a known device",
       [&] { return validator.setPlotCfgName(layout.get(), OdString("Laser"), OdString("ISO_A0")); }},
      {"unknown media", [&] { return validator.setCanonicalMediaName(layout.get(), OdString("none_user_media")); }},
      {"rotation 4", [&] { return validator.setPlotRotation(layout.get(), 4); }},
      {"plot type 6", [&] { return validator.setPlotType(layout.get(), 6); }},
      {"zero denominator", [&] { return validator.setCustomPrintScale(layout.get(), 1, 0); }},
      {"negative numerator", [&] { return validator.setCustomPrintScale(layout.get(), -1, 1); }},
      {"scale type 33", [&] { return validator.setStdScaleType(layout.get(), 33); }},
      {"style sheet not in the folder",
       [&] { return validator.setCurrentStyleSheet(layout.get(), OdString("x.ctb")); }},
      {"view that does not exist", [&] { return validator.setPlotViewName(layout.get(), OdString("NOPE")); }},
      {"origin not a number", [&] { return validator.setPlotOrigin(layout.get(), std::nan(""), 0); }},
  };
  // Each call must return eInvalidInput and leave the device, the paper and the layout flags
  // untouched.
  for (const Case& c : cases) {
    EXPECT_EQ(c.set(), eInvalidInput) << c.what;
    EXPECT_EQ(layout->getPlotCfgName(), OdString("Laser")) << c.what;
    EXPECT_EQ(layout->getCanonicalMediaName(), OdString("A4")) << c.what;
    EXPECT_EQ(layout->plotLayoutFlags(), flags) << c.what;
  }
  EXPECT_EQ(layout->plotRotation(), OdDbPlotSettings::k0degrees);
  // A null layout is refused with its own code, not with eInvalidInput.
  EXPECT_EQ(validator.setPlotType(nullptr, 1), eNullObjectPointer);
}

TEST_F(Validator, ScalesAndPlotTypes) {
  // Standard scale type 26 gives a factor of 0.01, checked below through getStdScale.
  ASSERT_EQ(validator.setStdScaleType(layout.get(), 26), eOk);  // 1:100
  EXPECT_TRUE(layout->useStandardScale());
  EXPECT_EQ(layout->stdScaleType(), 26);
  EXPECT_DOUBLE_EQ(layout->getStdScale(), 0.01);
  // A custom scale of 2:1 turns the standard scale off; both numbers are kept exactly as given.
  ASSERT_EQ(validator.setCustomPrintScale(layout.get(), 2, 1), eOk);
  EXPECT_FALSE(layout->useStandardScale());
  double n, d;
  layout->getCustomPrintScale(n, d);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(d, 1);

  EXPECT_EQ(validator.setPlotType(layout.get(), OdDbPlotSettings::kLayout), eOk);
  auto model = db->findLayoutNamed(OdString("Model")).openAs<OdDbLayout>(OdDb::kForWrite);
  ASSERT_TRUE(model && model->modelType());
  // The model layout cannot plot as a layout, but it can plot its limits.
  EXPECT_EQ(validator.setPlotType(model.get(), OdDbPlotSettings::kLayout), eInvalidInput);
  EXPECT_EQ(validator.setPlotType(model.get(), OdDbPlotSettings::kLimits), eOk);
}

TEST_F(Validator, StyleSheetsComeFromThePlotStyleFolder) {
  // The process id in the folder name keeps test runs from sharing the folder.
  const auto folder = std::filesystem::temp_directory_path() / ("tessary_kit_plot_" + std::to_string(::getpid()));
  // "sub.ctb" is a directory, and readme.txt has the wrong extension. Neither may show in the
  // list, which is expected to hold only the two style files in the order below.
  std::filesystem::create_directories(folder / "sub.ctb");
  for (const char* name : {"monochrome.ctb", "Grey.STB", "readme.txt"}) std::ofstream(folder / name) << "x";
  ::setenv("DDPLOTSTYLEPATHS", folder.string().c_str(), 1);
  // The list is read only when refreshLists runs, so it has to be called after the environment
  // variable changes.
  validator.refreshLists(layout.get());
  EXPECT_EQ(validator.plotStyleSheetList(), (std::vector<OdString>{OdString("Grey.STB"), OdString("monochrome.ctb")}));
  // The name matches a file whatever its case, and the layout stores the file's own spelling,
  // "monochrome.ctb".
  EXPECT_EQ(validator.setCurrentStyleSheet(layout.get(), OdString("MONOCHROME.CTB")), eOk);
  EXPECT_EQ(layout->getCurrentStyleSheet(), OdString("monochrome.ctb"));
  // An empty name is accepted and clears the layout's style sheet.
  EXPECT_EQ(validator.setCurrentStyleSheet(layout.get(), OdString()), eOk);
  EXPECT_TRUE(layout->getCurrentStyleSheet().isEmpty());
  ::unsetenv("DDPLOTSTYLEPATHS");
  validator.refreshLists(layout.get());
  EXPECT_TRUE(validator.plotStyleSheetList().empty());
  std::filesystem::remove_all(folder);
}

TEST_F(Validator, WritesInsideATransactionAreUndoneByAbort) {
  // The layout is opened again inside the transaction, so the write below is part of it.
  db->startTransaction();
  auto open = db->findLayoutNamed(OdString("Layout1")).openAs<OdDbLayout>(OdDb::kForWrite);
  ASSERT_EQ(validator.setPlotCfgName(open.get(), OdString("Laser"), OdString("Letter")), eOk);
  db->abortTransaction();
  auto after = db->findLayoutNamed(OdString("Layout1")).openAs<OdDbLayout>();
  // "None" is the device the default layout had before the transaction, so the abort brought it
  // back.
  EXPECT_EQ(after->getPlotCfgName(), OdString("None"));
}

// Canonical names carry the paper's size: any of them is a paper of the device "None" (also
// called "none_device"), and Qt knows the standard ones by their own ids.
TEST(PlotMediaNames, CanonicalNamesGiveTheirPaperAndQtPageSize) {
  struct Name {
    const char* canonical;
    bool known;
    double width, height;
    bool inches;
    QPageSize::PageSizeId qt;
  };
  // Some cases to note. The size in the name may be landscape (420 x 297). Only the first size
  // counts when there are two. Inches are turned into millimetres: 8.5 × 25.4 gives 215.9. A
  // UserDefinedMetric size has no Qt id of its own. A bare "Letter", a negative or huge size, and
  // an unknown unit all fail.
  for (const Name& n : {Name{"ISO_A4_(210.00_x_297.00_MM)", true, 210, 297, false, QPageSize::A4},
                        Name{"ISO_A3_(420.00_x_297.00_MM)", true, 420, 297, false, QPageSize::A3},
                        Name{"ISO_A3_(420.00_x_297.00_MM)_(420.00_x_297.00_MM)", true, 420, 297, false, QPageSize::A3},
                        Name{"ANSI_A_(8.50_x_11.00_Inches)", true, 215.9, 279.4, true, QPageSize::Letter},
                        Name{"ANSI_B_(17.00_x_11.00_Inches)", true, 431.8, 279.4, true, QPageSize::Tabloid},
                        Name{"ARCH_D_(24.00_x_36.00_Inches)", true, 609.6, 914.4, true, QPageSize::ArchD},
                        Name{"UserDefinedMetric_(891.00_x_420.00MM)", true, 891, 420, false, QPageSize::Custom},
                        Name{"Letter", false, 0, 0, false, QPageSize::Custom},
                        Name{"ISO_A4_(210.00_x_-297.00_MM)", false, 0, 0, false, QPageSize::Custom},
                        Name{"ISO_A4_(1e9_x_297_MM)", false, 0, 0, false, QPageSize::Custom},
                        Name{"X_(10_x_10_furlongs)", false, 0, 0, false, QPageSize::Custom}}) {
    SCOPED_TRACE(n.canonical);
    PlotMedia m;
    ASSERT_EQ(odPlotMediaFromName(OdString(n.canonical), m), n.known);
    // Unknown names leave the PlotMedia unread, so only the result of the call is checked for
    // them.
    if (!n.known) continue;
    EXPECT_NEAR(m.width, n.width, 1e-9);
    EXPECT_NEAR(m.height, n.height, 1e-9);
    EXPECT_EQ(m.inches, n.inches);
    EXPECT_EQ(odPlotMediaPageSize(m).id(), n.qt);
  }
  // The "None" device is recognised by either name, whatever the case.
  EXPECT_TRUE(odIsNoneDeviceName(OdString("none_device")));
  EXPECT_TRUE(odIsNoneDeviceName(OdString("NONE")));
  EXPECT_FALSE(odIsNoneDeviceName(OdString("Laser")));
  const std::vector<PlotMedia> standard = odStandardPlotMedia();
  for (const char* name :
       {"ISO_A4_(297.00_x_210.00_MM)", "ANSI_E_(34.00_x_44.00_Inches)", "ARCH_E1_(30.00_x_42.00_Inches)"})
    EXPECT_TRUE(std::any_of(standard.begin(), standard.end(), [&](const PlotMedia& m) {
      return m.canonicalName == OdString(name);
    })) << name;
}

// A layout's own device and paper, as a drawing stores them, are accepted as they are: its
// margins stay, and the paper shows in the device's list.
TEST_F(Validator, TheLayoutsOwnDeviceAndPaperAreKeptAsStored) {
  // Set directly on the layout, not through the validator, as a drawing read from a file would
  // carry them.
  layout->setPlotCfgName(OdString("none_device"));
  layout->setCanonicalMediaName(OdString("ISO_A2_(420.00_x_594.00_MM)"));
  layout->setPlotPaperSize(420, 594);
  layout->setPlotPaperMargins(7.5, 20, 7.5, 20);
  // This is accepted because "none_device" counts as the "None" device and the paper parses from
  // its name. It is not required to be one of "None"'s listed entries.
  ASSERT_EQ(validator.setPlotCfgName(layout.get(), OdString("none_device"), OdString("ISO_A2_(420.00_x_594.00_MM)")),
            eOk);
  ASSERT_EQ(validator.setCanonicalMediaName(layout.get(), OdString("ISO_A2_(420.00_x_594.00_MM)")), eOk);
  EXPECT_EQ(layout->getPlotCfgName(), OdString("none_device"));
  double l, b, r, t;
  layout->getPlotPaperMargins(l, b, r, t);
  // The stored bottom margin of 20 survives, where picking the paper afresh would give its own
  // margins.
  EXPECT_EQ(b, 20);
  const std::vector<OdString> list = validator.canonicalMediaNameList(layout.get());
  // The layout's own paper is added as the last entry of the media list.
  ASSERT_EQ(list.back(), OdString("ISO_A2_(420.00_x_594.00_MM)"));
  // Its locale name is the canonical name with each underscore turned into a space.
  EXPECT_EQ(validator.getLocaleMediaName(layout.get(), int(list.size()) - 1), OdString("ISO A2 (420.00 x 594.00 MM)"));
  // Another paper is the user's choice and brings its own margins.
  ASSERT_EQ(validator.setCanonicalMediaName(layout.get(), OdString("ANSI_A_(8.50_x_11.00_Inches)")), eOk);
  layout->getPlotPaperMargins(l, b, r, t);
  // Choosing a different paper replaces the stored margins: ANSI A comes with a bottom margin of
  // 0, and the units switch to inches.
  EXPECT_EQ(b, 0);
  EXPECT_EQ(layout->plotPaperUnits(), OdDbPlotSettings::kInches);
  // A printer does not take a paper by its name alone.
  EXPECT_EQ(validator.setPlotCfgName(layout.get(), OdString("Laser"), OdString("ISO_A2_(420.00_x_594.00_MM)")),
            eInvalidInput);
}

TEST(ValidatorModule, LoadsByNameAndSystemDevicesStartWithNone) {
  odRegisterPlotSettingsValidatorModule();
  // Two calls return the same object, so the module holds one shared validator.
  OdDbPlotSettingsValidatorPtr v = odPlotSettingsValidator();
  ASSERT_TRUE(v);
  EXPECT_EQ(v.get(), odPlotSettingsValidator().get());
  const std::vector<PlotDevice> devices = odPlotSystemDevices();
  ASSERT_FALSE(devices.empty());
  EXPECT_EQ(devices.front().name, OdString("None"));
  const auto& none = devices.front().media;
  ASSERT_GT(none.size(), 10u);
  EXPECT_EQ(none.front().canonicalName, OdString("none_user_media"));
  auto a4 =
      std::find_if(none.begin(), none.end(), [](const PlotMedia& m) { return m.canonicalName == OdString("A4"); });
  ASSERT_NE(a4, none.end());
  // The tolerance of 0.5 allows for A4 being given in other units and converted.
  EXPECT_NEAR(a4->width, 210, 0.5);
  EXPECT_NEAR(a4->height, 297, 0.5);
}

}  // namespace

namespace {

// The forms devices give a standard sheet find "None"'s entry for it, the same way round; names
// that are no standard sheet find nothing.
TEST(PlotSheets, MediaNamesOfEveryFormFindTheSameSheet) {
  // The list gives "None"'s papers in every form: none_user_media, each standard canonical name,
  // and the short keys "A4", "Letter", "JisB4" and "AnsiC".
  std::vector<OdString> none{OdString("none_user_media")};
  for (const PlotMedia& m : odStandardPlotMedia()) none.push_back(m.canonicalName);
  for (const char* key : {"A4", "Letter", "JisB4", "AnsiC"}) none.push_back(OdString(key));
  const struct {
    const char* stored;
    const char* found;
  } cases[] = {
      {"ISO_full_bleed_A2_(594.00_x_420.00_MM)", "ISO_A2_(594.00_x_420.00_MM)"},
      {"ISO_full_bleed_A2_(420.00_x_594.00_MM)", "ISO_A2_(420.00_x_594.00_MM)"},
      {"ISO_expand_A1_(841.00_x_594.00_MM)", "ISO_A1_(841.00_x_594.00_MM)"},
      {"ISO_A0_(841.00_x_1189.00_MM)", "ISO_A0_(841.00_x_1189.00_MM)"},
      {"ISO_A4_(210.00_x_297.00_MM)_(210.00_x_297.00_MM)", "ISO_A4_(210.00_x_297.00_MM)"},
      {"ANSI_full_bleed_D_(34.00_x_22.00_Inches)", "ANSI_D_(34.00_x_22.00_Inches)"},
      {"ANSI_expand_B_(11.00_x_17.00_Inches)", "ANSI_B_(11.00_x_17.00_Inches)"},
      {"ARCH_full_bleed_E1_(42.00_x_30.00_Inches)", "ARCH_E1_(42.00_x_30.00_Inches)"},
      {"ARCH_expand_C_(24.00_x_18.00_Inches)", "ARCH_C_(24.00_x_18.00_Inches)"},
      {"JIS_B4_(364.00_x_257.00_MM)", "JIS_B4_(364.00_x_257.00_MM)"},
      {"JIS_A3_(297.00_x_420.00_MM)", "ISO_A3_(297.00_x_420.00_MM)"},
      {"A3", "ISO_A3_(297.00_x_420.00_MM)"},
      {"iso_a5", "ISO_A5_(148.00_x_210.00_MM)"},
      {"Letter", ""},
      {"none_user_media", ""},
      {"ISO_A11_(26.00_x_37.00_MM)", ""},
      {"Plotter_Roll_914", ""},
      {"", ""},
  };
  // "full_bleed" and "expand" papers find the plain sheet with the same orientation. JIS A3 finds
  // ISO A3, and "A3" or "iso_a5" find the ISO name. "Letter" and "none_user_media" find nothing,
  // even though both are in the list. The empty name also finds nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(odSameSheetIn(OdString(c.stored), none).toUtf8(), std::string(c.found));
  }
  // A list with the sheet one way round only gives it for either.
  EXPECT_EQ(odSameSheetIn(OdString("ISO_full_bleed_A4_(297.00_x_210.00_MM)"), {OdString("A4")}), OdString("A4"));
}

TEST(PlotSheets, QtsPdfPrinterIsADeviceEveryComputerHas) {
  const std::vector<PlotDevice> devices = odPlotSystemDevices();
  ASSERT_GE(devices.size(), 2u);
  // The second system device is Qt's PDF printer, which needs no installed printer.
  EXPECT_EQ(devices[1].name, OdString(kPdfDeviceName));
  const auto& media = devices[1].media;
  auto a2 = std::find_if(media.begin(), media.end(),
                         [](const PlotMedia& m) { return m.canonicalName == OdString("ISO_A2_(594.00_x_420.00_MM)"); });
  ASSERT_NE(a2, media.end());
  // Its A2 landscape paper has no margin.
  EXPECT_EQ(a2->marginLeft, 0);
}

}  // namespace

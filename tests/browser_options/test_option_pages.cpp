/*
 * Tests the options sheet: what LoadFromProfile shows on each page, how the controls react, and
 * what StoreToProfile writes under "PrgOption". Each test gets a profile file in its own temporary
 * folder, so no test sees keys written by another. The usual order is LoadFromProfile with the
 * frame's thumbnail size, then SetActivePage to open a page, then DoDataExchange(true) to take
 * back the values of opened pages, and only then StoreToProfile. Controls are found by numeric id
 * through a page's Check or GetDlgItem. The folder-chooser and cache-resetter hooks let tests
 * answer in place of a dialog or a real cache reset.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "browser/options/PrgOptSheet.h"
#include "browser/options/ThumbnailCacheReset.h"
#include "browser/thumbs/ThumbnailCache.h"
#include "fw/Profile.h"
#include "uikit/FolderDialog.h"

namespace {

class OptionPagesTest : public ::testing::Test {
protected:
  // Points the profile at a file inside this test's temporary folder, so every test starts with no
  // stored keys unless it writes them first.
  void SetUp() override { CProfile::SetFileForTesting(m_settings.filePath("Tessary.conf")); }
  // The profile file, folder chooser and cache resetter are process-wide hooks, so they are
  // emptied here and a later test never inherits a test's answers.
  void TearDown() override {
    CProfile::SetFileForTesting(QString());
    CFolderDialog::SetFolderChooser({});
    SetThumbnailCacheResetter({});
  }
  // Absent keys read as -1, so a key that was never written cannot pass for a stored 0 or 1.
  int Stored(const char* key) { return CProfile::GetInt("PrgOption", key, -1); }
  // Declared before the sheet, so the folder holding the profile file is built first and outlives
  // the sheet.
  QTemporaryDir m_settings;
  CPrgOptSheet m_sheet{QString::fromUtf8("환경설정")};
};

}  // namespace

// On a first run nothing is stored, so the pages show their defaults, and OK has to write every
// key the sheet owns with those defaults.
TEST_F(OptionPagesTest, AFirstRunShowsWhatTheListUsesAndOkStoresItAll) {
  // The size passed here is the frame's thumbnail size; with no page changed it comes back as
  // ImageSizeX and ImageSizeY.
  m_sheet.LoadFromProfile(QSize(184, 84));
  EXPECT_EQ(m_sheet.m_filePage.Switch("DIR"), 1);
  EXPECT_EQ(m_sheet.m_filePage.Switch("DWG"), 1);
  EXPECT_EQ(m_sheet.m_filePage.Switch("DXF"), 0);
  EXPECT_EQ(m_sheet.m_filePage.Switch("ICO"), 1);
  EXPECT_EQ(m_sheet.m_anyFilePage.Switch("AVI"), 0);
  EXPECT_EQ(m_sheet.m_anyFilePage.Switch("MPG"), 0);
  EXPECT_EQ(m_sheet.m_optPage.m_bPreview, 1);
  m_sheet.StoreToProfile();
  // Every key the sheet writes, with its first-run value; 184 and 84 are the size given to
  // LoadFromProfile.
  const std::pair<const char*, int> expected[] = {
      {"BkColor", 0}, {"PREVIEW", 1},      {"ALL", 0},         {"DIR", 1},       {"DWG", 1}, {"DWF", 1},
      {"DXF", 0},     {"JPG", 1},          {"GIF", 1},         {"BMP", 1},       {"TIF", 1}, {"TIFF", 1},
      {"ICO", 1},     {"JPEG", 1},         {"MNG", 1},         {"PCX", 1},       {"PNG", 1}, {"TGA", 1},
      {"DIB", 1},     {"WMF", 1},          {"EMF", 1},         {"PSD", 1},       {"3DS", 1}, {"AVI", 0},
      {"ASF", 1},     {"MPG", 0},          {"MPEG", 1},        {"MOV", 1},       {"WMV", 1}, {"MP3", 1},
      {"WAV", 1},     {"ImageSizeX", 184}, {"ImageSizeY", 84}, {"ZoomExtend", 0}};
  // Streaming the key names the failing entry, because one loop checks all of them.
  for (const auto& [key, value] : expected) EXPECT_EQ(Stored(key), value) << key;
  // Only the presence of FontDir is checked, since nothing in this test sets a folder.
  EXPECT_TRUE(CProfile::Has("PrgOption", "FontDir"));
  EXPECT_FALSE(CProfile::Has("PrgOption", "JNG"));  // the frame's key alone
}

// The JNG check has no key of its own in the sheet: it opens checked because MNG was stored as 1,
// and unchecking it stores MNG as 0, while the check with id 1013 stays set.
TEST_F(OptionPagesTest, StoredValuesComeBackAndTheJngCheckSetsMng) {
  CProfile::WriteInt("PrgOption", "MNG", 1);
  CProfile::WriteInt("PrgOption", "DIR", 1);
  CProfile::WriteInt("PrgOption", "BkColor", 0x00102030);
  CProfile::WriteString("PrgOption", "FontDir", QString::fromUtf8("/글꼴/shx"));
  m_sheet.LoadFromProfile(QSize(120, 60));
  // Page 1 holds the file-type checks; it is opened before any of them is looked up.
  ASSERT_TRUE(m_sheet.SetActivePage(1));
  QCheckBox* jng = m_sheet.m_filePage.Check(1018);
  ASSERT_NE(jng, nullptr);
  EXPECT_EQ(jng->text(), QString::fromUtf8("JNG 파일 "));
  EXPECT_TRUE(jng->isChecked());
  jng->setChecked(false);
  EXPECT_TRUE(m_sheet.m_filePage.Check(1013)->isChecked());
  m_sheet.DoDataExchange(true);  // OK: every opened page applies
  m_sheet.StoreToProfile();
  EXPECT_EQ(Stored("MNG"), 0);
  EXPECT_EQ(Stored("DIR"), 1);
  EXPECT_EQ(Stored("BkColor"), 0x00102030);  // carried through the hidden selector
  EXPECT_EQ(CProfile::GetString("PrgOption", "FontDir"), QString::fromUtf8("/글꼴/shx"));
  // No page changed the size, so the 120 x 60 given to LoadFromProfile is what gets stored.
  EXPECT_EQ(Stored("ImageSizeX"), 120);
  EXPECT_EQ(Stored("ImageSizeY"), 60);
}

// Clicking the ALL check disables the visible type checks and a second click enables them again;
// the hidden checks 1025 to 1027 are left as they were.
TEST_F(OptionPagesTest, AllFilesGreysTheOtherVisibleChecks) {
  m_sheet.LoadFromProfile(QSize(184, 84));
  m_sheet.SetActivePage(1);
  CPrgFilePage& page = m_sheet.m_filePage;
  // These three are hidden on the page itself, whatever the state of the sheet's window.
  for (unsigned id : {1025u, 1026u, 1027u}) EXPECT_FALSE(page.Check(id)->isVisibleTo(&page)) << id;
  EXPECT_FALSE(page.Check(1026)->isEnabled());
  EXPECT_TRUE(page.Check(1008)->isEnabled());
  // With ALL on, each listed visible check becomes disabled.
  page.Check(CPrgFilePage::IDC_ALL)->click();
  for (unsigned id : {1008u, 1029u, 1009u, 1012u, 1013u, 1019u, 1024u}) EXPECT_FALSE(page.Check(id)->isEnabled()) << id;
  EXPECT_TRUE(page.Check(1027)->isEnabled());  // not touched
  // A second click brings the checks back.
  page.Check(CPrgFilePage::IDC_ALL)->click();
  EXPECT_TRUE(page.Check(1008)->isEnabled());
}

// The sample cell is scaled by the chosen size against the largest size, 184 x 84, and centred in
// its area with a 2-pixel offset; the label gives the size.
TEST_F(OptionPagesTest, TheSampleCellIsDrawnToScaleInItsArea) {
  struct Case {
    int w, h;
  } const cases[] = {{184, 84}, {80, 40}, {132, 62}};
  m_sheet.LoadFromProfile(QSize(184, 84));
  m_sheet.SetActivePage(3);
  CPrgViewPage& page = m_sheet.m_viewPage;
  // The slider ranges checked here are what the worked sizes below rely on: 80 and 40 are the
  // smallest sizes, 184 and 84 the largest.
  EXPECT_EQ(page.m_sliderWidth->minimum(), 80);
  EXPECT_EQ(page.m_sliderWidth->maximum(), 184);
  EXPECT_EQ(page.m_sliderHeight->minimum(), 40);
  EXPECT_EQ(page.m_sliderHeight->maximum(), 84);
  const QRect area = page.m_sampleArea->geometry();
  for (const Case& c : cases) {
    page.m_sliderWidth->setValue(c.w);
    page.m_sliderHeight->setValue(c.h);
    // setValue alone is not relied on to redraw the sample, so the release handler is called as a
    // mouse release would call it.
    page.OnSliderReleased();
    // For 184 x 84 the sample fills the area: sw = area.width() and sh = area.height(), so the
    // expected rect is the area moved 2 pixels right and 2 down.
    const int sw = area.width() * c.w / 184, sh = area.height() * c.h / 84;
    EXPECT_EQ(page.m_sample->geometry(),
              QRect(area.x() + (area.width() - sw) / 2 + 2, area.y() + (area.height() - sh) / 2 + 2, sw, sh));
    EXPECT_EQ(page.m_sample->text(), QStringLiteral("%1 x %2").arg(c.w).arg(c.h));
  }
}

TEST_F(OptionPagesTest, TheSizeFollowsTheSlidersHoweverTheyMoveAndOkStoresIt) {
  m_sheet.LoadFromProfile(QSize(184, 84));
  m_sheet.SetActivePage(3);
  CPrgViewPage& page = m_sheet.m_viewPage;
  // Each case moves one slider in a different way and gives the size the sheet should then report.
  struct Case {
    const char* how;
    QSlider* slider;
    std::function<void(QSlider*)> move;
    QSize expected;
  } const cases[] = {
      {"track click", page.m_sliderWidth, [](QSlider* s) { s->triggerAction(QAbstractSlider::SliderPageStepSub); },
       QSize(174, 84)},
      {"arrow key", page.m_sliderWidth,
       [](QSlider* s) {
         // A Left key press lowers the width by one step: 174 becomes 173.
         QKeyEvent key(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
         QApplication::sendEvent(s, &key);
       },
       QSize(173, 84)},
      {"end key", page.m_sliderHeight,
       [](QSlider* s) {
         // Home moves the height slider to its minimum, 40.
         QKeyEvent key(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
         QApplication::sendEvent(s, &key);
       },
       QSize(173, 40)},
  };
  // The cases run in order on the same sliders, so each starts where the previous one stopped: 184
  // less a page step gives 174, then 173, then a height of 40.
  for (const Case& c : cases) {
    c.move(c.slider);
    // No release handler is called, so the sheet's size and the sample text must already follow
    // each kind of slider move.
    EXPECT_EQ(m_sheet.ThumbnailSize(), c.expected) << c.how;
    EXPECT_EQ(page.m_sample->text(), QStringLiteral("%1 x %2").arg(c.expected.width()).arg(c.expected.height()))
        << c.how;
  }
  // OK first takes the page values back; StoreToProfile alone would not see the slider changes.
  m_sheet.DoDataExchange(true);
  m_sheet.StoreToProfile();
  EXPECT_EQ(Stored("ImageSizeX"), 173);
  EXPECT_EQ(Stored("ImageSizeY"), 40);
}

// Browse puts the chosen folder in both the field and m_strFontDir. The next browse starts from
// the field's text. Cancelling the browse keeps that text.
TEST_F(OptionPagesTest, BrowsingSetsTheFontFolderAndTheCacheButtonResets) {
  m_sheet.LoadFromProfile(QSize(184, 84));
  m_sheet.SetActivePage(0);
  // The chooser hook answers in place of the folder dialog; here it always picks one folder.
  CFolderDialog::SetFolderChooser([](QWidget*, const QString&, const QString&) { return QString("/usr/share/shx"); });
  m_sheet.m_optPage.OnBrowseFontDir();
  EXPECT_EQ(m_sheet.m_optPage.m_strFontDir, "/usr/share/shx");
  EXPECT_EQ(qobject_cast<QLineEdit*>(m_sheet.m_optPage.GetDlgItem(CPrgOptPage::IDC_FONTDIR))->text(), "/usr/share/shx");
  // The next browse opens at the folder chosen (and typed, when the user edited it since).
  qobject_cast<QLineEdit*>(m_sheet.m_optPage.GetDlgItem(CPrgOptPage::IDC_FONTDIR))->setText("/usr/share/shx/ko");
  QString openedAt;
  // This chooser records the folder the dialog would open at, then returns an empty string as a
  // cancelled dialog.
  CFolderDialog::SetFolderChooser([&openedAt](QWidget*, const QString&, const QString& initial) {
    openedAt = initial;
    return QString();
  });
  m_sheet.m_optPage.OnBrowseFontDir();
  EXPECT_EQ(openedAt, "/usr/share/shx/ko");
  // The empty answer leaves the typed folder in place, and it is also what m_strFontDir now holds.
  EXPECT_EQ(m_sheet.m_optPage.m_strFontDir, "/usr/share/shx/ko");

  int resets = 0;
  // The resetter hook counts calls, so the test can see that the cache button asked for exactly
  // one reset.
  SetThumbnailCacheResetter([&] { ++resets; });
  m_sheet.SetActivePage(3);
  qobject_cast<QAbstractButton*>(m_sheet.m_viewPage.GetDlgItem(CPrgViewPage::IDC_DELETE_CACHE))->click();
  EXPECT_EQ(resets, 1);
}

// With no resetter hook set, ResetThumbnailCache empties the shared cache itself.
TEST_F(OptionPagesTest, WithoutAResetterTheFileListsCacheIsEmptied) {
  CThumbnailCache& cache = CThumbnailCache::Shared();
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::red);
  cache.Append(picture, QStringLiteral("/OPTIONS-TEST/A.DWG"));
  // Append can store nothing when there is no writable cache folder; the test then has nothing to
  // check and is skipped.
  if (cache.Count() == 0) GTEST_SKIP() << "no cache folder to write to";
  ResetThumbnailCache();
  EXPECT_EQ(cache.Count(), 0);
}

// Each page is opened in a shown sheet, and every control listed for it must be visible, non-empty
// and inside the page's rect. The ids 1021 to 1024 appear on pages 1 and 2 because GetDlgItem
// looks only in the page it is called on.
TEST_F(OptionPagesTest, EveryPageShowsEachOfItsControlsInsideItself) {
  struct Case {
    int page;
    std::vector<unsigned> ids;
  } const cases[] = {
      {0, {CPrgOptPage::IDC_PREVIEW, CPrgOptPage::IDC_FONTDIR, CPrgOptPage::IDC_BROWSE_FONTDIR}},
      {1,
       {1007, 1013, 1008, 1029, 1009, 1010, 1011, 1014, 1015, 1016, 1017, 1018, 1019, 1020, 1012, 1021, 1022, 1023,
        1024}},
      {2, {1021, 1022, 1023, 1024, 1025, 1026, 1027, 1028}},
      {3,
       {CPrgViewPage::IDC_SAMPLE_AREA, CPrgViewPage::IDC_SLIDER_WIDTH, CPrgViewPage::IDC_SLIDER_HEIGHT,
        CPrgViewPage::IDC_SAMPLE, CPrgViewPage::IDC_DELETE_CACHE}},
  };
  // 132 x 62 is the size the sample label is checked against at the end.
  m_sheet.LoadFromProfile(QSize(132, 62));
  // Shown first, as a user opens it: pages made later must still show what they make.
  m_sheet.show();
  // Lets the show and the first layout take effect before any page is checked.
  QApplication::processEvents();
  for (const Case& c : cases) {
    ASSERT_TRUE(m_sheet.SetActivePage(c.page));
    QApplication::processEvents();
    CPropertyPage* page = m_sheet.GetPage(c.page);
    ASSERT_TRUE(page->isVisible()) << c.page;
    for (unsigned id : c.ids) {
      QWidget* control = page->GetDlgItem(id);
      ASSERT_NE(control, nullptr) << c.page << "/" << id;
      EXPECT_TRUE(control->isVisible()) << c.page << "/" << id;
      EXPECT_FALSE(control->geometry().isEmpty()) << c.page << "/" << id;
      // A control laid out partly outside its page would be cut off, so containment is checked for
      // each one.
      EXPECT_TRUE(page->rect().contains(control->geometry())) << c.page << "/" << id;
    }
  }
  // The sample stands in its area and shows the size the list uses.
  const CPrgViewPage& view = m_sheet.m_viewPage;
  // The 2-pixel widening allows for the offset the sample is drawn at inside its area.
  EXPECT_TRUE(view.m_sampleArea->geometry().adjusted(0, 0, 2, 2).contains(view.m_sample->geometry()));
  EXPECT_EQ(view.m_sample->text(), QStringLiteral("132 x 62"));
  // Hidden on purpose: the colour selector and the file types the list never shows.
  EXPECT_FALSE(m_sheet.m_optPage.GetDlgItem(CPrgOptPage::IDC_BKCOLOR)->isVisible());
  for (unsigned id : {1025u, 1026u, 1027u}) EXPECT_FALSE(m_sheet.m_filePage.Check(id)->isVisible()) << id;
  // A picture for a person to look at: TESSARY_OPTION_SHOTS=<folder>.
  const QString shots = qEnvironmentVariable("TESSARY_OPTION_SHOTS");
  // Screenshots are taken only when the variable names a folder; each page is saved as
  // options-page<N>.png.
  if (!shots.isEmpty()) {
    for (const Case& c : cases) {
      m_sheet.SetActivePage(c.page);
      QApplication::processEvents();
      m_sheet.grab().save(QDir(shots).filePath(QStringLiteral("options-page%1.png").arg(c.page)));
    }
  }
  // Hidden again so the sheet does not stay on screen for the tests that follow.
  m_sheet.hide();
}

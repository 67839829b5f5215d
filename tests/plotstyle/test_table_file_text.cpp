/*
 * Checks the character set and number formats of the table text. Strings go through the legacy
 * code page in both directions, and characters the page lacks become "?". Line feeds inside
 * strings are written as spaces. Numbers use a point whatever the process locale. The fixture
 * resets the legacy code page to 949 after each test, and the comma-locale helper may build a
 * locale with localedef under the temporary directory.
 */
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "PsTestSupport.h"
#include "kit/base/OdCodePage.h"

namespace {

class TableFileText : public PlotStyleTest {
protected:
  // Each test sets its own code page, so resetting keeps one test's setting from carrying into the
  // next.
  void TearDown() override { odSetLegacyCodePage(949); }
};

TEST_F(TableFileText, KoreanTextSurvivesASaveAndReloadInTheLegacyCodePage) {
  odSetLegacyCodePage(949);
  auto t = newTable();
  t->setDescription(u"한글 설명");
  OdPsPlotStylePtr s = t->addNewStyle(u"스타일");
  s->setDescription(u"\u0E01Thai");  // not in CP949
  const Bytes file = save(OdPsPlotStyleTablePtr(t));
  const std::string text = inflatedText(file);
  // The 15 bytes are the 13 of `description="` plus the two CP949 bytes of the first character.
  EXPECT_EQ(text.substr(0, 15), "description=\"\xC7\xD1");  // 한 in CP949
  // The Thai letter has no CP949 form and is written as "?", and the reload keeps that "?".
  EXPECT_NE(text.find("  description=\"?Thai\n"), std::string::npos);

  OdPsPlotStyleTablePtr back = loadFrom(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->getDescription(), OdString(u"한글 설명"));
  EXPECT_EQ(back->getStyleAt(0)->getName(), OdString(u"스타일"));
  EXPECT_EQ(back->getStyleAt(0)->getLocalizedName(), OdString(u"스타일"));
  EXPECT_TRUE(back->findStyle(u"스타일"));
}

TEST_F(TableFileText, LegacyCodePageSettingIsUsedBothWays) {
  odSetLegacyCodePage(1252);
  auto t = newTable();
  t->setDescription(u"café");
  const Bytes file = save(OdPsPlotStyleTablePtr(t));
  // The 18 bytes are 13 for `description="`, "caf", 0xE9 for é in code page 1252, and the line
  // feed.
  EXPECT_EQ(inflatedText(file).substr(0, 18), "description=\"caf\xE9\n");
  EXPECT_EQ(loadFrom(file)->getDescription(), OdString(u"café"));
}

TEST_F(TableFileText, LineFeedsInTextsAreWrittenAsSpaces) {
  auto t = newTable();
  t->setAciTableAvailable(true);
  t->setDescription(u"two\nlines");
  OdPsPlotStylePtr s = t->addNewStyle(u"a\nb");
  s->setDescription(u"x\ny");
  const Bytes file = save(OdPsPlotStyleTablePtr(t));
  OdPsPlotStyleTablePtr back = loadFrom(file);
  ASSERT_TRUE(back);
  // Each line feed in a string becomes a space, so "two\nlines" returns as "two lines" and the
  // line structure of the file stays intact.
  EXPECT_EQ(back->getDescription(), OdString(u"two lines"));
  ASSERT_EQ(back->getStyleCount(), 1u);
  EXPECT_EQ(back->getStyleAt(0)->getName(), OdString(u"a b"));
  EXPECT_EQ(back->getStyleAt(0)->getDescription(), OdString(u"x y"));
  EXPECT_TRUE(back->getAciTableAvailable());
}

// Makes a locale whose decimal point is a comma available to this process, if the system can.
bool useCommaLocale() {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
    if (std::setlocale(LC_ALL, name)) return true;
  const auto dir = std::filesystem::temp_directory_path() / "tessary-test-locales";
  std::filesystem::create_directories(dir);
  const auto target = dir / "de_DE.utf8";
  // The generated locale is reused when an earlier run left LC_NUMERIC in place.
  if (!std::filesystem::exists(target / "LC_NUMERIC")) {
    // Built beside the target and moved into place, so that parallel runs never see half a locale.
    const auto scratch = dir / ("build-" + std::to_string(getpid()));
    const std::string cmd = "localedef -i de_DE -f UTF-8 '" + scratch.string() + "' >/dev/null 2>&1";
    std::system(cmd.c_str());
    std::error_code ec;
    if (std::filesystem::exists(scratch / "LC_NUMERIC")) std::filesystem::rename(scratch, target, ec);
    std::filesystem::remove_all(scratch, ec);
    if (!std::filesystem::exists(target / "LC_NUMERIC")) return false;
  }
  // LOCPATH needs to be set only while setlocale loads the locale. It is removed right after so
  // that it does not affect anything else the process does.
  setenv("LOCPATH", dir.c_str(), 1);
  const bool ok = std::setlocale(LC_ALL, "de_DE.utf8") != nullptr;
  unsetenv("LOCPATH");
  return ok;
}

TEST_F(TableFileText, NumbersIgnoreTheProcessLocale) {
  if (!useCommaLocale()) GTEST_SKIP() << "no locale with a decimal comma available";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  // The probe confirms that printf-style formatting now uses a comma, so the test really runs
  // under a comma locale.
  const bool comma = std::string(probe) == "1,5";

  auto t = newTable();
  t->setScaleFactor(1.0);
  t->setLineweights({0.25, 1.0});
  PlotStyleRecord r;
  r.linepattern_size = 0.5;
  r.lineweight = 3.0;
  t->addNewStyle(u"S")->setData(r);
  const Bytes file = save(OdPsPlotStyleTablePtr(t));
  OdPsPlotStyleTablePtr back = loadFrom(file);
  // The C locale is restored before any ASSERT can return early, so a failure does not leave later
  // tests in the comma locale.
  std::setlocale(LC_ALL, "C");

  ASSERT_TRUE(comma) << "locale did not take effect";
  const std::string text = inflatedText(file);
  EXPECT_NE(text.find("scale_factor=1.0\n"), std::string::npos);
  EXPECT_NE(text.find("  linepattern_size=0.5\n"), std::string::npos);
  EXPECT_NE(text.find(" 0=0.25\n 1=1.0\n"), std::string::npos);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->getScaleFactor(), 1.0);
  EXPECT_EQ(back->getLineweightAt(0), 0.25);
  EXPECT_EQ(dataOf(back->getStyleAt(0)).linepattern_size, 0.5);
}

TEST_F(TableFileText, NumberFormatsMatchTheFileConventions) {
  struct Case {
    double lineweight;
    const char* written;
  } cases[] = {{1.0, " 0=1.0\n"},  {0.25, " 0=0.25\n"},  {2.11, " 0=2.11\n"},
               {0.0, " 0=0.0\n"},  {1e-7, " 0=1e-07\n"}, {1234567.5, " 0=1.23457e+06\n"},
               {-2.0, " 0=-2.0\n"}};
  for (const Case& c : cases) {
    auto t = newTable();
    t->setLineweights({c.lineweight});
    const std::string text = inflatedText(save(OdPsPlotStyleTablePtr(t)));
    EXPECT_NE(text.find(std::string("custom_lineweight_table{\n") + c.written), std::string::npos) << c.written;
  }
}

}  // namespace

/*
 * Checks how code-page names are parsed, CP949 decoding and encoding with replacement characters,
 * and the legacy code page used when zero is passed.
 */
#include <gtest/gtest.h>

#include "kit/base/OdCodePage.h"

TEST(OdCodePage, NamesOfDrawings) {
  struct {
    const char* name;
    int cp;
  } cases[] = {{"ANSI_949", 949}, {"ansi_1252", 1252}, {"ANSI_936", 936}, {"UTF8", 65001}, {"ANSI_1251", 1251},
               {"", 0},           {"ANSI_", 0},        {"ANSI_99999", 0}, {"garbage", 0}};
  // Names match without regard to case. An empty name, a bare prefix, an out-of-range number or an
  // unknown name gives 0.
  for (const auto& c : cases) EXPECT_EQ(odCodePageFromName(c.name), c.cp) << c.name;
}

TEST(OdCodePage, Cp949RoundTripAndUnmappable) {
  const std::string cp949 = "\xC7\xD1\xB1\xDB";  // 한글
  OdString s = odDecode(cp949, 949);
  EXPECT_EQ(s.toUtf8(), "한글");
  EXPECT_EQ(odEncode(s, 949), cp949);
  // Each character with no CP949 form becomes one question mark, the emoji included. The escaped
  // second mark keeps the pair from forming a trigraph.
  EXPECT_EQ(odEncode(OdString("a\u00e9\U0001F600b"), 949), "a?\?b");
  EXPECT_EQ(odDecode("\xC7", 949).str(), u"\uFFFD");  // truncated double-byte character
}

TEST(OdCodePage, LegacySettingIsTheDefaultForZero) {
  EXPECT_EQ(odLegacyCodePage(), 949);
  // The setting is process-wide, so the test restores 949 afterwards.
  odSetLegacyCodePage(1252);
  EXPECT_EQ(odDecode("\xE9", 0).toUtf8(), "\u00e9");
  odSetLegacyCodePage(949);
}

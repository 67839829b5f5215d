/*
 * Checks that odFindTrueTypeFile maps a family name and bold and italic flags to an installed font
 * file, and that the ANSI code page numbers and the code page ids convert both ways. The font
 * tests need the NanumGothic files to be installed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kit/base/OdCodePage.h"
#include "kit/base/OdTrueTypeLookup.h"

// NanumGothic is installed with the program's dependencies (the Korean UI face).
TEST(OdTrueTypeLookup, InstalledFaceByWeight) {
  OdString regular, bold;
  // The arguments after the name are bold then italic; the path is written to the last argument
  // only on success.
  ASSERT_TRUE(odFindTrueTypeFile("NanumGothic", false, false, regular));
  ASSERT_TRUE(odFindTrueTypeFile("nanum gothic", true, false, bold));  // case and spaces ignored
  EXPECT_TRUE(std::filesystem::is_regular_file(regular.toUtf8()));
  EXPECT_EQ(std::filesystem::path(regular.toUtf8()).filename(), "NanumGothic.ttf");
  EXPECT_EQ(std::filesystem::path(bold.toUtf8()).filename(), "NanumGothicBold.ttf");
  // No italic face: the family's nearest face is still its file.
  OdString italic;
  ASSERT_TRUE(odFindTrueTypeFile("NanumGothic", false, true, italic));
  // Only the family is checked here, since which face stands in for the missing italic is left to
  // the lookup.
  EXPECT_TRUE(italic.toUtf8().find("NanumGothic") != std::string::npos);
}

TEST(OdTrueTypeLookup, UnknownFamilyIsNotSubstituted) {
  OdString file("untouched");
  // A miss returns false and leaves the output untouched, rather than falling back to some other
  // face.
  EXPECT_FALSE(odFindTrueTypeFile("No Such Face Tessary", false, false, file));
  EXPECT_FALSE(odFindTrueTypeFile("", false, false, file));
  EXPECT_EQ(file.toUtf8(), "untouched");
}

TEST(OdCodePageIds, AnsiTable) {
  struct Case {
    int ansi;
    int id;
  };
  // Pairs of ANSI code page and id; the last three have no id and map to 0.
  const Case cases[] = {{874, 37},  {932, 38},  {936, 39},  {949, 40},  {950, 41},  {1200, 43},
                        {1250, 28}, {1251, 29}, {1252, 30}, {1253, 32}, {1254, 33}, {1255, 34},
                        {1256, 35}, {1257, 36}, {65001, 0}, {437, 0},   {0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(odCodePageIdFromAnsi(c.ansi), c.id) << c.ansi;
    // Id 0 means "none", so it cannot be mapped back and is skipped.
    if (c.id) {
      EXPECT_EQ(odAnsiFromCodePageId(c.id), c.ansi) << c.id;
    }
  }
  // An id with no ANSI code page maps back to 0.
  EXPECT_EQ(odAnsiFromCodePageId(31), 0);
}

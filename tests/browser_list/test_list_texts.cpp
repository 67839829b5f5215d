/*
 * Table tests for the list's text helpers. These cover size texts, file kinds by extension, type
 * names and joined paths. They also cover FitLabelToWidth, which shortens a label to a pixel width
 * using a measuring function given by the caller.
 */
#include <gtest/gtest.h>

#include "browser/list/LabelFit.h"
#include "browser/list/ListTexts.h"

TEST(ListTexts, SizeTexts) {
  struct Case {
    std::uint64_t length;
    const char* text;
  };
  const std::uint64_t GiB = 1073741824ull;
  // Below 1024 the count is bytes, followed by three spaces and B. Each larger unit starts at a
  // power of 1024 and shows two decimals. So 1048575 bytes, just under 1 MB, rounds up to 1024.00
  // KB, and 5.5 GiB shows as 5.50 GB.
  for (const Case& c : {Case{0, "0   B"}, Case{1023, "1023   B"}, Case{1024, "1.00 KB"}, Case{1048575, "1024.00 KB"},
                        Case{1048576, "1.00 MB"}, Case{GiB - 1, "1024.00 MB"}, Case{GiB, "1.00 GB"},
                        Case{5 * GiB, "5.00 GB"}, Case{5 * GiB + GiB / 2, "5.50 GB"}}) {
    EXPECT_EQ(FormatSizeText(c.length), QString::fromUtf8(c.text)) << c.length;
  }
}

TEST(ListTexts, FileKinds) {
  struct Case {
    const char* name;
    int kind;  // -1: none
  };
  // Extensions match in any case. jpeg, emf and dib count as images, while dwf, unknown extensions
  // and names without one have no kind.
  for (const Case& c : {Case{"a.dwg", FILE_KIND_DWG}, Case{"A.DXF", FILE_KIND_DXF}, Case{"m.3ds", FILE_KIND_3DS},
                        Case{"p.Jpeg", FILE_KIND_IMAGE}, Case{"plan.EMF", FILE_KIND_IMAGE},
                        Case{"x.dib", FILE_KIND_IMAGE}, Case{"d.dwf", -1}, Case{"readme", -1}, Case{"a.txt", -1}}) {
    const auto kind = FileKindOfName(QString::fromUtf8(c.name));
    // FileKindOfName returns an optional; no value is compared as -1.
    EXPECT_EQ(kind ? int(*kind) : -1, c.kind) << c.name;
  }
}

TEST(ListTexts, TypeNamesAndPaths) {
  // The files need not exist, since the type comes from the extension alone.
  EXPECT_EQ(GetFileTypeName("/nowhere/a.dwg"), QStringLiteral("DWG 도면"));
  EXPECT_EQ(GetFileTypeName("/nowhere/model.3ds"), QStringLiteral("3DS 모델"));
  // An unknown extension becomes its upper-case form plus File. A name without an extension gives
  // File, even when a folder in the path holds a dot.
  EXPECT_EQ(GetFileTypeName("/nowhere/x.qqq"), QStringLiteral("QQQ File"));
  EXPECT_EQ(GetFileTypeName("/nowhere.old/readme"), QStringLiteral("File"));
  // Joining onto the root adds no second slash.
  EXPECT_EQ(JoinFolderPath("/", "a.dwg"), "/a.dwg");
  EXPECT_EQ(JoinFolderPath("/plans", "a.dwg"), "/plans/a.dwg");
}

TEST(LabelFit, ShortensOnCharacterBoundaries) {
  // Every UTF-16 unit 10 pixels wide.
  const auto measure = [](const QString& s) { return static_cast<int>(s.size()) * 10; };
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // one surrogate pair
  struct Case {
    QString text;
    int width;
    QString fitted;
  };
  // At 10 pixels a unit, abcdefgh in 50 keeps five units: two letters and three dots. The six-unit
  // Korean name in 60 keeps three characters and the dots. Three emoji are six units; the cut
  // avoids splitting a pair, so one emoji plus three dots fills 50.
  const Case cases[] = {
      {"", 5, ""},
      {"short", 50, "short"},
      {"abcdefgh", 50, "ab..."},
      {QStringLiteral("평면도면.dwg"), 60, QStringLiteral("평면도...")},
      {"abc", 5, ""},         // first character alone too wide
      {"abcdef", 35, "a.."},  // only the first character stays; dots dropped until it fits
      {emoji + emoji + emoji, 50, emoji + "..."},
  };
  for (const Case& c : cases) EXPECT_EQ(FitLabelToWidth(c.text, c.width, measure), c.fitted) << c.text.toStdString();
}

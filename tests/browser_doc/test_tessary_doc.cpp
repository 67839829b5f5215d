/*
 * Tests CTessaryDoc and its free helpers: extension parsing, the image type table, the title of a
 * new document and the message of a failed open, and the walk through a folder. In the walk,
 * GetNextFile and GetPrevFile move m_nCurIndex through m_arrNames to the next name that matches an
 * extension list, and build the full path.
 */
#include "browser/TessaryDoc.h"
#include "fw/NotifierCapture.h"

#include <gtest/gtest.h>

TEST(TessaryDoc, FileExtension) {
  struct Case {
    const char* path;
    const char* ext;
  };
  // Everything after the last dot counts as the extension, even across a "/": "/a.b/README" gives
  // "b/README". No dot, or a trailing dot, gives nothing.
  for (const Case& c : {Case{"/plans/a.dwg", "dwg"}, Case{"/a.b/README", "b/README"}, Case{"README", ""},
                        Case{"name.", ""}, Case{"PLAN.DWG.BAK", "BAK"}, Case{"", ""}}) {
    EXPECT_EQ(GetFileExt(QString::fromUtf8(c.path)), QString::fromUtf8(c.ext)) << c.path;
  }
}

TEST(TessaryDoc, ImageTypeCodes) {
  struct Case {
    const char* ext;
    int code;
  };
  // Codes are looked up by exact text. Lower case, unknown types and a trailing space all give -1,
  // while JPG and JPEG, and TIF and TIFF, share a code.
  for (const Case& c : {Case{"BMP", 0}, Case{"GIF", 1}, Case{"JPG", 2}, Case{"JPEG", 2}, Case{"PNG", 3}, Case{"ICO", 4},
                        Case{"TIF", 5}, Case{"TIFF", 5}, Case{"TGA", 6}, Case{"PCX", 7}, Case{"jpg", -1},
                        Case{"DIB", -1}, Case{"WMF", -1}, Case{"EMF", -1}, Case{"", -1}, Case{"JPG ", -1}}) {
    EXPECT_EQ(GetImageTypeFromExt(QString::fromUtf8(c.ext)), c.code) << c.ext;
  }
}

TEST(TessaryDoc, NewDocumentTitle) {
  CTessaryDoc doc;
  EXPECT_EQ(doc.m_nCurIndex, -1);
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(doc.GetTitle(), QString::fromUtf8("Velmora 아이티 파일뷰어 2.0"));
  // CNotifierCapture holds the message shown for the failed open, so its text can be checked.
  CNotifierCapture capture;
  EXPECT_FALSE(doc.OnOpenDocument(QStringLiteral("/no/such/file")));
  EXPECT_EQ(capture.LastText(), QString::fromUtf8("/no/such/file\n파일을 찾을 수 없습니다."));
}

namespace {

// The patterns are upper case because matching compares them against the upper-cased name.
const QStringList kDrawings{".DWG", ".DWF", ".DXF"};

CTessaryDoc MakeDoc() {
  CTessaryDoc doc;
  // ".." sits at index 0, so the drawings match at indexes 1, 3 and 4.
  doc.m_arrNames = QStringList{"..", "old.dwg", "a.png", "plan.dwg.bak", "b.dxf", "notes.txt"};
  return doc;
}

}  // namespace

TEST(TessaryDoc, MatchingIsBySubstringOfTheUpperCasedName) {
  const CTessaryDoc doc;
  EXPECT_TRUE(doc.MatchesExtension(kDrawings, "plan.dwg.bak"));
  EXPECT_TRUE(doc.MatchesExtension(kDrawings, "OLD.DWG"));  // a folder named so matches too
  EXPECT_TRUE(doc.MatchesExtension(kDrawings, "Mixed.Dxf"));
  // A bare "dwg" does not contain ".DWG" with its dot, so it does not match.
  EXPECT_FALSE(doc.MatchesExtension(kDrawings, "dwg"));
  EXPECT_FALSE(doc.MatchesExtension(QStringList{".dwg"}, "a.dwg"));  // lower-case entries never match
  EXPECT_FALSE(doc.MatchesExtension(QStringList{}, "a.dwg"));
}

TEST(TessaryDoc, NextFromNothingSelectedStartsAtTheFirstName) {
  CTessaryDoc doc = MakeDoc();
  QString path = "unchanged";
  // With m_nCurIndex at -1 there is nothing before it, so the call fails and leaves both the path
  // and the index as they were.
  EXPECT_FALSE(doc.GetPrevFile(kDrawings, "/plans", path));
  EXPECT_EQ(path, QStringLiteral("unchanged"));
  EXPECT_EQ(doc.m_nCurIndex, -1);
  ASSERT_TRUE(doc.GetNextFile(kDrawings, "/plans", path));
  // The real, lower-case name: the file opens on a case-sensitive file system.
  EXPECT_EQ(path, QStringLiteral("/plans/old.dwg"));
  EXPECT_EQ(doc.m_nCurIndex, 1);
  // A trailing "/" on the folder gives the same single separator as no slash.
  ASSERT_TRUE(doc.GetNextFile(kDrawings, "/plans/", path));
  EXPECT_EQ(path, QStringLiteral("/plans/plan.dwg.bak"));
  ASSERT_TRUE(doc.GetNextFile(kDrawings, "/plans", path));
  EXPECT_EQ(path, QStringLiteral("/plans/b.dxf"));
  EXPECT_EQ(doc.m_nCurIndex, 4);
  // From the last match, GetNextFile fails and the index stays at 4.
  EXPECT_FALSE(doc.GetNextFile(kDrawings, "/plans", path));
  EXPECT_EQ(doc.m_nCurIndex, 4);
  ASSERT_TRUE(doc.GetPrevFile(kDrawings, "/plans", path));
  EXPECT_EQ(path, QStringLiteral("/plans/plan.dwg.bak"));
}

TEST(TessaryDoc, PreviousStopsAtTheStart) {
  CTessaryDoc doc = MakeDoc();
  QString path;
  doc.m_nCurIndex = 0;
  // Index 0 is "..", so from 0 or 1 there is no earlier drawing.
  EXPECT_FALSE(doc.GetPrevFile(kDrawings, "/", path));
  doc.m_nCurIndex = 1;
  EXPECT_FALSE(doc.GetPrevFile(kDrawings, "/", path));
  EXPECT_EQ(doc.m_nCurIndex, 1);
  // An index beyond the list (names replaced under it) walks from the end.
  doc.m_nCurIndex = 99;
  // Starting from 99, the walk goes back to a.png at index 2.
  ASSERT_TRUE(doc.GetPrevFile(QStringList{".PNG"}, "/", path));
  EXPECT_EQ(path, QStringLiteral("/a.png"));
  doc.m_arrNames.clear();
  doc.m_nCurIndex = -1;
  EXPECT_FALSE(doc.GetNextFile(kDrawings, "/", path));
}

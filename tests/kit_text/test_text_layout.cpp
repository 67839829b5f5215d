#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include <tuple>

#include "kit/base/OdTrueTypeLookup.h"
#include "kit/db/OdDbText.h"
#include "kit/text/TextCodes.h"
#include "kit/text/TextLayout.h"
#include "tests/kit_text/ShxBuilder.h"
#include "tests/kit_text/TextTestHost.h"

using namespace shxbuild;

namespace {

struct Extents {
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  int strokes = 0, fills = 0;
};
Extents extentsOf(const TextGeometry& g) {
  Extents e;
  auto add = [&](const OdGePoint3d& p) {
    e.minX = std::min(e.minX, p.x);
    e.minY = std::min(e.minY, p.y);
    e.maxX = std::max(e.maxX, p.x);
    e.maxY = std::max(e.maxY, p.y);
  };
  for (const auto& r : g.runs) {
    for (const auto& s : r.strokes) {
      ++e.strokes;
      for (const auto& p : s) add(p);
    }
    for (const auto& f : r.fills) {
      ++e.fills;
      for (const auto& ring : f)
        for (const auto& p : ring) add(p);
    }
  }
  return e;
}

class TextLayoutTest : public ::testing::Test {
protected:
  void SetUp() override {
    // 'L' is 3 wide and 4 high with an advance of 4: at height h a glyph spans 0.75 h.
    host.put("hand.shx", shapes({{'L', letterL()}, {' ', {2, 0x40, 0}}, {'?', {1, 0x44, 2, 0x40, 0}}}));
    host.put("bigk.shx", bigFont({{0xB0A1, box8()}}, {{0x81, 0xFE}}));
    db = OdDbDatabase::createWithDefaults(&host);
    style = addStyle(db.get(), "HAND", "hand", "bigk.shx");
  }
  OdSmartPtr<OdDbText> text(const char* s, double h = 2) {
    auto t = OdDbText::createObject();
    t->text = OdString(s);
    t->height = h;
    t->position = OdGePoint3d(10, 20, 0);
    t->textStyleId = style;
    return t;
  }
  FolderFontHost host;
  OdDbDatabasePtr db;
  OdDbObjectId style;
};

}  // namespace

TEST(TextCodes, PercentCodes) {
  struct Case {
    const char* in;
    std::u32string out;
    int underlined;
  };
  // %%127 to %%129 are the CAD fonts' symbol places, not the code page's characters.
  const Case cases[] = {
      {"%%c50", U"\u220550", 0}, {"90%%d", U"90\u00B0", 0}, {"%%p0.5", U"\u00B10.5", 0}, {"%%%", U"%", 0},
      {"%%uab%%uc", U"abc", 2},  {"%%065", U"A", 0},        {"50%", U"50%", 0},          {"%%", U"%%", 0},
      {"%%Dx", U"\u00B0x", 0},   {"%%127", U"\u00B0", 0},   {"%%128", U"\u00B1", 0},     {"%%1295", U"\u22055", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    auto chars = decodeTextCodes(OdString(c.in));
    std::u32string got;
    int under = 0;
    for (auto& ch : chars) {
      got += ch.ch;
      under += ch.underline;
    }
    EXPECT_EQ(got, c.out);
    EXPECT_EQ(under, c.underlined);
  }
}

TEST(TextCodes, MTextFormatting) {
  MTextFormat base;
  base.height = 2;
  auto paras = parseMText(OdString("A{\\H2x;\\C1;B}\\PC\\S1/2;\\~{\\fArial|b1|i0;D}\\\\\\LE\\l"), base);
  ASSERT_EQ(paras.size(), 2u);
  const auto& p0 = paras[0].items;
  ASSERT_EQ(p0.size(), 2u);
  EXPECT_EQ(p0[0].ch, U'A');
  EXPECT_EQ(p0[0].format.height, 2);
  EXPECT_EQ(p0[1].ch, U'B');
  EXPECT_EQ(p0[1].format.height, 4);
  EXPECT_EQ(p0[1].format.aci, 1);
  const auto& p1 = paras[1].items;
  ASSERT_EQ(p1.size(), 6u);
  EXPECT_EQ(p1[0].ch, U'C');
  EXPECT_EQ(p1[0].format.aci, -1);  // the group's colour ended with it
  EXPECT_EQ(p1[1].kind, MTextItem::kStack);
  EXPECT_EQ(p1[1].top, OdString("1"));
  EXPECT_EQ(p1[1].bottom, OdString("2"));
  EXPECT_EQ(p1[2].ch, U'\u00A0');
  EXPECT_EQ(p1[3].ch, U'D');
  EXPECT_EQ(p1[3].format.fontName, OdString("Arial"));
  EXPECT_TRUE(p1[3].format.fontIsTrueType);
  EXPECT_TRUE(p1[3].format.bold);
  EXPECT_EQ(p1[4].ch, U'\\');
  EXPECT_EQ(p1[5].ch, U'E');
  EXPECT_TRUE(p1[5].format.underline);
  // A colour code written without its ';' takes its digits only: the text after it is kept.
  for (const auto& [contents, aci, text] :
       {std::tuple{"\\C1invidunt; ut", 1, U"invidunt; ut"}, std::tuple{"\\C3xy", 3, U"xy"},
        std::tuple{"\\C5;xy", 5, U"xy"}, std::tuple{"\\C12;xy", 12, U"xy"}}) {
    auto one = parseMText(OdString(contents), base);
    ASSERT_EQ(one.size(), 1u) << contents;
    std::u32string got;
    for (const MTextItem& it : one[0].items) got += it.ch;
    EXPECT_EQ(got, std::u32string(text)) << contents;
    ASSERT_FALSE(one[0].items.empty()) << contents;
    EXPECT_EQ(one[0].items[0].format.aci, aci) << contents;
  }
  // Unbalanced braces and unfinished codes end quietly.
  EXPECT_NO_THROW(parseMText(OdString("}}{{{\\H"), base));
  EXPECT_NO_THROW(parseMText(OdString("\\S1/"), base));
  // \N starts a paragraph that opens the next column; text of nothing but breaks stays bounded.
  auto cols = parseMText(OdString("A\\NB\\PC"), base);
  ASSERT_EQ(cols.size(), 3u);
  EXPECT_FALSE(cols[0].columnBreak);
  EXPECT_TRUE(cols[1].columnBreak);
  EXPECT_FALSE(cols[2].columnBreak);
  std::string breaks;
  for (int i = 0; i < 200000; ++i) breaks += "\\P";
  EXPECT_LE(parseMText(OdString(breaks.c_str()), base).size(), 50001u);
}

TEST_F(TextLayoutTest, AlignmentsPlaceTheText) {
  // "LL" at height 2: two glyphs 1.5 wide, advance 2 each -> width 4 (the last glyph's pen
  // move counts), cap height 2.
  struct Case {
    const char* what;
    OdDb::TextHorzMode h;
    OdDb::TextVertMode v;
    double minX, minY;
  };
  const Case cases[] = {
      {"left base", OdDb::kTextLeft, OdDb::kTextBase, 10, 20},
      {"centre", OdDb::kTextCenter, OdDb::kTextBase, 100 - 2, 50},
      {"right", OdDb::kTextRight, OdDb::kTextBase, 100 - 4, 50},
      {"middle", OdDb::kTextMid, OdDb::kTextBase, 100 - 2, 50 - 1},
      {"top left", OdDb::kTextLeft, OdDb::kTextTop, 100, 50 - 2},
      {"middle left", OdDb::kTextLeft, OdDb::kTextVertMid, 100, 50 - 1},
  };
  TextFontResolver fonts(db.get());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = text("LL");
    t->horizontalMode = c.h;
    t->verticalMode = c.v;
    t->alignmentPoint = OdGePoint3d(100, 50, 0);
    t->hasAlignmentPoint = true;
    Extents e = extentsOf(layoutText(*t, fonts));
    EXPECT_EQ(e.strokes, 2);
    EXPECT_NEAR(e.minX, c.minX, 1e-9);
    EXPECT_NEAR(e.minY, c.minY, 1e-9);
    EXPECT_NEAR(e.maxY - e.minY, 2, 1e-9);
  }
}

TEST_F(TextLayoutTest, AlignedAndFitTextFillTheirBaseline) {
  TextFontResolver fonts(db.get());
  auto t = text("LL");
  t->alignmentPoint = OdGePoint3d(18, 20, 0);  // 8 units: twice the natural width
  t->hasAlignmentPoint = true;
  t->horizontalMode = OdDb::kTextAlign;
  Extents a = extentsOf(layoutText(*t, fonts));
  EXPECT_NEAR(a.maxY - a.minY, 4, 1e-9);  // height doubled with the width
  EXPECT_NEAR(a.maxX, 10 + 4 + 3, 1e-9);
  t->horizontalMode = OdDb::kTextFit;
  Extents f = extentsOf(layoutText(*t, fonts));
  EXPECT_NEAR(f.maxY - f.minY, 2, 1e-9);  // height kept
  EXPECT_NEAR(f.maxX, 10 + 4 + 3, 1e-9);
}

TEST_F(TextLayoutTest, RotationObliqueAndMirroring) {
  TextFontResolver fonts(db.get());
  auto t = text("L");
  t->rotation = std::numbers::pi / 2;
  Extents r = extentsOf(layoutText(*t, fonts));
  EXPECT_NEAR(r.minX, 10 - 2, 1e-9);  // the glyph's height now runs to -x
  EXPECT_NEAR(r.maxY, 20 + 1.5, 1e-9);
  t->rotation = 0;
  t->mirroredInX = true;
  Extents b = extentsOf(layoutText(*t, fonts));
  EXPECT_NEAR(b.maxX, 10, 1e-9);
  EXPECT_NEAR(b.minX, 10 - 1.5, 1e-9);
  t->mirroredInX = false;
  t->mirroredInY = true;
  Extents u = extentsOf(layoutText(*t, fonts));
  EXPECT_NEAR(u.minY, 20 - 2, 1e-9);
  t->mirroredInY = false;
  t->oblique = std::numbers::pi / 4;
  t->widthFactor = 2;
  Extents o = extentsOf(layoutText(*t, fonts));
  EXPECT_NEAR(o.maxX, 10 + 3, 1e-9);  // the foot, twice as wide
  EXPECT_NEAR(o.strokes > 0 ? layoutText(*t, fonts).runs[0].strokes[0][0].x : 0, 10 + 2,
              1e-9);  // stem top leans by its height
}

TEST_F(TextLayoutTest, MissingFontsUseTheMappingFileThenTheFallback) {
  // Without mapping or fallback: a TrueType face (when the machine has one) still draws it.
  auto missing = addStyle(db.get(), "MISSING", "nosuchfont");
  {
    TextFontResolver fonts(db.get());
    auto t = text("L");
    t->textStyleId = missing;
    Extents e = extentsOf(layoutText(*t, fonts));
    OdString file;
    if (odFindTrueTypeFile(OdString("NanumGothic"), false, false, file)) {
      EXPECT_GT(e.fills, 0);
    }
  }
  host.setMapping("; comment\r\nnosuchfont.shx;hand.shx\r\n");
  {
    TextFontResolver fonts(db.get());
    auto t = text("L");
    t->textStyleId = missing;
    Extents e = extentsOf(layoutText(*t, fonts));
    EXPECT_EQ(e.strokes, 1);
    EXPECT_NEAR(e.maxX, 11.5, 1e-9);
  }
  host.setMapping("");
  host.put("simplex.shx", shapes({{'L', {1, 0x80, 0}}}, "FALLBACK", 8, 2));  // a bare baseline
  {
    TextFontResolver fonts(db.get());
    auto t = text("L");
    t->textStyleId = missing;
    Extents e = extentsOf(layoutText(*t, fonts));
    EXPECT_EQ(e.strokes, 1);
    EXPECT_NEAR(e.maxX, 12, 1e-9);
    EXPECT_NEAR(e.maxY, 20, 1e-9);
  }
}

TEST_F(TextLayoutTest, KoreanTextDrawsWithTheBigFont) {
  db->header().dwgCodePage = OdString("ANSI_949");
  TextFontResolver fonts(db.get());
  auto t = text("L\xEA\xB0\x80");  // "L가"
  Extents e = extentsOf(layoutText(*t, fonts));
  EXPECT_EQ(e.strokes, 2);
  EXPECT_NEAR(e.maxX, 10 + 2 + 2, 1e-9);  // the box starts at the L's advance, 2 wide at height 2
  EXPECT_NEAR(e.maxY, 22, 1e-9);
}

TEST_F(TextLayoutTest, TrueTypeStyleGivesFilledOutlines) {
  OdString file;
  if (!odFindTrueTypeFile(OdString("NanumGothic"), false, false, file)) GTEST_SKIP() << "NanumGothic not installed";
  auto tt = addStyle(db.get(), "TT", "NanumGothic.ttf", "", "NanumGothic");
  TextFontResolver fonts(db.get());
  auto t = text("H\xED\x95\x9C");  // "H한"
  t->textStyleId = tt;
  EXPECT_EQ(extentsOf(layoutText(*t, fonts)).fills, 2);
  t->text = OdString("H");
  Extents e = extentsOf(layoutText(*t, fonts));
  EXPECT_NEAR(e.minY, 20, 0.2);  // H sits on the baseline
  EXPECT_NEAR(e.maxY, 22, 0.2);  // capital height is the text height
}

TEST_F(TextLayoutTest, MTextLinesAttachmentAndColours) {
  TextFontResolver fonts(db.get());
  auto m = OdDbMText::createObject();
  m->location = OdGePoint3d(0, 0, 0);
  m->textHeight = 3;
  m->textStyleId = style;
  m->contents = OdString("L\\PL{\\C1;L}");
  m->attachment = OdDbMText::kTopLeft;
  TextGeometry g = layoutMText(*m, fonts);
  Extents e = extentsOf(g);
  EXPECT_EQ(e.strokes, 3);
  EXPECT_NEAR(e.maxY, 0, 1e-9);       // top of the first line at the location
  EXPECT_NEAR(e.minY, -3 - 5, 1e-9);  // second baseline one pitch (5/3 h) lower
  bool red = false;
  for (const auto& r : g.runs) red |= r.aci == 1 && r.strokes.size() == 1;
  EXPECT_TRUE(red);

  m->attachment = OdDbMText::kBottomRight;
  Extents br = extentsOf(layoutMText(*m, fonts));
  EXPECT_NEAR(br.minY, 0.2 * 3, 1e-9);  // the box reaches a fifth of a height below the baseline
  EXPECT_NEAR(br.maxX, -0.75, 1e-9);    // right ends of both lines at the location, less the L's right bearing

  // Word wrapping at the reference width.
  m->attachment = OdDbMText::kTopLeft;
  m->contents = OdString("LL LL LL");
  m->width = 14;
  Extents w = extentsOf(layoutMText(*m, fonts));
  EXPECT_NEAR(w.minY, -3 - 5 - 5 + 0, 1e-9);  // three lines
}

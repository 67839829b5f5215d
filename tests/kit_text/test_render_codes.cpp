#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

#include "kit/base/OdTrueTypeLookup.h"
#include "kit/db/OdDbText.h"
#include "tests/kit_text/RenderRig.h"
#include "tests/kit_text/TextTestHost.h"

using namespace rendertest;

namespace {

bool haveFace(const char* family) {
  OdString file;
  return odFindTrueTypeFile(OdString(family), false, false, file);
}

void keepShot(const QImage& img, const char* name) {
  const QString folder = qEnvironmentVariable("TESSARY_SHOTS");
  if (!folder.isEmpty()) img.save(QDir(folder).filePath(QString::fromUtf8(name)));
}

// One line of TEXT or MTEXT at height 10 in a TrueType style, drawn 4 pixels per unit.
QImage drawLine(const char* s, bool mtext, const char* face = "DejaVu Sans") {
  Rig r;
  const OdDbObjectId style = addStyle(r.db.get(), "SANS", "", "", face);
  if (mtext) {
    auto m = OdDbMText::createObject();
    m->contents = OdString(s);
    m->textHeight = 10;
    m->location = OdGePoint3d(2, 30, 0);
    m->attachment = OdDbMText::kTopLeft;
    m->textStyleId = style;
    r.add(m);
  } else {
    auto t = OdDbText::createObject();
    t->text = OdString(s);
    t->height = 10;
    t->position = OdGePoint3d(2, 20, 0);
    t->textStyleId = style;
    r.add(t);
  }
  return r.render(400, 160, 0, 0, 4);
}

// The symbol codes draw their symbols in single-line text and in MTEXT alike; the numbered codes
// of the CAD fonts' symbol places are the degree, plus-minus and diameter signs.
TEST(TextCodesDrawn, SymbolCodesDrawTheirSymbols) {
  if (!haveFace("DejaVu Sans")) GTEST_SKIP() << "DejaVu Sans not installed";
  struct Case {
    const char* code;
    const char* literal;
  };
  const Case cases[] = {
      {"90%%d", "90\u00B0"},   {"%%p0.5", "\u00B10.5"}, {"%%c50", "\u220550"},   {"%%D1", "\u00B01"},
      {"45%%127", "45\u00B0"}, {"%%1282", "\u00B12"},   {"%%12950", "\u220550"},
  };
  for (bool mtext : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(mtext ? "MTEXT " : "TEXT ") + c.code);
      const QImage coded = drawLine(c.code, mtext);
      EXPECT_GT(inkIn(coded, coded.rect()), 100);
      EXPECT_TRUE(coded == drawLine(c.literal, mtext));
    }
  keepShot(drawLine("90%%d %%p0.5 %%c50 45%%127 %%128 %%129", true), "codes-mtext.png");
}

// A \f switch that asks for bold or italic gets it: from the family's bold or italic file, or
// made from the outlines of a family that has none.
TEST(TextCodesDrawn, InlineFontSwitchKeepsBoldAndItalic) {
  for (const char* face : {"DejaVu Sans", "Noto Mono"}) {
    if (!haveFace(face)) continue;
    SCOPED_TRACE(face);
    auto switched = [&](const char* flags) {
      const std::string s = std::string("{\\f") + face + flags + ";HIH}";
      return drawLine(s.c_str(), true, face);
    };
    const QImage plain = switched("|b0|i0"), bold = switched("|b1|i0"), italic = switched("|b0|i1");
    if (std::string(face) == "Noto Mono") {
      QImage all(plain.width(), plain.height() * 3, QImage::Format_ARGB32);
      QPainter p(&all);
      p.drawImage(0, 0, plain);
      p.drawImage(0, plain.height(), bold);
      p.drawImage(0, plain.height() * 2, italic);
      p.end();
      keepShot(all, "codes-bold-italic.png");
    }
    const int plainInk = inkIn(plain, plain.rect());
    ASSERT_GT(plainInk, 100);
    // Bold strokes are clearly heavier.
    EXPECT_GT(inkIn(bold, bold.rect()), plainInk * 115 / 100);
    // Italic leans right: the ink of the letters' tops lies further right than their feet's.
    auto leftmost = [](const QImage& img, int y) {
      for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, y) != kBlack) return x;
      return img.width();
    };
    const int top = row(plain, 28, 0, 4), foot = row(plain, 22, 0, 4);
    EXPECT_LE(std::abs(leftmost(plain, top) - leftmost(plain, foot)), 1);
    EXPECT_GE(leftmost(italic, top) - leftmost(italic, foot), 4);
  }
}

// A justified paragraph's wrapped lines reach the wrap width on both sides; its last line stays
// on the left.
TEST(TextCodesDrawn, JustifiedParagraphFillsItsWidth) {
  if (!haveFace("DejaVu Sans")) GTEST_SKIP() << "DejaVu Sans not installed";
  auto draw = [](const char* align) {
    Rig r;
    const OdDbObjectId style = addStyle(r.db.get(), "SANS", "", "", "DejaVu Sans");
    auto m = OdDbMText::createObject();
    m->contents = OdString(
        (std::string("\\pq") + align + ";ii iii mmm ii iiii mm i iii m i mmm ii mm iii i m iiii mm i ii").c_str());
    m->textHeight = 4;
    m->width = 60;
    m->location = OdGePoint3d(10, 70, 0);
    m->attachment = OdDbMText::kTopLeft;
    m->textStyleId = style;
    r.add(m);
    return r.render(320, 320, 0, 0, 4);
  };
  const QImage justified = draw("j"), left = draw("l");
  keepShot(justified, "codes-justified.png");
  // Each text line's right end, in world units: bands of rows with ink, the gap under an i's dot
  // (a few rows) not ending one.
  auto rightEnds = [](const QImage& img) {
    std::vector<double> ends;
    int lineEnd = -1, blank = 0;
    for (int y = 0; y < img.height(); ++y) {
      int right = -1;
      for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, y) != kBlack) right = x;
      if (right >= 0) {
        lineEnd = std::max(lineEnd, right);
        blank = 0;
      } else if (lineEnd >= 0 && ++blank > 4) {
        ends.push_back((lineEnd + 1) / 4.0);
        lineEnd = -1;
      }
    }
    return ends;
  };
  const std::vector<double> j = rightEnds(justified), l = rightEnds(left);
  ASSERT_GE(j.size(), 3u);
  ASSERT_EQ(j.size(), l.size());  // the same lines
  for (std::size_t i = 0; i + 1 < j.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(j[i], 70, 1.0);  // to the wrap width's end
  }
  EXPECT_NEAR(j.back(), l.back(), 0.3);  // the last line as left-aligned
  double raggedness = 0;
  for (std::size_t i = 0; i + 1 < l.size(); ++i) raggedness = std::max(raggedness, 70 - l[i]);
  EXPECT_GT(raggedness, 2.0);  // the words do not fill the lines of themselves
}

}  // namespace

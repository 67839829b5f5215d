#include "util/qt/FontByFace.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <string>

#include <gtest/gtest.h>

namespace {

int cellOf(const QFont& font) {
  const QFontMetrics metrics(font);
  return metrics.ascent() + metrics.descent();
}

// A positive height asks for the cell, a negative one for the character height.
TEST(FontByFace, PositiveHeightIsTheCellNegativeTheCharacter) {
  struct Case {
    const char* face;
    int height;
  } cases[] = {{"굴림", 12}, {"굴림", 13},         {"굴림", 20},  {"굴림", 48},
               {"Sans", 12}, {"DejaVu Serif", 30}, {"굴림", -12}, {"Sans", -20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height));
    const QFont font = CreateFontByFace(QString::fromUtf8(c.face), c.height);
    if (c.height < 0) {
      EXPECT_EQ(font.pixelSize(), -c.height);
      continue;
    }
    EXPECT_LE(cellOf(font), c.height);
    EXPECT_GE(cellOf(font), c.height - 2);
    QFont larger = font;
    larger.setPixelSize(font.pixelSize() + 1);
    EXPECT_GT(cellOf(larger), c.height);  // the largest character that fits the cell
  }
}

TEST(FontByFace, UiFaceResolvesToAKoreanFace) {
  const QFont font = CreateFontByFace(QString::fromUtf8("굴림"), 12);
  EXPECT_LE(cellOf(font), 12);
  const QString family = QFontInfo(font).family();
  EXPECT_TRUE(family.startsWith(QStringLiteral("Nanum"))) << family.toStdString();
}

TEST(FontByFace, ShortFormHalvesTheHeightForTheWidth) {
  // Height 13 asks for width 6 and weight 100, exactly as the full form would.
  EXPECT_EQ(CreateFontByFace("Sans", 13), CreateFontByFace("Sans", 13, 6, 100));
  EXPECT_NE(CreateFontByFace("Sans", 13), CreateFontByFace("Sans", 13, 7, 100));
  EXPECT_EQ(CreateFontByFace("Sans", 12).weight(), QFont::Thin);
}

TEST(FontByFace, FullFormAndLongFaceNames) {
  const QFont font = CreateFontByFace("Sans", -20, 20, 700);
  EXPECT_EQ(font.pixelSize(), 20);
  EXPECT_EQ(font.weight(), QFont::Bold);
  EXPECT_EQ(font.stretch(), 200);  // twice the natural width of half the height
  EXPECT_FALSE(font.italic());
  const QString longFace(40, QChar('x'));
  EXPECT_EQ(CreateFontByFace(longFace, 10).family().size(), 31);
}

}  // namespace

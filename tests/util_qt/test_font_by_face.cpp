#include "util/qt/FontByFace.h"

#include <QFontInfo>

#include <gtest/gtest.h>

TEST(FontByFace, UiFaceResolvesToAKoreanFace) {
  const QFont font = CreateFontByFace(QString::fromUtf8("굴림"), 12);
  EXPECT_EQ(font.pixelSize(), 12);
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
  const QFont font = CreateFontByFace("Sans", 20, 20, 700);
  EXPECT_EQ(font.pixelSize(), 20);
  EXPECT_EQ(font.weight(), QFont::Bold);
  EXPECT_EQ(font.stretch(), 200);  // twice the natural width of half the height
  EXPECT_FALSE(font.italic());
  const QString longFace(40, QChar('x'));
  EXPECT_EQ(CreateFontByFace(longFace, 10).family().size(), 31);
}

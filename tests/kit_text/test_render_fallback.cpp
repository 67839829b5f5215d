#include <QDir>

#include <gtest/gtest.h>

#include "kit/base/OdTrueTypeLookup.h"
#include "kit/db/OdDbText.h"
#include "tests/kit_text/RenderRig.h"
#include "tests/kit_text/ShxBuilder.h"
#include "tests/kit_text/TextTestHost.h"

using namespace rendertest;
using namespace shxbuild;

namespace {

// A Western code-page drawing written in Korean, with a style whose font is not installed: the
// letters its fallback face lacks come from faces that have them, not as "?". Set TESSARY_SHOTS
// to a folder to keep the picture.
TEST(RenderFallback, SentenceOfAMissingFontKeepsEveryLetter) {
  const char* sentence = "Ar ¿ëÁ¢ÈÄ »ç»óÇÒ °Í.";
  const char* withQuestionMarks = "Ar ¿ëÁ¢È? »ç»óÇ? °Í.";
  auto render = [](const char* text) {
    Rig r;
    auto style = addStyle(r.db.get(), "TXT", "txt");
    auto t = OdDbText::createObject();
    t->text = OdString(text);
    t->height = 10;
    t->position = OdGePoint3d(5, 10, 0);
    t->textStyleId = style;
    r.add(t);
    auto m = OdDbMText::createObject();
    m->contents = OdString(text);
    m->textHeight = 10;
    m->location = OdGePoint3d(5, 25, 0);
    m->attachment = OdDbMText::kBottomLeft;
    m->textStyleId = style;
    r.add(m);
    return r.render(800, 160, 0, 0, 4);
  };
  const QImage drawn = render(sentence);
  const QString folder = qEnvironmentVariable("TESSARY_SHOTS");
  if (!folder.isEmpty()) drawn.save(QDir(folder).filePath(QStringLiteral("fallback-sentence.png")));
  const QImage old = render(withQuestionMarks);
  ASSERT_FALSE(drawn.isNull());
  // Both lines carry ink, and where "Ä" and "Ò" stand no "?" is drawn.
  EXPECT_GT(inkIn(drawn, QRect(0, 0, 800, 80)), 0);
  EXPECT_GT(inkIn(drawn, QRect(0, 80, 800, 80)), 0);
  EXPECT_NE(drawn, old);
}

// A drawing saved under a Western code page whose style names a Korean big font keeps its text in
// Korean bytes; without that font the text is read as Korean and drawn with a Korean face, not as
// the Western letters those bytes also spell.
TEST(RenderFallback, KoreanTextOfAMissingBigFontIsReadAsKorean) {
  OdString nanum;
  if (!odFindTrueTypeFile(OdString("NanumGothic"), false, false, nanum)) GTEST_SKIP() << "NanumGothic not installed";
  const char* asRead = "\xC2\xBF\xC3\xAB\xC3\x81\xC2\xA2 L";  // "¿ëÁ¢ L": the bytes of "용접 L" read as Western
  const char* korean = "\xEC\x9A\xA9\xEC\xA0\x91 L";          // "용접 L"
  auto render = [](const char* codePage, const char* text, bool mtext) {
    Rig r;
    r.db->header().dwgCodePage = OdString(codePage);
    r.host.put("hand.shx", shapes({{'L', letterL()}, {' ', {2, 0x40, 0}}}));
    const OdDbObjectId style = addStyle(r.db.get(), "K", "hand", "whgtxt.shx");
    if (mtext) {
      auto m = OdDbMText::createObject();
      m->contents = OdString(text);
      m->textHeight = 10;
      m->location = OdGePoint3d(5, 30, 0);
      m->textStyleId = style;
      r.add(m);
    } else {
      auto t = OdDbText::createObject();
      t->text = OdString(text);
      t->height = 10;
      t->position = OdGePoint3d(5, 10, 0);
      t->textStyleId = style;
      r.add(t);
    }
    return r.render(300, 160, 0, 0, 4);
  };
  for (bool mtext : {false, true}) {
    SCOPED_TRACE(mtext ? "MTEXT" : "TEXT");
    const QImage want = render("ANSI_949", korean, mtext);
    EXPECT_GT(inkIn(want, want.rect()), 200);
    const QImage got = render("ANSI_1252", asRead, mtext);
    EXPECT_TRUE(got == want);
    const QString folder = qEnvironmentVariable("TESSARY_SHOTS");
    if (!folder.isEmpty() && mtext) got.save(QDir(folder).filePath(QStringLiteral("fallback-korean.png")));
  }
}

// A missing Arial, named by file or by face, is drawn with an installed face of the same widths
// (so lines keep their length and fit), its bold as that face's bold; letters no such face has,
// Korean here, still come from faces that have them.
TEST(RenderFallback, MissingArialIsDrawnWithAFaceOfItsWidths) {
  OdString probe;
  if (odFindTrueTypeFile(OdString("Arial"), false, false, probe)) GTEST_SKIP() << "Arial itself is installed";
  const char* compatible = nullptr;
  for (const char* family : {"Liberation Sans", "Arimo", "Nimbus Sans"})
    if (!compatible && odFindTrueTypeFile(OdString(family), false, false, probe)) compatible = family;
  if (!compatible) GTEST_SKIP() << "no face with Arial's widths installed";
  auto render = [](const char* file, const char* face, bool bold) {
    Rig r;
    const OdDbObjectId id = addStyle(r.db.get(), "A", file, "", face);
    auto* style = dynamic_cast<OdDbTextStyleTableRecord*>(r.db->object(id.getHandle()));
    if (bold) style->ttfFlags |= 0x02000000;
    auto t = OdDbText::createObject();
    t->text = OdString("Wide MMMM \xED\x95\x9C 1234");  // 한
    t->height = 10;
    t->position = OdGePoint3d(5, 10, 0);
    t->textStyleId = id;
    r.add(t);
    return r.render(600, 120, 0, 0, 4);
  };
  struct Case {
    const char* file;
    const char* face;
    bool bold;
  };
  const Case cases[] = {
      {"arial.ttf", "", false}, {"", "Arial", false}, {"ARIALBD.TTF", "", false}, {"", "Arial", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + c.face + (c.bold ? " bold" : ""));
    const bool bold = c.bold || std::string(c.file) == "ARIALBD.TTF";
    const QImage got = render(c.file, c.face, c.bold), want = render("", compatible, bold);
    EXPECT_GT(inkIn(want, want.rect()), 500);
    EXPECT_TRUE(got == want);
  }
}

}  // namespace

#include <QDir>

#include <gtest/gtest.h>

#include "kit/db/OdDbText.h"
#include "tests/kit_text/RenderRig.h"
#include "tests/kit_text/TextTestHost.h"

using namespace rendertest;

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

}  // namespace

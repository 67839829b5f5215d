#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "kit/base/OdTrueTypeLookup.h"
#include "kit/db/OdDbText.h"
#include "kit/text/TextLayout.h"
#include "tests/kit_text/ShxBuilder.h"
#include "tests/kit_text/TextTestHost.h"

using namespace shxbuild;

namespace {

// Styles whose font this machine does not have, and an SHX style (with a big font) that lacks
// most of the characters below.
class FontFallbackTest : public ::testing::Test {
protected:
  void SetUp() override {
    host.put("hand.shx", shapes({{'L', letterL()}, {' ', {2, 0x40, 0}}, {'?', {1, 0x44, 2, 0x40, 0}}}));
    host.put("bigk.shx", bigFont({{0xB0A1, box8()}}, {{0x81, 0xFE}}));
    db = OdDbDatabase::createWithDefaults(&host);
    styles = {addStyle(db.get(), "TXT", "txt"), addStyle(db.get(), "ARIAL", "arial.ttf"),
              addStyle(db.get(), "HAND", "hand", "bigk.shx")};
  }

  // The glyphs a TEXT or an MTEXT of the style places for the string, in order.
  std::vector<TextGlyphPtr> placed(const OdDbObjectId& style, const std::u16string& s, bool mtext,
                                   TextFontResolver& fonts) {
    TextGeometry g;
    if (mtext) {
      auto m = OdDbMText::createObject();
      m->textHeight = 2;
      m->textStyleId = style;
      m->contents = OdString(s);
      g = layoutMText(*m, fonts, TextGeometry::GlyphForm::kPlaced);
    } else {
      auto t = OdDbText::createObject();
      t->height = 2;
      t->textStyleId = style;
      t->text = OdString(s);
      g = layoutText(*t, fonts, nullptr, TextGeometry::GlyphForm::kPlaced);
    }
    std::vector<TextGlyphPtr> out;
    for (const auto& run : g.runs)
      for (const auto& p : run.glyphs) out.push_back(p.glyph);
    return out;
  }

  FolderFontHost host;
  OdDbDatabasePtr db;
  std::vector<OdDbObjectId> styles;
};

bool hasInk(const TextGlyphPtr& g) { return g && (!g->contours.empty() || !g->strokes.empty()); }

}  // namespace

// Every character that some installed face has is drawn from a face that has it: never as the
// font's "?" nor as the empty box of a character no font has.
TEST_F(FontFallbackTest, EveryScriptIsDrawnWhereAnInstalledFaceHasIt) {
  struct Case {
    const char* script;
    std::u16string text;
  } cases[] = {
      {"Latin-1", u"ÄÒ¿ëÁ¢ÈÄ»ç»óÇÒ°Í"},
      {"Latin Extended", u"őŁşžĀ"},
      {"Hangul", u"가힣용접"},
      {"CJK", u"一漢字"},
      {"Greek", u"αβΩΣ"},
      {"Box drawing", u"─│┼╬"},
  };
  for (const Case& c : cases) {
    for (std::size_t s = 0; s < styles.size(); ++s) {
      for (bool mtext : {false, true}) {
        SCOPED_TRACE(std::string(c.script) + " style " + std::to_string(s) + (mtext ? " MTEXT" : " TEXT"));
        TextFontResolver fonts(db.get());
        const TextFontPtr font = fonts.styleFont(styles[s]);
        const TextGlyphPtr question = fonts.glyph(font, '?');
        const std::vector<TextGlyphPtr> glyphs = placed(styles[s], c.text, mtext, fonts);
        ASSERT_EQ(glyphs.size(), c.text.size());
        for (std::size_t i = 0; i < c.text.size(); ++i) {
          std::string file;
          if (!odFindTrueTypeFileForChar(std::string(), c.text[i], file)) continue;  // no face has it here
          SCOPED_TRACE(i);
          EXPECT_TRUE(hasInk(glyphs[i]));
          EXPECT_NE(glyphs[i], question);
          EXPECT_EQ(glyphs[i], fonts.glyph(font, c.text[i])) << "not the glyph the lookup gives";
        }
      }
    }
  }
}

// The sentence of a Western code-page drawing written in Korean: every letter but the spaces
// and the full stop comes out with ink, and none as "?".
TEST_F(FontFallbackTest, WesternCodePageSentenceKeepsEveryLetter) {
  const std::u16string sentence = u"Ar ¿ëÁ¢ÈÄ »ç»óÇÒ °Í.";
  TextFontResolver fonts(db.get());
  const TextFontPtr font = fonts.styleFont(styles[0]);
  const TextGlyphPtr question = fonts.glyph(font, '?');
  const std::vector<TextGlyphPtr> glyphs = placed(styles[0], sentence, false, fonts);
  // Spaces place nothing.
  ASSERT_EQ(glyphs.size(), sentence.size() - std::count(sentence.begin(), sentence.end(), u' '));
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(glyphs[i], question);
    EXPECT_TRUE(hasInk(glyphs[i]));
  }
}

// A character no installed face has still gets the font's "?".
TEST_F(FontFallbackTest, OnlyWhatNoFaceHasBecomesAQuestionMark) {
  const char16_t unassigned = 0x0378;  // a Greek block code point that Unicode leaves unassigned
  std::string file;
  ASSERT_FALSE(odFindTrueTypeFileForChar(std::string(), unassigned, file));
  TextFontResolver fonts(db.get());
  const TextFontPtr font = fonts.styleFont(styles[0]);
  EXPECT_EQ(fonts.glyph(font, unassigned), nullptr);
  const std::vector<TextGlyphPtr> glyphs = placed(styles[0], std::u16string(1, unassigned), false, fonts);
  ASSERT_EQ(glyphs.size(), 1u);
  EXPECT_EQ(glyphs[0], fonts.glyph(font, '?'));
}

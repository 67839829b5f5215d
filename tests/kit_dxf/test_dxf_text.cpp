/*
 * Checks text decoding in two ways: a fixture drawing whose header names code page ANSI_949 must
 * read back as Korean strings, and a table of byte cases drives DxfTextDecoder directly through
 * setEncoding, then decode.
 */
#include <gtest/gtest.h>

#include "kit/db/OdDbText.h"
#include "kit/dxf/DxfText.h"
#include "tests/kit_dxf/DxfTestUtil.h"

namespace {

TEST(DxfText, KoreanCodePageDrawing) {
  auto db = readFixture("korean_ansi949.dxf");
  EXPECT_EQ(db->getDWGCODEPAGE(), OdString("ANSI_949"));
  auto texts = entitiesOfKind(*db, OdDbKind::kText);
  ASSERT_EQ(texts.size(), 2u);
  auto title = OdDbText::cast(texts[0]);
  EXPECT_EQ(title->text, OdString("도면 제목"));
  EXPECT_EQ(title->layer(), OdString("벽체"));
  EXPECT_EQ(OdDbText::cast(texts[1])->text, OdString(u"\u00B1 \uAC00"));
  // In MText contents the \P paragraph code is expected to stay literal rather than become a line
  // break.
  EXPECT_EQ(firstOf<OdDbMText>(*db)->contents, OdString("첫째 줄\\P둘째 줄"));
}

// The decoder gets utf8 and codePage through setEncoding; bytes is the raw input and expected the
// UTF-16 result.
struct DecodeCase {
  bool utf8;
  int codePage;
  std::string bytes;
  std::u16string expected;
};

class DxfTextDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DxfTextDecode, Decodes) {
  DxfTextDecoder d;
  d.setEncoding(GetParam().utf8, GetParam().codePage);
  EXPECT_EQ(d.decode(GetParam().bytes).str(), GetParam().expected);
}

// Bytes flagged as UTF-8 that do not decode as UTF-8 fall back to the code page. Escapes cut short
// or naming an unknown code page stay as written. In the last case ^J becomes a newline, "^ " a
// bare caret, and ^d stays unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, DxfTextDecode,
    ::testing::Values(DecodeCase{true, 1252, "plain", u"plain"},
                      DecodeCase{true, 949, "\xEB\x8F\x84\xEB\xA9\xB4", u"\uB3C4\uBA74"},  // UTF-8 from 2007
                      DecodeCase{false, 949, "\xB5\xB5\xB8\xE9", u"\uB3C4\uBA74"},         // code page 949
                      DecodeCase{true, 949, "\xB5\xB5\xB8\xE9", u"\uB3C4\uBA74"},          // not UTF-8 after all
                      DecodeCase{false, 1252, "\xB1", u"\u00B1"},
                      DecodeCase{false, 1252, "a\\U+00b1b", u"a\u00B1b"},  // lower-case hex
                      DecodeCase{false, 1252, "\\M+3B5B5", u"\uB3C4"},     // double-byte escape
                      DecodeCase{false, 1252, "\\U+12", u"\\U+12"},        // cut short: kept
                      DecodeCase{false, 1252, "\\M+9ABCD", u"\\M+9ABCD"},  // unknown code page
                      DecodeCase{false, 1252, "\\P", u"\\P"},
                      DecodeCase{false, 1252, "a^Jb^ c^d", u"a\nb^c^d"}));  // caret control codes

}  // namespace

/*
 * Checks OdString's UTF-8 round trip, how bad UTF-8 bytes are replaced, how substring calls clamp
 * out-of-range arguments, and how odMessageText and OdError_FileException report codes and file
 * names.
 */
#include <gtest/gtest.h>

#include "kit/base/OdError.h"
#include "kit/base/OdString.h"

TEST(OdString, Utf8RoundTripKeepsHangulAndSurrogates) {
  // The four-byte sequence must come back whole, so its two UTF-16 surrogate halves have to be
  // joined again by toUtf8.
  const std::string cases[] = {"", "abc", "내컴퓨터", "\xF0\x9F\x98\x80 smile", "mixed 한글 text"};
  for (const auto& s : cases) EXPECT_EQ(OdString::fromUtf8(s).toUtf8(), s) << s;
}

TEST(OdString, InvalidUtf8BecomesReplacementCharacter) {
  // The literal is split because a hex escape takes every following hex digit, and "\xFFb" would
  // be one escape.
  EXPECT_EQ(OdString::fromUtf8("a\xFF"
                               "b")
                .str(),
            u"a\uFFFDb");
  // A cut-off three-byte sequence gives one replacement character per stray byte, not one for the
  // whole sequence.
  EXPECT_EQ(OdString::fromUtf8("\xE3\x81").str(), u"\uFFFD\uFFFD");
}

TEST(OdString, SubstringsClampInsteadOfThrowing) {
  OdString s("romans.SHX");
  EXPECT_EQ(s.right(4), OdString(".SHX"));
  EXPECT_EQ(s.right(40), s);
  EXPECT_EQ(s.left(-1), OdString());
  EXPECT_EQ(s.mid(20), OdString());
  // Index 7 of "romans.SHX" is 'S', so a count past the end keeps only the three characters left.
  EXPECT_EQ(s.mid(7, 100), OdString("SHX"));
  EXPECT_EQ(OdString("a.ctb").upper(), OdString("A.CTB"));
}

TEST(OdError, UnknownCodesAreNamedByNumber) {
  EXPECT_EQ(odMessageText(eEndOfFile), OdString("Unexpected end of file"));
  // A code with no text gets a message built from its number.
  EXPECT_EQ(odMessageText(490), OdString("Unknown message (code: 490)"));
  OdError_FileException e(eCantOpenFile, OdString("/x/y.dwg"));
  EXPECT_EQ(e.code(), eCantOpenFile);
  EXPECT_EQ(e.fileName(), OdString("/x/y.dwg"));
}

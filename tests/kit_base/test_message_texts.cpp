/*
 * Checks the message catalogue: the text for sample codes, that each code below eMessageCount has
 * its own non-empty text, the fallback for codes outside that range, and the what() string of a
 * file error.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "kit/base/OdError.h"

TEST(OdMessageTexts, AnchorsOfTheCatalogue) {
  struct Case {
    int code;
    const char* text;
  };
  // Codes at both ends of the catalogue are listed alongside named error codes, so any shift in
  // the table produces a wrong text somewhere.
  const Case cases[] = {
      {0, "No error"},
      {1, "Make me proxy"},
      {2, "Invalid Drawing"},
      {3, "Not implemented yet"},
      {4, "Not Applicable"},
      {eOutOfMemory, "Out of memory"},
      {eNullObjectPointer, "Null object pointer"},
      {eEndOfFile, "Unexpected end of file"},
      {eCantOpenFile, "Can't open file"},
      {eFileWriteError, "File write error"},
      {eNoFileName, "No filename"},
      {eFileInternalError, "File internal error"},
      {eNotInitializedYet, "Not initialized yet"},
      {486, "Loading DXF file..."},
      {487, "Resolving header round trip..."},
      {488, "Undoing conversion"},
      {489, "Cannot set %s to that value."},
  };
  for (const auto& c : cases) EXPECT_EQ(odMessageText(c.code).toUtf8(), c.text) << c.code;
}

TEST(OdMessageTexts, EveryCodeHasItsOwnTextAndNothingBeyond) {
  // Inserting an already seen text fails, which reports the code where the text repeats.
  std::set<std::string> seen;
  for (unsigned code = 0; code < eMessageCount; ++code) {
    const char* raw = odMessageTextRaw(code);
    ASSERT_NE(raw, nullptr) << code;
    EXPECT_NE(std::string(raw), "") << code;
    EXPECT_TRUE(seen.insert(raw).second) << "text repeated at " << code << ": " << raw;
  }
  // The raw lookup returns null just past the end. The formatting lookup turns any out-of-range
  // code, negative ones included, into an unknown-message text that carries the code.
  EXPECT_EQ(odMessageTextRaw(eMessageCount), nullptr);
  EXPECT_EQ(odMessageText(490).toUtf8(), "Unknown message (code: 490)");
  EXPECT_EQ(odMessageText(-1).toUtf8(), "Unknown message (code: -1)");
}

TEST(OdMessageTexts, ErrorDescriptionCarriesTheDetail) {
  OdError_FileException e(eCantOpenFile, OdString("/tmp/a.dwg"));
  EXPECT_EQ(e.code(), eCantOpenFile);
  EXPECT_EQ(e.fileName().toUtf8(), "/tmp/a.dwg");
  // what() joins the catalogue text for the code and the file name with a colon.
  EXPECT_EQ(std::string(e.what()), "Can't open file: /tmp/a.dwg");
}

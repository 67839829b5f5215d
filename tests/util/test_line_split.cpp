#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/LineSplit.h"

namespace {

using Fields = std::vector<std::string>;

TEST(SplitLine, FieldsTable) {
  const struct {
    const char* line;
    char separator;
    const char* marker;
    Fields fields;
  } cases[] = {
      {"a, b,,c ; note", ',', ";", {"a", "b", "", "c"}},
      {"a,", ',', ";", {"a", ""}},  // a trailing separator gives an empty last field
      {",a", ',', ";", {"", "a"}},  // a leading one an empty first field
      {",,", ',', ";", {"", "", ""}},
      {"\t x \t", ',', ";", {"x"}},  // fields lose white space at both ends
      {"1|2 | 3", '|', "//", {"1", "2", "3"}},
      {"k = v // c // d", '=', "//", {"k", "v"}},  // cut before the first marker
      {"only", ',', "#", {"only"}},
      {"a;b", ';', "#", {"a", "b"}},
      {"이름, 값", ',', "#", {"이름", "값"}},
  };
  for (const auto& c : cases) {
    Fields out{"stale"};
    EXPECT_TRUE(SplitLine(out, c.line, c.separator, c.marker)) << c.line;
    EXPECT_EQ(out, c.fields) << c.line;
  }
}

TEST(SplitLine, BlankOrCommentOnlyLinesLeaveThePreviousFields) {
  const struct {
    const char* line;
    const char* marker;
  } cases[] = {
      {"", ";"},   {"    ", ";"}, {"; only a comment", ";"}, {"   ; after spaces", ";"},
      {"a,b", ""},  // an empty marker occurs at the start and cuts the whole line
  };
  for (const auto& c : cases) {
    Fields out{"x", "y"};
    EXPECT_FALSE(SplitLine(out, c.line, ',', c.marker)) << '"' << c.line << '"';
    EXPECT_EQ(out, (Fields{"x", "y"}));
  }
  // A tab is not a blank here: the line splits into one empty field.
  Fields out{"x"};
  EXPECT_TRUE(SplitLine(out, "\t", ',', ";"));
  EXPECT_EQ(out, Fields{""});
}

TEST(FindSection, RangesTable) {
  const Fields lines = {
      "[HEAD]",   // 0
      "a=1",      // 1
      "b=2",      // 2
      "[EMPTY]",  // 3
      "][",       // 4: both brackets in any order start the next section
      "c=3",      // 5
      "[LAST]",   // 6
      "d=4",      // 7
      "e=5",      // 8
  };
  const struct {
    const char* name;
    int first, last;
  } cases[] = {
      {"[HEAD]", 1, 2},    {"[EMPTY]", 4, 3},  // followed directly by another head
      {"[LAST]", 7, 8},                        // runs to the final line
      {"a=1", 2, 2},                           // plain substring search: any line can be a head
      {"[MISSING]", 9, 9}, {"", 1, 2},         // the empty name is found in the first line
  };
  for (const auto& c : cases) {
    const LineRange r = FindSection(lines, c.name);
    EXPECT_EQ(r.first, c.first) << c.name;
    EXPECT_EQ(r.last, c.last) << c.name;
  }
}

TEST(FindSection, HeadOnTheFinalLineOrNoLines) {
  const LineRange r = FindSection(Fields{"x", "[END]"}, "[END]");
  EXPECT_EQ(r.first, 2);
  EXPECT_EQ(r.last, 1);
  const LineRange none = FindSection(Fields{}, "[A]");
  EXPECT_EQ(none.first, 0);
  EXPECT_EQ(none.last, 0);
}

}  // namespace

/*
 * Checks how the text inside a table file becomes table values. The covered cases are colour and
 * policy lines, number parsing per key, carriage returns, ACI ordering, the 27 lineweight
 * positions, indentation, early ends, a trailing NUL with a real checksum, and the stated text
 * length. Each test builds text with fileFromText under the colour-dependent head and loads it
 * through the fixture's read helper.
 */
#include <string>

#include "PsTestSupport.h"

namespace {

class TableFileReading : public PlotStyleTest {
protected:
  // EXPECT_TRUE does not stop the test on failure, so a null result reaches the caller, whose next
  // dereference then fails.
  OdPsPlotStyleTablePtr read(std::string_view text) {
    OdPsPlotStyleTablePtr t = loadFrom(fileFromText(kCtbHead, text));
    EXPECT_TRUE(t);
    return t;
  }
};

std::string styleBlock(int i, const std::string& name, const std::string& extra = "") {
  // For example, styleBlock(0, "S", "  color=1\n") gives " 0{\n  name=\"S\n  color=1\n }\n".
  return " " + std::to_string(i) + "{\n  name=\"" + name + "\n" + extra + " }\n";
}

// Written colours carry bit 24: -1006632961 is 0xC3FFFFFF and is read as white 0xC2FFFFFF with
// policy 0. The red 0xC3FF0000 with no policy line reads as 0xC2FF0000 with policy 4. A later
// color_policy line overrides the policy the colour line chose. A mode_color of 255 after policy 3
// yields 0xC20000FF with policy 7.
TEST_F(TableFileReading, WhiteColourClearsTheOwnColourBitUnlessAPolicyLineFollows) {
  struct Case {
    const char* lines;
    std::uint32_t color;
    std::int16_t policy;
  } cases[] = {
      {"  color=-1006632961\n", 0xC2FFFFFF, 0},
      {"  color=-1006698496\n", 0xC2FF0000, 4},
      {"  color=-1006698496\n  color=-1006632961\n", 0xC2FFFFFF, 0},
      {"  color=-1006632961\n  color_policy=5\n", 0xC2FFFFFF, 5},
      {"  color_policy=3\n  mode_color=255\n", 0xC20000FF, 7},
      {"  color=-1\n", 0xC2FFFFFF, 0},  // stock tables write white as -1
      {"  color=-16777216\n  color_policy=5\n", 0xC2000000, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    auto t = read("plot_style{\n" + styleBlock(0, "S", c.lines) + "}\n");
    ASSERT_EQ(t->getStyleCount(), 1u);
    PlotStyleRecord r = dataOf(t->getStyleAt(0));
    EXPECT_EQ(r.color, c.color);
    EXPECT_EQ(r.color_policy, c.policy);
  }
}

TEST_F(TableFileReading, NumbersReadAsTheFileKeysSay) {
  auto t = read("scale_factor=0.01\nplot_style{\n" +
                styleBlock(0, "S",
                           "  lineweight=2.5\n  screen=70000\n  linetype=-3\n  linepattern_size= 2.75\n"
                           "  fill_style=abc\n  end_style=\n") +
                "}\n");
  EXPECT_EQ(t->getScaleFactor(), 0.01);
  PlotStyleRecord r = dataOf(t->getStyleAt(0));
  EXPECT_EQ(r.lineweight, 2.0);                           // an integer key: the fraction is lost
  // 70000 wraps to 70000 - 65536 = 4464 in an int16.
  EXPECT_EQ(r.screen, static_cast<std::int16_t>(70000));  // kept in 16 bits
  EXPECT_EQ(r.linetype, -3);
  // The leading space in " 2.75" does not stop the number from being read.
  EXPECT_EQ(r.linepattern_size, 2.75);
  EXPECT_EQ(r.fill_style, 73);  // not a number: the default stays
  EXPECT_EQ(r.end_style, 4);
}

TEST_F(TableFileReading, CarriageReturnsStayInKeysAndValues) {
  auto t = read(
      "description=\"crlf\r\naci_table_available=TRUE\r\napply_factor=TRUE\r\n"
      "aci_table{\r\n 0=\"A\r\n}\r\nplot_style{\r\n 0{\r\n  name=\"A\r\n }\r\n}\r\n");
  EXPECT_EQ(t->getDescription(), OdString(u"crlf\r"));
  // "TRUE\r" is not "TRUE", so both flags stay false.
  EXPECT_FALSE(t->getAciTableAvailable());
  EXPECT_FALSE(t->getApplyFactor());
  // "aci_table{\r" opens nothing; the style block is still read, its name keeping its CR.
  ASSERT_EQ(t->getStyleCount(), 1u);
  EXPECT_EQ(t->getStyleAt(0)->getName(), OdString(u"A\r"));
}

TEST_F(TableFileReading, AciTableNamingAMissingStyleKeepsFileOrder) {
  std::string text = "aci_table_available=TRUE\naci_table{\n";
  // ACI entry i names S(254 - i), so entry 0 names S254 and entry 254 names S0.
  for (int i = 0; i < 255; ++i) text += " " + std::to_string(i) + "=\"S" + std::to_string(254 - i) + "\n";
  text += "}\nplot_style{\n";
  // The style at position 7 is named S999. The ACI table's "S7" then matches no style, so the
  // table falls back to file order.
  for (int i = 0; i < 255; ++i) text += styleBlock(i, "S" + std::to_string(i == 7 ? 999 : i));
  text += "}\n";

  auto t = read(text);
  ASSERT_EQ(t->getStyleCount(), 255u);
  EXPECT_EQ(t->getStyleAt(0)->getName(), OdString(u"S0"));
  EXPECT_EQ(t->getStyleAt(7)->getName(), OdString(u"S999"));
  // Written again, ACI entry i names the style at position i.
  std::string again = inflatedText(save(t));
  EXPECT_NE(again.find("aci_table{\n 0=\"S0\n 1=\"S1\n"), std::string::npos);
  EXPECT_NE(again.find(" 7=\"S999\n"), std::string::npos);

  // With every name resolving, the styles take ACI order.
  std::string complete = text;
  // This puts S7 back, so all 255 names resolve and the styles are ordered by ACI entry.
  complete.replace(complete.find("S999"), 4, "S7");
  t = read(complete);
  EXPECT_EQ(t->getStyleAt(0)->getName(), OdString(u"S254"));
  EXPECT_EQ(t->getStyleAt(254)->getName(), OdString(u"S0"));
}

TEST_F(TableFileReading, LineweightTableKeepsPositionsZeroTo26AndFillsTheRest) {
  std::string text = "custom_lineweight_table{\n";
  for (int i = 0; i < 40; ++i) text += " " + std::to_string(i) + "=" + std::to_string(i) + ".5\n";
  // " x=1" has no numeric position. " 26=26.5" must be the last entry written, and nothing at 27
  // or above survives.
  text += " x=1\n  5 =3\n}\n";
  auto t = read(text);
  ASSERT_EQ(t->getLineweightCount(), 27u);
  EXPECT_EQ(t->getLineweightAt(0), 0.5);
  EXPECT_EQ(t->getLineweightAt(26), 26.5);
  std::string again = inflatedText(save(t));
  EXPECT_NE(again.find(" 26=26.5\n}\n"), std::string::npos);
  EXPECT_EQ(again.find(" 27="), std::string::npos);

  // Unset positions take the standard values; inch tables may carry text after the number.
  t = read("custom_lineweight_table{\n  3=0.004 in\n}\n");
  const double standard[27] = {0.00, 0.05, 0.09, 0.10, 0.13, 0.15, 0.18, 0.20, 0.25, 0.30, 0.35, 0.40, 0.45, 0.50,
                               0.53, 0.60, 0.65, 0.70, 0.80, 0.90, 1.00, 1.06, 1.20, 1.40, 1.58, 2.00, 2.11};
  for (unsigned i = 0; i < 27; ++i) EXPECT_EQ(t->getLineweightAt(i), i == 3 ? 0.004 : standard[i]) << i;
}

TEST_F(TableFileReading, KeysIndentedByOneSpaceAreIgnored) {
  // One-space keys such as " name" and " screen" are skipped, so the name stays empty and screen
  // keeps 100. The two-space linetype line is read.
  auto t = read("plot_style{\n 0{\n name=\"X\n screen=5\n  linetype=2\n }\n}\n");
  ASSERT_EQ(t->getStyleCount(), 1u);
  EXPECT_EQ(t->getStyleAt(0)->getName(), OdString());
  PlotStyleRecord r = dataOf(t->getStyleAt(0));
  EXPECT_EQ(r.screen, 100);
  EXPECT_EQ(r.linetype, 2);
}

TEST_F(TableFileReading, TextThatStopsEarlyLeavesDefaults) {
  struct Case {
    const char* text;
    unsigned styles;
  } cases[] = {
      {"description=\"only\n", 0},
      {"plot_style{\n 0{\n  name=\"cut", 1},
      {"plot_style{\n\n 0{\n  name=\"A\n }\n 1{\n  name=\"B\n", 2},
      {"}\n", 0},
      {"\n\n\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto t = read(c.text);
    EXPECT_EQ(t->getStyleCount(), c.styles);
    EXPECT_EQ(t->getLineweightCount(), 27u);
  }
}

TEST_F(TableFileReading, RealFileShapeWithTrailingNulAndChecksumReads) {
  std::string text = "description=\"real\naci_table_available=FALSE\nplot_style{\n" + styleBlock(0, "Normal") +
                     "}\ncustom_lineweight_table{\n  0=0.0\n}\n";
  text.push_back('\0');
  Bytes file = fileFromText(kStbHead, text);
  // Adler-32 is computed over the body from offset 60 to the end and stored little-endian at 48,
  // matching a real file.
  const std::uint32_t adler = adler32(1, file.data() + 60, static_cast<uInt>(file.size() - 60));
  for (int k = 0; k < 4; ++k) file[48 + k] = static_cast<std::uint8_t>(adler >> (8 * k));
  OdPsPlotStyleTablePtr t = loadFrom(file);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->getDescription(), OdString(u"real"));
  // The style is found by its lowercase name.
  EXPECT_TRUE(t->findStyle(u"normal"));
}

TEST_F(TableFileReading, TextIsCutAtTheStatedLength) {
  std::string text = "description=\"abcdef\n";
  Bytes file = fileFromText(kCtbHead, text);
  // Only the low byte of the length is replaced, since the true length of 20 has no high bytes.
  // Thirteen characters of `description="` plus "abc" make 16.
  file[52] = 16;  // "description=\"abc"
  OdPsPlotStyleTablePtr t = loadFrom(file);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->getDescription(), OdString(u"abc"));
}

}  // namespace

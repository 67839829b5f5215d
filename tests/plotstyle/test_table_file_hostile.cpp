/*
 * Feeds the table reader damaged, huge or malformed files and checks that they either give no
 * table or a usable one. A zlib failure while writing must also leave the stream untouched. Each
 * file starts from fileFromText, and single fields of the 60-byte head or bytes of the body are
 * then overwritten. The fixture adds a small valid file and a little-endian 32-bit store for
 * patching the length fields.
 */
#include <string>

#include "PsTestSupport.h"
#include "plotstyle/PsTableReader.h"
#include "plotstyle/PsTableWriter.h"

namespace {

class TableFileHostile : public PlotStyleTest {
protected:
  static Bytes validFile() { return fileFromText(kCtbHead, "description=\"ok\nplot_style{\n 0{\n  name=\"A\n }\n}\n"); }
  // Stores v little-endian, low byte first, at b[at..at+3]. at() throws if the four bytes run past
  // the end.
  static void setU32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (std::size_t k = 0; k < 4; ++k) b.at(at + k) = static_cast<std::uint8_t>(v >> (8 * k));
  }
};

TEST_F(TableFileHostile, BadHeadsAndBodiesGiveNoTable) {
  const Bytes good = validFile();
  ASSERT_TRUE(loadFrom(good));
  // c is the valid compressed length. The cases below move it one past the end, to zero and to the
  // maximum.
  const std::uint32_t c = u32At(good, 56);

  struct Case {
    const char* what;
    Bytes file;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"shorter than the head", Bytes(good.begin(), good.begin() + 59)});
  {
    Bytes b = good;
    setU32(b, 52, 0);
    cases.push_back({"text length 0", b});
  }
  {
    Bytes b = good;
    setU32(b, 56, 0);
    cases.push_back({"compressed length 0", b});
  }
  {
    Bytes b = good;
    setU32(b, 56, c + 1);
    cases.push_back({"compressed data beyond the end", b});
  }
  {
    Bytes b = good;
    setU32(b, 56, 0xFFFFFFFFu);
    cases.push_back({"huge compressed length", b});
  }
  {
    Bytes b = good;
    setU32(b, 52, 0xFFFFFFFFu);
    cases.push_back({"huge text length", b});
  }
  {
    Bytes b = good;
    // zlib cannot expand data by a factor of 2000, so this stated text length cannot be reached
    // from c compressed bytes.
    setU32(b, 52, c * 2000);
    cases.push_back({"text length beyond any zlib ratio", b});
  }
  {
    Bytes b = good;
    // The XOR starts at 62 so that the two-byte zlib header stays valid and only the deflate data
    // is damaged.
    for (std::size_t i = 62; i < b.size(); ++i) b[i] ^= 0x5A;
    cases.push_back({"corrupt deflate data", b});
  }
  {
    Bytes b = good;
    b[60] = 0x12;
    cases.push_back({"not a zlib header", b});
  }
  {
    Bytes b = good;
    // The compressed length reaches the end of the file, so the last byte belongs to the zlib
    // trailer's Adler-32.
    b[b.size() - 1] ^= 0xFF;
    cases.push_back({"bad checksum", b});
  }

  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_FALSE(loadFrom(k.file));
  }
}

TEST_F(TableFileHostile, TruncatedBodyReadsWhatInflated) {
  std::string text = "description=\"cut short\n";
  // Multiplying by 7919 gives every line different digits, which keeps the text from compressing
  // well. Half the compressed bytes then stop inflation partway through the padding, after the
  // description.
  for (int i = 0; i < 400; ++i) text += "pad" + std::to_string(i * 7919) + "=x\n";
  Bytes file = fileFromText(kCtbHead, text);
  const std::uint32_t half = u32At(file, 56) / 2;
  file.resize(60 + half);
  // The checksum at offset 48 is left stale, yet the table still loads with what was inflated.
  setU32(file, 56, half);
  OdPsPlotStyleTablePtr t = loadFrom(file);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->getDescription(), OdString(u"cut short"));
}

TEST_F(TableFileHostile, LongAndOddLinesParseWithoutHarm) {
  std::string text = "description=\"" + std::string(100000, 'd') + "\n";
  text += "scale_factor=1e999999\n=\n==\naci_table_available=TRUE\naci_table{\n";
  text += " -1=\"neg\n 255=\"over\n 99999999999999999999=\"huge\n=\"nokey\n";
  text += "}\nplot_style{\n";
  text += " 0{\n  color=99999999999999999999999\n  screen=-99999999999999999999\n  linepattern_size=nan\n }\n";
  text += "}\ncustom_lineweight_table{\n -5=1\n 2147483648=1\n 3=\n}\n";
  text.push_back('\0');
  text += "trailing";
  OdPsPlotStyleTablePtr t = loadFrom(fileFromText(kCtbHead, text));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->getDescription().getLength(), 100000);
  // 1e999999 overflows a double, and the scale factor ends up 0.0.
  EXPECT_EQ(t->getScaleFactor(), 0.0);
  // No ACI position was valid, so all 255 name "" and all find the one unnamed style.
  ASSERT_EQ(t->getStyleCount(), 255u);
  EXPECT_EQ(t->getStyleAt(0), t->getStyleAt(254));
  EXPECT_EQ(dataOf(t->getStyleAt(0)).screen, 0);
  EXPECT_EQ(t->getLineweightCount(), 27u);
  // "3=" carries no number, so position 3 keeps its standard value of 0.10.
  EXPECT_EQ(t->getLineweightAt(3), 0.10);
  // Whatever was read can be written again.
  EXPECT_GT(save(t).size(), 60u);
}

}  // namespace

namespace {

TEST_F(TableFileHostile, FailedCompressionWritesNothing) {
  auto table = OdPsPlotStyleTableImpl::createObject();
  table->addNewStyle(u"A");
  auto stream = OdMemoryStream::createNew();
  // zlib accepts compression levels from -1 to 9, so 42 makes compression fail before anything
  // reaches the stream.
  EXPECT_THROW(writePlotStyleTable(stream.get(), table.get(), 42), OdError);  // a level zlib refuses
  EXPECT_EQ(stream->length(), 0u);
  EXPECT_THROW(compressPlotStyleText("text", 42), OdError);
}

}  // namespace

namespace {

TEST_F(TableFileHostile, StyleCountIsBounded) {
  std::string text = "plot_style{\n";
  // The plot_style block gets kPsMaxStyles + 100 pairs of bare lines. The table stops at exactly
  // kPsMaxStyles styles.
  for (unsigned i = 0; i < kPsMaxStyles + 100; ++i) text += "x\ny\n";
  text += "}\ncustom_lineweight_table{\n 0=0.5\n}\n";
  OdPsPlotStyleTablePtr t = loadFrom(fileFromText(kStbHead, text));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->getStyleCount(), kPsMaxStyles);
  EXPECT_EQ(t->getLineweightAt(0), 0.5);  // the rest of the file is still read
}

}  // namespace

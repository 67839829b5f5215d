/*
 * Pins the exact bytes a saved table produces and reads those texts back. Each file is a 60-byte
 * head followed by a zlib stream. The head holds 48 bytes of head text, a checksum at offset 48,
 * the inflated text length at 52 and the compressed length at 56. Two builder functions make
 * tables whose saved text must equal the two golden strings. The later tests cross the heads with
 * the texts, write after a prefix and run the texts through read and write.
 */
#include <string>

#include "PsTestSupport.h"

namespace {

class TableFileGolden : public PlotStyleTest {};

// Colours are written as signed 32-bit decimals. Here -1006698496 is 0xC3FFFF0000 read as unsigned
// only in its low 32 bits, that is 0xC3FF0000: the record's 0xC2FF0000 with bit 24 set. Color_2
// shows the values a freshly added style is written with.
const char kGoldenCtbText[] =
    "description=\"Test table\n"
    "aci_table_available=TRUE\n"
    "scale_factor=2.5\n"
    "apply_factor=TRUE\n"
    "custom_lineweight_display_units=1\n"
    "aci_table{\n"
    " 0=\"Color_1\n"
    " 1=\"Color_2\n"
    "}\n"
    "plot_style{\n"
    " 0{\n"
    "  name=\"Color_1\n"
    "  localized_name=\"Color_1\n"
    "  description=\"\n"
    "  color=-1006698496\n"
    "  mode_color=-1006698496\n"
    "  color_policy=5\n"
    "  physical_pen_number=-1\n"
    "  virtual_pen_number=-1\n"
    "  screen=100\n"
    "  linepattern_size=0.5\n"
    "  linetype=31\n"
    "  adaptive_linetype=TRUE\n"
    "  lineweight=5\n"
    "  fill_style=73\n"
    "  end_style=4\n"
    "  join_style=5\n"
    " }\n"
    " 1{\n"
    "  name=\"Color_2\n"
    "  localized_name=\"Color_2\n"
    "  description=\"second\n"
    "  color=-1006632961\n"
    "  mode_color=-1006632961\n"
    "  color_policy=0\n"
    "  physical_pen_number=-1\n"
    "  virtual_pen_number=-1\n"
    "  screen=100\n"
    "  linepattern_size=0.0\n"
    "  linetype=31\n"
    "  adaptive_linetype=FALSE\n"
    "  lineweight=-1\n"
    "  fill_style=73\n"
    "  end_style=4\n"
    "  join_style=5\n"
    " }\n"
    "}\n"
    "custom_lineweight_table{\n"
    " 0=0.0\n"
    " 1=0.25\n"
    " 2=2.11\n"
    " 3=1.0\n"
    "}\n";

const char kGoldenStbText[] =
    "description=\"Named\n"
    "aci_table_available=FALSE\n"
    "scale_factor=0.0\n"
    "apply_factor=FALSE\n"
    "custom_lineweight_display_units=0\n"
    "plot_style{\n"
    " 0{\n"
    "  name=\"Normal\n"
    "  localized_name=\"Normal\n"
    "  description=\"\n"
    "  color=-1023410176\n"
    "  mode_color=-1023410176\n"
    "  color_policy=7\n"
    "  physical_pen_number=3\n"
    "  virtual_pen_number=-2\n"
    "  screen=40\n"
    "  linepattern_size=1.2\n"
    "  linetype=7\n"
    "  adaptive_linetype=FALSE\n"
    "  lineweight=12\n"
    "  fill_style=64\n"
    "  end_style=0\n"
    "  join_style=3\n"
    " }\n"
    "}\n"
    "custom_lineweight_table{\n"
    "}\n";

// Only the fields set here differ from a new record. Every other value in style 0 of the golden
// text (pens -1, screen 100, linetype 31, fill 73, end 4, join 5) comes from PlotStyleRecord's
// defaults.
OdSmartPtr<OdPsPlotStyleTableImpl> goldenCtbTable() {
  auto t = OdPsPlotStyleTableImpl::createObject();
  t->setDescription(u"Test table");
  t->setAciTableAvailable(true);
  t->setScaleFactor(2.5);
  t->setApplyFactor(true);
  t->setCustomLineweightDisplayUnits(true);
  // Only four lineweights are set, so the written custom_lineweight_table has exactly positions 0
  // to 3.
  t->setLineweights({0.0, 0.25, 2.11, 1.0});
  PlotStyleRecord red;
  red.color = 0xC2FF0000;
  red.color_policy = 5;
  red.linepattern_size = 0.5;
  red.adaptive_linetype = true;
  red.lineweight = 5.0;
  t->addNewStyle(u"Color_1")->setData(red);
  t->addNewStyle(u"Color_2")->setDescription(u"second");
  return t;
}

OdSmartPtr<OdPsPlotStyleTableImpl> goldenStbTable() {
  auto t = OdPsPlotStyleTableImpl::createObject();
  t->setDescription(u"Named");
  // The scale factor is written with one decimal, so 0.01 becomes "0.0", and linepattern_size 1.23
  // likewise becomes "1.2". The read-back test therefore expects 0.0 and 1.2.
  t->setScaleFactor(0.01);  // one decimal only: written as 0.0
  PlotStyleRecord r;
  r.color = 0xC2000000;
  r.color_policy = 7;
  r.physical_pen_number = 3;
  r.virtual_pen_number = -2;
  r.screen = 40;
  r.linepattern_size = 1.23;
  r.linetype = 7;
  r.lineweight = 12.0;
  r.fill_style = 64;
  r.end_style = 0;
  r.join_style = 3;
  t->addNewStyle(u"Normal")->setData(r);
  return t;
}

// ASSERT_GE returns from this helper only, so the caller's remaining checks still run on a short
// file.
void expectHead(const Bytes& file, const char* head) {
  ASSERT_GE(file.size(), 60u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 48), std::string(head, 48));
  // The stored checksum at offset 48 must agree with the one computed over the body that starts at
  // offset 60.
  EXPECT_EQ(storedChecksum(file), bodyChecksum(file));
  // zlib stream at the default level
  EXPECT_EQ(file[60], 0x78);
  EXPECT_EQ(file[61], 0x9C);
}

TEST_F(TableFileGolden, ColourDependentTableIsWrittenByteForByte) {
  const Bytes file = save(OdPsPlotStyleTablePtr(goldenCtbTable()));
  expectHead(file, kCtbHead);
  // sizeof counts the terminating NUL, so one is subtracted to get the text length stored at
  // offset 52.
  EXPECT_EQ(u32At(file, 52), sizeof kGoldenCtbText - 1);
  EXPECT_EQ(u32At(file, 56), file.size() - 60);
  EXPECT_EQ(inflatedText(file), kGoldenCtbText);
}

TEST_F(TableFileGolden, NamedStyleTableIsWrittenByteForByte) {
  const Bytes file = save(OdPsPlotStyleTablePtr(goldenStbTable()));
  expectHead(file, kStbHead);
  EXPECT_EQ(u32At(file, 52), sizeof kGoldenStbText - 1);
  EXPECT_EQ(u32At(file, 56), file.size() - 60);
  EXPECT_EQ(inflatedText(file), kGoldenStbText);
}

TEST_F(TableFileGolden, GoldenTextsReadBackToTheirTables) {
  // The colour-dependent text is put behind the named-style head on purpose.
  OdPsPlotStyleTablePtr t = loadFrom(fileFromText(kStbHead, kGoldenCtbText));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->getDescription(), OdString(u"Test table"));
  EXPECT_TRUE(t->getAciTableAvailable());  // the text decides the kind, not the head
  EXPECT_EQ(t->getScaleFactor(), 2.5);
  EXPECT_TRUE(t->getApplyFactor());
  EXPECT_TRUE(t->getCustomLineweightDisplayUnits());
  ASSERT_EQ(t->getStyleCount(), 2u);
  PlotStyleRecord red = dataOf(t->getStyleAt(0));
  EXPECT_EQ(red.color, 0xC2FF0000u);
  EXPECT_EQ(red.color_policy, 5);
  EXPECT_EQ(red.lineweight, 5.0);
  EXPECT_EQ(red.linepattern_size, 0.5);
  EXPECT_TRUE(red.adaptive_linetype);
  EXPECT_EQ(t->getStyleAt(1)->getDescription(), OdString(u"second"));
  // Positions the file sets, then the standard values.
  ASSERT_EQ(t->getLineweightCount(), 27u);
  EXPECT_EQ(t->getLineweightAt(1), 0.25);
  EXPECT_EQ(t->getLineweightAt(3), 1.0);
  EXPECT_EQ(t->getLineweightAt(4), 0.13);
  EXPECT_EQ(t->getLineweightAt(26), 2.11);

  t = loadFrom(fileFromText(kCtbHead, kGoldenStbText));
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->getAciTableAvailable());
  EXPECT_EQ(t->getScaleFactor(), 0.0);
  // Style lookup ignores case: "NORMAL" finds the style named "Normal".
  PlotStyleRecord r = dataOf(t->findStyle(u"NORMAL"));
  EXPECT_EQ(r.color, 0xC2000000u);
  EXPECT_EQ(r.color_policy, 7);
  EXPECT_EQ(r.physical_pen_number, 3);
  EXPECT_EQ(r.virtual_pen_number, -2);
  EXPECT_EQ(r.screen, 40);
  EXPECT_EQ(r.linepattern_size, 1.2);
  EXPECT_EQ(r.linetype, 7);
  EXPECT_EQ(r.lineweight, 12.0);
  EXPECT_EQ(r.fill_style, 64);
  EXPECT_EQ(r.end_style, 0);
  EXPECT_EQ(r.join_style, 3);
}

TEST_F(TableFileGolden, WritingAtAnOffsetKeepsTheHeadTogether) {
  auto stream = OdMemoryStream::createNew();
  // The six prefix bytes move the head off stream offset 0. The length fields must still describe
  // the file itself, not its position in the stream.
  stream->putBytes("prefix", 6);
  services->saveTableToStream(stream.get(), OdPsPlotStyleTablePtr(goldenStbTable()));
  Bytes file(stream->data().begin() + 6, stream->data().end());
  expectHead(file, kStbHead);
  EXPECT_EQ(u32At(file, 56), file.size() - 60);
  EXPECT_EQ(inflatedText(file), kGoldenStbText);
}

TEST_F(TableFileGolden, ReadWriteRoundTripKeepsTheText) {
  for (const char* text : {kGoldenCtbText, kGoldenStbText}) {
    OdPsPlotStyleTablePtr t = loadFrom(fileFromText(kCtbHead, text));
    ASSERT_TRUE(t);
    std::string again = inflatedText(save(t));
    // The reader fills all 27 lineweight positions; compare up to the lineweight table.
    std::string head(text, std::string_view(text).find("custom_lineweight_table{"));
    EXPECT_EQ(again.substr(0, head.size()), head);
    EXPECT_NE(again.find(" 26=2.11\n}\n"), std::string::npos);
  }
}

}  // namespace

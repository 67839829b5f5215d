#include <cstring>
#include <sstream>
#include <string>

#include "PsTestSupport.h"
#include "plotstyle/OdPsPlotStyleImpl.h"

namespace {

inline const char kTtbHead[] = "PIAFILEVERSION_2.0,TTBVER1,compress\r\npmzlibcodec\x00\x00\x00\x00";

// Everything a table holds, as one text: two tables with the same text hold the same values.
std::string dump(const OdPsPlotStyleTablePtr& t) {
  std::ostringstream out;
  out << "desc=" << t->getDescription().toUtf8() << " aci=" << t->getAciTableAvailable()
      << " scale=" << t->getScaleFactor() << " apply=" << t->getApplyFactor()
      << " inches=" << t->getCustomLineweightDisplayUnits() << "\nlw";
  for (unsigned i = 0; i < t->getLineweightCount(); ++i) out << ' ' << t->getLineweightAt(i);
  out << '\n';
  for (unsigned i = 0; i < t->getStyleCount(); ++i) {
    OdPsPlotStylePtr s = t->getStyleAt(i);
    const PlotStyleRecord r = dataOf(s);
    out << i << " [" << s->getName().toUtf8() << "][" << s->getLocalizedName().toUtf8() << "]["
        << s->getDescription().toUtf8() << "] " << std::hex << r.color << std::dec << ' ' << r.color_policy << ' '
        << r.physical_pen_number << ' ' << r.virtual_pen_number << ' ' << r.screen << ' ' << r.linepattern_size << ' '
        << r.linetype << ' ' << r.adaptive_linetype << ' ' << r.lineweight << ' ' << r.fill_style << ' '
        << r.end_style << ' ' << r.join_style << '\n';
  }
  return out.str();
}

std::string style(int i, const std::string& name, const std::string& color, const std::string& modeColor,
                  const std::string& description = "", int lineweight = 0) {
  return " " + std::to_string(i) + "{\n  name=\"" + name + "\n  localized_name=\"" + name + "\n  description=\"" +
         description + "\n  color=" + color + "\n  mode_color=" + modeColor +
         "\n  color_policy=1\n  physical_pen_number=0\n  virtual_pen_number=0\n  screen=100\n"
         "  linepattern_size=0.5\n  linetype=31\n  adaptive_linetype=TRUE\n  lineweight=" +
         std::to_string(lineweight) + "\n  fill_style=73\n  end_style=4\n  join_style=5\n }\n";
}

const std::string kHead =
    "description=\"fixture\naci_table_available=FALSE\nscale_factor=1.0\napply_factor=FALSE\n"
    "custom_lineweight_display_units=0\n";

std::string lineweightBlock() {
  std::string text = "custom_lineweight_table{\n";
  for (int i = 0; i < 27; ++i) text += " " + std::to_string(i) + "=0." + std::to_string(10 + i) + "\n";
  return text + "}\n";
}

// Named styles "Pen 0" to "Pen n-1", each a different red and lineweight.
std::string namedStyles(int n) {
  std::string text = "plot_style{\n";
  for (int i = 0; i < n; ++i)
    text += style(i, "Pen " + std::to_string(i), std::to_string(-1023410176 + (i << 16)),
                  std::to_string(-1023410176 + (i << 16)), "", 1 + i % 20);
  return text + "}\n";
}

// The table a converted file holds: "Normal" and three styles, the ACI table sending colours 1-85
// to the first, 86-170 to the second and the rest to the third.
std::string convertedText() {
  std::string text =
      "description=\"converted\naci_table_available=TRUE\nscale_factor=1.0\napply_factor=FALSE\n"
      "custom_lineweight_display_units=0\naci_table{\n";
  for (int i = 0; i < 255; ++i) text += " " + std::to_string(i) + "=\"Style " + std::to_string(1 + i / 85) + "\n";
  text += "}\nplot_style{\n" + style(0, "Normal", "-1", "-1");
  for (int i = 1; i <= 3; ++i) text += style(i, "Style " + std::to_string(i), "-1006698496", "-1006698496");
  return text + "}\n" + lineweightBlock();
}

struct Fixture {
  const char* name;
  const char* head;
  std::string text;
  unsigned styles;
  bool colorDependent;
};

class TableRoundTrip : public PlotStyleTest {};

// Real tables in every shape they come in read whole, and what Save writes reads back to the same
// values, kind and styles: read -> write -> read is the identity.
TEST_F(TableRoundTrip, EveryShapeOfRealTableReadsWholeAndWritesBackWhatWasRead) {
  std::string stock = kHead;
  stock.replace(stock.find("FALSE"), 5, "TRUE");
  stock += "aci_table{\n";
  for (int i = 0; i < 255; ++i) stock += " " + std::to_string(i) + "=\"Color_" + std::to_string(i + 1) + "\n";
  stock += "}\nplot_style{\n";
  for (int i = 0; i < 255; ++i)
    stock += style(i, "Color_" + std::to_string(i + 1), "-1006632961", "-1006632961", "", i % 3);
  stock += "}\n" + lineweightBlock();
  std::string nul = kHead + namedStyles(3) + lineweightBlock();
  nul.push_back('\0');

  const Fixture fixtures[] = {
      {"stock colour-dependent table", kCtbHead, stock, 255, true},
      {"named table", kStbHead, kHead + namedStyles(5) + lineweightBlock(), 5, false},
      {"lineweights written before the styles", kStbHead, kHead + lineweightBlock() + namedStyles(150), 150, false},
      {"converted named table with its ACI table", kTtbHead, convertedText(), 4, false},
      {"names and descriptions holding Windows line breaks", kStbHead,
       kHead + "plot_style{\n" + style(0, "Pen\r\nthick", "-1", "-1", "first line\r\nsecond line") +
           style(1, "Thin", "-1", "-1", "one\r\ntwo\r\nthree") + "}\n" + lineweightBlock(),
       2, false},
      {"a colour line apart from the mode colour", kStbHead,
       kHead + "plot_style{\n" + style(0, "A", "-1006632961", "-1023410176") + style(1, "B", "-1006698496", "-1006632961") +
           "}\n" + lineweightBlock(),
       2, false},
      {"text ending with a NUL, as the editor of the CAD program saves it", kStbHead, nul, 3, false},
  };
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.name);
    OdPsPlotStyleTablePtr first = loadFrom(fileFromText(f.head, f.text));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getStyleCount(), f.styles);
    EXPECT_EQ(first->getAciTableAvailable(), f.colorDependent);
    const Bytes saved = save(first);
    EXPECT_EQ(std::memcmp(saved.data(), f.head, 40), 0) << "the head says the same kind of table";
    OdPsPlotStyleTablePtr second = loadFrom(saved);
    ASSERT_TRUE(second);
    EXPECT_EQ(dump(second), dump(first));
    // And the text written from it is the same again.
    EXPECT_EQ(inflatedText(save(second)), inflatedText(saved));
  }
}

// The cases the shapes stand for, value by value.
TEST_F(TableRoundTrip, ReadValuesOfTheHardShapes) {
  // Lineweights before the styles: every style keeps its own values.
  OdPsPlotStyleTablePtr t = loadFrom(fileFromText(kStbHead, kHead + lineweightBlock() + namedStyles(150)));
  ASSERT_EQ(t->getStyleCount(), 150u);
  EXPECT_EQ(dataOf(t->getStyleAt(149)).lineweight, 1 + 149 % 20);
  EXPECT_EQ(dataOf(t->getStyleAt(149)).color, 0xC2000000u | (149u << 16));
  EXPECT_DOUBLE_EQ(t->getLineweightAt(26), 0.36);

  // A converted table: named, "Normal" first, its ACI table written back as read.
  t = loadFrom(fileFromText(kTtbHead, convertedText()));
  ASSERT_EQ(t->getStyleCount(), 4u);
  EXPECT_FALSE(t->getAciTableAvailable());
  EXPECT_EQ(t->getStyleAt(0)->getName(), OdString(u"Normal"));
  EXPECT_TRUE(t->findStyle(u"Style 3"));
  const std::string written = inflatedText(save(t));
  EXPECT_NE(written.find("aci_table_available=TRUE\n"), std::string::npos);
  EXPECT_NE(written.find("aci_table{\n 0=\"Style 1\n"), std::string::npos);
  EXPECT_NE(written.find(" 254=\"Style 3\n}\n"), std::string::npos);
  EXPECT_NE(written.find("  name=\"Normal\n"), std::string::npos);

  // A Windows line break inside a name keeps the style one style.
  t = loadFrom(fileFromText(kStbHead, kHead + "plot_style{\n" + style(0, "Pen\r\nthick", "-1", "-1") + "}\n"));
  ASSERT_EQ(t->getStyleCount(), 1u);
  EXPECT_EQ(t->getStyleAt(0)->getName(), OdString(u"Pen\r\nthick"));
  EXPECT_EQ(dataOf(t->getStyleAt(0)).linetype, 31);

  // "color" apart from "mode_color": the style plots with the mode colour, and both are written
  // back; a colour changed in the editor is written to both.
  t = loadFrom(fileFromText(kCtbHead, kHead + "plot_style{\n" + style(0, "A", "-1006632961", "-1023410176") + "}\n"));
  EXPECT_EQ(dataOf(t->getStyleAt(0)).color, 0xC2000000u);
  std::string text = inflatedText(save(t));
  EXPECT_NE(text.find("  color=-1006632961\n  mode_color=-1023410176\n"), std::string::npos);
  PlotStyleRecord r = dataOf(t->getStyleAt(0));
  r.color = 0xC2FF0000u;
  t->getStyleAt(0)->setData(r);
  text = inflatedText(save(t));
  EXPECT_NE(text.find("  color=-1006698496\n  mode_color=-1006698496\n"), std::string::npos);
}

}  // namespace

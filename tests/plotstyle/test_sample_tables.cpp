/*
 * Reads every .ctb and .stb under the samples folder, checks its stored checksum and basic counts,
 * then saves it, reloads the saved bytes and compares the two tables field by field. Two further
 * tests pin specific values read from two known sample files. Each test skips when its samples are
 * absent.
 */
#include <fstream>
#include <iterator>
#include <string>

#include "PsTestSupport.h"
#include "tests/common/TestPaths.h"

namespace {

class SampleTables : public PlotStyleTest {
protected:
  static std::filesystem::path folder() { return samplesDir() / "plotstyles"; }

  static Bytes readFile(const std::filesystem::path& p) {
    // Reads the whole file as binary; a file that cannot be opened yields no bytes.
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The sample, or skip when it is not there.
  std::filesystem::path sample(const char* relative) {
    auto p = folder() / relative;
    // An empty path signals absence, and the callers skip when they get one.
    if (!std::filesystem::exists(p)) return {};
    return p;
  }
};

void expectSameTables(const OdPsPlotStyleTable& a, const OdPsPlotStyleTable& b) {
  EXPECT_EQ(a.getDescription(), b.getDescription());
  EXPECT_EQ(a.getAciTableAvailable(), b.getAciTableAvailable());
  EXPECT_EQ(a.getApplyFactor(), b.getApplyFactor());
  EXPECT_EQ(a.getCustomLineweightDisplayUnits(), b.getCustomLineweightDisplayUnits());
  ASSERT_EQ(a.getLineweightCount(), b.getLineweightCount());
  for (unsigned i = 0; i < a.getLineweightCount(); ++i) EXPECT_EQ(a.getLineweightAt(i), b.getLineweightAt(i));
  ASSERT_EQ(a.getStyleCount(), b.getStyleCount());
  for (unsigned i = 0; i < a.getStyleCount(); ++i) {
    OdPsPlotStylePtr x = a.getStyleAt(i), y = b.getStyleAt(i);
    EXPECT_EQ(x->getName(), y->getName());
    EXPECT_EQ(x->getLocalizedName(), y->getLocalizedName());
    EXPECT_EQ(x->getDescription(), y->getDescription());
    PlotStyleRecord rx = dataOf(x), ry = dataOf(y);
    // Other fields must match exactly, but the written text keeps only one decimal of the pattern
    // size, so the reloaded value may differ from the original.
    ry.linepattern_size = rx.linepattern_size;  // written with one decimal
    EXPECT_EQ(rx, ry) << i;
  }
}

TEST_F(SampleTables, EveryRealTableReadsAndSurvivesARoundTrip) {
  SKIP_WITHOUT_SAMPLES();
  if (!std::filesystem::is_directory(folder())) GTEST_SKIP() << "no plot style samples";
  int count = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder())) {
    const auto ext = entry.path().extension();
    if (ext != ".ctb" && ext != ".stb") continue;
    SCOPED_TRACE(entry.path().string());
    ++count;
    const Bytes original = readFile(entry.path());
    // Real tables carry the body's checksum where a fixed mark was once assumed.
    ASSERT_GE(original.size(), 60u);
    // Stored and computed checksums agree for every real sample.
    EXPECT_EQ(storedChecksum(original), bodyChecksum(original));
    OdPsPlotStyleTablePtr t = loadFrom(original);
    ASSERT_TRUE(t);
    // Colour tables (.ctb) report an ACI table, and named tables (.stb) do not.
    EXPECT_EQ(t->getAciTableAvailable(), ext == ".ctb");
    EXPECT_GT(t->getStyleCount(), 0u);
    // Every sample carries 27 lineweights, and colour tables hold 255 styles.
    EXPECT_EQ(t->getLineweightCount(), 27u);
    if (t->getAciTableAvailable()) {
      EXPECT_EQ(t->getStyleCount(), 255u);
    }

    const Bytes again = save(t);
    // Only the 48 text bytes of the head are compared; the four bytes after them hold the
    // checksum, which is checked on the next line.
    EXPECT_EQ(std::string(again.begin(), again.begin() + 48), std::string(ext == ".ctb" ? kCtbHead : kStbHead, 48));
    EXPECT_EQ(storedChecksum(again), bodyChecksum(again));
    OdPsPlotStyleTablePtr back = loadFrom(again);
    ASSERT_TRUE(back);
    // Comparing the reloaded table with the first load, not with the file bytes, tests what the
    // writer keeps.
    expectSameTables(*t, *back);
  }
  EXPECT_GT(count, 0);
}

TEST_F(SampleTables, EditorSavedColourTableReadsItsValues) {
  SKIP_WITHOUT_SAMPLES();
  auto p = sample("ezdxf/tests/test_08_addons/ctbtest.ctb");
  if (p.empty()) GTEST_SKIP() << "ctbtest.ctb not present";
  OdPsPlotStyleTablePtr t = loadFrom(readFile(p));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->getDescription(), OdString(u"Comment"));
  EXPECT_EQ(t->getScaleFactor(), 2.0);
  EXPECT_TRUE(t->getApplyFactor());
  ASSERT_EQ(t->getStyleCount(), 255u);
  EXPECT_EQ(t->getStyleAt(0)->getName(), OdString(u"Color_1"));
  EXPECT_EQ(t->getStyleAt(254)->getName(), OdString(u"Color_255"));
  PlotStyleRecord r = dataOf(t->getStyleAt(0));
  EXPECT_EQ(r.lineweight, 18.0);
  EXPECT_EQ(r.color_policy, 3);
  EXPECT_EQ(r.physical_pen_number, 11);
  EXPECT_EQ(r.virtual_pen_number, 5);
  EXPECT_EQ(r.screen, 95);
  EXPECT_EQ(r.linepattern_size, 0.5);
  // Index 26 is the last of the 27 lineweights.
  EXPECT_EQ(t->getLineweightAt(26), 2.11);
}

TEST_F(SampleTables, NamedTableReadsItsStyles) {
  SKIP_WITHOUT_SAMPLES();
  auto p = sample("ezdxf/tests/test_08_addons/stbtest.stb");
  if (p.empty()) GTEST_SKIP() << "stbtest.stb not present";
  OdPsPlotStyleTablePtr t = loadFrom(readFile(p));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->getDescription(), OdString(u"STB file for ezdxf testing"));
  EXPECT_FALSE(t->getAciTableAvailable());
  ASSERT_EQ(t->getStyleCount(), 3u);
  // In a named table a style's name and localized name can differ, as "Style_1" and "Style 1" do
  // here.
  EXPECT_EQ(t->getStyleAt(1)->getName(), OdString(u"Style_1"));
  EXPECT_EQ(t->getStyleAt(1)->getLocalizedName(), OdString(u"Style 1"));
  // Lookup by name finds the style wherever it sits in the table.
  PlotStyleRecord r = dataOf(t->findStyle(u"MOZMAN"));
  EXPECT_EQ(r.lineweight, 4.0);
  EXPECT_EQ(r.fill_style, 65);
  EXPECT_EQ(r.join_style, 0);
  EXPECT_EQ(r.screen, 90);
  EXPECT_EQ(t->getLineweightAt(3), 0.1);
}

}  // namespace

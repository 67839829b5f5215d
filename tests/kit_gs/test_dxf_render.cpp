#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "GsTestUtil.h"
#include "kit/db/OdDbLayout.h"
#include "kit/dxf/DxfReader.h"
#include "kit/gs/OdGiContextForDbDatabase.h"
#include "kit/gs/OdGsLayoutHelper.h"
#include "kit/services/OdDbHostAppServices.h"
#include "tests/common/TestFiles.h"
#include "tests/common/TestPaths.h"
#include "tests/kit_gs/DxfRenderRig.h"

namespace {

// Renders one layout of a drawing into a w x h bitmap at its extents.
QImage renderLayout(OdDbDatabase* db, const OdDbObjectId& layout, int w, int h, bool plot = false) {
  return renderDrawingLayout(db, layout, w, h, plot);
}

TEST(GsDxfRender, FrozenAndOffLayersAreAbsentAndTheLineLandsOnItsCoordinates) {
  OdDbDatabasePtr db = odReadDxfData(readAll(testDataDir() / "lines_frozen_and_off_layers.dxf"));
  QImage img = renderLayout(db.get(), OdDbObjectId(), 204, 104);
  ASSERT_FALSE(img.isNull());
  EXPECT_GT(countColour(img, QRect(20, 98, 160, 6), 0xFF0000), 100) << "red line along the bottom";
  EXPECT_EQ(inkIn(img, QRect(10, 20, 170, 60)), 0) << "frozen and off layers are not drawn";
  EXPECT_GT(countColour(img, QRect(196, 10, 8, 80), 0xFFFFFF), 50) << "white vertical on the right";
  // Plotting: colour 7 turns black on white.
  QImage plot = renderLayout(db.get(), OdDbObjectId(), 204, 104, true);
  EXPECT_GT(countColour(plot, QRect(196, 10, 8, 80), 0x000000), 50);
}

TEST(GsDxfRender, ReferencesToObjectsTheFileLacksFallBackToDefaults) {
  // A converter's file: a multileader naming a text style, linetype and block by handles that are
  // not in the file, a line with a missing plot style, and a layout whose block record is missing.
  const std::string dxf =
      "0\nSECTION\n2\nENTITIES\n"
      "0\nLINE\n5\n20\n8\n0\n390\nF00\n10\n0\n20\n0\n11\n40\n21\n0\n"
      "0\nMULTILEADER\n5\n21\n8\n0\n100\nAcDbMLeader\n300\nCONTEXT_DATA{\n41\n4\n290\n1\n304\nHH\n"
      "340\nF01\n12\n10\n22\n10\n32\n0\n13\n1\n23\n0\n33\n0\n171\n1\n"
      "302\nLEADER{\n10\n6\n20\n8\n30\n0\n304\nLEADER_LINE{\n10\n2\n20\n2\n30\n0\n305\n}\n303\n}\n301\n}\n"
      "340\nF02\n170\n1\n341\nF03\n342\nF04\n172\n2\n343\nF01\n"
      "0\nENDSEC\n"
      "0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\nC\n3\nACAD_LAYOUT\n350\nD\n"
      "0\nDICTIONARY\n5\nD\n330\nC\n3\nLost\n350\nE\n"
      "0\nLAYOUT\n5\nE\n330\nD\n100\nAcDbLayout\n1\nLost\n70\n1\n71\n1\n330\nF05\n"
      "0\nENDSEC\n0\nEOF\n";
  OdDbDatabasePtr db = odReadDxfData(dxf);
  std::string warnings;
  for (const OdString& w : db->readWarnings()) warnings += w.toUtf8() + "\n";
  for (const char* handle : {"F00", "F01", "F03"}) EXPECT_NE(warnings.find(handle), std::string::npos) << handle;
  for (const OdDbObjectId& id : db->layoutIdsInTabOrder()) {
    QImage img;
    ASSERT_NO_THROW(img = renderLayout(db.get(), id, 100, 100));
  }
  QImage model = renderLayout(db.get(), OdDbObjectId(), 100, 100);
  ASSERT_FALSE(model.isNull());
  EXPECT_GT(inkIn(model, QRect(20, 0, 30, 45)), 0) << "the multileader's text in the Standard style";
}

TEST(GsDxfRender, EverySampleDrawingRendersEveryLayout) {
  SKIP_WITHOUT_SAMPLES();
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(samplesDir())) {
    std::string ext = entry.path().extension().string();
    for (auto& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (!entry.is_regular_file() || ext != ".dxf") continue;
    OdDbDatabasePtr db;
    try {
      db = odReadDxfData(readAll(entry.path()));
    } catch (const OdError&) {
      continue;  // what the reader refuses is the reader's business
    }
    ++files;
    for (const OdDbObjectId& layout : db->layoutIdsInTabOrder()) {
      EXPECT_NO_THROW(renderLayout(db.get(), layout, 160, 120)) << entry.path();
    }
    EXPECT_FALSE(renderLayout(db.get(), OdDbObjectId(), 160, 120).isNull()) << entry.path();
  }
  EXPECT_GT(files, 0);
}

}  // namespace

namespace {

// Thumbnail workers render drawings on their own threads, each with its own database.
TEST(GsDxfRender, DrawingsRenderConcurrentlyOnWorkerThreads) {
  const std::string data = readAll(testDataDir() / "lines_frozen_and_off_layers.dxf");
  OdDbDatabasePtr reference = odReadDxfData(data);
  const QImage expected = renderLayout(reference.get(), OdDbObjectId(), 96, 64);
  std::vector<QImage> results(4);
  std::vector<std::thread> workers;
  for (std::size_t i = 0; i < results.size(); ++i)
    workers.emplace_back([&, i] {
      for (int round = 0; round < 5; ++round) {
        OdDbDatabasePtr db = odReadDxfData(data);
        results[i] = renderLayout(db.get(), OdDbObjectId(), 96, 64);
      }
    });
  for (auto& w : workers) w.join();
  for (const QImage& r : results) EXPECT_EQ(r, expected);
}

}  // namespace

namespace {

std::string manyLinesDxf(int n) {
  std::string dxf = "0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < n; ++i)
    dxf += "0\nLINE\n8\n0\n10\n" + std::to_string(i) + "\n20\n0\n30\n0\n11\n" + std::to_string(i) + "\n21\n5\n31\n0\n";
  return dxf + "0\nENDSEC\n0\nEOF\n";
}

}  // namespace

// A worker's stop flag reaches the DXF reader and the vectorizer: a read gives up with a user
// break, and a list being made stops growing.
TEST(GsCancel, TheStopFlagReachesTheReaderAndTheVectorizer) {
  const std::string dxf = manyLinesDxf(3000);
  std::atomic<bool> stop{true};
  OdDbHostAppServices host;
  host.setCancelFlag(&stop);
  EXPECT_THROW(odReadDxfData(dxf, &host), UserBreak);

  OdDbDatabasePtr db = odReadDxfData(dxf);
  ASSERT_TRUE(db);
  const std::size_t whole = GsDrawingCache(db.get()).block(db->getModelSpaceId())->points().size();
  const std::size_t stopped = GsDrawingCache(db.get(), 0, &stop).block(db->getModelSpaceId())->points().size();
  EXPECT_EQ(whole, 6000u);
  EXPECT_LT(stopped, 1000u) << "the vectorizer saw the stop";

  OdGiContextForDbDatabase ctx;
  ctx.setCancelFlag(&stop);
  ctx.setDatabase(db.get());
  EXPECT_LT(ctx.drawingCache()->block(db->getModelSpaceId())->points().size(), 1000u);
}

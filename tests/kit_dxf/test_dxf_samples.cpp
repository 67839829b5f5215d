/*
 * Reads every .dxf file under the samples folder, whatever the case of its extension. Each one
 * must give at least one layout and let its entities be counted. An OdError becomes a non-fatal
 * failure naming the file, so the loop still reaches the rest.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "kit/db/OdDbEntityNames.h"
#include "kit/dxf/DxfReader.h"
#include "tests/common/TestPaths.h"

namespace {

// Every public sample DXF must open; one failure names the file and the error.
TEST(DxfSamples, EverySampleOpens) {
  SKIP_WITHOUT_SAMPLES();
  int count = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(samplesDir())) {
    if (!entry.is_regular_file()) continue;
    std::string ext = entry.path().extension().string();
    // The unsigned char cast keeps tolower defined for bytes above 127.
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".dxf") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ++count;
    try {
      auto db = odReadDxfData(data);
      EXPECT_FALSE(db->layoutIdsInTabOrder().empty()) << entry.path();
      odDbCountEntities(*db);
    } catch (const OdError& e) {
      ADD_FAILURE() << entry.path() << ": " << e.what();
    }
  }
  // Without this, an empty folder would pass with nothing checked.
  EXPECT_GT(count, 0);
}

}  // namespace

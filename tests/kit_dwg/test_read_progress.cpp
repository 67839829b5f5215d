// The host's progress meter hears a read start and stop, and how far it is in hundredths, from the
// DXF and the DWG reader alike (read through the host, as the program reads).
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "kit/services/OdDbHostAppServices.h"
#include "tests/kit_dwg/DwgTestFiles.h"

namespace {

// Steps may come from the threads that merge a DWG's objects: counted atomically.
class RecordingMeter : public OdDbHostAppProgressMeter {
public:
  void start(const OdString& name) override {
    ++starts;
    this->name = name.toUtf8();
  }
  void stop() override { ++stops; }
  void meterProgress() override { ++steps; }
  void setLimit(int max) override { limit = max; }

  std::atomic<int> starts{0}, stops{0}, steps{0}, limit{0};
  std::string name;
};

class MeteredHost : public OdDbHostAppServices {
public:
  OdDbHostAppProgressMeter* progressMeter() override { return &meter; }
  RecordingMeter meter;
};

// Enough groups that the reader polls many times on its way through.
std::vector<char> ManyLinesDxf(int lines) {
  std::string text = "0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < lines; ++i)
    text += "0\nLINE\n8\n0\n10\n" + std::to_string(i) + ".0\n20\n0.0\n11\n" + std::to_string(i) + ".0\n21\n5.0\n";
  text += "0\nENDSEC\n0\nEOF\n";
  return std::vector<char>(text.begin(), text.end());
}

}  // namespace

TEST(ReadProgress, TheMeterHearsEveryHundredthOfAReadAndItsEnd) {
  struct Case {
    std::string what;
    std::vector<char> bytes;
  };
  std::vector<Case> cases = {{"DXF of many lines", ManyLinesDxf(40000)}};
  // A DWG of some size that the reader takes, when the samples are there.
  if (std::filesystem::is_directory(samplesDir()))
    for (const auto& dwg : sampleDwgFiles(true)) {
      if (std::filesystem::file_size(dwg) < 100000) continue;
      std::vector<char> bytes = readBytes(dwg);
      OdDbHostAppServices plain;
      CopiedStream probe(bytes, bytes.size());
      try {
        if (!plain.readFile(&probe)) continue;
      } catch (const OdError&) {
        continue;
      }
      cases.push_back({dwg.filename().string(), std::move(bytes)});
      break;
    }
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    MeteredHost host;
    const std::uint64_t size = c.bytes.size();
    CopiedStream stream(std::move(c.bytes), size);
    OdDbDatabasePtr db = host.readFile(&stream);
    ASSERT_TRUE(db);
    EXPECT_EQ(host.meter.starts.load(), 1);
    EXPECT_EQ(host.meter.stops.load(), 1);
    EXPECT_EQ(host.meter.limit.load(), 100);
    EXPECT_EQ(host.meter.steps.load(), 100);
  }
  if (cases.size() < 2) GTEST_SKIP() << "no sample DWG: only the DXF was read";
}

TEST(ReadProgress, AFailedReadStillStopsTheMeter) {
  MeteredHost host;
  std::string text = "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n";
  CopiedStream stream(std::vector<char>(text.begin(), text.end()), text.size());
  try {
    host.readFile(&stream);
  } catch (const OdError&) {
  }
  EXPECT_EQ(host.meter.starts.load(), 1);
  EXPECT_EQ(host.meter.stops.load(), 1);
}

// The pages of a 2004-2018 drawing's sections are read on all cores: a damaged drawing still gives
// the error, or the warnings and bytes, that a one-by-one read gives.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kit/base/OdError.h"
#include "kit/dwg/DwgFile.h"
#include "kit/dwg/DwgWarnings.h"
#include "tests/kit_dwg/DwgTestFiles.h"

namespace {

// What reading gave: the error, or the warnings and the object bytes and map.
struct Outcome {
  std::string error;
  std::vector<std::string> warnings;
  std::vector<std::uint8_t> objects;
  std::vector<std::uint64_t> offsets;
  bool operator==(const Outcome&) const = default;
};

Outcome readWith(const std::vector<char>& bytes, unsigned threads) {
  Outcome out;
  DwgWarnings warnings(nullptr);
  try {
    const DwgFile file(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), warnings, threads);
    out.objects.assign(file.objectData(), file.objectData() + file.objectDataSize());
    out.offsets = file.objectMap().offsets;
  } catch (const OdError& e) {
    out.error = std::to_string(e.code()) + " " + e.what();
  }
  out.warnings = warnings.messages();
  return out;
}

TEST(DwgPagedSections, DamagedPagesGiveWhatAOneByOneReadGives) {
  for (const char* name : {"acadsharp/samples/sample_AC1018.dwg", "acadsharp/samples/sample_AC1021.dwg"}) {
    const std::vector<char> clean = readBytes(samplesDir() / name);
    if (clean.empty()) GTEST_SKIP() << "no sample drawings";
    SCOPED_TRACE(name);
    int failed = 0, opened = 0;
    // Runs of bytes scribbled over at many places, one or two at a time: the pages of every
    // section, their maps. Two damaged pages of one section give the first one's error on any
    // thread.
    for (std::size_t at = 0x100; at + 64 < clean.size(); at += clean.size() / 23) {
      const std::size_t other = 0x100 + (at + clean.size() / 5) % (clean.size() - 0x200);
      for (const std::vector<std::size_t>& runs : {std::vector<std::size_t>{at}, std::vector<std::size_t>{at, other}}) {
        SCOPED_TRACE(std::to_string(at) + (runs.size() > 1 ? " and " + std::to_string(other) : ""));
        std::vector<char> bytes = clean;
        for (std::size_t from : runs)
          for (std::size_t i = from; i < from + 64; ++i) bytes[i] = static_cast<char>(bytes[i] * 31 + 7);
        const Outcome one = readWith(bytes, 1), many = readWith(bytes, 8);
        EXPECT_TRUE(one == many) << "one: " << one.error << " / " << one.warnings.size()
                                 << " warnings; many: " << many.error << " / " << many.warnings.size() << " warnings";
        (one.error.empty() ? opened : failed)++;
      }
    }
    // The places hit both fatal and survivable damage.
    EXPECT_GT(failed, 0);
    EXPECT_GT(opened, 0);
  }
}

}  // namespace

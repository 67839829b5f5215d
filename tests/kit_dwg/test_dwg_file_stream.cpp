// A drawing read from a file stream (copied in, its object map read while the rest comes in) gives
// what the same bytes read in place give, and a file that shrinks while it is read gives a clear
// error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "kit/base/OdError.h"
#include "kit/dwg/DwgFile.h"
#include "kit/dwg/DwgWarnings.h"
#include "tests/kit_dwg/DwgTestFiles.h"

namespace {

// Every sample: the map of a big R13-2000 file is read along with the file, a paged file lets its
// bytes go once its sections are assembled.
TEST(DwgFileStream, GivesWhatTheBytesInPlaceGive) {
  const auto files = sampleDwgFiles(true);
  if (files.empty()) GTEST_SKIP() << "no sample drawings";
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    const std::vector<char> bytes = readBytes(path);
    auto memory = OdMemoryStream::createFrom(bytes.data(), bytes.size());
    DwgWarnings inPlaceWarnings(nullptr);
    std::optional<DwgFile> inPlace;
    try {
      inPlace.emplace(memory.get(), inPlaceWarnings, 1);
    } catch (const OdError& e) {
      for (unsigned threads : {1u, 8u}) {
        DwgWarnings warnings(nullptr);
        auto stream = copiedStream(bytes);
        try {
          DwgFile file(stream.get(), warnings, threads);
          ADD_FAILURE() << "read from a file stream though the bytes in place fail";
        } catch (const OdError& f) {
          EXPECT_EQ(f.code(), e.code());
        }
      }
      continue;
    }
    ASSERT_TRUE(inPlace->readInPlace());
    // A stream may hold other bytes before the drawing: it is read from where the stream stands.
    struct Case {
      unsigned threads;
      std::size_t before;
    };
    for (const Case c : {Case{1, 0}, Case{8, 0}, Case{8, 7}}) {
      SCOPED_TRACE(std::to_string(c.threads) + " threads, " + std::to_string(c.before) + " bytes before");
      std::vector<char> withBefore(c.before, 'x');
      withBefore.insert(withBefore.end(), bytes.begin(), bytes.end());
      DwgWarnings warnings(nullptr);
      auto stream = copiedStream(withBefore);
      stream->seek(std::int64_t(c.before), OdStreamBuf::kSeekFromStart);
      DwgFile file(stream.get(), warnings, c.threads);
      EXPECT_FALSE(file.readInPlace());
      EXPECT_EQ(stream->tell(), withBefore.size()) << "the stream is left at its end";
      ASSERT_EQ(file.objectDataSize(), inPlace->objectDataSize());
      EXPECT_EQ(std::memcmp(file.objectData(), inPlace->objectData(), file.objectDataSize()), 0);
      EXPECT_EQ(file.objectMap().order, inPlace->objectMap().order);
      EXPECT_EQ(file.objectMap().offsets, inPlace->objectMap().offsets);
      EXPECT_EQ(file.classes().classes.size(), inPlace->classes().classes.size());
      EXPECT_EQ(warnings.messages(), inPlaceWarnings.messages());
    }
  }
}

// A file that shrinks after it was opened: wherever the reads stop (in the header, in the middle
// read while the map's pages are read, in the map itself), the read ends in "end of file".
TEST(DwgFileStream, AFileThatShrinksWhileReadGivesEndOfFile) {
  const auto files = sampleDwgFiles();
  const auto big = std::find_if(files.begin(), files.end(), [](const auto& p) {
    return std::filesystem::file_size(p) >= (std::uint64_t(1) << 20);
  });
  if (big == files.end()) GTEST_SKIP() << "no big sample drawing";
  const std::vector<char> bytes = readBytes(*big);
  for (std::uint64_t readable :
       {std::uint64_t(100), std::uint64_t(bytes.size() / 2), std::uint64_t(bytes.size() - 3)}) {
    for (unsigned threads : {1u, 8u}) {
      SCOPED_TRACE(std::to_string(readable) + " bytes readable, threads " + std::to_string(threads));
      DwgWarnings warnings(nullptr);
      auto stream = copiedStream(bytes, readable);
      try {
        DwgFile file(stream.get(), warnings, threads);
        ADD_FAILURE() << "read a file that shrank";
      } catch (const OdError& e) {
        EXPECT_EQ(e.code(), eEndOfFile);
      }
    }
  }
}

}  // namespace

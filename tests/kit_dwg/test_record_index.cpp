// Records found by handle whatever form the index takes for the spread of the map's handles.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kit/dwg/DwgRecordIndex.h"

namespace {

struct Spread {
  const char* name;
  std::uint64_t step;  // handles 3, 3 + step, 3 + 2 step, ... listed last to first
};

TEST(DwgRecordIndex, FindsWhatWasFiledAndOnlyThatInEveryForm) {
  // Dense handles get a slot per value, a spread of a few dozen a bitmap, far-flung ones a hash.
  const Spread spreads[] = {{"dense", 1}, {"bitmap", 9}, {"bitmap, spread near its limit", 23}, {"hash", 100000}};
  constexpr std::size_t kCount = 20000;
  for (const Spread& s : spreads) {
    SCOPED_TRACE(s.name);
    std::vector<std::uint64_t> handles;
    for (std::size_t i = kCount; i-- > 0;) handles.push_back(3 + i * s.step);
    DwgRecordIndex::Records records(kCount);
    DwgRecordIndex index(records);
    index.prepare(handles, kCount);
    // Every third handle's object is damaged and never filed; the hash reads handles from the
    // records, so each is in place as it is filed.
    std::uint32_t filed = 0;
    for (std::size_t i = 0; i < kCount; ++i) {
      if (i % 3 == 1) continue;
      records[filed].handle = handles[i];
      EXPECT_TRUE(index.add(handles[i], filed));
      ++filed;
    }
    // A handle filed again keeps its first record.
    EXPECT_FALSE(index.add(handles[0], filed));
    EXPECT_FALSE(index.add(handles[kCount - 3], filed));
    std::uint32_t expected = 0;
    for (std::size_t i = 0; i < kCount; ++i) {
      const std::uint32_t found = index.find(handles[i]);
      if (i % 3 == 1) {
        EXPECT_EQ(found, DwgRecordIndex::kNone) << handles[i];
      } else {
        EXPECT_EQ(found, expected) << handles[i];
        ++expected;
      }
      // Neighbours the map does not name are found nowhere.
      if (s.step > 1) {
        EXPECT_EQ(index.find(handles[i] + 1), DwgRecordIndex::kNone) << handles[i] + 1;
      }
    }
    for (std::uint64_t h : {std::uint64_t(0), std::uint64_t(2), handles[0] + 1, handles[0] + 64, ~std::uint64_t(0)})
      EXPECT_EQ(index.find(h), DwgRecordIndex::kNone) << h;
  }
}

}  // namespace

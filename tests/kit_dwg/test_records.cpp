// The records the builder keeps of decoded objects, and how they are found by handle.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kit/base/OdError.h"
#include "kit/dwg/DwgRecordIndex.h"

namespace {

struct Spread {
  const char* name;
  std::uint64_t step;  // handles 3, 3 + step, 3 + 2 step, ...
};

TEST(DwgRecordIndex, FindsWhatWasFiledAndOnlyThatInEveryForm) {
  // Dense handles get a slot per value, a spread of a few dozen a bitmap, far-flung ones a hash.
  const Spread spreads[] = {{"dense", 1}, {"bitmap", 9}, {"bitmap, spread near its limit", 23}, {"hash", 100000}};
  constexpr std::size_t kCount = 20000;
  for (const Spread& s : spreads)
    for (bool rising : {true, false}) {
      SCOPED_TRACE(::testing::Message() << s.name << (rising ? ", rising" : ", falling"));
      std::vector<std::uint64_t> handles;
      for (std::size_t i = 0; i < kCount; ++i) handles.push_back(3 + (rising ? i : kCount - 1 - i) * s.step);
      DwgRecordIndex::Records records(kCount);
      DwgRecordIndex index(records);
      index.prepare(handles, kCount);
      // Objects of every third handle, and of the last two, are damaged and never filed; the hash
      // reads handles from the records, so each is in place as it is filed.
      auto damaged = [&](std::size_t i) { return i % 3 == 1 || i + 2 >= kCount; };
      std::uint32_t filed = 0;
      for (std::size_t i = 0; i < kCount; ++i) {
        if (damaged(i)) continue;
        // Before it is filed, a handle finds nothing.
        EXPECT_EQ(index.find(handles[i]), DwgRecordIndex::kNone) << handles[i];
        records[filed].handle = handles[i];
        EXPECT_TRUE(index.file(handles[i]));
        ++filed;
      }
      EXPECT_EQ(index.size(), filed);
      // A handle filed again keeps its first record.
      EXPECT_FALSE(index.file(handles[kCount - 3]));
      EXPECT_EQ(index.size(), filed);
      std::uint32_t expected = 0;
      for (std::size_t i = 0; i < kCount; ++i) {
        const std::uint32_t found = index.find(handles[i]);
        if (damaged(i)) {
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
      for (std::uint64_t h : {std::uint64_t(0), std::uint64_t(2), 3 + kCount * s.step, ~std::uint64_t(0)})
        EXPECT_EQ(index.find(h), DwgRecordIndex::kNone) << h;
    }
}

// Records are packed: every field comes back whole, links beyond any drawing's handles point
// nowhere, and an object whose own handle is beyond them is refused rather than taken for another.
TEST(DwgObjectLinks, KeepFieldsWholeAndRefuseHandlesBeyondAnyDrawing) {
  constexpr std::uint64_t kLimit = DwgObjectLinks::kHandleLimit;
  auto decoded = [](std::uint64_t handle, std::uint64_t owner) {
    DwgDecoded d;
    d.common.handle = handle;
    d.common.owner = owner;
    d.common.nextEntity = ~std::uint64_t(0) - 1;
    d.common.type = 0xFFFF;
    d.common.entMode = 3;
    d.common.isEntity = true;
    d.common.noLinks = false;
    return d;
  };
  const DwgObjectLinks k = dwgKeepLinks(decoded(kLimit - 1, kLimit - 2));
  EXPECT_EQ(k.handle, kLimit - 1);
  EXPECT_EQ(k.owner, kLimit - 2);
  EXPECT_EQ(k.nextEntity, ~std::uint64_t(0) - 1);
  EXPECT_EQ(k.type, 0xFFFF);
  EXPECT_EQ(k.entMode, 3);
  EXPECT_TRUE(k.isEntity);
  EXPECT_TRUE(k.linked);
  for (std::uint64_t owner : {kLimit, kLimit + 7, ~std::uint64_t(0)}) EXPECT_EQ(dwgKeepLinks(decoded(5, owner)).owner, kLimit);
  for (std::uint64_t handle : {kLimit, kLimit + 1 + 5, ~std::uint64_t(0)})
    EXPECT_THROW(dwgKeepLinks(decoded(handle, 1)), OdError) << handle;
}

}  // namespace

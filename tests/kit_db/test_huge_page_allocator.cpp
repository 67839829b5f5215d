#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/db/OdDbHugePageAllocator.h"

namespace {

// An element whose default is zero bytes and that owns memory, as the reader's records do.
struct ZeroDefaultRecord {
  std::uint64_t handle = 0;
  std::unique_ptr<int> owned;
};

}  // namespace

template <>
struct OdDbZeroIsDefault<ZeroDefaultRecord> : std::true_type {};

namespace {

// Arrays of a zero-default type are made from fresh memory without a constructor per element; an
// element made again where one was destroyed, or in room taken over from the heap, reads as made
// by its constructor, and whatever the elements own is freed with them.
TEST(DbHugePageAllocator, ZeroDefaultElementsAreDefaultWhereverTheyAreMadeAgain) {
  using Records = std::vector<ZeroDefaultRecord, OdDbHugePageAllocator<ZeroDefaultRecord>>;
  for (const std::size_t n : {std::size_t(1000), (std::size_t(3) << 20) / sizeof(ZeroDefaultRecord)}) {
    // Heap room is taken dirty from the allocator's free lists: fill some and give it back first.
    {
      std::vector<std::uint64_t> dirty(n * 2, ~std::uint64_t(0));
      [[maybe_unused]] volatile std::uint64_t kept = dirty[n];
    }
    Records records;
    records.reserve(n);
    records.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      ASSERT_EQ(records[i].handle, 0u) << i << " of " << n;
      ASSERT_EQ(records[i].owned, nullptr) << i << " of " << n;
      records[i].handle = i + 1;
      records[i].owned = std::make_unique<int>(int(i));
    }
    records.resize(n / 2);
    records.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      ASSERT_EQ(records[i].handle, i < n / 2 ? i + 1 : 0u) << i << " of " << n;
      ASSERT_EQ(records[i].owned != nullptr, i < n / 2) << i << " of " << n;
    }
    records.push_back(ZeroDefaultRecord{7, std::make_unique<int>(7)});  // moves every element
    records.resize(records.size() + 3);
    EXPECT_EQ(records[n].handle, 7u);
    EXPECT_EQ(*records[n / 2 - 1].owned, int(n / 2 - 1));
    EXPECT_EQ(records.back().handle, 0u);
    EXPECT_EQ(records.back().owned, nullptr);
  }
}

}  // namespace

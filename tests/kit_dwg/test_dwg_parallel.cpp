// Objects decoded on many threads give the database a one-by-one read gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include "kit/base/OdError.h"
#include "kit/dwg/DwgCrc.h"
#include "kit/dwg/DwgFile.h"
#include "kit/dwg/DwgWarnings.h"
#include "kit/services/OdDbHostAppServices.h"
#include "tests/common/SameDatabase.h"
#include "tests/kit_dwg/DwgTestFiles.h"

namespace {

OdDbDatabasePtr readWith(const std::vector<char>& bytes, unsigned threads) {
  auto s = OdMemoryStream::createFrom(bytes.data(), bytes.size());
  return odReadDwg(s.get(), nullptr, threads);
}

TEST(DwgParallelRead, EverySampleGivesTheDatabaseOfAOneByOneRead) {
  const auto files = sampleDwgFiles(true);
  if (files.empty()) GTEST_SKIP() << "no sample drawings";
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    const auto bytes = readBytes(path);
    OdDbDatabasePtr one, many;
    try {
      one = readWith(bytes, 1);
    } catch (const OdError&) {
      EXPECT_THROW(readWith(bytes, 8), OdError);
      continue;
    }
    ASSERT_NO_THROW(many = readWith(bytes, 8));
    same_database::expectSameDatabase(*one, *many);
  }
}

void putModular(std::vector<char>& out, std::uint64_t v) {
  do {
    const std::uint8_t b = v & 0x7F;
    v >>= 7;
    out.push_back(char(v ? b | 0x80 : b));
  } while (v);
}

void putSignedModular(std::vector<char>& out, std::int64_t v) {
  std::uint64_t m = static_cast<std::uint64_t>(v < 0 ? -v : v);
  while (m >= 0x40) {
    out.push_back(char((m & 0x7F) | 0x80));
    m >>= 7;
  }
  out.push_back(char(m | (v < 0 ? 0x40 : 0)));
}

// A drawing of 2000 or before with this map instead of its own, in runs of a page each (each
// starts from handle and offset zero, so they may go back and forth), the runs listed in order or
// from the last to the first. The map goes at the end of the file; the header then fails its CRC
// (a warning).
std::vector<char> withMap(std::vector<char> bytes, const std::vector<std::uint64_t>& order,
                          const std::vector<std::uint64_t>& offsets, bool lastRunFirst) {
  const std::size_t mapAt = bytes.size();
  constexpr std::size_t kRun = 40;
  const std::size_t runs = (order.size() + kRun - 1) / kRun;
  for (std::size_t r = 0; r < runs; ++r) {
    const std::size_t run = lastRunFirst ? runs - 1 - r : r;
    const std::size_t start = bytes.size();
    bytes.insert(bytes.end(), {0, 0});
    std::uint64_t handle = 0, offset = 0;
    for (std::size_t k = run * kRun; k < std::min(order.size(), (run + 1) * kRun); ++k) {
      putModular(bytes, order[k] - handle);
      putSignedModular(bytes, std::int64_t(offsets[k]) - std::int64_t(offset));
      handle = order[k];
      offset = offsets[k];
    }
    const std::size_t size = bytes.size() - start;
    bytes[start] = char(size >> 8);
    bytes[start + 1] = char(size);
    const std::uint16_t crc = dwgCrc8(kDwgCrcSeed, reinterpret_cast<const std::uint8_t*>(bytes.data() + start), size);
    bytes.insert(bytes.end(), {char(crc >> 8), char(crc)});
  }
  bytes.insert(bytes.end(), {0, 2, 0, 0});
  // Section locators: their count at 0x15, then number, seeker and size (9 bytes each) from 0x19.
  const auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = char(v >> (8 * i));
  };
  for (std::size_t at = 0x19; at + 9 <= bytes.size() && at < 0x19 + 9 * std::size_t(std::uint8_t(bytes[0x15])); at += 9)
    if (bytes[at] == 2) {
      put32(at + 1, std::uint32_t(mapAt));
      put32(at + 5, std::uint32_t(bytes.size() - mapAt));
    }
  return bytes;
}

DwgObjectMap mapOf(const std::vector<char>& bytes) {
  DwgWarnings warnings(nullptr);
  const DwgFile file(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), warnings, 1);
  return file.objectMap();
}

// Damage a drawing's map and objects could have: its map shuffled, every 13th object's size
// running past the file, and a byte changed in every 17th.
std::vector<char> shuffledAndDamaged(const std::vector<char>& original) {
  std::vector<char> bytes = original;
  const DwgObjectMap map = mapOf(bytes);
  for (std::size_t k = 0; k < map.order.size(); ++k) {
    const std::size_t at = std::size_t(map.offsets[k]);
    if (k % 13 == 5 && at + 4 <= bytes.size())
      for (int i = 0; i < 4; ++i) bytes[at + i] = char(i < 3 ? 0xFF : 0x7F);
    if (k % 17 == 8 && at + 6 <= bytes.size()) bytes[at + 5] = char(bytes[at + 5] ^ 0x55);
  }
  return withMap(std::move(bytes), map.order, map.offsets, true);
}

OdDbDatabasePtr readCopied(const std::vector<char>& bytes, unsigned threads) {
  auto s = copiedStream(bytes);
  return odReadDwg(s.get(), nullptr, threads);
}

// Damaged objects are skipped with the same warnings in the same order, and objects that lie
// behind ones decoded before are still read whole when the reader lets the bytes it is done with
// go: a read from its own copy on one or many threads gives the database of a read in place.
TEST(DwgParallelRead, ShuffledMapAndDamagedObjectsGiveTheDatabaseOfAReadInPlace) {
  const auto files = sampleDwgFiles();
  if (files.empty()) GTEST_SKIP() << "no sample drawings";
  int compared = 0;
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    std::vector<char> bytes;
    try {
      bytes = shuffledAndDamaged(readBytes(path));
    } catch (const OdError&) {
      continue;  // a sample this reader refuses as it is
    }
    OdDbDatabasePtr inPlace;
    try {
      inPlace = readWith(bytes, 1);
    } catch (const OdError&) {
      EXPECT_THROW(readCopied(bytes, 1), OdError);
      EXPECT_THROW(readCopied(bytes, 8), OdError);
      continue;
    }
    for (unsigned threads : {1u, 8u}) {
      SCOPED_TRACE(threads);
      OdDbDatabasePtr copied;
      ASSERT_NO_THROW(copied = readCopied(bytes, threads));
      same_database::expectSameDatabase(*inPlace, *copied);
    }
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

// A map naming far more objects than its file could hold (new handles, all at one object's
// offset, each finding an object with another handle there) is decoded a window at a time, the
// kept records moving down over the skipped ones: the drawing's own objects all come through,
// once each and in their order, on one thread or many.
TEST(DwgParallelRead, AMapNamingMoreObjectsThanTheFileHoldsKeepsTheDrawingsOwn) {
  auto files = sampleDwgFiles();
  if (files.empty()) GTEST_SKIP() << "no sample drawings";
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    return std::filesystem::file_size(a) < std::filesystem::file_size(b);
  });
  int compared = 0;
  for (const auto& path : files) {
    if (compared == 1) break;
    SCOPED_TRACE(path.string());
    const std::vector<char> original = readBytes(path);
    OdDbDatabasePtr own;
    DwgObjectMap map;
    try {
      map = mapOf(original);
      // Enough objects that every window starts with some of the drawing's own.
      if (map.order.size() < 1000) continue;
      own = readWith(original, 1);
    } catch (const OdError&) {
      continue;
    }
    // The new entries go evenly between the drawing's own, so that its objects come in every
    // window; an entry takes a little over two bytes, so the map outgrows an eighth of the file.
    std::uint64_t next = *std::max_element(map.order.begin(), map.order.end());
    const std::size_t between = original.size() / 4 / map.order.size() + 1;
    std::vector<std::uint64_t> order, offsets;
    for (std::size_t k = 0; k < map.order.size(); ++k) {
      order.push_back(map.order[k]);
      offsets.push_back(map.offsets[k]);
      for (std::size_t i = 0; i < between; ++i) {
        order.push_back(++next);
        offsets.push_back(map.offsets[0]);
      }
    }
    const std::vector<char> crowded = withMap(original, order, offsets, false);
    ASSERT_GT(order.size(), crowded.size() / 8);
    OdDbDatabasePtr one;
    ASSERT_NO_THROW(one = readWith(crowded, 1));
    EXPECT_EQ(same_database::handles(one->allObjectIds()), same_database::handles(own->allObjectIds()));
    OdDbDatabasePtr many;
    ASSERT_NO_THROW(many = readCopied(crowded, 8));
    same_database::expectSameDatabase(*one, *many);
    ++compared;
  }
  EXPECT_EQ(compared, 1);
}

// A host that notes which threads tell it of warnings, and asks to stop after some of them.
class NotingHost : public OdDbHostAppServices {
public:
  explicit NotingHost(std::size_t stopAfter = 0) : m_stopAfter(stopAfter) { setCancelFlag(&cancel); }
  void warning(const OdString&) override {
    std::lock_guard<std::mutex> g(m_lock);
    threads.push_back(std::this_thread::get_id());
    if (threads.size() == m_stopAfter) cancel = true;
  }
  std::atomic<bool> cancel{false};
  std::vector<std::thread::id> threads;

private:
  std::size_t m_stopAfter;
  std::mutex m_lock;
};

// However many threads decode, the host hears the warnings on the thread that reads (a host may
// keep to one thread), and a stop it asks for, from the start or from a warning, ends the read with
// a user break.
TEST(DwgParallelRead, TheHostHearsWarningsOnTheReadingThreadAndCanStopTheRead) {
  const auto files = sampleDwgFiles();
  if (files.empty()) GTEST_SKIP() << "no sample drawings";
  std::vector<char> bytes;
  for (const auto& path : files) {
    try {
      bytes = shuffledAndDamaged(readBytes(path));
      if (readWith(bytes, 1)->readWarnings().size() > 20) break;
    } catch (const OdError&) {
    }
    bytes.clear();
  }
  ASSERT_FALSE(bytes.empty()) << "no sample with many damaged objects";
  auto read = [&](OdDbHostAppServices& host, unsigned threads) {
    auto s = copiedStream(bytes);
    return odReadDwg(s.get(), &host, threads);
  };
  for (unsigned threads : {1u, 8u}) {
    SCOPED_TRACE(threads);
    NotingHost host;
    ASSERT_NO_THROW(read(host, threads));
    EXPECT_GT(host.threads.size(), 20u);
    for (const std::thread::id& id : host.threads) EXPECT_EQ(id, std::this_thread::get_id());
    NotingHost stopped;
    stopped.cancel = true;
    EXPECT_THROW(read(stopped, threads), UserBreak);
    NotingHost stopping(5);
    EXPECT_THROW(read(stopping, threads), UserBreak);
  }
}

}  // namespace

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kit/db/OdDbCurves.h"
#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbObjectArena.h"
#include "kit/db/OdDbText.h"

namespace {

bool inArenaChunk(const void* p, const std::vector<const void*>& arenaObjects) {
  const auto chunk = [](const void* q) {
    return reinterpret_cast<std::uintptr_t>(q) & ~std::uintptr_t(OdDbObjectArena::kChunkSize - 1);
  };
  for (const void* a : arenaObjects)
    if (chunk(a) == chunk(p)) return true;
  return false;
}

// Objects cut from an arena on several threads live as heap objects do: they outlive the arena
// and their database, an abort restores what was written, erased ones stay readable while held,
// and their chunks go back to the system with the last of them.
TEST(DbObjectArena, ObjectsOutliveTheirArenaAndDatabaseAndTheLastOneFreesTheChunks) {
  const std::size_t chunksBefore = OdDbObjectArena::liveChunks();
  auto db = OdDbDatabase::createWithDefaults();
  constexpr int kThreads = 4, kPerThread = 12000;  // more than a chunk per thread
  std::vector<std::vector<OdDbEntityPtr>> made(kThreads);
  {
    OdDbObjectArena arena;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        OdDbObjectArena::Scope scope(arena);
        for (int i = 0; i < kPerThread; ++i) {
          auto line = OdDbLine::createObject();
          line->endPoint = OdGePoint3d(t, i, 0);
          made[t].push_back(line);
          // Objects dropped while the arena is being cut give their room back.
          auto dropped = OdDbText::createObject();
          dropped->text = OdString("a text long enough to be kept outside the string itself");
        }
      });
    for (std::thread& t : threads) t.join();
    EXPECT_GT(OdDbObjectArena::liveChunks(), chunksBefore + kThreads);
  }
  // The arena is gone; its objects are not.
  std::vector<const void*> arenaObjects;
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kPerThread; ++i) {
      ASSERT_EQ(static_cast<OdDbLine&>(*made[t][i]).endPoint, OdGePoint3d(t, i, 0));
      arenaObjects.push_back(made[t][i].get());
    }
  // Objects made outside a scope, copies included, come from the heap.
  auto heapLine = OdDbLine::createObject();
  OdDbObjectPtr copy = made[0][0]->clone();
  EXPECT_FALSE(inArenaChunk(heapLine.get(), arenaObjects));
  EXPECT_FALSE(inArenaChunk(copy.get(), arenaObjects));

  std::vector<OdDbObjectId> ids;
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kPerThread; i += 100) ids.push_back(db->addEntity(db->getModelSpaceId(), made[t][i]));
  db->startTransaction();
  auto written = ids[3].openAs<OdDbLine>(OdDb::kForWrite);
  written->endPoint = OdGePoint3d(-1, -1, 0);
  ids[4].openObject(OdDb::kForWrite)->erase();
  db->abortTransaction();
  EXPECT_EQ(written->endPoint, OdGePoint3d(0, 300, 0));
  EXPECT_TRUE(ids[4].safeOpenObject());
  ids[5].openObject(OdDb::kForWrite)->erase();
  OdDbObjectPtr erasedButHeld = db->objectOrErased(ids[5].getHandle());

  // Let go of everything but a few objects, from another thread: the database and the lists.
  OdDbEntityPtr survivor = made[1][kPerThread - 1];
  std::thread([&] {
    db.release();
    made.clear();
  }).join();
  EXPECT_EQ(survivor->database(), nullptr);
  EXPECT_EQ(static_cast<OdDbLine&>(*survivor).endPoint, OdGePoint3d(1, kPerThread - 1, 0));
  EXPECT_TRUE(erasedButHeld->isErased());
  EXPECT_GT(OdDbObjectArena::liveChunks(), chunksBefore);
  survivor.release();
  erasedButHeld.release();
  written.release();
  EXPECT_EQ(OdDbObjectArena::liveChunks(), chunksBefore);
}

// A polyline read in an arena's scope keeps its vertices beside it in the arena (no heap block per
// polyline); they outlive the arena with their polyline, a copy or a later growth goes to the heap,
// and the last of them gives the chunk back.
TEST(DbObjectArena, PolylineVerticesAreCutFromTheArenaAndFreedWithTheirPolyline) {
  const std::size_t chunksBefore = OdDbObjectArena::liveChunks();
  std::vector<OdSmartPtr<OdDbPolyline>> made;
  {
    OdDbObjectArena arena;
    OdDbObjectArena::Scope scope(arena);
    for (int i = 0; i < 2000; ++i) {
      auto pl = OdDbPolyline::createObject();
      pl->vertices.resize(std::size_t(3 + i % 6));
      for (std::size_t v = 0; v < pl->vertices.size(); ++v) pl->vertices[v].point = OdGePoint2d(i, double(v));
      made.push_back(pl);
    }
  }
  std::vector<const void*> arenaObjects;
  for (const auto& pl : made) arenaObjects.push_back(pl.get());
  for (std::size_t i = 0; i < made.size(); ++i) {
    ASSERT_TRUE(inArenaChunk(made[i]->vertices.data(), arenaObjects)) << i;
    ASSERT_EQ(made[i]->vertices.back().point, OdGePoint2d(double(i), double(made[i]->vertices.size() - 1)));
  }
  OdDbObjectPtr copy = made[0]->clone();
  EXPECT_FALSE(inArenaChunk(static_cast<OdDbPolyline&>(*copy).vertices.data(), arenaObjects));
  EXPECT_EQ(static_cast<OdDbPolyline&>(*copy).vertices.size(), made[0]->vertices.size());
  made[1]->vertices.resize(5000);  // far beyond what an arena block holds
  EXPECT_FALSE(inArenaChunk(made[1]->vertices.data(), arenaObjects));
  EXPECT_EQ(made[1]->vertices[3].point, OdGePoint2d(1, 3));
  made.clear();
  EXPECT_EQ(OdDbObjectArena::liveChunks(), chunksBefore);
}

// Whether the kernel marks the mapping that holds p for huge pages (the "hg" flag of
// /proc/self/smaps); nullopt when the file cannot be read.
std::optional<bool> askedForHugePages(const void* p) {
  std::ifstream smaps("/proc/self/smaps");
  if (!smaps) return std::nullopt;
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> from >> dash >> to && dash == '-' && line.find(' ') > line.find('-')) {
      inside = at >= from && at < to;
      continue;
    }
    if (inside && line.rfind("VmFlags:", 0) == 0) return line.find(" hg") != std::string::npos;
  }
  return std::nullopt;
}

// A huge page is resident whole from its first object on: told how many objects come, the arena
// asks for huge pages only for the chunks the objects still to come fill, so the last chunk takes
// small pages; without a number, or for more objects than told, it keeps to its first guess.
TEST(DbObjectArena, OnlyTheChunksTheObjectsToComeFillAskForHugePages) {
  // The flag tells what the arena asked for only where a mapping shows it as asked: a sanitizer's
  // runtime may mark every mapping of the process, or keep the advice from the kernel.
  for (const bool advised : {false, true}) {
    constexpr std::size_t kProbe = OdDbObjectArena::kChunkSize;
    void* probe = ::mmap(nullptr, kProbe, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(probe, MAP_FAILED);
    if (advised) ::madvise(probe, kProbe, MADV_HUGEPAGE);
    static_cast<volatile char*>(probe)[0] = 1;
    const std::optional<bool> flagged = askedForHugePages(probe);
    ::munmap(probe, kProbe);
    if (!flagged) GTEST_SKIP() << "no /proc/self/smaps";
    if (*flagged != advised) GTEST_SKIP() << "this process's mappings do not show the huge page advice as asked";
  }
  const auto chunkOf = [](const void* q) {
    return reinterpret_cast<std::uintptr_t>(q) & ~std::uintptr_t(OdDbObjectArena::kChunkSize - 1);
  };
  // Lines enough for two and a half chunks.
  const std::size_t lines = 5 * OdDbObjectArena::kChunkSize / 2 / sizeof(OdDbLine);
  struct Case {
    std::size_t expected;
    std::vector<bool> huge;  // by chunk, in the order they are cut
  };
  for (const Case& c :
       {Case{0, {true, true, true}}, Case{lines, {true, true, false}}, Case{1, {false, false, false}}}) {
    std::vector<OdDbEntityPtr> made;
    std::vector<std::uintptr_t> chunks;
    {
      OdDbObjectArena arena(c.expected);
      OdDbObjectArena::Scope scope(arena);
      for (std::size_t i = 0; i < lines; ++i) {
        made.push_back(OdDbLine::createObject());
        if (chunks.empty() || chunks.back() != chunkOf(made.back().get())) chunks.push_back(chunkOf(made.back().get()));
      }
    }
    ASSERT_EQ(chunks.size(), c.huge.size()) << c.expected;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
      const std::optional<bool> huge = askedForHugePages(reinterpret_cast<const void*>(chunks[i]));
      if (!huge) GTEST_SKIP() << "no /proc/self/smaps";
      EXPECT_EQ(*huge, c.huge[i]) << "chunk " << i << " of an arena told of " << c.expected << " objects";
    }
  }
}

// A fault per small page costs far more than the page: the chunk that takes small pages gets the
// pages its objects are sure to fill (three quarters of the guess) when it is mapped, and no more.
TEST(DbObjectArena, AChunkOfSmallPagesTakesThePagesItsObjectsAreSureToFillAtOnce) {
  constexpr std::size_t kPage = 4096, kChunk = OdDbObjectArena::kChunkSize;
  const auto residentPages = [](std::uintptr_t chunk) {
    std::vector<unsigned char> in(kChunk / kPage);
    if (::mincore(reinterpret_cast<void*>(chunk), kChunk, in.data()) != 0) return std::size_t(0);
    std::size_t n = 0;
    for (unsigned char c : in) n += c & 1;
    return n;
  };
  {
    void* probe = ::mmap(nullptr, kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(probe, MAP_FAILED);
    const bool populates = ::madvise(probe, kPage, 23 /* MADV_POPULATE_WRITE */) == 0;
    ::munmap(probe, kChunk);
    if (!populates) GTEST_SKIP() << "the system fills no pages ahead";
  }
  // A chunk and a half of lines: the second chunk is to be half full.
  const std::size_t lines = 3 * kChunk / 2 / sizeof(OdDbLine);
  std::vector<OdDbEntityPtr> made;
  OdDbObjectArena arena(lines);
  OdDbObjectArena::Scope scope(arena);
  const auto chunkOf = [](const void* q) { return reinterpret_cast<std::uintptr_t>(q) & ~std::uintptr_t(kChunk - 1); };
  made.push_back(OdDbLine::createObject());
  const std::uintptr_t first = chunkOf(made.back().get());
  while (chunkOf(made.back().get()) == first) made.push_back(OdDbLine::createObject());
  const std::uintptr_t second = chunkOf(made.back().get());
  const std::size_t toFill = (lines - made.size() + 1) * sizeof(OdDbLine) / kPage;
  const std::size_t resident = residentPages(second);
  EXPECT_GE(resident, toFill / 2) << "of " << toFill << " pages the objects to come fill";
  EXPECT_LE(resident, toFill) << "of " << toFill << " pages the objects to come fill";
  // The objects still fit where they were told to.
  while (made.size() < lines) made.push_back(OdDbLine::createObject());
  EXPECT_EQ(chunkOf(made.back().get()), second);
}

}  // namespace

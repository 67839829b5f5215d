#include "kit/db/OdDbObjectArena.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <shared_mutex>

#if defined(__SANITIZE_ADDRESS__)
#define ODDB_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ODDB_ARENA_ASAN 1
#endif
#endif
#ifdef ODDB_ARENA_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Free room in the arena reads as freed memory to the address sanitizer, so a use after release
// is caught as it is for heap objects.
void arenaPoison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t n) {
#ifdef ODDB_ARENA_ASAN
  ASAN_POISON_MEMORY_REGION(p, n);
#endif
}

void arenaUnpoison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t n) {
#ifdef ODDB_ARENA_ASAN
  ASAN_UNPOISON_MEMORY_REGION(p, n);
#endif
}

// A cursor's hold on its block: far above any count of objects, so that frees can never bring the
// block to zero while it is still being cut.
constexpr std::int64_t kArenaOpenHold = std::int64_t(1) << 40;
constexpr std::size_t kArenaBlockHead = 64;
constexpr std::size_t kArenaPage = 4096;
// Less than this faults in as it is cut.
constexpr std::size_t kArenaPopulateFrom = std::size_t(64) << 10;
// Faults in the pages of a range for writing (Linux 5.14); older systems refuse it.
#ifdef MADV_POPULATE_WRITE
constexpr int kArenaPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kArenaPopulateWrite = 23;
#endif

struct ArenaChunkHead {
  std::atomic<std::int64_t> liveBlocks{1};  // the arena's hold while it cuts this chunk
};

struct ArenaBlockHead {
  std::atomic<std::int64_t> live{kArenaOpenHold};
  ArenaChunkHead* chunk = nullptr;
};

// Every live chunk of every arena, so that a release tells arena objects from heap ones. Closing a
// drawing releases its objects by the hundred thousand: the common case is answered by one bit per
// chunk-sized slot of the addresses a process is given by default (47 bits), read without a lock;
// the map is static and zero, and costs memory only in the pages where chunks lie. Chunks above it
// (a system handing out wider addresses) are kept sorted under the lock.
constexpr unsigned kArenaSlotShift = 21;
static_assert((std::size_t(1) << kArenaSlotShift) == OdDbObjectArena::kChunkSize);
constexpr std::uintptr_t kArenaSlots = std::uintptr_t(1) << (47 - kArenaSlotShift);
std::atomic<std::uint64_t> g_arenaSlots[kArenaSlots / 64];

struct ArenaRegistry {
  std::shared_mutex lock;
  std::vector<std::uintptr_t> chunks;
  std::atomic<std::size_t> count{0};
};

ArenaRegistry& arenaRegistry() {
  // Never destroyed: objects may be released while statics are torn down.
  static ArenaRegistry* registry = new ArenaRegistry;
  return *registry;
}

constexpr std::size_t arenaRounded(std::size_t n) {
  return (n + OdDbObjectArena::kAlignment - 1) & ~(OdDbObjectArena::kAlignment - 1);
}

char* mapArenaChunk(bool huge) {
  constexpr std::size_t n = OdDbObjectArena::kChunkSize;
  // Twice the size, trimmed to one aligned chunk: an object finds its block and chunk by its
  // address alone.
  void* p = ::mmap(nullptr, 2 * n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t chunk = (start + n - 1) & ~std::uintptr_t(n - 1);
  if (chunk > start) ::munmap(p, chunk - start);
  if (start + 2 * n > chunk + n) ::munmap(reinterpret_cast<void*>(chunk + n), start + 2 * n - (chunk + n));
  if (huge) ::madvise(reinterpret_cast<void*>(chunk), n, MADV_HUGEPAGE);  // a hint: small pages work as well
  ArenaRegistry& r = arenaRegistry();
  if (const std::uintptr_t slot = chunk >> kArenaSlotShift; slot < kArenaSlots) {
    g_arenaSlots[slot / 64].fetch_or(std::uint64_t(1) << (slot % 64), std::memory_order_release);
    r.count.fetch_add(1, std::memory_order_release);
    return reinterpret_cast<char*>(chunk);
  }
  std::unique_lock<std::shared_mutex> g(r.lock);
  r.chunks.insert(std::upper_bound(r.chunks.begin(), r.chunks.end(), chunk), chunk);
  r.count.fetch_add(1, std::memory_order_release);
  return reinterpret_cast<char*>(chunk);
}

void dropArenaChunk(ArenaChunkHead* head) {
  if (head->liveBlocks.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  const auto chunk = reinterpret_cast<std::uintptr_t>(head);
  // Unmarked before the pages go back: heap memory may be mapped there next.
  if (const std::uintptr_t slot = chunk >> kArenaSlotShift; slot < kArenaSlots) {
    g_arenaSlots[slot / 64].fetch_and(~(std::uint64_t(1) << (slot % 64)), std::memory_order_acq_rel);
    arenaRegistry().count.fetch_sub(1, std::memory_order_release);
  } else {
    ArenaRegistry& r = arenaRegistry();
    std::unique_lock<std::shared_mutex> g(r.lock);
    r.chunks.erase(std::lower_bound(r.chunks.begin(), r.chunks.end(), chunk));
    r.count.fetch_sub(1, std::memory_order_release);
  }
  arenaUnpoison(head, OdDbObjectArena::kChunkSize);
  ::munmap(head, OdDbObjectArena::kChunkSize);
}

void dropArenaBlock(ArenaBlockHead* block, std::int64_t n) {
  if (block->live.fetch_sub(n, std::memory_order_acq_rel) == n) dropArenaChunk(block->chunk);
}

thread_local OdDbObjectArena::Cursor* t_arenaCursor = nullptr;

}  // namespace

struct OdDbObjectArena::Cursor {
  OdDbObjectArena* arena = nullptr;
  ArenaBlockHead* block = nullptr;
  char* next = nullptr;
  char* end = nullptr;
  std::int64_t count = 0;  // objects cut from the block
  // Database objects cut by this cursor, read by other threads when a chunk is mapped.
  std::atomic<std::size_t> objects{0};

  void close() {
    if (!block) return;
    dropArenaBlock(block, kArenaOpenHold - count);
    block = nullptr;
    next = end = nullptr;
    count = 0;
  }
};

OdDbObjectArena::OdDbObjectArena(std::size_t expectedObjects) : m_expectedObjects(expectedObjects) {}

OdDbObjectArena::~OdDbObjectArena() {
  for (auto& c : m_cursors) c->close();
  if (m_chunk) dropArenaChunk(reinterpret_cast<ArenaChunkHead*>(m_chunk));
}

void OdDbObjectArena::nextBlock(Cursor& c) {
  c.close();
  std::unique_lock<std::mutex> g(m_lock);
  std::size_t populate = 0;
  if (!m_chunk || (m_nextBlock + 1) * kBlockSize > kChunkSize) {
    bool huge = true;
    if (m_expectedObjects != 0) {
      std::size_t objects = 0;
      for (const auto& cursor : m_cursors) objects += cursor->objects.load(std::memory_order_relaxed);
      const std::size_t toCome = m_expectedObjects - std::min(objects, m_expectedObjects);
      // Before any object the least an entity takes; after, the room each took so far.
      const double each = objects == 0 ? double(kSmallestEntity) : double(m_mapped) / double(objects);
      const double fill = double(toCome) * each;
      huge = fill >= double(kChunkSize);
      // A chunk of small pages takes the pages the objects to come are sure to fill at once: a
      // page fault each costs far more than the page, above all in a virtual machine. Three
      // quarters of the guess: the objects counted may come smaller or not from the arena.
      if (!huge) populate = std::size_t(fill * 0.75) & ~std::size_t(kArenaPage - 1);
    }
    m_mapped += kChunkSize;
    char* chunk = mapArenaChunk(huge);
    new (chunk) ArenaChunkHead;  // block 0 holds the chunk's head
    if (m_chunk) dropArenaChunk(reinterpret_cast<ArenaChunkHead*>(m_chunk));
    m_chunk = chunk;
    m_nextBlock = 1;
  }
  auto* head = reinterpret_cast<ArenaChunkHead*>(m_chunk);
  head->liveBlocks.fetch_add(1, std::memory_order_relaxed);
  char* at = m_chunk + m_nextBlock++ * kBlockSize;
  auto* block = new (at) ArenaBlockHead;
  block->chunk = head;
  c.block = block;
  c.next = at + kArenaBlockHead;
  c.end = at + kBlockSize;
  c.count = 0;
  arenaPoison(c.next, std::size_t(c.end - c.next));
  if (populate >= kArenaPopulateFrom) {
    char* const chunk = m_chunk;
    g.unlock();  // other threads may cut blocks meanwhile: their pages are the same
    ::madvise(chunk, populate, kArenaPopulateWrite);  // a hint: where refused, pages fault in one by one
  }
}

OdDbObjectArena::Scope::Scope(OdDbObjectArena& arena) : m_arena(arena), m_outer(t_arenaCursor) {
  Cursor* c = nullptr;
  {
    std::lock_guard<std::mutex> g(arena.m_lock);
    if (arena.m_idle.empty()) {
      arena.m_cursors.push_back(std::make_unique<Cursor>());
      c = arena.m_cursors.back().get();
      c->arena = &arena;
    } else {
      c = arena.m_idle.back();
      arena.m_idle.pop_back();
    }
  }
  t_arenaCursor = c;
}

OdDbObjectArena::Scope::~Scope() {
  Cursor* c = t_arenaCursor;
  t_arenaCursor = static_cast<Cursor*>(m_outer);
  std::lock_guard<std::mutex> g(m_arena.m_lock);
  m_arena.m_idle.push_back(c);
}

void* OdDbObjectArena::allocate(std::size_t size) {
  Cursor* c = t_arenaCursor;
  if (!c || size > kLargestObject) return ::operator new(size);
  const std::size_t n = arenaRounded(size);
  if (std::size_t(c->end - c->next) < n) c->arena->nextBlock(*c);
  char* p = c->next;
  c->next += n;
  ++c->count;
  arenaUnpoison(p, n);
  return p;
}

void* OdDbObjectArena::allocateObject(std::size_t size) {
  void* p = allocate(size);
  // Only this thread writes its cursor's count: no read-modify-write per object.
  if (Cursor* c = t_arenaCursor; c && size <= kLargestObject)
    c->objects.store(c->objects.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  return p;
}

void OdDbObjectArena::release(void* p, std::size_t size) noexcept {
  if (!p) return;
  ArenaRegistry& r = arenaRegistry();
  if (r.count.load(std::memory_order_acquire) != 0) {
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(p);
    bool inArena = false;
    if (const std::uintptr_t slot = at >> kArenaSlotShift; slot < kArenaSlots) {
      // The object holds its chunk: the bit cannot change while it is being released.
      inArena = (g_arenaSlots[slot / 64].load(std::memory_order_acquire) >> (slot % 64)) & 1;
    } else {
      std::shared_lock<std::shared_mutex> g(r.lock);
      inArena = std::binary_search(r.chunks.begin(), r.chunks.end(), at & ~std::uintptr_t(kChunkSize - 1));
    }
    if (inArena) {
      arenaPoison(p, arenaRounded(size));
      dropArenaBlock(reinterpret_cast<ArenaBlockHead*>(at & ~std::uintptr_t(kBlockSize - 1)), 1);
      return;
    }
  }
  ::operator delete(p);
}

std::size_t OdDbObjectArena::liveChunks() { return arenaRegistry().count.load(std::memory_order_acquire); }

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// Memory for the objects a reader makes by the hundred thousand. While a Scope lives on a thread,
// the database objects made there are cut from 2 MB chunks of huge pages (where the system gives
// them): a drawing of 100,000 entities then costs a few dozen page faults instead of thousands,
// and no heap lock. Everywhere else objects come from the heap as before.
//
// Objects stay reference counted one by one: a chunk is kept while any object in it lives, so an
// object may outlive its arena and its database, be erased, copied or restored by an abort. A
// chunk is cut into blocks; a block counts its live objects and the chunk its live blocks.
class OdDbObjectArena {
public:
  // A huge page is resident whole from its first object on: a chunk the read only starts would
  // hold 2 MB for a few objects. Given the number of objects the arena is to hold, a chunk asks
  // for huge pages only while the objects still to come (at the room those so far took) fill it;
  // the last one takes small pages as it is cut. Without a number every chunk asks for them.
  explicit OdDbObjectArena(std::size_t expectedObjects = 0);
  // Lets go of the blocks and the chunk being cut; they are freed when their last object is.
  ~OdDbObjectArena();
  OdDbObjectArena(const OdDbObjectArena&) = delete;
  OdDbObjectArena& operator=(const OdDbObjectArena&) = delete;

  // Objects made on this thread come from the arena while the scope lives. Scopes on several
  // threads at once each cut from a block of their own.
  class Scope {
  public:
    explicit Scope(OdDbObjectArena& arena);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

  private:
    OdDbObjectArena& m_arena;
    void* m_outer;
  };

  // OdDbObject's operator new and delete: from the thread's arena when a scope lives, else from
  // the heap; release finds out which by the chunks it knows.
  static void* allocate(std::size_t size);
  // The same for an object, which is counted towards the number expected.
  static void* allocateObject(std::size_t size);
  static void release(void* p, std::size_t size) noexcept;

  // Chunks not yet freed, in all arenas (for tests).
  static std::size_t liveChunks();

  static constexpr std::size_t kChunkSize = std::size_t(2) << 20;
  static constexpr std::size_t kBlockSize = std::size_t(16) << 10;
  // Bigger objects come from the heap.
  static constexpr std::size_t kLargestObject = 1024;
  // Objects are cut at this alignment, which every database class keeps to (checked where each
  // class declares its members).
  static constexpr std::size_t kAlignment = 8;
  // The least room an entity takes (its common part), for a first guess.
  static constexpr std::size_t kSmallestEntity = 96;

  struct Cursor;

private:
  void nextBlock(Cursor& c);

  std::mutex m_lock;
  std::vector<std::unique_ptr<Cursor>> m_cursors;
  std::vector<Cursor*> m_idle;
  char* m_chunk = nullptr;  // the chunk blocks are cut from
  std::size_t m_nextBlock = 0;
  std::size_t m_expectedObjects;
  std::size_t m_mapped = 0;  // bytes of the chunks mapped so far
};

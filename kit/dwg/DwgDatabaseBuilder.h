#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbHugePageAllocator.h"
#include "kit/db/OdDbObjectArena.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/dwg/DwgDecoder.h"
#include "kit/dwg/DwgFile.h"
#include "kit/dwg/DwgObjectLinks.h"
#include "kit/dwg/DwgRecordIndex.h"

class DwgWarnings;

// Puts the decoded objects of a file into a database the way the DXF reader would have them:
// tables with their records, blocks with their entities in drawing order, inserts with their
// attributes, polylines with their vertices, dictionaries with their entries, layouts linked to
// their blocks, and the header variables.
class DwgDatabaseBuilder {
public:
  // Objects are decoded on `threads` threads (0: all cores).
  DwgDatabaseBuilder(DwgFile& file, OdDbDatabase* db, DwgWarnings& warnings, unsigned threads = 0);
  void build();

private:
  void decodeAll();
  void buildHeader();
  void buildTables();
  void buildBlocks();
  void buildDictionaries();
  void addLooseObjects();
  void resolveHeaderNames();
  void attachXData();
  void applyColorBooks();
  void nameBlock(OdDbBlockTableRecord& block, std::uint64_t handle);

  // The records of a block's entities in drawing order: the linked chain, then owned ones it
  // missed.
  std::vector<std::uint32_t> blockEntities(std::uint64_t block, const DwgObjectLinks& header);
  // Calls f(record index) for the records of a chain from first to last (entities of a block,
  // attributes, vertices) until f returns false; the walk goes on after that only to warn of a
  // loop, as a walk to the end would. Only records owned by `owner` (entity mode 0) are followed
  // when owner is not 0.
  template <class F>
  void walkChain(std::uint64_t first, std::uint64_t last, std::uint64_t owner, F&& f);
  // Adds the entity of a record to the block; false when it is not added (no entity, or its
  // handle is taken).
  bool addEntity(OdDbBlockTableRecord& btr, DwgObjectLinks& d);
  void attachSubEntities(DwgObjectLinks& d);
  // Whether the record's handle is known to be taken in the database: by its own object or by
  // one the database made (a table without its control object). Kept per record, it spares a
  // lookup in the database per object; adding still checks, so a handle it misses is not added
  // twice.
  bool taken(const DwgObjectLinks& d) const { return m_taken[std::size_t(&d - m_decoded.data())]; }
  // Adds the record's object; false when its handle is taken.
  bool addRecord(DwgObjectLinks& d) {
    m_taken[std::size_t(&d - m_decoded.data())] = true;
    return m_db->tryAddObject(d.object, d.handle);
  }
  // The next record of a chain from record `from`: chains mostly run in map order, and a handle
  // has one record only, so the following record is tried before the index.
  std::uint32_t nextIndexOf(std::uint32_t from, std::uint64_t h) const {
    if (from + std::size_t(1) < m_decoded.size() && m_decoded[from + 1].handle == h) return from + 1;
    return indexOf(h);
  }
  DwgObjectLinks* find(std::uint64_t h) {
    const std::uint32_t i = indexOf(h);
    return i == kNoIndex ? nullptr : &m_decoded[i];
  }
  static constexpr std::uint32_t kNoIndex = DwgRecordIndex::kNone;
  std::uint32_t indexOf(std::uint64_t h) const { return m_index.find(h); }
  // Marks one pass's visits by record index: a new stamp starts a pass without clearing. Two
  // bytes a record: the marks live while the database grows to its full size, and a clearing
  // every 65,535 passes costs little.
  struct VisitMarks {
    std::vector<std::uint16_t> marks;
    std::uint16_t stamp = 0;
    void next(std::size_t size);
    bool visit(std::uint32_t i) { return marks[i] == stamp ? false : (marks[i] = stamp, true); }
  };

  DwgFile& m_file;
  OdDbDatabase* m_db;
  DwgWarnings& m_warnings;
  unsigned m_threads = 0;
  DwgDecodeContext m_ctx;
  std::unique_ptr<OdDbObjectArena> m_arena;
  // Decoded objects in map order (damaged ones left out), found by handle through the index.
  template <class T>
  using BigArray = std::vector<T, OdDbHugePageAllocator<T>>;
  BigArray<DwgObjectLinks> m_decoded;
  DwgRecordIndex m_index{m_decoded};
  VisitMarks m_chainMarks;
  std::vector<bool> m_listed;  // records in the list of the block at hand
  std::vector<bool> m_taken;
  // Records of entities by owner in map order (model and paper space entities without an owner
  // handle are filed under ~2 and ~1): an owner's first and last record and their count, and per
  // record the next of its owner. Filled without a list growing per owner.
  struct OwnedRecords {
    std::uint32_t first = kNoIndex, last = kNoIndex, size = 0;
  };
  std::unordered_map<std::uint64_t, OwnedRecords> m_byOwner;
  BigArray<std::uint32_t> m_nextOwned;
  std::uint64_t m_crcMismatches = 0;
  std::uint64_t m_modelSpace = 0, m_paperSpace = 0;
  int m_paperLayoutCount = 0, m_anonymousCount = 1;
};

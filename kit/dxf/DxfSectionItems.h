#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "kit/dxf/DxfEntityBuilders.h"

class OdDbBlockReference;

// NaN or infinite reals in an entity or its vertices: a coordinate (10-37) leaves the entity no
// place to be drawn, any other real (a width, a height, an angle) is read as 0.
enum class DxfNonFinite : std::uint8_t { kNone, kValue, kCoordinate };

// One step of a BLOCKS or ENTITIES section as parsed, before anything of it goes into the database.
struct DxfSectionItem {
  enum class Kind : std::uint8_t { kEntity, kBlockBegin, kBlockEnd, kOrphan };
  Kind kind = Kind::kEntity;
  DxfNonFinite nonFinite = DxfNonFinite::kNone;
  bool missed = false;  // parsed by a worker, but a name needs a new table record: parsed again
  bool seqend = false;  // an insert's attributes ended with SEQEND
  std::string_view type;
  std::size_t position = 0;  // for messages
  std::size_t offset = 0;    // where the record starts, and the lines before it
  std::size_t line = 0;
  OdSmartPtr<OdDbEntity> entity;  // with its vertices
  OdDbHandle handle = 0;
  std::uint32_t firstRef = 0, refCount = 0;        // its block references by name (worker parses)
  std::uint32_t firstRecord = 0, recordCount = 0;  // kept records: the BLOCK record, or the ATTRIBs
};

// What a parse leaves for the database, in file order.
struct DxfSectionParse {
  std::vector<DxfSectionItem> items;
  std::vector<DxfRecord> records;
  std::vector<DxfReaderContext::BlockRef> refs;  // a worker's (a parse on main's context adds them there)
  bool ownRefs = false;                          // the items' block references are in `refs`
  // A worker's warnings, each with the index of the item it was reading; past the bound, counted.
  std::vector<std::pair<std::size_t, OdString>> warnings;
  std::uint64_t moreWarnings = 0;
};

// Reads BLOCKS or ENTITIES records one by one with one record of look-ahead, so that the sequences
// (POLYLINE + VERTEX... + SEQEND, INSERT + ATTRIB... + SEQEND) are read as one item. Entities are
// built here; nothing is added to the database.
class DxfSectionParser {
public:
  enum class Step { kItem, kEndSection, kNoData };

  DxfSectionParser(DxfReaderContext& ctx, DxfGroupReader& reader, DxfSectionParse& out, bool blocks)
      : m_ctx(ctx), m_reader(reader), m_out(out), m_blocks(blocks) {}

  // The next item into `item` (attribute and BLOCK records go to the parse's records); kNoData at an
  // EOF record or the end of the data.
  Step next(DxfSectionItem& item);
  // The next record's type and start without taking it; false at the end of the data.
  bool peek(std::string_view& type, std::size_t& offset, std::size_t& line);

private:
  bool nextRecord(DxfRecord& rec);
  void readVertices(OdDbEntity& poly, DxfSectionItem& item);
  void keep(const DxfRecord& rec, DxfSectionItem& item);

  DxfReaderContext& m_ctx;
  DxfGroupReader& m_reader;
  DxfSectionParse& m_out;
  bool m_blocks;
  DxfRecord m_rec, m_peek, m_sub;
  bool m_havePeek = false;
  std::vector<DxfGroup> m_specific;
};

// Adds parsed items to the database in file order, on main's context.
class DxfSectionApplier {
public:
  DxfSectionApplier(DxfReaderContext& ctx, bool blocks) : m_ctx(ctx), m_blocks(blocks) {}

  // lineBase: lines before the parse's start (a worker counts from its own start).
  void apply(DxfSectionItem& item, DxfSectionParse& parse, std::size_t lineBase);

private:
  void beginBlock(const DxfRecord& rec);
  OdDbObjectId ownerFor(const OdDbEntity& e);
  void addAttributes(OdDbBlockReference& insert, const OdDbObjectId& insertId, const DxfSectionItem& item,
                     const DxfSectionParse& parse);
  void warnOrphans(const DxfSectionItem& item, const DxfSectionParse& parse);

  DxfReaderContext& m_ctx;
  bool m_blocks;
  OdDbObjectId m_block;
  OdDbObjectId m_modelSpace, m_paperSpace;  // looked up once per section
  std::vector<DxfGroup> m_specific;
};

// Parses and adds a section from the reader's position to its ENDSEC, one item after the other.
void dxfRunSectionSequential(DxfReaderContext& ctx, DxfGroupReader& reader, DxfSectionApplier& applier, bool blocks);
// The same, the parse cut into pieces at record boundaries and parsed on ctx.threads threads
// while main adds the pieces in file order. Falls back to one after the other where it must.
void dxfRunSectionParallel(DxfReaderContext& ctx, DxfSectionApplier& applier, bool blocks);

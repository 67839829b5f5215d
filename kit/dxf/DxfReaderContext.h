#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbDrawOrder.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/dxf/DxfGroupReader.h"
#include "kit/dxf/DxfText.h"

// One object of the file: its type name and all its groups up to the next (0, ...) group.
struct DxfRecord {
  std::string_view type;
  std::vector<DxfGroup> groups;
  std::size_t position = 0;  // for messages
  std::size_t offset = 0;    // where its (0, type) group starts
  std::size_t line = 0;      // lines before that group (ASCII)
};

// The table records that names resolve to, as they stood when a section began: what a parsing
// worker looks names up in, by upper-case name as the tables do.
struct DxfNameSnapshot {
  bool usable = false;  // the layer and linetype tables exist
  bool haveTextStyles = false, haveDimStyles = false;
  std::unordered_map<std::u16string, OdDbObjectId> layers, linetypes, textStyles, dimStyles;
  OdDbObjectId byLayer;  // the linetype unknown names fall back to
};

struct DxfSectionParse;

// The state shared by the section readers of one file.
class DxfReaderContext {
public:
  DxfReaderContext(std::string_view file, OdDbDatabase* db);
  // A parsing worker's context: it reads with a copy of main's reader and resolves names from
  // `names` only, never touching the database.
  DxfReaderContext(const DxfReaderContext& main, const DxfNameSnapshot& names);

  DxfGroupReader reader;
  OdDbDatabase* db;
  DxfTextDecoder text;
  int version = 0;  // 1009 for AC1009 ... 1032; 0 when the header names none

  unsigned threads = 1;        // for the sections that are parsed in parallel
  std::size_t pieceBytes = 0;  // their pieces' size; 0: from the section's size and the threads

  // Reads the next record: the (0, type) group then the groups up to the next code 0.
  // False at the end of the data.
  bool readRecord(DxfRecord& rec) { return readRecord(reader, rec); }
  static bool readRecord(DxfGroupReader& from, DxfRecord& rec);

  // Set on a worker's context; a lookup that would add a table record (or a table) sets `missed`
  // and gives a null id: the record is then parsed again in file order on main's context.
  const DxfNameSnapshot* names = nullptr;
  bool missed = false;
  // The snapshot of this context's tables now.
  DxfNameSnapshot snapshotNames();
  static OdDbObjectId snapshotLookup(const std::unordered_map<std::u16string, OdDbObjectId>& records,
                                     const OdString& name);
  OdDbObjectId missName() {
    missed = true;
    return OdDbObjectId();
  }

  OdString str(const DxfGroup& g) const { return text.decode(g.raw); }

  // Adds a file object under its own handle; a handle that is 0 or already taken gets a new one
  // (with a warning for the taken one).
  OdDbObjectId add(const OdDbObjectPtr& obj, OdDbHandle fileHandle);
  OdDbHandle maxFileHandle = 0;
  // Draw order tables of OBJECTS by their block, put into effect once every block is read.
  std::vector<std::pair<OdDbHandle, std::vector<OdDbDrawOrderEntry>>> drawOrders;
  // Warnings go to the database, or, on a worker reading a piece of a section, wait in the piece
  // under the item being read, so that they reach the database in the file's order when the
  // piece is taken (and not at all when it is read again on the main thread).
  void warn(const OdString& message);
  DxfSectionParse* heldWarnings = nullptr;

  // Tables made on demand (files without a TABLES section) and record lookup by name.
  OdSmartPtr<OdDbSymbolTable> table(OdDbDatabase::Slot slot);
  OdDbObjectId layerId(std::string_view name);      // creates missing layers
  OdDbObjectId linetypeId(std::string_view name);   // BYLAYER for unknown names
  OdDbObjectId textStyleId(std::string_view name);  // null for unknown names
  OdDbObjectId dimStyleId(std::string_view name);
  OdDbObjectId blockId(const OdString& name) const;  // after the blocks are read
  OdDbObjectId idOf(OdDbHandle h) const { return h ? db->getOdDbObjectId(h) : OdDbObjectId(); }

  // References by name resolved when every block is known (inserts and dimensions in blocks may
  // name blocks defined later).
  struct BlockRef {
    OdDbObjectId* target;
    OdString name;
    OdDbObjectPtr holder;
  };
  std::vector<BlockRef> pendingBlockRefs;

  // Cached ids of common names (layer and linetype lookups run per entity).
  std::unordered_map<std::string, OdDbObjectId> layerCache, linetypeCache;

  // Set once a solid's model is left for the data section that follows (workers share main's).
  std::shared_ptr<std::atomic<bool>> modelsPending = std::make_shared<std::atomic<bool>>(false);
};

// Fills a point from the x/y/z codes of one point (10/20/30 + offset).
struct DxfPointAcc {
  double v[3] = {0, 0, 0};
  OdGePoint3d point() const { return {v[0], v[1], v[2]}; }
  OdGeVector3d vector() const { return {v[0], v[1], v[2]}; }
};

// The coordinate axis (0 x, 1 y, 2 z) and point slot of a coordinate code, or -1.
inline int dxfAxisOf(int code, int base) {
  if (code == base) return 0;
  if (code == base + 10) return 1;
  if (code == base + 20) return 2;
  return -1;
}

// Section readers.
void dxfReadHeader(DxfReaderContext& ctx);
void dxfReadTables(DxfReaderContext& ctx);
void dxfReadBlocks(DxfReaderContext& ctx);
void dxfReadEntities(DxfReaderContext& ctx);
void dxfReadObjects(DxfReaderContext& ctx);
void dxfSkipSection(DxfReaderContext& ctx);

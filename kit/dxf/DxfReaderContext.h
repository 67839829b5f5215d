#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/dxf/DxfGroupReader.h"
#include "kit/dxf/DxfText.h"

// One object of the file: its type name and all its groups up to the next (0, ...) group.
struct DxfRecord {
  std::string_view type;
  std::vector<DxfGroup> groups;
  std::size_t position = 0;  // for messages
};

// The state shared by the section readers of one file.
class DxfReaderContext {
public:
  DxfReaderContext(std::string_view file, OdDbDatabase* db);

  DxfGroupReader reader;
  OdDbDatabase* db;
  DxfTextDecoder text;
  int version = 0;  // 1009 for AC1009 ... 1032; 0 when the header names none

  // Reads the next record: the (0, type) group then the groups up to the next code 0.
  // False at the end of the data.
  bool readRecord(DxfRecord& rec);

  OdString str(const DxfGroup& g) const { return text.decode(g.raw); }

  // Adds a file object under its own handle; a handle that is 0 or already taken gets a new one
  // (with a warning for the taken one).
  OdDbObjectId add(const OdDbObjectPtr& obj, OdDbHandle fileHandle);
  OdDbHandle maxFileHandle = 0;
  void warn(const OdString& message) { db->addReadWarning(message); }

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

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/db/OdDbHugePageAllocator.h"
#include "kit/dwg/DwgDecoder.h"

// The links few objects have: chains and owned lists of blocks, inserts and polylines, table and
// dictionary entries, vertices, colour objects, colour-book names and extended data.
struct DwgLinkExtras {
  std::uint64_t first = 0, last = 0, seqend = 0;
  std::vector<std::uint64_t> owned;
  std::uint64_t layout = 0;
  std::vector<std::uint64_t> entries;
  std::vector<OdString> entryNames;
  std::uint64_t colorBook = 0;
  // Vertex properties a polyface face takes over (the colour index and layer of its record).
  int color = 256;
  std::uint64_t layer = 0;
  bool isColor = false;
  DwgColor colorObject;
  bool isVertex = false;
  OdDbPolylineVertex vertex;
  std::vector<DwgEedBlock> eed;
};

// What the database builder keeps of a decoded object: the object and the links that place it.
// A decoded record is several hundred bytes; most objects need only these few, so a drawing of
// many small entities is built without holding every record until the end. Handles take 48 bits
// (no drawing comes near 2^48 objects), which packs a record in 40 bytes.
struct DwgObjectLinks {
  // Objects with a handle from here up are skipped as damaged; links to them are kept as this
  // one, which no record has.
  static constexpr std::uint64_t kHandleLimit = (std::uint64_t(1) << 48) - 1;

  std::uint64_t handle : 48 = 0;
  std::uint16_t type = 0;
  std::uint64_t owner : 48 = 0;
  std::uint8_t entMode : 2 = 0;
  bool isEntity : 1 = false;
  bool linked : 1 = false;  // the entity names its neighbour; else the next entity is the next handle
  std::uint64_t nextEntity = 0;
  OdDbObjectPtr object;
  std::unique_ptr<DwgLinkExtras> extras;  // null when the object has none of them

  const DwgLinkExtras& more() const {
    static const DwgLinkExtras kNone;
    return extras ? *extras : kNone;
  }
};
static_assert(sizeof(DwgObjectLinks) == 40, "a record per object of the map: kept small");
// A record's default is all zero bytes: the record array is made from fresh pages as they come.
template <>
struct OdDbZeroIsDefault<DwgObjectLinks> : std::true_type {};

// Keeps the links of a decoded object (its object and lists are moved out).
DwgObjectLinks dwgKeepLinks(DwgDecoded&& d);

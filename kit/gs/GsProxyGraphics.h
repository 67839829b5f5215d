#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "kit/db/OdDbObject.h"

class OdDbDatabase;

// The graphics a drawing stores for an entity whose class the reading program may not know
// (proxies, custom objects of other programs): a stream of records, each its size, its type and
// its data. They are turned into plain entities of the database's kinds, in world coordinates,
// drawn as the contents of a block inserted with the owner's properties: colour, lineweight and
// linetype by block unless a record sets them.
struct GsProxyGraphicsLimits {
  std::size_t maxEntities = 200000;
  std::size_t maxPoints = 4u * 1024 * 1024;  // vertices of every entity made, all together
};

// Damaged or truncated data ends the list at the last whole record; unknown records are skipped.
// `codePage` decodes the 8-bit texts that are not UTF-8 (0: the legacy code page).
std::vector<OdDbEntityPtr> gsProxyGraphicsEntities(std::string_view bytes, const OdDbDatabase* db, int codePage = 0,
                                                   const GsProxyGraphicsLimits& limits = GsProxyGraphicsLimits());

#pragma once

#include <map>
#include <string>

#include "kit/db/OdDbObject.h"

class OdDbDatabase;

// The DXF type name of an object kind ("LINE", "LWPOLYLINE", "POLYLINE" for the old-style
// polylines and meshes, "INSERT", "3DFACE", ...). Unknown kinds give "".
const char* odDbDxfNameOfKind(OdDbKind kind);

// Counts of top-level entities by DXF type name (for an object: its dxfName(), so unknown
// entities count under the name they were read with). Attributes and vertices belong to their
// insert or polyline and are not counted apart.
struct OdDbEntityCounts {
  std::map<std::string, long> model;   // *Model_Space
  std::map<std::string, long> paper;   // every paper space layout block together
  std::map<std::string, long> blocks;  // every other block definition, anonymous ones included
};
OdDbEntityCounts odDbCountEntities(const OdDbDatabase& db);

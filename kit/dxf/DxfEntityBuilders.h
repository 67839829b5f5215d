#pragma once

#include <vector>

#include "kit/db/OdDbObject.h"
#include "kit/dxf/DxfReaderContext.h"

// What the common pass takes from a record besides the object's own fields.
struct DxfObjectHead {
  OdDbHandle handle = 0;
  OdDbHandle owner = 0;
};

// Applies the groups every object has (handle, owner, extension dictionary, reactors, xdata) and,
// for entities, the common entity properties; the remaining groups go to `specific` in order.
void dxfApplyCommon(DxfReaderContext& ctx, const DxfRecord& rec, OdDbObject& obj, OdDbEntity* entity,
                    std::vector<DxfGroup>& specific, DxfObjectHead& head);

// Sets one coordinate of p when the code is base, base+10 or base+20 (x, y, z).
inline bool dxfCoord(const DxfGroup& g, int base, OdGePoint3d& p) {
  if (g.code == base) {
    p.x = g.real();
    return true;
  }
  if (g.code == base + 10) {
    p.y = g.real();
    return true;
  }
  if (g.code == base + 20) {
    p.z = g.real();
    return true;
  }
  return false;
}
inline bool dxfCoord(const DxfGroup& g, int base, OdGeVector3d& v) {
  OdGePoint3d p(v.x, v.y, v.z);
  if (!dxfCoord(g, base, p)) return false;
  v = p.asVector();
  return true;
}
inline double dxfDegToRad(double d) { return d * 3.14159265358979323846 / 180.0; }

// Builds the entity of a record, or null for a type read elsewhere (VERTEX, SEQEND, ATTRIB...).
// Unknown types become OdDbUnknownEntity. `specific` is scratch space.
OdSmartPtr<OdDbEntity> dxfBuildEntity(DxfReaderContext& ctx, const DxfRecord& rec, std::vector<DxfGroup>& specific,
                                      DxfObjectHead& head);

// Builders by type; each gets the record's specific groups.
using DxfGroups = std::vector<DxfGroup>;
OdSmartPtr<OdDbEntity> dxfBuildSimple(DxfReaderContext& ctx, std::string_view type, const DxfGroups& g);
OdSmartPtr<OdDbEntity> dxfBuildComplex(DxfReaderContext& ctx, std::string_view type, const DxfGroups& g);
// Applies a VERTEX record's groups to a polyline vertex.
struct OdDbPolylineVertex;
void dxfReadVertex(const DxfGroups& g, OdDbPolylineVertex& v);

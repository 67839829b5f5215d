#pragma once

#include "kit/db/OdDbObject.h"

// SOLID: a filled triangle or quadrilateral in OCS; points in file order (the fill goes
// 0-1-3-2, so the third and fourth corners are crossed as the file stores them).
class OdDbSolid : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbSolid, kSolid)
public:
  OdGePoint3d points[4];
  double thickness = 0;
  OdGeVector3d normal{0, 0, 1};
};

// TRACE: as SOLID.
class OdDbTrace : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbTrace, kTrace)
public:
  OdGePoint3d points[4];
  double thickness = 0;
  OdGeVector3d normal{0, 0, 1};
};

// 3DFACE: four world corners (the fourth equals the third for a triangle).
class OdDbFace : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbFace, kFace)
public:
  OdGePoint3d points[4];
  int invisibleEdges = 0;  // bit i: edge from corner i is invisible
  bool isEdgeVisibleAt(int i) const { return !(invisibleEdges & (1 << i)); }
};

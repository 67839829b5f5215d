#pragma once

#include <cstdint>
#include <vector>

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

// MESH: a subdivision mesh as stored, its control cage at level 0: world vertices and faces given
// as a run of (corner count, vertex index...) groups.
class OdDbSubDMesh : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbSubDMesh, kSubDMesh)
public:
  int subdivisionLevel = 0;
  std::vector<OdGePoint3d> vertices;
  std::vector<std::int32_t> faceList;
  // Calls f(first, count) for each face whose indices are faceList[first .. first + count - 1];
  // a group that runs past the list's end ends the walk.
  template <class F>
  void forEachFace(F&& f) const {
    std::size_t i = 0;
    while (i < faceList.size()) {
      const std::int64_t n = faceList[i];
      if (n < 0 || static_cast<std::size_t>(n) > faceList.size() - i - 1) return;
      f(i + 1, static_cast<std::size_t>(n));
      i += static_cast<std::size_t>(n) + 1;
    }
  }
};

// MESH (AcDbSubDMesh): the level-0 vertices and the face list. Its three lists of 90 groups (faces,
// edges, overrides) follow their counts 93, 94 and 95/90; only the faces are kept.
#include <algorithm>

#include "kit/db/OdDbFaces.h"
#include "kit/dxf/DxfEntityBuilders.h"

OdSmartPtr<OdDbEntity> dxfBuildMesh(const DxfGroups& gs) {
  auto m = OdDbSubDMesh::createObject();
  bool inMesh = false;        // the proxy graphics of older files come first, in AcDbEntity
  std::size_t facesLeft = 0;  // 90 groups still belonging to the face list
  bool facesDone = false;
  for (const auto& g : gs) {
    if (g.code == 100) {
      inMesh = g.raw == "AcDbSubDMesh";
      continue;
    }
    if (!inMesh) continue;
    switch (g.code) {
      case 91: m->subdivisionLevel = g.int32(); break;
      case 10: m->vertices.emplace_back(g.real(), 0, 0); break;
      case 20:
        if (!m->vertices.empty()) m->vertices.back().y = g.real();
        break;
      case 30:
        if (!m->vertices.empty()) m->vertices.back().z = g.real();
        break;
      case 93:
        // The count only bounds the list: the groups that are there are read.
        if (!facesDone) facesLeft = static_cast<std::size_t>(std::clamp<std::int64_t>(g.integer(), 0, 1 << 30));
        break;
      case 90:
        if (facesLeft > 0) {
          m->faceList.push_back(g.int32());
          if (--facesLeft == 0) facesDone = true;
        }
        break;
      case 94:
      case 95:
        facesLeft = 0;
        facesDone = true;
        break;
      default: break;
    }
  }
  return m;
}

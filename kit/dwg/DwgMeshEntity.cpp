// MESH (a class of the drawing): the level-0 vertices and the face list; edges and creases follow
// and are not needed for its wireframe.
#include "kit/db/OdDbFaces.h"
#include "kit/dwg/DwgDecoder.h"
#include "kit/dwg/DwgObjectTypes.h"

bool dwgDecodeMeshEntity(DwgObjectFrame& f, const DwgDecodeContext&, DwgDecoded& out) {
  if (f.common.type != DwgType::kMesh) return false;
  DwgBitReader& r = f.data;
  auto m = OdDbSubDMesh::createObject();
  r.BS();  // version
  r.B();   // blend crease
  // Points of the subdivided surface, when it was stored subdivided.
  const std::uint32_t smoothed = dwgCheckedCount(r.BL(), r, 6);
  for (std::uint32_t i = 0; i < smoothed; ++i) r.BD3();
  const std::uint32_t vertices = dwgCheckedCount(r.BL(), r, 6);
  m->vertices.reserve(vertices);
  for (std::uint32_t i = 0; i < vertices; ++i) m->vertices.push_back(dwgPt(r.BD3()));
  const std::uint32_t faceList = dwgCheckedCount(r.BL(), r, 2);
  m->faceList.reserve(faceList);
  for (std::uint32_t i = 0; i < faceList; ++i) m->faceList.push_back(r.BL());
  out.object = m;
  return true;
}

// Blocks with their entities, inserts with their attributes, polylines with their vertices.
#include <unordered_set>

#include "kit/base/OdError.h"
#include "kit/db/OdDbBlockReference.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/db/OdDbViewport.h"
#include "kit/dwg/DwgDatabaseBuilder.h"
#include "kit/dwg/DwgObjectTypes.h"
#include "kit/dwg/DwgWarnings.h"

namespace {

bool isSubEntityType(int type) {
  switch (type) {
    case DwgType::kAttrib:
    case DwgType::kSeqend:
    case DwgType::kBlock:
    case DwgType::kEndblk:
    case DwgType::kVertex2d:
    case DwgType::kVertex3d:
    case DwgType::kVertexMesh:
    case DwgType::kVertexPFace:
    case DwgType::kVertexPFaceFace: return true;
    default: return false;
  }
}

}  // namespace

std::vector<std::uint64_t> DwgDatabaseBuilder::walkChain(std::uint64_t first, std::uint64_t last, std::uint64_t owner) {
  std::vector<std::uint64_t> chain;
  std::unordered_set<std::uint64_t> seen;
  std::uint64_t h = first;
  while (h != 0) {
    if (!seen.insert(h).second) {
      m_warnings.warn("DWG: entity chain loops at " + dwgHandleText(h));
      break;
    }
    DwgDecoded* d = find(h);
    if (!d || !d->common.isEntity) break;
    if (owner != 0 && (d->common.entMode != 0 || d->common.owner != owner)) break;
    chain.push_back(h);
    if (h == last || seen.size() > m_decoded.size()) break;
    h = d->common.noLinks ? h + 1 : d->common.nextEntity;
  }
  return chain;
}

std::vector<std::uint64_t> DwgDatabaseBuilder::blockEntities(std::uint64_t block, const DwgDecoded& header) {
  auto ownedHere = [&](const DwgDecoded& d) {
    if (!d.common.isEntity || !d.object || isSubEntityType(d.common.type)) return false;
    if (d.common.entMode == 0) return d.common.owner == block;
    if (d.common.entMode == 1) return block == m_paperSpace;
    if (d.common.entMode == 2) return block == m_modelSpace;
    return false;
  };
  std::vector<std::uint64_t> list;
  std::unordered_set<std::uint64_t> inList;
  if (!header.owned.empty()) {
    // 2004 and later list the entities in drawing order.
    for (std::uint64_t h : header.owned) {
      DwgDecoded* d = find(h);
      if (d && ownedHere(*d) && inList.insert(h).second) list.push_back(h);
    }
  }
  for (std::uint64_t h : walkChain(header.first, header.last)) {
    DwgDecoded* d = find(h);
    if (!d || !ownedHere(*d)) break;  // the chain left this block: the rest comes by ownership
    if (inList.insert(h).second) list.push_back(h);
  }
  auto addOwned = [&](std::uint64_t key) {
    auto it = m_byOwner.find(key);
    if (it == m_byOwner.end()) return;
    for (std::uint64_t h : it->second) {
      if (inList.count(h)) continue;
      DwgDecoded* d = find(h);
      if (d && ownedHere(*d)) {
        inList.insert(h);
        list.push_back(h);
      }
    }
  };
  addOwned(block);
  if (block == m_paperSpace) addOwned(~std::uint64_t(1));
  if (block == m_modelSpace) addOwned(~std::uint64_t(2));
  return list;
}

void DwgDatabaseBuilder::attachSubEntities(DwgDecoded& d) {
  if (d.first == 0 && d.owned.empty()) return;
  OdDbObject* owner = d.object.get();
  const OdDbObjectId ownerId = owner->objectId();
  std::vector<std::uint64_t> chain;
  if (d.first != 0) {
    chain = walkChain(d.first, d.last, d.common.handle);
  } else {
    for (std::uint64_t h : d.owned) {
      const DwgDecoded* o = find(h);
      if (o && o->common.isEntity && o->common.entMode == 0 && o->common.owner == d.common.handle) chain.push_back(h);
    }
  }
  if (auto* ref = dynamic_cast<OdDbBlockReference*>(owner)) {
    for (std::uint64_t h : chain) {
      DwgDecoded* a = find(h);
      if (!a || a->common.type != DwgType::kAttrib || !a->object || added(h)) continue;
      m_db->addObject(a->object, h);
      a->object->setOwnerId(ownerId);
      ref->attributes.push_back(a->object->objectId());
    }
    return;
  }
  std::vector<OdDbPolylineVertex> vertices;
  std::vector<const DwgDecoded*> records;
  for (std::uint64_t h : chain) {
    DwgDecoded* v = find(h);
    if (!v || !v->isVertex) continue;
    vertices.push_back(v->vertex);
    records.push_back(v);
  }
  if (auto* p = dynamic_cast<OdDb2dPolyline*>(owner)) {
    p->vertices = std::move(vertices);
  } else if (auto* p3 = dynamic_cast<OdDb3dPolyline*>(owner)) {
    p3->vertices = std::move(vertices);
  } else if (auto* m = dynamic_cast<OdDbPolygonMesh*>(owner)) {
    m->vertices = std::move(vertices);
  } else if (auto* pf = dynamic_cast<OdDbPolyFaceMesh*>(owner)) {
    for (std::size_t i = 0; i < vertices.size(); ++i) {
      const OdDbPolylineVertex& v = vertices[i];
      if (records[i]->common.type == DwgType::kVertexPFaceFace) {
        OdDbPolyFaceMesh::Face face;
        for (int k = 0; k < 4; ++k) face.index[k] = v.face[k];
        const int aci = records[i]->common.color;
        face.color = OdCmColor::fromIndex(aci >= 0 && aci <= 257 ? aci : 256);
        face.layerId = m_ctx.id(records[i]->common.layer);
        pf->faces.push_back(face);
      } else {
        pf->vertices.push_back(v.point);
      }
    }
  }
}

void DwgDatabaseBuilder::addEntity(std::uint64_t block, std::uint64_t handle) {
  DwgDecoded* d = find(handle);
  if (!d || !d->object || added(handle)) return;
  auto entity = OdSmartPtr<OdDbEntity>(dynamic_cast<OdDbEntity*>(d->object.get()));
  if (!entity) return;
  m_db->addEntity(m_ctx.id(block), entity, handle);
  attachSubEntities(*d);
}

void DwgDatabaseBuilder::buildBlocks() {
  auto blocks = m_db->getBlockTableId().openAs<OdDbBlockTable>();
  if (!blocks) return;
  const DwgHeaderVars& vars = m_file.vars();
  m_modelSpace = vars.modelSpace;
  m_paperSpace = vars.paperSpace;
  if (!m_db->object(m_modelSpace)) m_modelSpace = blocks->getAt(OdString("*Model_Space")).getHandle();
  if (!m_db->object(m_paperSpace)) m_paperSpace = blocks->getAt(OdString("*Paper_Space")).getHandle();
  if (m_modelSpace) m_db->setSlot(OdDbDatabase::kModelSpaceSlot, m_modelSpace);
  if (m_paperSpace) m_db->setSlot(OdDbDatabase::kPaperSpaceSlot, m_paperSpace);

  for (const OdDbObjectId& id : blocks->recordIds()) {
    const std::uint64_t block = id.getHandle();
    DwgDecoded* header = find(block);
    if (!header) continue;
    auto btr = id.openAs<OdDbBlockTableRecord>();
    if (header->layout) btr->layoutId = m_ctx.id(header->layout);
    const bool paperLayout = btr->isPaperSpace();
    int viewportNumber = 0;
    for (std::uint64_t h : blockEntities(block, *header)) {
      addEntity(block, h);
      OdDbObject* o = m_db->object(h);
      if (!o) continue;
      if (paperLayout) {
        if (auto* e = dynamic_cast<OdDbEntity*>(o)) e->inPaperSpace = true;
        if (auto* vp = dynamic_cast<OdDbViewport*>(o); vp && vp->number == 0) vp->number = ++viewportNumber;
      }
    }
  }
}

// Blocks with their entities, inserts with their attributes, polylines with their vertices.
#include "kit/base/OdError.h"
#include "kit/db/OdDbBlockReference.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/db/OdDbViewport.h"
#include "kit/dwg/DwgDatabaseBuilder.h"
#include "kit/dwg/DwgObjectTypes.h"
#include "kit/dwg/DwgWarnings.h"

namespace {

// These records belong to another entity or mark a block's bounds, so they are never listed
// directly as a block's entities.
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

// Follows the entity chain from first to last and passes each record's index to f. It stops at a
// handle with no record, a record already visited in this walk, a non-entity, or the last handle.
// With a nonzero owner it also stops at a record not owned by that handle in mode 0. Once f
// returns false, the walk goes on but f is no longer called.
template <class F>
void DwgDatabaseBuilder::walkChain(std::uint64_t first, std::uint64_t last, std::uint64_t owner, F&& f) {
  m_chainMarks.next(m_decoded.size());
  bool taking = true;
  std::uint64_t h = first;
  std::uint32_t i = kNoIndex;
  while (h != 0) {
    // A handle without a record ends the chain below, so only records need marks.
    i = i == kNoIndex ? indexOf(h) : nextIndexOf(i, h);
    if (i == kNoIndex) break;
    if (!m_chainMarks.visit(i)) {
      m_warnings.warn("DWG: entity chain loops at " + dwgHandleText(h));
      break;
    }
    const DwgObjectLinks& d = m_decoded[i];
    if (!d.isEntity) break;
    if (owner != 0 && (d.entMode != 0 || d.owner != owner)) break;
    if (taking) taking = f(i);
    if (h == last) break;
    // Unlinked records continue at the next handle; for example, record 0x2A goes on to 0x2B.
    h = d.linked ? d.nextEntity : h + 1;
  }
}

// Collects the indices of the entities drawn in a block, each only once. The owned list comes
// first, in drawing order, then the chain, then any records still missing from the owner index.
std::vector<std::uint32_t> DwgDatabaseBuilder::blockEntities(std::uint64_t block, const DwgObjectLinks& header) {
  // entMode 0 names an owner handle, 1 means paper space and 2 means model space.
  auto ownedHere = [&](const DwgObjectLinks& d) {
    if (!d.isEntity || !d.object || isSubEntityType(d.type)) return false;
    if (d.entMode == 0) return d.owner == block;
    if (d.entMode == 1) return block == m_paperSpace;
    if (d.entMode == 2) return block == m_modelSpace;
    return false;
  };
  std::vector<std::uint32_t> list;
  // Listed records are marked with a bit each, cleared again through the list once it is made:
  // marks for every record cost little while the database grows.
  m_listed.resize(m_decoded.size());
  // Returns true for records that were already listed, so the chain walk keeps calling it through
  // them.
  auto addIfOwned = [&](std::uint32_t i) {
    if (!ownedHere(m_decoded[i])) return false;
    if (!m_listed[i]) {
      m_listed[i] = true;
      list.push_back(i);
    }
    return true;
  };
  const DwgLinkExtras& links = header.more();
  // 2004 and later list the entities in drawing order.
  for (std::uint64_t h : links.owned)
    if (const std::uint32_t i = indexOf(h); i != kNoIndex) addIfOwned(i);
  // Up to where the chain leaves this block: the rest comes by ownership.
  walkChain(links.first, links.last, 0, addIfOwned);
  // Records are indexed by owner handle, with the reserved keys ~1 and ~2 used for paper and model
  // space.
  const OwnedRecords* owned[3] = {};
  std::size_t ownedCount = 0;
  auto ownedBy = [&](std::size_t k, std::uint64_t key) {
    auto it = m_byOwner.find(key);
    if (it == m_byOwner.end()) return;
    owned[k] = &it->second;
    ownedCount += it->second.size;
  };
  ownedBy(0, block);
  if (block == m_paperSpace) ownedBy(1, ~std::uint64_t(1));
  if (block == m_modelSpace) ownedBy(2, ~std::uint64_t(2));
  // Every listed record is in one of these lists: as many listed means all of them are.
  if (list.size() < ownedCount)
    for (const OwnedRecords* records : owned)
      if (records)
        for (std::uint32_t i = records->first; i != kNoIndex; i = m_nextOwned[i]) addIfOwned(i);
  // Clearing only the listed marks leaves m_listed all false for the next block without clearing
  // the whole vector.
  for (std::uint32_t i : list) m_listed[i] = false;
  return list;
}

// Attaches records owned by an insert, table or polyline. Inserts take their ATTRIB records;
// polylines and meshes take the vertex data those records carry.
void DwgDatabaseBuilder::attachSubEntities(DwgObjectLinks& d) {
  if (!d.extras || (d.extras->first == 0 && d.extras->owned.empty())) return;
  const DwgLinkExtras& links = *d.extras;
  OdDbObject* owner = d.object.get();
  const OdDbObjectId ownerId = owner->objectId();
  // The owned records from the chain, or from the list when there is no chain.
  auto forEachOwned = [&](auto&& f) {
    if (links.first != 0) {
      // Passing d.handle as owner ends the walk where the chain leaves this entity.
      walkChain(links.first, links.last, d.handle, [&](std::uint32_t i) {
        f(m_decoded[i]);
        return true;
      });
      return;
    }
    for (std::uint64_t h : links.owned) {
      const std::uint32_t i = indexOf(h);
      if (i == kNoIndex) continue;
      DwgObjectLinks& o = m_decoded[i];
      if (o.isEntity && o.entMode == 0 && o.owner == d.handle) f(o);
    }
  };
  const OdDbKind kind = owner->kind();
  if (kind == OdDbKind::kBlockReference || kind == OdDbKind::kMInsertBlock || kind == OdDbKind::kTable) {
    auto* ref = static_cast<OdDbBlockReference*>(owner);
    forEachOwned([&](DwgObjectLinks& a) {
      // Attributes already in the database, or refused by addRecord, are left where they are.
      if (a.type != DwgType::kAttrib || !a.object || taken(a) || !addRecord(a)) return;
      a.object->setOwnerId(ownerId);
      ref->attributes.push_back(a.object->objectId());
    });
    return;
  }
  // records runs parallel to vertices, so a polyface mesh can tell face records from point records
  // by index.
  std::vector<OdDbPolylineVertex> vertices;
  std::vector<const DwgObjectLinks*> records;
  forEachOwned([&](const DwgObjectLinks& v) {
    if (!v.extras || !v.extras->isVertex) return;
    vertices.push_back(v.extras->vertex);
    records.push_back(&v);
  });
  if (kind == OdDbKind::k2dPolyline) {
    static_cast<OdDb2dPolyline*>(owner)->vertices = std::move(vertices);
  } else if (kind == OdDbKind::k3dPolyline) {
    static_cast<OdDb3dPolyline*>(owner)->vertices = std::move(vertices);
  } else if (kind == OdDbKind::kPolygonMesh) {
    static_cast<OdDbPolygonMesh*>(owner)->vertices = std::move(vertices);
  } else if (kind == OdDbKind::kPolyFaceMesh) {
    auto* pf = static_cast<OdDbPolyFaceMesh*>(owner);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
      const OdDbPolylineVertex& v = vertices[i];
      if (records[i]->type == DwgType::kVertexPFaceFace) {
        OdDbPolyFaceMesh::Face face;
        for (int k = 0; k < 4; ++k) face.index[k] = v.face[k];
        const int aci = records[i]->extras->color;
        // Colour indexes outside 0..257 become 256 (ByLayer); for example, 300 gives 256.
        face.color = OdCmColor::fromIndex(aci >= 0 && aci <= 257 ? aci : 256);
        face.layerId = m_ctx.id(records[i]->extras->layer);
        pf->faces.push_back(face);
      } else {
        pf->vertices.push_back(v.point);
      }
    }
  }
}

// Returns false for a non-entity, a record already taken, or one addRecord refuses. Sub-entities
// are attached only after the owner has its id, since they take that id as owner.
bool DwgDatabaseBuilder::addEntity(OdDbBlockTableRecord& btr, DwgObjectLinks& d) {
  // The block is at hand: adding here spares the database a lookup of it per entity.
  if (!d.object || !odDbIsEntityKind(d.object->kind()) || taken(d) || !addRecord(d)) return false;
  d.object->setOwnerId(btr.objectId());
  btr.entities.push_back(d.object->objectId());
  attachSubEntities(d);
  return true;
}

// Must run after the block table exists. The model and paper space handles come from the header,
// or from the block names when the header's handles name no object.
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
    DwgObjectLinks* header = find(block);
    if (!header) continue;
    auto btr = id.openAs<OdDbBlockTableRecord>();
    if (header->more().layout) btr->layoutId = m_ctx.id(header->more().layout);
    // Only entities of paper layouts are flagged, and viewports there get numbers 1, 2 and so on
    // in list order unless they already have one.
    const bool paperLayout = btr->isPaperSpace();
    int viewportNumber = 0;
    const std::vector<std::uint32_t> list = blockEntities(block, *header);
    btr->entities.reserve(btr->entities.size() + list.size());
    for (std::uint32_t i : list) {
      DwgObjectLinks& d = m_decoded[i];
      // What holds the handle now: this entity, or what took the handle before it.
      OdDbObject* o = addEntity(*btr, d) ? d.object.get() : taken(d) ? m_db->object(d.handle) : nullptr;
      if (!o) continue;
      if (paperLayout && odDbIsEntityKind(o->kind())) {
        static_cast<OdDbEntity*>(o)->inPaperSpace = true;
        if (o->kind() == OdDbKind::kViewport)
          if (auto* vp = static_cast<OdDbViewport*>(o); vp->number == 0) vp->number = ++viewportNumber;
      }
    }
  }
}

#include <algorithm>

#include "kit/db/OdDbBlockReference.h"
#include "kit/db/OdDbCurves.h"
#include "kit/db/OdDbText.h"
#include "kit/dxf/DxfEntityBuilders.h"

namespace {

// NaN or infinite reals: a coordinate (10-37) leaves the entity no place to be drawn, any other
// real (a width, a height, an angle) is read as 0.
enum class NonFinite { kNone, kValue, kCoordinate };

NonFinite nonFiniteIn(const DxfRecord& rec) {
  NonFinite found = NonFinite::kNone;
  for (const DxfGroup& g : rec.groups)
    if (g.isNonFiniteReal()) {
      if (g.code >= 10 && g.code <= 37) return NonFinite::kCoordinate;
      found = NonFinite::kValue;
    }
  return found;
}

// Reads BLOCKS or ENTITIES records one by one with one record of look-ahead, so that the
// sequences (POLYLINE + VERTEX... + SEQEND, INSERT + ATTRIB... + SEQEND) are read as one entity.
class EntityStream {
public:
  explicit EntityStream(DxfReaderContext& ctx) : m_ctx(ctx) {}

  void run(bool blocksSection) {
    m_blocks = blocksSection;
    DxfRecord& rec = m_rec;
    while (nextRecord(rec)) {
      if (rec.type == "ENDSEC") return;
      if (rec.type == "EOF") break;
      if (m_blocks && rec.type == "BLOCK") {
        beginBlock(rec);
        continue;
      }
      if (m_blocks && rec.type == "ENDBLK") {
        m_block = OdDbObjectId();
        continue;
      }
      if (rec.type == "SEQEND" || rec.type == "VERTEX" || rec.type == "ATTRIB") {
        m_ctx.warn(OdString::format("%s without its owner skipped", std::string(rec.type.substr(0, 16)).c_str()));
        continue;
      }
      readEntity(rec);
    }
    throw OdError(eEndOfFile, OdString(m_blocks ? "BLOCKS section without ENDSEC" : "ENTITIES section without ENDSEC"));
  }

private:
  bool nextRecord(DxfRecord& rec) {
    if (m_havePeek) {
      m_havePeek = false;
      std::swap(rec, m_peek);
      return true;
    }
    return m_ctx.readRecord(rec);
  }
  bool peekType(std::string_view& type) {
    if (!m_havePeek) {
      if (!m_ctx.readRecord(m_peek)) return false;
      m_havePeek = true;
    }
    type = m_peek.type;
    return true;
  }

  static OdString blockName(OdString name) {
    if (name.iCompare(OdString("$MODEL_SPACE")) == 0) return OdString("*Model_Space");
    if (name.iCompare(OdString("$PAPER_SPACE")) == 0) return OdString("*Paper_Space");
    return name;
  }

  void beginBlock(const DxfRecord& rec) {
    DxfObjectHead head;
    auto probe = OdDbBlockTableRecord::createObject();
    dxfApplyCommon(m_ctx, rec, *probe, nullptr, m_specific, head);
    OdString name;
    OdGePoint3d origin;
    int flags = 0;
    OdString path, description;
    for (const auto& g : m_specific) {
      if (dxfCoord(g, 10, origin)) continue;
      if (g.code == 2 || (g.code == 3 && name.isEmpty()))
        name = m_ctx.str(g);
      else if (g.code == 70)
        flags = g.int32();
      else if (g.code == 1)
        path = m_ctx.str(g);
      else if (g.code == 4)
        description = m_ctx.str(g);
    }
    name = blockName(name);
    auto table = m_ctx.table(OdDbDatabase::kBlockTableSlot);
    OdDbObjectId id = table->getAt(name);
    if (id.isNull() && head.owner) {
      // Files that name blocks differently from their records: the owner handle decides.
      if (auto r = m_ctx.idOf(head.owner).openAs<OdDbBlockTableRecord>()) id = r->objectId();
    }
    if (id.isNull()) {
      if (name.isEmpty()) name = OdString::format("*U%zu", table->recordIds().size());
      auto r = OdDbBlockTableRecord::createObject();
      r->name = name;
      id = table->add(r);
    }
    auto block = id.openAs<OdDbBlockTableRecord>();
    block->origin = origin;
    block->blockFlags = flags;
    if (!path.isEmpty()) block->pathName = path;
    if (!description.isEmpty()) block->description = description;
    block->setXData(std::move(probe->mutableXData()));
    m_block = id;
  }

  OdDbObjectId ownerFor(const OdDbEntity& e) {
    if (m_blocks) {
      if (!m_block.isNull()) return m_block;
      m_ctx.warn(OdString("entity outside a block skipped"));
      return OdDbObjectId();
    }
    OdDbObjectId& cached = e.inPaperSpace ? m_paperSpace : m_modelSpace;
    if (!cached.isNull()) return cached;
    OdString name(e.inPaperSpace ? "*Paper_Space" : "*Model_Space");
    auto table = m_ctx.table(OdDbDatabase::kBlockTableSlot);
    OdDbObjectId id = table->getAt(name);
    if (id.isNull()) {
      auto r = OdDbBlockTableRecord::createObject();
      r->name = name;
      id = table->add(r);
    }
    cached = id;
    return id;
  }

  void readVertices(OdDbEntity& poly) {
    std::string_view type;
    while (peekType(type) && (type == "VERTEX" || type == "SEQEND")) {
      nextRecord(m_sub);
      if (m_sub.type == "SEQEND") return;
      m_nonFinite = std::max(m_nonFinite, nonFiniteIn(m_sub));
      DxfObjectHead head;
      auto probe = OdDbLine::createObject();
      dxfApplyCommon(m_ctx, m_sub, *probe, probe.get(), m_specific, head);
      OdDbPolylineVertex v;
      if (poly.kind() == OdDbKind::k2dPolyline) {
        // A vertex without widths takes the polyline's default widths.
        const auto& p2 = static_cast<const OdDb2dPolyline&>(poly);
        v.startWidth = p2.defaultStartWidth;
        v.endWidth = p2.defaultEndWidth;
      }
      dxfReadVertex(m_specific, v);
      v.handle = head.handle;
      switch (poly.kind()) {
        case OdDbKind::k2dPolyline: static_cast<OdDb2dPolyline&>(poly).vertices.push_back(v); break;
        case OdDbKind::k3dPolyline: static_cast<OdDb3dPolyline&>(poly).vertices.push_back(v); break;
        case OdDbKind::kPolygonMesh: static_cast<OdDbPolygonMesh&>(poly).vertices.push_back(v); break;
        case OdDbKind::kPolyFaceMesh: {
          auto& mesh = static_cast<OdDbPolyFaceMesh&>(poly);
          if ((v.flags & 128) && !(v.flags & 64)) {
            OdDbPolyFaceMesh::Face f;
            for (int i = 0; i < 4; ++i) f.index[i] = v.face[i];
            f.color = probe->color;
            f.layerId = probe->layerId;
            mesh.faces.push_back(f);
          } else {
            mesh.vertices.push_back(v.point);
          }
          break;
        }
        default: break;
      }
    }
  }

  void readAttributes(OdDbBlockReference& insert, const OdDbObjectId& insertId) {
    std::string_view type;
    while (peekType(type) && (type == "ATTRIB" || type == "SEQEND")) {
      nextRecord(m_sub);
      if (m_sub.type == "SEQEND") return;
      DxfObjectHead head;
      OdSmartPtr<OdDbEntity> a = dxfBuildEntity(m_ctx, m_sub, m_specific, head);
      if (!a) continue;
      OdDbObjectId aid = m_ctx.add(a, head.handle);
      a->setOwnerId(insertId);
      insert.attributes.push_back(aid);
    }
  }

  void readEntity(const DxfRecord& rec) {
    DxfObjectHead head;
    OdSmartPtr<OdDbEntity> e = dxfBuildEntity(m_ctx, rec, m_specific, head);
    if (!e) return;
    OdDbObjectId owner = ownerFor(*e);
    const OdDbKind k = e->kind();
    m_nonFinite = nonFiniteIn(rec);
    if (k == OdDbKind::k2dPolyline || k == OdDbKind::k3dPolyline || k == OdDbKind::kPolygonMesh ||
        k == OdDbKind::kPolyFaceMesh)
      readVertices(*e);
    if (m_nonFinite != NonFinite::kNone) {
      const bool skipped = m_nonFinite == NonFinite::kCoordinate;
      m_ctx.warn(OdString::format(skipped ? "%s at %zu has a coordinate that is not finite: skipped"
                                          : "%s at %zu has a number that is not finite: read as 0",
                                  std::string(rec.type.substr(0, 16)).c_str(), rec.position));
      if (skipped) return;
    }
    if (owner.isNull()) return;
    OdDbObjectId id = m_ctx.add(e, head.handle);
    m_ctx.db->addEntity(owner, e);
    if (k == OdDbKind::kBlockReference || k == OdDbKind::kMInsertBlock)
      readAttributes(static_cast<OdDbBlockReference&>(*e), id);
  }

  DxfReaderContext& m_ctx;
  DxfRecord m_rec, m_peek, m_sub;
  bool m_havePeek = false;
  bool m_blocks = false;
  NonFinite m_nonFinite = NonFinite::kNone;  // the entity being read (or one of its vertices)
  OdDbObjectId m_block;
  OdDbObjectId m_modelSpace, m_paperSpace;  // looked up once per section
  std::vector<DxfGroup> m_specific;
};

}  // namespace

void dxfReadBlocks(DxfReaderContext& ctx) { EntityStream(ctx).run(true); }
void dxfReadEntities(DxfReaderContext& ctx) { EntityStream(ctx).run(false); }

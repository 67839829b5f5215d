/*
 * Splits a BLOCKS or ENTITIES section into items and then puts them into the database.
 * DxfSectionParser reads records with one record of lookahead in m_peek and builds each entity. It
 * also takes the VERTEX records after a polyline, and keeps the ATTRIB records after an insert in
 * the parse output. DxfSectionApplier takes the items in order: it opens and closes blocks,
 * chooses the owning block record, warns about non-finite numbers and orphan records, adds the
 * entity and only then builds the entity's attributes. An item whose build set ctx.missed is
 * parsed again from its file offset when it is applied.
 */
#include <algorithm>

#include "kit/db/OdDbBlockReference.h"
#include "kit/db/OdDbCurves.h"
#include "kit/db/OdDbText.h"
#include "kit/dxf/DxfSectionItems.h"

namespace {

// A non-finite real in codes 10–37 returns kCoordinate at once. A non-finite real in any other
// code only sets kValue, and the scan goes on in case a coordinate follows. For example, 40
// non-finite and then 20 non-finite gives kCoordinate.
DxfNonFinite nonFiniteIn(const DxfRecord& rec) {
  DxfNonFinite found = DxfNonFinite::kNone;
  for (const DxfGroup& g : rec.groups)
    if (g.isNonFiniteReal()) {
      if (g.code >= 10 && g.code <= 37) return DxfNonFinite::kCoordinate;
      found = DxfNonFinite::kValue;
    }
  return found;
}

// Records of these kinds are followed by VERTEX records, which readVertices consumes.
bool isPolyline(OdDbKind k) {
  return k == OdDbKind::k2dPolyline || k == OdDbKind::k3dPolyline || k == OdDbKind::kPolygonMesh ||
         k == OdDbKind::kPolyFaceMesh;
}

// Records of these kinds may be followed by ATTRIB records, which are kept until the insert is in
// the database.
bool isInsert(OdDbKind k) { return k == OdDbKind::kBlockReference || k == OdDbKind::kMInsertBlock; }

// Warnings show at most the first 16 characters of a type.
std::string typeText(std::string_view type) { return std::string(type.substr(0, 16)); }

// The comparison ignores case, so "$model_space" also maps to "*Model_Space". Any other name
// passes through unchanged.
OdString blockName(OdString name) {
  if (name.iCompare(OdString("$MODEL_SPACE")) == 0) return OdString("*Model_Space");
  if (name.iCompare(OdString("$PAPER_SPACE")) == 0) return OdString("*Paper_Space");
  return name;
}

}  // namespace

// A peeked record is handed out first, through a swap so that neither buffer is copied. Both peek
// and nextRecord go through m_peek, which keeps the lookahead in file order.
bool DxfSectionParser::nextRecord(DxfRecord& rec) {
  if (m_havePeek) {
    m_havePeek = false;
    std::swap(rec, m_peek);
    return true;
  }
  return DxfReaderContext::readRecord(m_reader, rec);
}

// Reads ahead without consuming. Repeated calls report the same record until nextRecord takes it.
// Returns false only when no record is left.
bool DxfSectionParser::peek(std::string_view& type, std::size_t& offset, std::size_t& line) {
  if (!m_havePeek) {
    if (!DxfReaderContext::readRecord(m_reader, m_peek)) return false;
    m_havePeek = true;
  }
  type = m_peek.type;
  offset = m_peek.offset;
  line = m_peek.line;
  return true;
}

void DxfSectionParser::keep(const DxfRecord& rec, DxfSectionItem& item) {
  // Only the first kept record sets firstRecord, so an item's records must be pushed one after
  // another: they form the run [firstRecord, firstRecord + recordCount).
  if (item.recordCount == 0) item.firstRecord = static_cast<std::uint32_t>(m_out.records.size());
  m_out.records.push_back(rec);
  ++item.recordCount;
}

DxfSectionParser::Step DxfSectionParser::next(DxfSectionItem& item) {
  DxfRecord& rec = m_rec;
  for (;;) {
    // The end of the data and an EOF record both give kNoData. The sequential runner treats that
    // as a section without ENDSEC.
    if (!nextRecord(rec)) return Step::kNoData;
    if (rec.type == "ENDSEC") return Step::kEndSection;
    if (rec.type == "EOF") return Step::kNoData;
    // The item is reset for each record, so fields from a record whose build gave null do not
    // carry over into the next item.
    item = DxfSectionItem();
    item.type = rec.type;
    item.position = rec.position;
    item.offset = rec.offset;
    item.line = rec.line;
    if (m_blocks && rec.type == "BLOCK") {
      item.kind = DxfSectionItem::Kind::kBlockBegin;
      keep(rec, item);
      return Step::kItem;
    }
    if (m_blocks && rec.type == "ENDBLK") {
      item.kind = DxfSectionItem::Kind::kBlockEnd;
      return Step::kItem;
    }
    // These records belong directly after a polyline or an insert, where readVertices and the
    // insert loop consume them. Reaching one here means it has no owner.
    if (rec.type == "SEQEND" || rec.type == "VERTEX" || rec.type == "ATTRIB") {
      item.kind = DxfSectionItem::Kind::kOrphan;
      return Step::kItem;
    }
    // missed is cleared so the flag reflects only this build. The count of pending block refs
    // taken beforehand lets the item record which refs this build added.
    m_ctx.missed = false;
    const std::size_t refsBefore = m_ctx.pendingBlockRefs.size();
    DxfObjectHead head;
    OdSmartPtr<OdDbEntity> e = dxfBuildEntity(m_ctx, rec, m_specific, head);
    if (!e) continue;
    item.handle = head.handle;
    item.nonFinite = nonFiniteIn(rec);
    if (isPolyline(e->kind())) readVertices(*e, item);
    if (isInsert(e->kind())) {
      // The attributes are built once the insert is in the database (they name it as owner).
      std::string_view type;
      std::size_t offset, line;
      // A SEQEND is consumed and ends the run. Any other type ends the loop and stays peeked for
      // the next call.
      while (peek(type, offset, line) && (type == "ATTRIB" || type == "SEQEND")) {
        nextRecord(m_sub);
        if (m_sub.type == "SEQEND") {
          item.seqend = true;
          break;
        }
        keep(m_sub, item);
      }
    }
    item.firstRef = static_cast<std::uint32_t>(refsBefore);
    item.refCount = static_cast<std::uint32_t>(m_ctx.pendingBlockRefs.size() - refsBefore);
    item.missed = m_ctx.missed;
    // A missed entity is dropped here; apply parses its record again on the main context.
    if (!item.missed) item.entity = std::move(e);
    return Step::kItem;
  }
}

// Consumes the VERTEX records that follow a polyline, up to a SEQEND (consumed) or another type
// (left peeked). The common groups go onto a throwaway line, which supplies the handle, color and
// layer. The remaining groups go to dxfReadVertex. In a polyface mesh, a vertex with bit 128 set
// and bit 64 clear becomes a face carrying the probe's color and layer. Every other mesh vertex
// adds only its point.
void DxfSectionParser::readVertices(OdDbEntity& poly, DxfSectionItem& item) {
  std::string_view type;
  std::size_t offset, line;
  while (peek(type, offset, line) && (type == "VERTEX" || type == "SEQEND")) {
    nextRecord(m_sub);
    if (m_sub.type == "SEQEND") return;
    item.nonFinite = std::max(item.nonFinite, nonFiniteIn(m_sub));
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
          f.layerId = OdDbObjectId(m_ctx.db, probe->layerHandle());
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

// Reads the name (code 2, or code 3 while no name is set), origin, flags 70, path 1 and
// description 4. It looks the block up by name, then by the owner handle. If both fail it creates
// a record, and an empty name becomes *U plus the current record count, so *U7 when seven records
// exist. The xdata comes from the probe, and m_block stays set until ENDBLK.
void DxfSectionApplier::beginBlock(const DxfRecord& rec) {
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
  block->setXData(probe->takeXData());
  m_block = id;
}

// In BLOCKS the owner is the open block, or null with a warning between ENDBLK and the next BLOCK.
// Otherwise the owner is model or paper space, looked up once, created if the table lacks it, and
// then cached.
OdDbObjectId DxfSectionApplier::ownerFor(const OdDbEntity& e) {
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

void DxfSectionApplier::addAttributes(OdDbBlockReference& insert, const OdDbObjectId& insertId,
                                      const DxfSectionItem& item, const DxfSectionParse& parse) {
  // Runs only after the insert has an id, so each attribute can name it as owner. The ids are
  // appended in file order.
  for (std::uint32_t i = 0; i < item.recordCount; ++i) {
    DxfObjectHead head;
    OdSmartPtr<OdDbEntity> a = dxfBuildEntity(m_ctx, parse.records[item.firstRecord + i], m_specific, head);
    if (!a) continue;
    OdDbObjectId aid = m_ctx.add(a, head.handle);
    a->setOwnerId(insertId);
    insert.attributes.push_back(aid);
  }
}

// The records after an insert that was not added have no owner.
void DxfSectionApplier::warnOrphans(const DxfSectionItem& item, const DxfSectionParse& parse) {
  for (std::uint32_t i = 0; i < item.recordCount; ++i)
    m_ctx.warn(
        OdString::format("%s without its owner skipped", typeText(parse.records[item.firstRecord + i].type).c_str()));
  // SEQEND is not among the kept records, so its warning is separate.
  if (item.seqend) m_ctx.warn(OdString("SEQEND without its owner skipped"));
}

void DxfSectionApplier::apply(DxfSectionItem& item, DxfSectionParse& parse, std::size_t lineBase) {
  if (item.missed) {
    // Parsed again where it lies, on main's context, now that every earlier item is in.
    DxfGroupReader reader = m_ctx.reader;
    // The offset is absolute, while the line gets lineBase added. The re-parse therefore already
    // counts absolute lines, and the recursive apply passes 0.
    reader.seekTo(item.offset, lineBase + item.line);
    DxfSectionParse again;
    DxfSectionParser parser(m_ctx, reader, again, m_blocks);
    DxfSectionItem fresh;
    if (parser.next(fresh) == DxfSectionParser::Step::kItem) apply(fresh, again, 0);
    return;
  }
  const std::size_t position = item.position + lineBase;
  // This item's pending block refs are added to the context while the items are applied in order.
  if (parse.ownRefs)
    for (std::uint32_t i = 0; i < item.refCount; ++i) m_ctx.pendingBlockRefs.push_back(parse.refs[item.firstRef + i]);
  switch (item.kind) {
    case DxfSectionItem::Kind::kBlockBegin: beginBlock(parse.records[item.firstRecord]); return;
    case DxfSectionItem::Kind::kBlockEnd: m_block = OdDbObjectId(); return;
    case DxfSectionItem::Kind::kOrphan:
      m_ctx.warn(OdString::format("%s without its owner skipped", typeText(item.type).c_str()));
      return;
    case DxfSectionItem::Kind::kEntity: break;
  }
  OdSmartPtr<OdDbEntity> e = std::move(item.entity);
  if (!e) return;
  // ownerFor runs before the non-finite check, so an entity outside a block gets that warning even
  // when it is then skipped.
  const OdDbObjectId owner = ownerFor(*e);
  if (item.nonFinite != DxfNonFinite::kNone) {
    // kCoordinate drops the entity and its attributes. kValue keeps it, because DxfGroup::real
    // reads the bad number as 0.
    const bool skipped = item.nonFinite == DxfNonFinite::kCoordinate;
    m_ctx.warn(OdString::format(skipped ? "%s at %zu has a coordinate that is not finite: skipped"
                                        : "%s at %zu has a number that is not finite: read as 0",
                                typeText(item.type).c_str(), position));
    if (skipped) return warnOrphans(item, parse);
  }
  if (owner.isNull()) return warnOrphans(item, parse);
  // The entity is registered under its file handle before being put into its owner. Attributes
  // come last because they need the id.
  const OdDbObjectId id = m_ctx.add(e, item.handle);
  m_ctx.db->addEntity(owner, e);
  if (isInsert(e->kind())) addAttributes(static_cast<OdDbBlockReference&>(*e), id, item, parse);
}

void dxfRunSectionSequential(DxfReaderContext& ctx, DxfGroupReader& reader, DxfSectionApplier& applier, bool blocks) {
  DxfSectionParse parse;
  DxfSectionParser parser(ctx, reader, parse, blocks);
  DxfSectionItem item;
  for (;;) {
    // Kept records are needed only until apply returns, so they are cleared each round and
    // firstRecord indexes start from 0.
    parse.records.clear();
    switch (parser.next(item)) {
      case DxfSectionParser::Step::kItem: applier.apply(item, parse, 0); break;
      case DxfSectionParser::Step::kEndSection: return;
      case DxfSectionParser::Step::kNoData:
        throw OdError(eEndOfFile,
                      OdString(blocks ? "BLOCKS section without ENDSEC" : "ENTITIES section without ENDSEC"));
    }
  }
}

void dxfReadBlocks(DxfReaderContext& ctx) {
  DxfSectionApplier applier(ctx, true);
  dxfRunSectionParallel(ctx, applier, true);
}

void dxfReadEntities(DxfReaderContext& ctx) {
  DxfSectionApplier applier(ctx, false);
  dxfRunSectionParallel(ctx, applier, false);
}

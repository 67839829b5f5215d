#include "kit/dxf/DxfResolve.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kit/db/OdDbBlockReference.h"
#include "kit/db/OdDbDimension.h"
#include "kit/db/OdDbText.h"
#include "kit/dxf/DxfReaderContext.h"

namespace {

OdDbObjectId referencedBlock(const OdDbObject* o) {
  if (!o) return OdDbObjectId();
  if (auto* r = dynamic_cast<const OdDbBlockReference*>(o)) return r->blockTableRecord;
  if (auto* d = dynamic_cast<const OdDbDimension*>(o)) return d->blockTableRecord;
  return OdDbObjectId();
}

// Depth-first walk over "block A holds a reference to block B" without recursion.
void checkBlockCycles(OdDbDatabase& db) {
  auto table = db.getBlockTableId().openAs<OdDbBlockTable>();
  if (!table) return;
  std::unordered_map<OdDbHandle, int> state;  // 0 new, 1 on the path, 2 done
  struct Frame {
    OdDbHandle block;
    std::size_t next;
  };
  for (const OdDbObjectId& root : table->recordIds()) {
    if (state[root.getHandle()] != 0) continue;
    std::vector<Frame> stack{{root.getHandle(), 0}};
    state[root.getHandle()] = 1;
    while (!stack.empty()) {
      Frame& f = stack.back();
      auto* block = dynamic_cast<OdDbBlockTableRecord*>(db.object(f.block));
      if (!block || f.next >= block->entities.size()) {
        state[f.block] = 2;
        stack.pop_back();
        continue;
      }
      OdDbObjectId ref = referencedBlock(db.object(block->entities[f.next++].getHandle()));
      if (ref.isNull()) continue;
      int& s = state[ref.getHandle()];
      if (s == 1) {
        throw OdError(eInvalidDrawing,
                      OdString::format("block \"%s\" references itself", block->name.toUtf8().c_str()));
      }
      if (s == 0) {
        s = 1;
        stack.push_back({ref.getHandle(), 0});
      }
    }
  }
}

// Entities that name no style use the drawing's defaults ("Standard").
void fillDefaultStyles(OdDbDatabase& db) {
  auto styles = db.getTextStyleTableId().openAs<OdDbSymbolTable>();
  auto dimStyles = db.getDimStyleTableId().openAs<OdDbSymbolTable>();
  OdDbObjectId standard = styles ? styles->getAt(OdString("Standard")) : OdDbObjectId();
  OdDbObjectId dimStandard;
  if (dimStyles) {
    dimStandard = dimStyles->getAt(db.header().dimStyle);
    if (dimStandard.isNull()) dimStandard = dimStyles->getAt(OdString("Standard"));
  }
  auto fill = [&](OdDbObject* o) {
    if (auto* t = dynamic_cast<OdDbText*>(o)) {
      if (t->textStyleId.isNull()) t->textStyleId = standard;
    } else if (auto* m = dynamic_cast<OdDbMText*>(o)) {
      if (m->textStyleId.isNull()) m->textStyleId = standard;
    } else if (auto* d = dynamic_cast<OdDbDimension*>(o)) {
      if (d->dimStyleId.isNull()) d->dimStyleId = dimStandard;
    } else if (auto* l = dynamic_cast<OdDbLeader*>(o)) {
      if (l->dimStyleId.isNull()) l->dimStyleId = dimStandard;
    }
  };
  auto blocks = db.getBlockTableId().openAs<OdDbBlockTable>();
  if (!blocks) return;
  for (const OdDbObjectId& bid : blocks->recordIds()) {
    auto* block = dynamic_cast<OdDbBlockTableRecord*>(db.object(bid.getHandle()));
    if (!block) continue;
    for (const OdDbObjectId& eid : block->entities) {
      OdDbObject* e = db.object(eid.getHandle());
      fill(e);
      if (auto* ref = dynamic_cast<OdDbBlockReference*>(e))
        for (const OdDbObjectId& aid : ref->attributes) fill(db.object(aid.getHandle()));
    }
  }
}

// Column data that older files keep in xdata, and the MTEXT entities that hold further columns.
// Needs every entity read: a text's linked columns may come after it.
void readMTextColumnXData(OdDbDatabase& db) {
  auto blocks = db.getBlockTableId().openAs<OdDbBlockTable>();
  if (!blocks) return;
  for (const OdDbObjectId& bid : blocks->recordIds()) {
    auto* block = dynamic_cast<OdDbBlockTableRecord*>(db.object(bid.getHandle()));
    if (!block) continue;
    for (const OdDbObjectId& eid : block->entities)
      if (auto* m = dynamic_cast<OdDbMText*>(db.object(eid.getHandle())); m && !m->xdata().empty())
        mtextColumnsFromXData(*m);
  }
}

// References by handle to objects the file lacks (seen in files of other programs' converters)
// fall back to the drawing's defaults, with one warning for each missing handle.
class ReferenceRepair {
public:
  explicit ReferenceRepair(DxfReaderContext& ctx) : m_ctx(ctx), m_db(*ctx.db) {
    auto lookup = [&](const OdDbObjectId& table, const char* name) {
      auto t = table.openAs<OdDbSymbolTable>();
      return t ? t->getAt(OdString(name)) : OdDbObjectId();
    };
    m_layer0 = m_db.getLayerZeroId();
    m_byLayer = m_db.getLinetypeByLayerId();
    m_standard = lookup(m_db.getTextStyleTableId(), "Standard");
    m_dimStandard = lookup(m_db.getDimStyleTableId(), "Standard");
  }

  void entity(OdDbEntity& e) {
    fix<OdDbLayerTableRecord>(e.layerId, m_layer0, "layer");
    fix<OdDbLinetypeTableRecord>(e.linetypeId, m_byLayer, "linetype");
    fixHandle(e.plotStyleNameHandle, "plot style");
    fixHandle(e.materialHandle, "material");
    if (auto* t = dynamic_cast<OdDbText*>(&e)) fix<OdDbTextStyleTableRecord>(t->textStyleId, m_standard, "text style");
    if (auto* m = dynamic_cast<OdDbMText*>(&e)) fix<OdDbTextStyleTableRecord>(m->textStyleId, m_standard, "text style");
    if (auto* d = dynamic_cast<OdDbDimension*>(&e)) {
      fix<OdDbDimStyleTableRecord>(d->dimStyleId, m_dimStandard, "dimension style");
      fix<OdDbBlockTableRecord>(d->blockTableRecord, OdDbObjectId(), "block");
    }
    if (auto* l = dynamic_cast<OdDbLeader*>(&e))
      fix<OdDbDimStyleTableRecord>(l->dimStyleId, m_dimStandard, "dimension style");
    if (auto* r = dynamic_cast<OdDbBlockReference*>(&e))
      fix<OdDbBlockTableRecord>(r->blockTableRecord, OdDbObjectId(), "block");
    if (auto* m = dynamic_cast<OdDbMLeader*>(&e)) {
      fix<OdDbTextStyleTableRecord>(m->textStyleId, m_standard, "text style");
      fix<OdDbBlockTableRecord>(m->blockContentId, OdDbObjectId(), "block");
      fix<OdDbBlockTableRecord>(m->arrowBlockId, OdDbObjectId(), "block");
      fix<OdDbLinetypeTableRecord>(m->leaderLinetypeId, m_byLayer, "linetype");
      fix<OdDbObject>(m->styleId, OdDbObjectId(), "multileader style");
    }
  }

private:
  // A reference kept by handle: one to a missing object is dropped.
  void fixHandle(OdDbHandle& h, const char* what) {
    OdDbObjectId id(&m_db, h);
    fix<OdDbObject>(id, OdDbObjectId(), what);
    h = id.getHandle();
  }

  template <class T>
  void fix(OdDbObjectId& id, const OdDbObjectId& fallback, const char* what) {
    if (id.isNull() || dynamic_cast<T*>(m_db.object(id.getHandle()))) return;
    if (m_warned.insert(id.getHandle()).second)
      m_ctx.warn(OdString::format("%s %llX not in the file: the default is used", what,
                                  static_cast<unsigned long long>(id.getHandle())));
    id = fallback;
  }

  DxfReaderContext& m_ctx;
  OdDbDatabase& m_db;
  OdDbObjectId m_layer0, m_byLayer, m_standard, m_dimStandard;
  std::unordered_set<OdDbHandle> m_warned;
};

void repairReferences(DxfReaderContext& ctx) {
  OdDbDatabase& db = *ctx.db;
  ReferenceRepair repair(ctx);
  for (const OdDbObjectId& id : db.allObjectIds())
    if (auto* e = dynamic_cast<OdDbEntity*>(db.object(id.getHandle()))) repair.entity(*e);
}

}  // namespace

void dxfResolve(DxfReaderContext& ctx) {
  OdDbDatabase& db = *ctx.db;
  // Tables and records every drawing has (files may lack any of them).
  db.createDefaults();
  for (auto& ref : ctx.pendingBlockRefs) {
    OdDbObjectId id = ctx.blockId(ref.name);
    if (id.isNull()) ctx.warn(OdString::format("block \"%s\" not found", ref.name.toUtf8().c_str()));
    *ref.target = id;
  }
  ctx.pendingBlockRefs.clear();
  checkBlockCycles(db);
  fillDefaultStyles(db);
  repairReferences(ctx);
  readMTextColumnXData(db);
}

#include "kit/dxf/DxfResolve.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kit/base/OdParallel.h"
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

constexpr std::size_t kEntitiesPerTask = 4096;

// The blocks of the block table with their entities' objects (null where none), found by handle
// once for the passes below and on all cores: finding a million entities one by one is most of
// what those passes cost.
struct BlockEntities {
  OdDbBlockTableRecord* block = nullptr;
  std::vector<OdDbObject*> entities;
};

std::vector<BlockEntities> findBlockEntities(OdDbDatabase& db, unsigned threads) {
  std::vector<BlockEntities> blocks;
  auto table = db.getBlockTableId().openAs<OdDbBlockTable>();
  if (!table) return blocks;
  struct Task {
    std::size_t block, first, last;
  };
  std::vector<Task> tasks;
  for (const OdDbObjectId& id : table->recordIds()) {
    auto* block = dynamic_cast<OdDbBlockTableRecord*>(db.object(id.getHandle()));
    if (!block) continue;
    const std::size_t n = block->entities.size();
    for (std::size_t first = 0; first < n; first += kEntitiesPerTask)
      tasks.push_back({blocks.size(), first, std::min(n, first + kEntitiesPerTask)});
    blocks.push_back({block, std::vector<OdDbObject*>(n)});
  }
  odParallelFor(tasks.size(), threads, [&](std::size_t t) {
    BlockEntities& b = blocks[tasks[t].block];
    for (std::size_t i = tasks[t].first; i < tasks[t].last; ++i)
      b.entities[i] = db.object(b.block->entities[i].getHandle());
  });
  return blocks;
}

// Calls f(entity object) for every entity of every block on all cores; f may change only the
// entity it is given.
template <class F>
void forEachBlockEntity(const std::vector<BlockEntities>& blocks, unsigned threads, F&& f) {
  struct Task {
    std::size_t block, first, last;
  };
  std::vector<Task> tasks;
  for (std::size_t b = 0; b < blocks.size(); ++b)
    for (std::size_t first = 0; first < blocks[b].entities.size(); first += kEntitiesPerTask)
      tasks.push_back({b, first, std::min(blocks[b].entities.size(), first + kEntitiesPerTask)});
  odParallelFor(tasks.size(), threads, [&](std::size_t t) {
    const std::vector<OdDbObject*>& entities = blocks[tasks[t].block].entities;
    for (std::size_t i = tasks[t].first; i < tasks[t].last; ++i) f(entities[i]);
  });
}

// Depth-first walk over "block A holds a reference to block B" without recursion.
void checkBlockCycles(OdDbDatabase& db, const std::vector<BlockEntities>& found) {
  auto table = db.getBlockTableId().openAs<OdDbBlockTable>();
  if (!table) return;
  std::unordered_map<const OdDbBlockTableRecord*, const std::vector<OdDbObject*>*> entitiesOf;
  for (const BlockEntities& b : found) entitiesOf.emplace(b.block, &b.entities);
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
      // Blocks outside the table are looked up entity by entity.
      const auto known = entitiesOf.find(block);
      const std::size_t i = f.next++;
      OdDbObjectId ref =
          referencedBlock(known != entitiesOf.end() ? (*known->second)[i] : db.object(block->entities[i].getHandle()));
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
void fillDefaultStyles(OdDbDatabase& db, const std::vector<BlockEntities>& blocks, unsigned threads) {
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
  // An attribute belongs to one insert, so each entity's work stays its own.
  forEachBlockEntity(blocks, threads, [&](OdDbObject* e) {
    fill(e);
    if (auto* ref = dynamic_cast<OdDbBlockReference*>(e))
      for (const OdDbObjectId& aid : ref->attributes) fill(db.object(aid.getHandle()));
  });
}

// Column data that older files keep in xdata, and the MTEXT entities that hold further columns.
// Needs every entity read: a text's linked columns may come after it.
void readMTextColumnXData(const std::vector<BlockEntities>& blocks) {
  for (const BlockEntities& b : blocks)
    for (OdDbObject* e : b.entities)
      if (auto* m = dynamic_cast<OdDbMText*>(e); m && !m->xdata().empty()) mtextColumnsFromXData(*m);
}

// References by handle to objects the file lacks (seen in files of other programs' converters)
// fall back to the drawing's defaults, with one warning for each missing handle.
class ReferenceRepair {
public:
  // A reference to an object the file lacks: what it names and the handle.
  struct Missing {
    const char* what;
    OdDbHandle handle;
  };

  explicit ReferenceRepair(OdDbDatabase& db) : m_db(db) {
    auto lookup = [&](const OdDbObjectId& table, const char* name) {
      auto t = table.openAs<OdDbSymbolTable>();
      return t ? t->getAt(OdString(name)) : OdDbObjectId();
    };
    m_layer0 = m_db.getLayerZeroId();
    m_byLayer = m_db.getLinetypeByLayerId();
    m_standard = lookup(m_db.getTextStyleTableId(), "Standard");
    m_dimStandard = lookup(m_db.getDimStyleTableId(), "Standard");
  }

  void reportTo(std::vector<Missing>& missing) { m_missing = &missing; }

  void entity(OdDbEntity& e) {
    OdDbObjectId layer(&m_db, e.layerHandle()), linetype(&m_db, e.linetypeHandle());
    fix<OdDbLayerTableRecord>(layer, m_layer0, "layer");
    fix<OdDbLinetypeTableRecord>(linetype, m_byLayer, "linetype");
    e.setLayerId(layer);
    e.setLinetypeId(linetype);
    if (OdDbHandle h = e.plotStyleNameHandle(); h) {
      fixHandle(h, "plot style");
      e.setPlotStyleNameHandle(h);
    }
    if (OdDbHandle h = e.materialHandle(); h) {
      fixHandle(h, "material");
      e.setMaterialHandle(h);
    }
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
    m_missing->push_back({what, id.getHandle()});
    id = fallback;
  }

  OdDbDatabase& m_db;
  OdDbObjectId m_layer0, m_byLayer, m_standard, m_dimStandard;
  std::vector<Missing>* m_missing = nullptr;
};

// Entities are checked on all cores, each changing only itself; the warnings follow in the order
// of the entities' handles, one for each missing handle, as a walk on one thread gives them.
void repairReferences(DxfReaderContext& ctx) {
  OdDbDatabase& db = *ctx.db;
  const std::vector<OdDbObjectId> ids = db.allObjectIds();
  const std::size_t tasks = (ids.size() + kEntitiesPerTask - 1) / kEntitiesPerTask;
  std::vector<std::vector<ReferenceRepair::Missing>> missing(tasks);
  const ReferenceRepair prototype(db);
  odParallelFor(tasks, ctx.threads, [&](std::size_t t) {
    ReferenceRepair repair = prototype;
    repair.reportTo(missing[t]);
    for (std::size_t i = t * kEntitiesPerTask; i < std::min(ids.size(), (t + 1) * kEntitiesPerTask); ++i)
      if (auto* e = dynamic_cast<OdDbEntity*>(db.object(ids[i].getHandle()))) repair.entity(*e);
  });
  std::unordered_set<OdDbHandle> warned;
  for (const auto& list : missing)
    for (const ReferenceRepair::Missing& m : list)
      if (warned.insert(m.handle).second)
        ctx.warn(OdString::format("%s %llX not in the file: the default is used", m.what,
                                  static_cast<unsigned long long>(m.handle)));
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
  const std::vector<BlockEntities> blocks = findBlockEntities(db, ctx.threads);
  checkBlockCycles(db, blocks);
  fillDefaultStyles(db, blocks, ctx.threads);
  repairReferences(ctx);
  readMTextColumnXData(blocks);
  for (auto& [block, rows] : ctx.drawOrders) {
    for (OdDbDrawOrderEntry& row : rows) row.entity = ctx.idOf(row.entity).getHandle();
    odDbApplyDrawOrder(db, ctx.idOf(block), rows);
  }
  ctx.drawOrders.clear();
}

// Block references: nested expansion under a work budget, and block extents measured once per block.
#include "kit/gs/GsVectorizer.h"

#include <algorithm>
#include <cmath>

#include "kit/db/OdDbBlockReference.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/gs/GsVectorizeText.h"

namespace {
// Nesting deeper than this is treated as damage (real drawings stay far below).
constexpr int kMaxBlockDepth = 64;
// MINSERT arrays beyond this many copies are cut (the budget bounds the output anyway).
constexpr long long kMaxArrayCopies = 100000;
constexpr int kDefaultLineweight = 25;

bool isReference(OdDbKind k) { return k == OdDbKind::kBlockReference || k == OdDbKind::kMInsertBlock; }
}  // namespace

bool GsVectorizer::countVisit() {
  if (++m_visits + emittedPoints() <= m_options.maxVisits) return true;
  m_budgetExhausted = m_truncated = true;
  return false;
}

void GsVectorizer::drawBlockContents(const OdDbObjectId& blockId, const Context& ctx) {
  auto* block = dynamic_cast<const OdDbBlockTableRecord*>(m_db->object(blockId.getHandle()));
  if (!block) return;
  if (ctx.depth > kMaxBlockDepth || m_blockStack.count(blockId.getHandle())) {  // damage or a cycle
    m_measureIncomplete = true;
    return;
  }
  if (!countVisit()) return;
  m_blockStack.insert(blockId.getHandle());
  for (const OdDbObjectId& id : block->entities) {
    if (!budgetLeft()) break;
    if (m_options.cancel && (++m_counter & 255) == 0 && m_options.cancel->load()) {
      m_truncated = true;
      break;
    }
    if (!countVisit()) break;
    auto* e = dynamic_cast<const OdDbEntity*>(m_db->object(id.getHandle()));
    if (e) drawEntity(*e, ctx);
  }
  m_blockStack.erase(blockId.getHandle());
}

bool GsVectorizer::blockDrawsAnything(OdDbHandle handle, int depth) {
  // Fan-outs of empty blocks (each inserting the next ones) must cost nothing to skip.
  auto it = m_drawsAnything.find(handle);
  if (it != m_drawsAnything.end()) return it->second;
  auto* block = dynamic_cast<const OdDbBlockTableRecord*>(m_db->object(handle));
  if (!block) return false;
  if (depth > kMaxBlockDepth) return true;  // unknown: assume it draws, remember nothing
  m_drawsAnything[handle] = true;           // a cycle back here assumes it draws
  bool draws = false;
  for (const OdDbObjectId& id : block->entities) {
    auto* e = dynamic_cast<const OdDbEntity*>(m_db->object(id.getHandle()));
    if (!e) continue;
    if (!isReference(e->kind())) {
      draws = true;
      break;
    }
    const auto& ref = static_cast<const OdDbBlockReference&>(*e);
    if (!ref.attributes.empty() || blockDrawsAnything(ref.blockTableRecord.getHandle(), depth + 1)) {
      draws = true;
      break;
    }
  }
  m_drawsAnything[handle] = draws;
  return draws;
}

OdGeExtents3d GsVectorizer::blockExtents(const OdDbObjectId& blockId) {
  if (!m_db) return OdGeExtents3d();
  // Measuring has a budget of its own and leaves the state of the list being made untouched.
  GsDisplayList* out = m_out;
  const bool measuring = m_measuring, truncated = m_truncated, exhausted = m_budgetExhausted;
  const std::size_t visits = m_visits;
  std::unordered_set<OdDbHandle> stack;
  stack.swap(m_blockStack);
  m_measuring = true;
  m_truncated = m_budgetExhausted = false;
  m_visits = 0;
  const OdGeExtents3d e = measureBlock(blockId, 0);
  m_blockStack.swap(stack);
  m_out = out;
  m_measuring = measuring;
  m_truncated = truncated;
  m_budgetExhausted = exhausted;
  m_visits = visits;
  return e;
}

OdGeExtents3d GsVectorizer::measureBlock(const OdDbObjectId& blockId, int depth) {
  auto it = m_blockExtents.find(blockId.getHandle());
  if (it != m_blockExtents.end()) return it->second;
  GsDisplayList scratch;
  GsDisplayList* out = m_out;
  const bool outerIncomplete = m_measureIncomplete;
  m_out = &scratch;
  m_measureIncomplete = false;
  Context ctx;
  ctx.parent.attrs.color = GsColor::fromIndex(7);
  ctx.parent.attrs.lineweight = kDefaultLineweight;
  ctx.inBlock = depth > 0;
  ctx.depth = depth;
  drawBlockContents(blockId, ctx);
  m_out = out;
  const OdGeExtents3d e = scratch.extents();
  // A box cut by depth, a cycle or the budget depends on the path that reached it: not kept.
  const bool complete = !m_measureIncomplete && !m_truncated;
  if (complete) m_blockExtents.emplace(blockId.getHandle(), e);
  m_measureIncomplete = outerIncomplete || !complete;
  return e;
}

void GsVectorizer::drawInsert(const OdDbBlockReference& ref, const Traits& t, const Context& ctx) {
  auto* block = dynamic_cast<const OdDbBlockTableRecord*>(m_db->object(ref.blockTableRecord.getHandle()));
  if (!block) return;
  Context inner;
  inner.parent = t;
  inner.inBlock = true;
  inner.depth = ctx.depth + 1;
  long long cols = 1, rows = 1;
  double colStep = 0, rowStep = 0;
  if (ref.kind() == OdDbKind::kMInsertBlock) {
    const auto& m = static_cast<const OdDbMInsertBlock&>(ref);
    cols = std::clamp<long long>(m.columns, 1, kMaxArrayCopies);
    rows = std::clamp<long long>(m.rows, 1, kMaxArrayCopies / cols);
    colStep = m.columnSpacing;
    rowStep = m.rowSpacing;
  }
  OdGeScale3d s = ref.scale;
  if (!std::isfinite(s.sx) || !std::isfinite(s.sy) || !std::isfinite(s.sz)) return;
  if (s.sz == 0) s.sz = 1;
  const OdGeMatrix3d base = ctx.xform * OdGeMatrix3d::planeToWorld(ref.normal) *
                            OdGeMatrix3d::translation(ref.position.asVector()) *
                            OdGeMatrix3d::rotation(ref.rotation, OdGeVector3d(0, 0, 1));
  const OdGeMatrix3d tail = OdGeMatrix3d::scaling(s) * OdGeMatrix3d::translation(-block->origin.asVector());
  auto copyXform = [&](long long r, long long c) {
    return base * OdGeMatrix3d::translation(OdGeVector3d(double(c) * colStep, double(r) * rowStep, 0)) * tail;
  };
  if (m_measuring) {
    // The block's box once, placed at the array's corner copies (the others lie between them).
    const OdGeExtents3d box = measureBlock(ref.blockTableRecord, inner.depth);
    if (box.isValidExtents())
      for (long long r : {0LL, rows - 1})
        for (long long c : {0LL, cols - 1}) {
          OdGeExtents3d placed = box;
          m_out->addExtents(placed.transformBy(copyXform(r, c)));
        }
  } else if (blockDrawsAnything(ref.blockTableRecord.getHandle(), 0)) {
    for (long long r = 0; r < rows && budgetLeft(); ++r)
      for (long long c = 0; c < cols && budgetLeft(); ++c) {
        inner.xform = copyXform(r, c);
        drawBlockContents(ref.blockTableRecord, inner);
      }
  }
  // Attributes are entities of their own in world (OCS) coordinates, drawn after the block.
  if (GsEntityHook hook = gsTextHook())
    for (const OdDbObjectId& id : ref.attributes) {
      auto* a = dynamic_cast<const OdDbEntity*>(m_db->object(id.getHandle()));
      Traits at;
      Context actx = ctx;
      if (a && resolve(*a, actx, at)) hook(*this, *a, ctx.xform, at);
    }
}

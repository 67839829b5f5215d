// Block references: nested expansion under a work budget, and block extents measured once per block.
#include "kit/gs/GsVectorizer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "kit/db/OdDbBlockReference.h"
#include "kit/db/OdDbDictionary.h"
#include "kit/db/OdDbProxyEntity.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/gs/GsBlockClip.h"
#include "kit/gs/GsVectorizeText.h"

namespace {
// Nesting deeper than this is treated as damage (real drawings stay far below).
constexpr int kMaxBlockDepth = 64;
// MINSERT arrays beyond this many copies are cut (the budget bounds the output anyway).
constexpr long long kMaxArrayCopies = 100000;

// Block to the insert's parent coordinates, written directly from the reference's fields (OCS of
// its normal, position, rotation, array step, scale, the block's base point) instead of as a
// product of six matrices: nested fan-outs place millions of copies, and each copy should cost
// one product with its parent's transform.
struct InsertPlacement {
  OdGeMatrix3d first;           // the copy at row 0, column 0
  OdGeVector3d colDir, rowDir;  // one array step in the parent's coordinates

  OdGeMatrix3d copy(long long row, long long col) const {
    OdGeMatrix3d m = first;
    if (row == 0 && col == 0) return m;
    const OdGeVector3d d = colDir * double(col) + rowDir * double(row);
    m.entry[0][3] += d.x;
    m.entry[1][3] += d.y;
    m.entry[2][3] += d.z;
    return m;
  }
};

InsertPlacement insertPlacement(const OdDbBlockReference& ref, const OdGeScale3d& s, const OdGePoint3d& base,
                                double colStep, double rowStep) {
  OdGeVector3d ax(1, 0, 0), ay(0, 1, 0), az(0, 0, 1);
  if (ref.normal.x != 0 || ref.normal.y != 0 || !(ref.normal.z > 0)) {
    OdGePoint3d origin;
    OdGeMatrix3d::planeToWorld(ref.normal).getCoordSystem(origin, ax, ay, az);
  }
  const double c = std::cos(ref.rotation), sn = std::sin(ref.rotation);
  const OdGeVector3d u = ax * c + ay * sn, v = ay * c - ax * sn;  // the rotated block axes
  const OdGeVector3d x = u * s.sx, y = v * s.sy, z = az * s.sz;
  const OdGeVector3d at = ax * ref.position.x + ay * ref.position.y + az * ref.position.z;
  const OdGeVector3d t = at - (x * base.x + y * base.y + z * base.z);
  InsertPlacement p{OdGeMatrix3d::kIdentity, u * colStep, v * rowStep};
  double(&e)[4][4] = p.first.entry;
  e[0][0] = x.x, e[0][1] = y.x, e[0][2] = z.x, e[0][3] = t.x;
  e[1][0] = x.y, e[1][1] = y.y, e[1][2] = z.y, e[1][3] = t.y;
  e[2][0] = x.z, e[2][1] = y.z, e[2][2] = z.z, e[2][3] = t.z;
  return p;
}

// parent * local for an affine local placement, without the general product's identity start and
// loops (it runs once per block copy).
OdGeMatrix3d placedIn(const OdGeMatrix3d& parent, const OdGeMatrix3d& local) {
  const auto& a = parent.entry;
  const auto& b = local.entry;
  OdGeMatrix3d m = local;  // bottom row 0 0 0 1
  for (int r = 0; r < 4; ++r) {
    m.entry[r][0] = a[r][0] * b[0][0] + a[r][1] * b[1][0] + a[r][2] * b[2][0];
    m.entry[r][1] = a[r][0] * b[0][1] + a[r][1] * b[1][1] + a[r][2] * b[2][1];
    m.entry[r][2] = a[r][0] * b[0][2] + a[r][1] * b[1][2] + a[r][2] * b[2][2];
    m.entry[r][3] = a[r][0] * b[0][3] + a[r][1] * b[1][3] + a[r][2] * b[2][3] + a[r][3];
  }
  return m;
}

bool isReference(OdDbKind k) { return k == OdDbKind::kBlockReference || k == OdDbKind::kMInsertBlock; }

// A reference's clip boundary (XCLIP) in block coordinates; inverted clips hide what lies inside.
struct BlockClip {
  std::vector<OdGePoint3d> polygon;
  bool inverted = false;
};

const OdDbObject* dictionaryEntry(const OdDbDatabase& db, OdDbHandle dictionary, const char* name) {
  auto* d = dynamic_cast<const OdDbDictionary*>(db.object(dictionary));
  return d ? db.object(d->getAt(OdString(name)).getHandle()) : nullptr;
}

std::vector<OdGePoint3d> clipPolygonInBlock(std::vector<OdGePoint2d> pts, const OdGeMatrix3d& toBlock) {
  if (pts.size() == 2)  // two corners of a rectangle
    pts = {pts[0], OdGePoint2d(pts[1].x, pts[0].y), pts[1], OdGePoint2d(pts[0].x, pts[1].y)};
  std::vector<OdGePoint3d> out;
  for (const OdGePoint2d& p : pts) {
    const OdGePoint3d q = toBlock.transform(OdGePoint3d(p.x, p.y, 0));
    if (std::isfinite(q.x) && std::isfinite(q.y)) out.push_back(q);
  }
  return out;
}

// The points of an inverted clip: a section "ACAD_INVERTEDCLIP_ROUNDTRIP" of the round-trip
// record the filter keeps in its extension dictionary (the filter's own boundary then runs round
// the hole for programs that know no inverted clips).
std::vector<OdGePoint2d> invertedClipPoints(const OdDbDatabase& db, const OdDbSpatialFilter& filter) {
  std::vector<OdGePoint2d> pts;
  auto* x = dynamic_cast<const OdDbXrecord*>(
      dictionaryEntry(db, filter.extensionDictionary().getHandle(), "ACAD_XREC_ROUNDTRIP"));
  if (!x) return pts;
  bool inSection = false;
  for (std::size_t i = 0; i < x->items.size() && pts.size() < 4096; ++i) {
    const OdDbXDataItem& it = x->items[i];
    if (it.code == 102) {
      inSection = it.text.iCompare(OdString("ACAD_INVERTEDCLIP_ROUNDTRIP")) == 0;
    } else if (inSection && it.code == 10) {
      if (i + 1 < x->items.size() && x->items[i + 1].code == 20)
        pts.emplace_back(it.real, x->items[++i].real);
      else
        pts.emplace_back(it.point.x, it.point.y);
    }
  }
  return pts;
}

BlockClip blockClipOf(const OdDbDatabase& db, const OdDbBlockReference& ref) {
  BlockClip clip;
  const OdDbHandle xdict = ref.extensionDictionary().getHandle();
  if (!xdict) return clip;
  auto* filters = dynamic_cast<const OdDbDictionary*>(dictionaryEntry(db, xdict, "ACAD_FILTER"));
  if (!filters) return clip;
  auto* filter = dynamic_cast<const OdDbSpatialFilter*>(db.object(filters->getAt(OdString("SPATIAL")).getHandle()));
  if (!filter || !filter->enabled || filter->boundary.size() < 2) return clip;
  const std::vector<OdGePoint2d> hole = invertedClipPoints(db, *filter);
  clip.inverted = hole.size() >= 2;
  clip.polygon = clipPolygonInBlock(clip.inverted ? hole : filter->boundary, filter->inverseInsert);
  if (clip.polygon.size() < 3) clip = BlockClip();
  return clip;
}
}  // namespace

bool GsVectorizer::countVisit() {
  if (++m_visits + emittedPoints() <= m_options.maxVisits) return true;
  m_budgetExhausted = m_truncated = true;
  return false;
}

void GsVectorizer::drawBlockContents(const OdDbObjectId& blockId, const Context& ctx) {
  auto* block = dynamic_cast<const OdDbBlockTableRecord*>(m_db->object(blockId.getHandle()));
  if (!block) return;
  const OdDbHandle handle = blockId.getHandle();
  const bool cycle = std::find(m_blockStack.begin(), m_blockStack.end(), handle) != m_blockStack.end();
  if (ctx.depth > kMaxBlockDepth || cycle) {  // damage or a cycle
    m_measureIncomplete = true;
    return;
  }
  if (!countVisit()) return;
  m_blockStack.push_back(handle);
  drawEntities(*block, 0, block->entities.size(), ctx);
  m_blockStack.pop_back();
}

void GsVectorizer::drawEntities(const OdDbBlockTableRecord& block, std::size_t from, std::size_t to,
                                const Context& ctx) {
  for (std::size_t i = from; i < to; ++i) {
    if (!budgetLeft()) break;
    if ((m_options.cancel || m_options.yieldWhile) && (++m_counter & 255) == 0) {
      yieldToFrames();
      if (cancelled()) {
        m_truncated = true;
        break;
      }
    }
    if (!countVisit()) break;
    auto* e = dynamic_cast<const OdDbEntity*>(m_db->object(block.entities[i].getHandle()));
    if (e) drawEntity(*e, ctx);
  }
}

void GsVectorizer::yieldToFrames() const {
  if (!m_options.yieldWhile) return;
  // A frame takes some milliseconds: a short sleep gives the cores back without busy waiting, and
  // the list goes on soon after.
  while (m_options.yieldWhile->load(std::memory_order_relaxed) > 0 && !cancelled())
    std::this_thread::sleep_for(std::chrono::microseconds(250));
}

bool GsVectorizer::blockDrawsAnything(OdDbHandle handle, int depth) {
  // Fan-outs of empty blocks (each inserting the next ones) must cost nothing to skip.
  auto it = m_drawsAnything.find(handle);
  if (it != m_drawsAnything.end()) return it->second;
  auto* block = dynamic_cast<const OdDbBlockTableRecord*>(m_db->object(handle));
  if (!block) return false;
  if (block->isFromExternalReference()) return m_db->externalReference(handle) != nullptr;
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
  std::vector<OdDbHandle> stack;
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
  // An external reference shows the drawing it names, placed by that drawing's base point; one
  // that was not read shows nothing.
  const OdDbDatabase* xref =
      block->isFromExternalReference() ? m_db->externalReference(ref.blockTableRecord.getHandle()) : nullptr;
  if (block->isFromExternalReference() && !xref) return;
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
  const InsertPlacement place =
      insertPlacement(ref, s, xref ? xref->header().insBase : block->origin, colStep, rowStep);
  auto copyXform = [&](long long r, long long c) { return placedIn(ctx.xform, place.copy(r, c)); };
  if (m_measuring) {
    // The block's box once, placed at the array's corner copies (the others lie between them).
    const OdGeExtents3d box = xref ? measureXref(*xref) : measureBlock(ref.blockTableRecord, inner.depth);
    if (box.isValidExtents())
      for (long long r : {0LL, rows - 1})
        for (long long c : {0LL, cols - 1}) {
          OdGeExtents3d placed = box;
          m_out->addExtents(placed.transformBy(copyXform(r, c)));
        }
  } else if (blockDrawsAnything(ref.blockTableRecord.getHandle(), 0)) {
    auto drawContents = [&] {
      if (xref)
        drawXref(*xref, *block, inner);
      else
        drawBlockContents(ref.blockTableRecord, inner);
    };
    const BlockClip clip = m_out ? blockClipOf(*m_db, ref) : BlockClip();
    for (long long r = 0; r < rows && budgetLeft(); ++r)
      for (long long c = 0; c < cols && budgetLeft(); ++c) {
        inner.xform = copyXform(r, c);
        if (clip.polygon.empty()) {
          drawContents();
          continue;
        }
        // A clipped copy is drawn apart, then cut by its boundary where the copy lies.
        GsDisplayList contents;
        GsDisplayList* out = m_out;
        m_out = &contents;
        drawContents();
        m_out = out;
        std::vector<OdGePoint2d> world;
        for (const OdGePoint3d& p : clip.polygon) world.push_back(inner.xform.transform(p).convert2d());
        gsAppendClipped(*m_out, contents, world, !clip.inverted);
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

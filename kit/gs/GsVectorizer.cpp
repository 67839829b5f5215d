/*
 * Turns a drawing's blocks into display lists. The constructor sets the chord tolerance and point
 * size from the stored extents, or else from a quick look at model space, or else the limits.
 * vectorizeBlock resets the per-list state and walks a block; drawEntity sends each entity on by
 * kind once resolve has settled its layer, colour, lineweight, linetype, plot style and
 * transparency. Layer settings are read once into m_layers, and each layer gets a dense tag on
 * first use. budgetLeft ends the walk when the points, or the visits plus points, pass the
 * options' bounds.
 */
#include "kit/gs/GsVectorizer.h"
#include "kit/gs/GsDimensionGeometry.h"
#include "kit/gs/GsVectorizeText.h"
#include "kit/text/TextFontResolver.h"

#include <algorithm>
#include <cmath>

#include "kit/db/OdDbBlockReference.h"
#include "kit/db/OdDbCurves.h"
#include "kit/db/OdDbDimension.h"
#include "kit/db/OdDbSymbolTable.h"

namespace {

// Process-wide and read atomically each time it is used; gsSetTextHook may replace it, and a null
// hook makes text entities draw nothing.
std::atomic<GsEntityHook> g_textHook{&gsDrawTextEntity};

// By-layer and none take the layer colour, by-block the insert's, and true colours become RGB; an
// index outside 1..255 (0, say, or 256) falls back to index 7.
GsColor colorOf(const OdCmColor& c, const GsColor& byBlock, const GsColor& byLayer) {
  if (c.isByLayer()) return byLayer;
  if (c.isByBlock()) return byBlock;
  if (c.isByColor()) return GsColor::fromRgb(ODRGB(c.red(), c.green(), c.blue()));
  if (c.isNone()) return byLayer;
  int aci = c.colorIndex();
  if (aci <= 0 || aci > 255) return GsColor::fromIndex(7);
  return GsColor::fromIndex(aci);
}
}  // namespace

void gsSetTextHook(GsEntityHook hook) { g_textHook.store(hook); }
GsEntityHook gsTextHook() { return g_textHook.load(); }

GsVectorizer::GsVectorizer(const OdDbDatabase* db) : GsVectorizer(db, Options()) {}

// Example: 100,000 objects give 6.4 million, below the 8 million floor, so the floor is used;
// 1,000,000 objects give 64 million. A null drawing gets the floor.
std::size_t GsVectorizer::defaultWorkBudget(const OdDbDatabase* db) {
  const std::size_t objects = db ? db->numObjects() : 0;
  return std::max(kWorkBudgetFloor, objects * kWorkBudgetPerObject);
}

GsVectorizer::GsVectorizer(const OdDbDatabase* db, Options options) : m_db(db), m_options(options) {
  if (m_options.maxVisits == 0) m_options.maxVisits = defaultWorkBudget(db);
  // Chord tolerance and default point size from the drawing's stored extents (or limits).
  double size = 0;
  if (m_db) {
    OdGePoint3d mn = m_db->getEXTMIN(), mx = m_db->getEXTMAX();
    // Stored extents count only with a positive width and height, each under 1e15, so unset or
    // absurd header values fall through to estimateSize.
    if (mx.x > mn.x && mx.y > mn.y && mx.x - mn.x < 1e15 && mx.y - mn.y < 1e15)
      size = std::max(mx.x - mn.x, mx.y - mn.y);
    if (!(size > 0)) size = estimateSize();
  }
  if (!(size > 0) || !std::isfinite(size)) size = 100;
  // Example: size 1000 gives 0.2 at detail 0 with 128 chords; detail 2 divides by 16 to 0.0125,
  // with 512 chords. Detail is clamped to 0..8, so the chords peak at 32768.
  m_deviation = size / 5000.0;
  const int detail = std::clamp(m_options.detail, 0, 8);
  m_deviation /= double(1 << (2 * detail));
  m_chordsPerCircle = 128 << detail;
  double pd = m_db ? m_db->getPDSIZE() : 0;
  // PDSIZE above zero is an absolute size; below zero it is a percentage of the size (-5 with size
  // 1000 gives 50); zero gives 5% of the size.
  m_pointSize = pd > 0 ? pd : (pd < 0 ? size * (-pd) / 100.0 : size * 0.05);
}

double GsVectorizer::estimateSize() const {
  // Files without stored extents (R12 and many generated ones): a quick look at where the
  // model's top-level entities sit. Curves are never finer than this size needs.
  OdGeExtents3d e;
  // Top-level model-space entities only: arcs add just their centre and inserts just their
  // position, so the estimate can fall short of what is drawn.
  auto* block = dynamic_cast<const OdDbBlockTableRecord*>(m_db->object(m_db->getModelSpaceId().getHandle()));
  if (block)
    for (const OdDbObjectId& id : block->entities) {
      const OdDbObject* o = m_db->object(id.getHandle());
      if (auto* l = dynamic_cast<const OdDbLine*>(o)) {
        e.addPoint(l->startPoint);
        e.addPoint(l->endPoint);
      } else if (auto* c = dynamic_cast<const OdDbCircle*>(o)) {
        e.addPoint(c->center + OdGeVector3d(c->radius, c->radius, 0));
        e.addPoint(c->center - OdGeVector3d(c->radius, c->radius, 0));
      } else if (auto* a = dynamic_cast<const OdDbArc*>(o)) {
        e.addPoint(a->center);
      } else if (auto* p = dynamic_cast<const OdDbPolyline*>(o)) {
        for (const auto& v : p->vertices) e.addPoint(OdGePoint3d(v.point.x, v.point.y, 0));
      } else if (auto* r = dynamic_cast<const OdDbBlockReference*>(o)) {
        e.addPoint(r->position);
      }
    }
  // Nothing usable was found, so the span of the limits serves instead.
  if (!e.isValidExtents()) {
    OdGePoint2d lmn = m_db->getLIMMIN(), lmx = m_db->getLIMMAX();
    return std::max(lmx.x - lmn.x, lmx.y - lmn.y);
  }
  double s = std::max(e.maxPoint().x - e.minPoint().x, e.maxPoint().y - e.minPoint().y);
  return std::isfinite(s) ? s : 0;
}

std::int32_t GsVectorizer::layerTag(OdDbHandle layer) {
  auto it = m_layerTags.find(layer);
  if (it != m_layerTags.end()) return it->second;
  // The tag is the number of tags already held, giving 0, 1, 2... in first-seen order; a map
  // copied in by setLayerTags continues from its size.
  std::int32_t tag = std::int32_t(m_layerTags.size());
  m_layerTags.emplace(layer, tag);
  return tag;
}

const GsVectorizer::LayerInfo& GsVectorizer::layerInfo(OdDbHandle layer) {
  auto it = m_layers.find(layer);
  if (it != m_layers.end()) return it->second;
  LayerInfo info = readLayerInfo(layer);
  // In an xref helper, a layer that mapXrefLayers did not fill in takes the fixed tag of the
  // insert layer instead of a tag of its own.
  info.tag = m_fixedTag >= 0 ? m_fixedTag : layerTag(layer);
  return m_layers.emplace(layer, info).first->second;
}

GsVectorizer::LayerInfo GsVectorizer::readLayerInfo(OdDbHandle layer) const {
  LayerInfo info;
  info.color = GsColor::fromIndex(7);
  info.lineweight = kDefaultLineweight;
  if (auto* rec = dynamic_cast<const OdDbLayerTableRecord*>(m_db->object(layer))) {
    info.off = rec->isOff;
    info.frozen = rec->isFrozen();
    info.color = colorOf(rec->color, GsColor::fromIndex(7), GsColor::fromIndex(7));
    if (rec->lineWeight >= 0) info.lineweight = rec->lineWeight;
    // DEFPOINTS, matched case-insensitively, never plots, whatever the record's plot flag says.
    info.noPlot = !rec->isPlottable || rec->name.iCompare(OdString("DEFPOINTS")) == 0;
    info.linetype = rec->linetypeId.getHandle();
    info.plotStyleName = m_db->plotStyleNameOf(rec->plotStyleNameId);
    // Files keep a layer's transparency in its extended data (DXF) or in the record (DWG).
    std::int32_t raw = rec->transparency;
    // Bit 0x02000000 marks an explicit transparency whose low byte is the opacity; only when the
    // record lacks it is the extended data read, where the last 1071 item wins.
    if (!(raw & 0x02000000))
      if (const OdDbXData* x = rec->xdataFor(OdString("AcCmTransparency")))
        for (const OdDbXDataItem& it : x->items)
          if (it.code == 1071) raw = std::int32_t(it.integer);
    if (raw & 0x02000000) info.alpha = raw & 0xFF;
  }
  return info;
}

// A false result means the entity is skipped: it is invisible, its effective layer is off or
// frozen, or it is a no-plot layer while plotting.
bool GsVectorizer::resolve(const OdDbEntity& e, const Context& ctx, Traits& out) {
  if (!e.isVisible()) return false;
  OdDbHandle own = e.layerHandle();
  const bool onLayerZero = own == 0 || own == m_db->getLayerZeroId().getHandle();
  // Entities on layer 0 (or with no layer) inside a block take the insert's layer; everywhere else
  // an entity keeps its own.
  OdDbHandle layer = (ctx.inBlock && onLayerZero) ? ctx.parent.layer : own;
  if (layer == 0) layer = m_db->getLayerZeroId().getHandle();
  const LayerInfo& li = layerInfo(layer);
  if (li.off || li.frozen) return false;
  if (m_options.plotGeneration && li.noPlot) return false;
  if (!onLayerZero && layer != own) {
    const LayerInfo& ownInfo = layerInfo(own);
    if (ownInfo.frozen) return false;
    if (m_options.plotGeneration && ownInfo.noPlot) return false;
  }
  // Outside any block, by-block colour resolves to index 7.
  const GsColor byBlock = ctx.inBlock ? ctx.parent.attrs.color : GsColor::fromIndex(7);
  out.layer = layer;
  out.attrs.layer = li.tag;
  out.attrs.color = colorOf(e.color, byBlock, li.color);
  int lw = e.lineWeight;
  if (lw == OdDb::kLnWtByLayer)
    lw = li.lineweight;
  else if (lw == OdDb::kLnWtByBlock)
    lw = ctx.inBlock ? ctx.parent.attrs.lineweight : kDefaultLineweight;
  else if (lw < 0)
    lw = kDefaultLineweight;
  // Lineweights are hundredths of a millimetre, so the range is 0 to 2.11 mm.
  out.attrs.lineweight = std::int16_t(std::clamp(lw, 0, 211));
  resolveLinetype(e, ctx, li.linetype, out);
  if (m_options.plotGeneration) {
    // Plot style names matter only when plotting; by-block outside a block leaves the name empty.
    switch (e.plotStyleNameType) {
      case OdDb::kPlotStyleNameById:
        out.plotStyleName = m_db->plotStyleNameOf(m_db->getOdDbObjectId(e.plotStyleNameHandle()));
        break;
      case OdDb::kPlotStyleNameByBlock: out.plotStyleName = ctx.inBlock ? ctx.parent.plotStyleName : OdString(); break;
      case OdDb::kPlotStyleNameIsDictDefault: out.plotStyleName = OdString("Normal"); break;
      default: out.plotStyleName = li.plotStyleName; break;
    }
    applyPlotStyle(out);
  }
  // Transparency: the entity's own, its block's, or its layer's.
  int alpha = li.alpha;
  if (e.transparency & 0x02000000)
    alpha = e.transparency & 0xFF;
  else if (e.transparency == 0x01000000)
    alpha = ctx.inBlock ? ctx.parent.attrs.color.alpha() : 255;
  out.attrs.color = out.attrs.color.withAlpha(alpha);
  return true;
}

// The point bound marks the list truncated without marking it exhausted; the work bound sets both.
// Once truncated, every later call fails until vectorizeBlock resets the flags.
bool GsVectorizer::budgetLeft() {
  if (m_truncated || !m_out) return false;
  if (m_out->points().size() >= m_options.maxPoints) {
    m_truncated = true;
    return false;
  }
  if (m_visits + emittedPoints() > m_options.maxVisits) {
    m_budgetExhausted = m_truncated = true;
    return false;
  }
  return true;
}

gstess::Chords GsVectorizer::localDeviation(const OdGeMatrix3d& xform) const {
  // Dividing by the transform's scale keeps the error constant in world units: a block inserted at
  // 10x scale gets a tenth of the deviation in its own units. Zero, tiny or non-finite scales keep
  // the world value.
  double s = xform.scale();
  return gstess::Chords((s > 1e-300 && std::isfinite(s)) ? m_deviation / s : m_deviation, m_chordsPerCircle);
}

void GsVectorizer::emitPolyline(std::vector<OdGePoint3d> pts, const OdGeMatrix3d& xform, const Traits& t, bool closed) {
  if (!m_out || pts.empty()) return;
  // The closing point is added only for more than two points, so a closed two-point polyline stays
  // a single segment.
  if (closed && pts.size() > 2) pts.push_back(pts.front());
  for (auto& p : pts) p = xform.transform(p);
  if (t.linetype) {
    // Linetyped lines are cut into dashes after the transform, so the scale is passed on to size
    // the pattern.
    emitLinetyped(std::move(pts), t, xform.scale());
    return;
  }
  m_out->addPolyline(pts.data(), pts.size(), t.attrs);
}

void GsVectorizer::emitPolygon(std::vector<OdGePoint3d> pts, const OdGeMatrix3d& xform, const Traits& t) {
  if (!m_out || pts.empty()) return;
  for (auto& p : pts) p = xform.transform(p);
  m_out->addPolygon(pts.data(), pts.size(), t.attrs);
}

namespace {
// Counted per thread, across every vectorizer running on that thread.
thread_local std::size_t t_listsMade = 0;
}  // namespace

std::size_t GsVectorizer::listsMadeOnThisThread() { return t_listsMade; }

GsDisplayListPtr GsVectorizer::vectorizeBlock(const OdDbObjectId& blockId) {
  ++t_listsMade;
  auto list = std::make_shared<GsDisplayList>();
  // A list is counted even when there is no drawing, which returns it empty.
  if (!m_db) return list;
  m_out = list.get();
  m_truncated = m_budgetExhausted = false;
  m_visits = 0;
  Context ctx;
  ctx.parent.attrs.color = GsColor::fromIndex(7);
  ctx.parent.attrs.lineweight = kDefaultLineweight;
  m_blockStack.clear();
  // The block is walked on this thread whenever drawInSlices does not take the walk.
  if (!drawInSlices(blockId, ctx)) drawBlockContents(blockId, ctx);
  // Kept so that work() can still report the points once m_out is cleared.
  m_listPoints = list->points().size();
  m_out = nullptr;
  if (m_truncated) {
    const bool cancelled = m_options.cancel && m_options.cancel->load();
    // A truncated list carries the block's full extents, unless cancelled, when empty extents
    // avoid spending time measuring.
    list->markPartial(cancelled ? OdGeExtents3d() : blockExtents(blockId));
  }
  return list;
}

void GsVectorizer::vectorizeEntity(const OdDbEntity& entity, GsDisplayList& out) {
  m_out = &out;
  // Top level: not inside a block, so by-block colour is index 7 and entities on layer 0 keep
  // layer 0.
  Context ctx;
  ctx.parent.attrs.color = GsColor::fromIndex(7);
  drawEntity(entity, ctx);
  m_out = nullptr;
}

void GsVectorizer::drawEntity(const OdDbEntity& e, const Context& ctx) {
  Traits t;
  if (!resolve(e, ctx, t)) return;
  switch (e.kind()) {
    case OdDbKind::kBlockReference:
    case OdDbKind::kMInsertBlock:
    case OdDbKind::kTable: drawInsert(static_cast<const OdDbBlockReference&>(e), t, ctx); break;
    case OdDbKind::kDimension: {
      const auto& d = static_cast<const OdDbDimension&>(e);
      Context inner;
      // The dimension's traits become the parent, so its block's entities on layer 0 or by-block
      // take the dimension's layer and colour; the block sits at blockInsertion.
      inner.parent = t;
      inner.inBlock = true;
      inner.depth = ctx.depth + 1;
      inner.xform = ctx.xform * OdGeMatrix3d::translation(d.blockInsertion.asVector());
      auto* block = dynamic_cast<const OdDbBlockTableRecord*>(m_db->object(d.blockTableRecord.getHandle()));
      if (block && !block->entities.empty())
        drawBlockContents(d.blockTableRecord, inner);
      else
        drawMade(gsDimensionEntities(d, m_db), t, ctx);  // a dimension without its block: built from its data
      break;
    }
    case OdDbKind::kLine:
    case OdDbKind::kPoint:
    case OdDbKind::kCircle:
    case OdDbKind::kArc:
    case OdDbKind::kEllipse:
    case OdDbKind::kSpline:
    case OdDbKind::kXline:
    case OdDbKind::kRay: drawCurves(e, t, ctx); break;
    case OdDbKind::kPolyline:
    case OdDbKind::k2dPolyline:
    case OdDbKind::k3dPolyline:
    case OdDbKind::kPolygonMesh:
    case OdDbKind::kPolyFaceMesh:
    case OdDbKind::kSubDMesh:
    case OdDbKind::kMline: drawPolylines(e, t, ctx); break;
    case OdDbKind::kSolid:
    case OdDbKind::kTrace:
    case OdDbKind::kFace:
    case OdDbKind::kHatch:
    case OdDbKind::kWipeout:
    case OdDbKind::kRasterImage:
    case OdDbKind::kViewport: drawAreas(e, t, ctx); break;
    case OdDbKind::kLeader: drawLeader(static_cast<const OdDbLeader&>(e), t, ctx); break;
    case OdDbKind::kMLeader: drawMLeader(static_cast<const OdDbMLeader&>(e), t, ctx); break;
    case OdDbKind::kAttributeDefinition:
      // A block's attribute definitions show through its inserts' attributes, except constant
      // ones, which inserts do not repeat: their value shows from the definition.
      if (ctx.inBlock) {
        if (gsTextHook()) gsDrawConstantAttribute(*this, static_cast<const OdDbAttributeDefinition&>(e), ctx.xform, t);
        break;
      }
      [[fallthrough]];
    case OdDbKind::kShape:
    case OdDbKind::kText:
    case OdDbKind::kMText:
    case OdDbKind::kAttribute:
      // The hook's result is ignored; without a hook these entities draw nothing.
      if (GsEntityHook hook = gsTextHook()) hook(*this, e, ctx.xform, t);
      break;
    case OdDbKind::kFcf: drawTolerance(static_cast<const OdDbFcf&>(e), t, ctx); break;
    case OdDbKind::kProxyEntity:
    case OdDbKind::kUnknownEntity: drawStoredGraphics(e, t, ctx); break;
    default: break;
  }
}

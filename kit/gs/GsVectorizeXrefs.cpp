// External references: the drawing an xref block names is drawn by a helper vectorizer of that
// drawing (its layers, linetypes, styles and blocks are its own) into the list being made.
#include "kit/gs/GsVectorizer.h"

#include <limits>

#include "kit/db/OdDbSymbolTable.h"

namespace {
// The helper's key for "the insert's layer", where entities on the referenced drawing's layer 0
// take their by-layer properties from (no drawing has a record of this handle).
constexpr OdDbHandle kXrefInsertLayer = std::numeric_limits<OdDbHandle>::max();
// A layer pair's key: a mix of its two handles with the top bit set, which no record's handle
// has (the readers number records without one from 2^48 up).
OdDbHandle layerPairKey(OdDbHandle a, OdDbHandle b) {
  std::uint64_t z = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2));
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  const OdDbHandle key = OdDbHandle(z) | (OdDbHandle(1) << 63);
  return key == kXrefInsertLayer ? key - 1 : key;
}
}  // namespace

std::int32_t GsVectorizer::layerPairTag(OdDbHandle insertLayer, OdDbHandle layer) {
  if (insertLayer == 0 || insertLayer == layer) return layerTag(layer);
  const OdDbHandle key = layerPairKey(insertLayer, layer);
  m_layerPairs.emplace(key, std::make_pair(insertLayer, layer));
  return layerTag(key);
}

std::vector<std::int32_t> GsVectorizer::layerTagsHolding(OdDbHandle layer) const {
  std::vector<std::int32_t> tags;
  for (const auto& [key, tag] : m_layerTags) {
    auto pair = m_layerPairs.find(key);
    if (key == layer || (pair != m_layerPairs.end() && (pair->second.first == layer || pair->second.second == layer)))
      tags.push_back(tag);
  }
  return tags;
}

GsVectorizer& GsVectorizer::xrefVectorizer(const OdDbDatabase& xref) {
  std::unique_ptr<GsVectorizer>& helper = m_xrefVectorizers[&xref];
  if (!helper) helper = std::make_unique<GsVectorizer>(&xref, m_options);
  // The host's settings, each time: the cancel flag and plot settings may have changed since.
  // One thread: the host's walk is shared out already.
  helper->m_options = m_options;
  helper->m_options.threads = 1;
  // Curves as fine as the host's world needs, not the referenced drawing's own extents.
  helper->m_deviation = m_deviation;
  helper->m_chordsPerCircle = m_chordsPerCircle;
  return *helper;
}

// The helper's layers as this insert shows them: each found in the host's records by the name
// "BLOCK|LAYER" takes a tag of that record (paired with the outermost insert's layer) and, with
// VISRETAIN, the record's visibility, colour, lineweight, plotting and transparency.
void GsVectorizer::mapXrefLayers(GsVectorizer& x, const OdDbBlockTableRecord& block, const Context& inner) {
  GsVectorizer& tags = m_tagHost ? *m_tagHost : *this;
  x.m_tagHost = &tags;
  x.m_rootInsertLayer = m_tagHost ? m_rootInsertLayer : inner.parent.layer;
  x.m_fixedTag = m_tagHost ? m_fixedTag : inner.parent.attrs.layer;
  x.m_layers.clear();
  LayerInfo insertLayer = layerInfo(inner.parent.layer);
  insertLayer.linetype = 0;  // a record of the host's: continuous in the referenced drawing
  insertLayer.tag = inner.parent.attrs.layer;
  x.m_layers.emplace(kXrefInsertLayer, insertLayer);
  const OdDbDatabase* host = tags.m_db;
  auto hostLayers = host->getLayerTableId().openAs<OdDbSymbolTable>();
  auto ownLayers = x.m_db->getLayerTableId().openAs<OdDbSymbolTable>();
  if (!hostLayers || !ownLayers) return;
  const std::string prefix = block.name.toUtf8() + "|";
  const bool retain = host->header().visRetain;
  for (const OdDbObjectId& id : ownLayers->recordIds()) {
    auto* own = dynamic_cast<const OdDbLayerTableRecord*>(x.m_db->object(id.getHandle()));
    if (!own) continue;
    LayerInfo info = x.readLayerInfo(id.getHandle());
    info.tag = x.m_fixedTag;
    const OdDbObjectId recordId = hostLayers->getAt(OdString(prefix + own->name.toUtf8()));
    if (!recordId.isNull()) {
      const OdDbHandle record = recordId.getHandle();
      info.tag = tags.layerPairTag(x.m_rootInsertLayer, record);
      if (retain) {
        const LayerInfo kept = tags.readLayerInfo(record);
        info.off = kept.off;
        info.frozen = kept.frozen;
        info.color = kept.color;
        info.lineweight = kept.lineweight;
        info.noPlot = kept.noPlot;
        info.alpha = kept.alpha;
      }
    }
    x.m_layers.insert_or_assign(id.getHandle(), info);
  }
}

void GsVectorizer::drawXref(const OdDbDatabase& xref, const OdDbBlockTableRecord& block, const Context& inner) {
  if (!m_out || !budgetLeft()) return;
  GsVectorizer& x = xrefVectorizer(xref);
  // The helper spends what is left of this list's work; the points it adds to the shared list
  // count for both, so only the visits are handed over.
  x.m_options.maxVisits = m_options.maxVisits - m_visits;
  x.m_out = m_out;
  x.m_measuring = false;
  x.m_truncated = x.m_budgetExhausted = false;
  x.m_visits = 0;
  x.m_blockStack.clear();
  mapXrefLayers(x, block, inner);
  Context ctx = inner;
  ctx.parent.layer = kXrefInsertLayer;
  x.drawBlockContents(xref.getModelSpaceId(), ctx);
  x.m_out = nullptr;
  m_visits += x.m_visits;
  if (x.m_truncated) {
    m_truncated = true;
    m_budgetExhausted = m_budgetExhausted || x.m_budgetExhausted;
  }
}

OdGeExtents3d GsVectorizer::measureXref(const OdDbDatabase& xref) {
  // Measured once per helper, in the referenced drawing's own coordinates.
  return xrefVectorizer(xref).blockExtents(xref.getModelSpaceId());
}

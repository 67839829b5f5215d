// External references: the drawing an xref block names is drawn by a helper vectorizer of that
// drawing (its layers, linetypes, styles and blocks are its own) into the list being made.
#include "kit/gs/GsVectorizer.h"

#include <limits>

namespace {
// The helper's key for "the insert's layer", where entities on the referenced drawing's layer 0
// take their by-layer properties from (no drawing has a record of this handle).
constexpr OdDbHandle kXrefInsertLayer = std::numeric_limits<OdDbHandle>::max();
}  // namespace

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

void GsVectorizer::drawXref(const OdDbDatabase& xref, const Context& inner) {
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
  x.m_fixedTag = inner.parent.attrs.layer;
  LayerInfo insertLayer = layerInfo(inner.parent.layer);
  insertLayer.linetype = 0;  // a record of the host's: continuous in the referenced drawing
  insertLayer.tag = inner.parent.attrs.layer;
  x.m_layers.insert_or_assign(kXrefInsertLayer, insertLayer);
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

// Entities drawn through entities made for them: the graphics a file stores for objects of classes
// the kit does not know, and geometry built from an entity's own data.
#include <algorithm>
#include <string>

#include "kit/base/OdCodePage.h"
#include "kit/db/OdDbAcisWireframe.h"
#include "kit/db/OdDbProxyEntity.h"
#include "kit/gs/GsProxyGraphics.h"
#include "kit/gs/GsVectorizer.h"

void GsVectorizer::drawMade(const std::vector<OdDbEntityPtr>& made, const Traits& t, const Context& ctx) {
  if (made.empty()) return;
  Context inner;
  inner.parent = t;
  inner.inBlock = true;
  inner.depth = ctx.depth + 1;
  inner.xform = ctx.xform;
  for (const OdDbEntityPtr& e : made) {
    if (!budgetLeft() || cancelled() || !countVisit()) return;
    drawEntity(*e, inner);
  }
}

void GsVectorizer::drawStoredGraphics(const OdDbEntity& e, const Traits& t, const Context& ctx) {
  const std::string* bytes = nullptr;
  if (e.kind() == OdDbKind::kProxyEntity) {
    bytes = &static_cast<const OdDbProxyEntity&>(e).graphicsData;
  } else if (e.kind() == OdDbKind::kUnknownEntity) {
    const auto& u = static_cast<const OdDbUnknownEntity&>(e);
    bytes = &u.graphicsData;
    // A solid's wireframe from its model, unless the file stores graphics to show instead.
    if (bytes->empty() && !u.modelerData.empty()) {
      std::vector<OdDbEntityPtr> edges;
      OdDbAcisLimits limits;
      if (m_db) limits.isolines = std::clamp(m_db->header().isoLines, 0, 2047);
      if (odDbAcisWireframe(u.modelerData, edges, limits)) drawMade(edges, t, ctx);
      return;
    }
  }
  if (!bytes || bytes->empty()) return;
  const int codePage = m_db ? odCodePageFromName(m_db->getDWGCODEPAGE().toUtf8()) : 0;
  drawMade(gsProxyGraphicsEntities(*bytes, m_db, codePage), t, ctx);
}

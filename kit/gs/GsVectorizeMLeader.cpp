// MULTILEADER: leader lines with arrows and landings, then the content (text or block) where the
// leader's context data places it. The context keeps final sizes: nothing is scaled again here.
#include <cmath>

#include "kit/db/OdDbBlockReference.h"
#include "kit/db/OdDbDimension.h"
#include "kit/gs/GsFinite.h"
#include "kit/gs/GsTessellate.h"
#include "kit/gs/GsVectorizer.h"

namespace {

// A colour of the entity's own (leader lines, block content): by block and by layer keep the
// entity's resolved colour.
GsColor ownColor(const OdCmColor& c, const GsColor& entity) {
  if (c.isByColor()) return GsColor::fromRgb(ODRGB(c.red(), c.green(), c.blue()));
  if (c.isByACI() && c.colorIndex() >= 1 && c.colorIndex() <= 255) return GsColor::fromIndex(c.colorIndex());
  return entity;
}

}  // namespace

void GsVectorizer::drawMLeader(const OdDbMLeader& ml, const Traits& t, const Context& ctx) {
  const OdGeMatrix3d& m = ctx.xform;
  if (ml.leaderType != 0) {
    Traits lt = t;
    lt.attrs.color = plotColor(ownColor(ml.leaderLineColor, t.attrs.color), t);
    for (const auto& leader : ml.leaders) {
      for (const auto& line : leader.lines) {
        std::vector<OdGePoint3d> pts = line.vertices;
        pts.push_back(leader.lastLeaderLinePoint);
        if (pts.size() >= 2) emitArrow(pts[0], pts[1], ml.arrowSize, m, lt);
        if (ml.leaderType == 2 && pts.size() >= 3) {
          std::vector<OdGePoint3d> smooth;
          gstess::appendThrough(smooth, pts, 12);
          pts.swap(smooth);
        }
        emitPolyline(std::move(pts), m, lt);
      }
      const OdGeVector3d dir = leader.doglegDirection;
      if (leader.hasDogleg && leader.doglegLength > 0 && std::isfinite(leader.doglegLength) && !dir.isZeroLength(1e-12))
        emitPolyline({leader.lastLeaderLinePoint, leader.lastLeaderLinePoint + dir.normal() * leader.doglegLength}, m,
                     lt);
    }
  }
  if (ml.contentType == 2) {
    if (GsEntityHook hook = gsTextHook()) hook(*this, ml, m, t);
  } else if (ml.contentType == 1 && !ml.blockContentId.isNull() && finite(ml.blockPosition)) {
    // Placed as an insert of the block would be (the position is a world point).
    OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
    ref->blockTableRecord = ml.blockContentId;
    ref->normal = ml.blockNormal.isZeroLength(1e-12) ? OdGeVector3d(0, 0, 1) : ml.blockNormal;
    ref->position = OdGeMatrix3d::planeToWorld(ref->normal).inverse().transform(ml.blockPosition);
    ref->scale = ml.blockScale;
    ref->rotation = std::isfinite(ml.blockRotation) ? ml.blockRotation : 0;
    Traits bt = t;
    bt.attrs.color = plotColor(ownColor(ml.blockColor, t.attrs.color), t);
    drawInsert(*ref, bt, ctx);
  }
}

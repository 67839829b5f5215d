/*
 * Supplies the view protocol for graphics views. cast hands out one static instance for any
 * OdGsView, returns null for null and throws for other objects. zoomExtents adds an optional world
 * box to what the view draws, fits the field to the result in eye space and recentres the target.
 */
#include "kit/gs/OdAbstractViewPE.h"

#include <algorithm>
#include <cmath>

namespace {
// A thin margin so that lines on the outermost coordinates stay inside the window.
constexpr double kMargin = 1.02;
}  // namespace

OdAbstractViewPE* OdAbstractViewPE::cast(OdRxObject* object) {
  static OdAbstractViewPE pe;
  if (!object) return nullptr;
  if (!dynamic_cast<OdGsView*>(object)) throw OdError_NotThatKindOfClass();
  return &pe;
}

bool OdAbstractViewPE::viewExtents(const OdGsView* v, OdGeExtents3d& extents) const {
  extents = v->worldExtents();
  extents.transformBy(v->viewingMatrix());
  return extents.isValidExtents();
}

bool OdAbstractViewPE::zoomExtents(OdGsView* v, const OdGeExtents3d* extra) const {
  OdGeExtents3d world = v->worldExtents();
  if (extra) world.addExt(*extra);
  // With `extra` given, a view that draws nothing still zooms to that box.
  if (!world.isValidExtents()) return false;
  OdGeExtents3d eye = world;
  eye.transformBy(v->viewingMatrix());
  double w = eye.maxPoint().x - eye.minPoint().x, h = eye.maxPoint().y - eye.minPoint().y;
  double size = std::max(w, h);
  // The threshold scales with |x|+|y| of the max corner: at (1e6, 1e6) a size up to 2e-3 counts as
  // a point and gets a one-unit field.
  if (!(size > 1e-9 * std::max(1.0, std::fabs(eye.maxPoint().x) + std::fabs(eye.maxPoint().y)))) {
    w = h = 1;
  } else {
    // A straight horizontal or vertical drawing still gets some height or width.
    w = std::max(w, size * 1e-6);
    h = std::max(h, size * 1e-6);
  }
  OdGeVector3d centreEye((eye.minPoint().x + eye.maxPoint().x) / 2, (eye.minPoint().y + eye.maxPoint().y) / 2, 0);
  OdGeVector3d shift = v->eyeToWorldMatrix().transform(centreEye);
  OdGeVector3d dir = v->position() - v->target();
  OdGePoint3d target = v->target() + shift;
  v->setView(target + dir, target, v->upVector(), w * kMargin, h * kMargin,
             v->isPerspective() ? OdGsView::kPerspective : OdGsView::kParallel);
  return true;
}

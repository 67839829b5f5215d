/*
 * Adapts a graphics view to the abstract view protocol. Each call casts the object to OdGsView,
 * throws OdError_NotThatKindOfClass for anything else, and forwards to the view. direction is
 * position minus target, and setView rebuilds the position as target plus direction, so the two
 * round-trip. zoomExtents measures the eye-space extents, moves the target to their centre and
 * sets a field slightly wider than them, keeping direction, up vector and projection.
 */
#include "kit/gs/GsViewPE.h"

#include <algorithm>
#include <cmath>

namespace {
// A thin margin so that lines on the outermost coordinates stay inside the window.
constexpr double kMargin = 1.02;

const OdGsView& asView(const OdRxObject* o) {
  auto* v = dynamic_cast<const OdGsView*>(o);
  if (!v) throw OdError_NotThatKindOfClass();
  return *v;
}
OdGsView& asView(OdRxObject* o) {
  auto* v = dynamic_cast<OdGsView*>(o);
  if (!v) throw OdError_NotThatKindOfClass();
  return *v;
}
}  // namespace

OdGePoint3d OdGsViewPE::target(const OdRxObject* v) const { return asView(v).target(); }
OdGeVector3d OdGsViewPE::direction(const OdRxObject* v) const { return asView(v).position() - asView(v).target(); }
OdGeVector3d OdGsViewPE::upVector(const OdRxObject* v) const { return asView(v).upVector(); }
double OdGsViewPE::fieldWidth(const OdRxObject* v) const { return asView(v).fieldWidth(); }
double OdGsViewPE::fieldHeight(const OdRxObject* v) const { return asView(v).fieldHeight(); }
bool OdGsViewPE::isPerspective(const OdRxObject* v) const { return asView(v).isPerspective(); }
// The view is not consulted; every view reports a lens length of 50.
double OdGsViewPE::lensLength(const OdRxObject*) const { return 50.0; }

bool OdGsViewPE::viewExtents(const OdRxObject* v, OdGeExtents3d& extents) const {
  const OdGsView& view = asView(v);
  extents = view.worldExtents();
  extents.transformBy(view.viewingMatrix());
  return extents.isValidExtents();
}

void OdGsViewPE::setView(OdRxObject* v, const OdGePoint3d& target, const OdGeVector3d& direction,
                         const OdGeVector3d& upVector, double fieldWidth, double fieldHeight,
                         bool isPerspective) const {
  asView(v).setView(target + direction, target, upVector, fieldWidth, fieldHeight,
                    isPerspective ? OdGsView::kPerspective : OdGsView::kParallel);
}

bool OdGsViewPE::zoomExtents(OdRxObject* v) const {
  OdGsView& view = asView(v);
  OdGeExtents3d eye;
  if (!viewExtents(&view, eye)) return false;
  // Example: eye extents x 0..10 and y 5..5 give w=10, h=0, size=10 and magnitude 10; size passes
  // the test, h becomes 1e-5, and the field set is 10.2 by 1.02e-5.
  double w = eye.maxPoint().x - eye.minPoint().x, h = eye.maxPoint().y - eye.minPoint().y;
  double size = std::max(w, h);
  double magnitude = std::max({1.0, std::fabs(eye.maxPoint().x), std::fabs(eye.maxPoint().y)});
  // The negated test also sends a NaN size to the unit field, as it does a single point, whose
  // size is 0.
  if (!(size > 1e-12 * magnitude)) {
    w = h = 1;
  } else {
    // A straight horizontal or vertical drawing still gets some height or width.
    w = std::max(w, size * 1e-6);
    h = std::max(h, size * 1e-6);
  }
  OdGeVector3d centreEye((eye.minPoint().x + eye.maxPoint().x) / 2, (eye.minPoint().y + eye.maxPoint().y) / 2, 0);
  // Transformed as a vector, the eye-space centre becomes a world offset that moves target and
  // position alike, so the direction is kept.
  OdGeVector3d shift = view.eyeToWorldMatrix().transform(centreEye);
  OdGeVector3d dir = view.position() - view.target();
  OdGePoint3d target = view.target() + shift;
  view.setView(target + dir, target, view.upVector(), w * kMargin, h * kMargin,
               view.isPerspective() ? OdGsView::kPerspective : OdGsView::kParallel);
  return true;
}

OdAbstractViewPEPtr odAbstractViewPE(const OdRxObject* object) {
  if (dynamic_cast<const OdGsView*>(object)) {
    // Built on the first call and then shared by every graphics view.
    static OdAbstractViewPEPtr pe = OdSmartPtr<OdGsViewPE>::createObject();
    return pe;
  }
  // Any object that is not a graphics view goes to the database protocol lookup.
  return odDbAbstractViewPE(object);
}

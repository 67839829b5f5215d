/*
 * Derives the eye-to-world transform from any view protocol, and implements that protocol for
 * named views, tiled viewports and paper-space viewports. DbViewPE picks the object's kind by
 * dynamic_cast on each call. It converts the stored target, display centre and twist angle to the
 * protocol's centred target and up vector, and back again. upOf and twistOf perform the two
 * directions of the twist conversion. setView zeroes the stored centre, so the target it writes is
 * the target later read. zoomExtents reads the database header extents in eye coordinates and
 * writes back the centre and size.
 */
#include "kit/db/OdAbstractViewPE.h"

#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/db/OdDbViewport.h"

// z runs along the direction (world z when the direction is zero) and x is up × z. y is recomputed
// as z × x, so it stays perpendicular even when up is not. setCoordSystem puts the eye origin at
// the target.
OdGeMatrix3d OdAbstractViewPE::eyeToWorld(const OdRxObject* view) const {
  OdGeVector3d z = direction(view).normal();
  if (z.isZeroLength()) z = OdGeVector3d::kZAxis;
  OdGeVector3d y = upVector(view).normal();
  OdGeVector3d x = y.crossProduct(z).normal();
  // An up vector parallel to the direction gives a zero cross product; odGeOcsXAxis then derives x
  // from z alone.
  if (x.isZeroLength()) {
    x = odGeOcsXAxis(z);
  }
  y = z.crossProduct(x).normal();
  OdGeMatrix3d m;
  m.setCoordSystem(target(view), x, y, z);
  return m;
}

OdGeMatrix3d OdAbstractViewPE::worldToEye(const OdRxObject* view) const { return eyeToWorld(view).inverse(); }

namespace {

// The up vector of a view direction turned by a twist: world z projected onto the view plane
// (world y for views straight along z), then rotated about the direction.
OdGeVector3d upOf(const OdGeVector3d& dir, double twist) {
  OdGeVector3d z = dir.normal();
  if (z.isZeroLength()) z = OdGeVector3d::kZAxis;
  // Removes world z's component along z: for z = (0,-0.707,0.707) this gives (0,0.5,0.5), which
  // normalises to (0,0.707,0.707).
  OdGeVector3d up = OdGeVector3d::kZAxis - z * z.z;
  if (up.length() < 1e-9) up = OdGeVector3d::kYAxis;
  up.normalize();
  // The twist turns the view (the picture) counter-clockwise: the up vector turns the other way.
  if (twist != 0) up.rotateBy(-twist, z);
  return up;
}

// Signed angle about z, via atan2, from the untwisted up to up projected on the view plane. It is
// negated because upOf turns by minus the twist: an up turned by -0.3 gives 0.3.
double twistOf(const OdGeVector3d& dir, const OdGeVector3d& up) {
  OdGeVector3d z = dir.normal();
  OdGeVector3d base = upOf(dir, 0);
  OdGeVector3d u = (up - z * up.dotProduct(z)).normal();
  double a = std::atan2(base.crossProduct(u).dotProduct(z), base.dotProduct(u));
  return -a;
}

bool dbExtentsInEye(const OdAbstractViewPE& pe, const OdRxObject* view, const OdDbDatabase* db, bool paper,
                    OdGeExtents3d& out) {
  if (!db) return false;
  const auto& h = db->header();
  // Only paper-space named views use the paper extents. Header extents are in world coordinates;
  // invalid ones (nothing drawn) give false, and zoomExtents then leaves the view unchanged.
  OdGeExtents3d e(paper ? h.pExtMin : h.extMin, paper ? h.pExtMax : h.extMax);
  if (!e.isValidExtents()) return false;
  out = e.transformBy(pe.worldToEye(view));
  return true;
}

class DbViewPE : public OdAbstractViewPE {
public:
  static const OdDbViewTableRecord* asView(const OdRxObject* o) { return dynamic_cast<const OdDbViewTableRecord*>(o); }
  static const OdDbViewportTableRecord* asVport(const OdRxObject* o) {
    return dynamic_cast<const OdDbViewportTableRecord*>(o);
  }
  static const OdDbViewport* asViewport(const OdRxObject* o) { return dynamic_cast<const OdDbViewport*>(o); }

  // Objects that are neither kind of table record are taken as paper-space viewports.
  OdGePoint3d target(const OdRxObject* o) const override {
    if (auto v = asView(o)) return v->target + centerOffset(v->viewDirection, v->viewTwist, v->centerPoint);
    if (auto v = asVport(o)) return v->target + centerOffset(v->viewDirection, v->viewTwist, v->centerPoint);
    auto v = asViewport(o);
    return v->viewTarget + centerOffset(v->viewDirection, v->twistAngle, v->viewCenter);
  }
  OdGeVector3d direction(const OdRxObject* o) const override {
    if (auto v = asView(o)) return v->viewDirection;
    if (auto v = asVport(o)) return v->viewDirection;
    return asViewport(o)->viewDirection;
  }
  OdGeVector3d upVector(const OdRxObject* o) const override {
    if (auto v = asView(o)) return upOf(v->viewDirection, v->viewTwist);
    if (auto v = asVport(o)) return upOf(v->viewDirection, v->viewTwist);
    auto v = asViewport(o);
    return upOf(v->viewDirection, v->twistAngle);
  }
  double fieldWidth(const OdRxObject* o) const override {
    if (auto v = asView(o)) return v->width;
    if (auto v = asVport(o)) return v->width();
    auto v = asViewport(o);
    // A paper-space viewport stores only its view height; the width follows its own proportions.
    // For view height 10 and a 200 by 100 viewport this is 20, and for a height of 0 it is the
    // view height.
    return v->height > 0 ? v->viewHeight * v->width / v->height : v->viewHeight;
  }
  double fieldHeight(const OdRxObject* o) const override {
    if (auto v = asView(o)) return v->height;
    if (auto v = asVport(o)) return v->height;
    return asViewport(o)->viewHeight;
  }
  bool isPerspective(const OdRxObject* o) const override {
    if (auto v = asView(o)) return v->isPerspectiveOn();
    if (auto v = asVport(o)) return v->isPerspectiveOn();
    return asViewport(o)->isPerspectiveOn();
  }
  double lensLength(const OdRxObject* o) const override {
    if (auto v = asView(o)) return v->lensLength;
    if (auto v = asVport(o)) return v->lensLength;
    return asViewport(o)->lensLength;
  }
  bool viewExtents(const OdRxObject* o, OdGeExtents3d& ext) const override {
    auto obj = dynamic_cast<const OdDbObject*>(o);
    bool paper = asView(o) && asView(o)->isPaperspaceView();
    return dbExtentsInEye(*this, o, obj ? obj->database() : nullptr, paper, ext);
  }
  void setView(OdRxObject* o, const OdGePoint3d& tgt, const OdGeVector3d& dir, const OdGeVector3d& up, double w,
               double h, bool persp) const override {
    // Computed once and stored as the twist of whichever kind the object is.
    double twist = twistOf(dir, up);
    if (auto v = dynamic_cast<OdDbViewTableRecord*>(o)) {
      v->assertWriteEnabled();
      v->target = tgt;
      v->viewDirection = dir;
      v->viewTwist = twist;
      // The target written is already the centre, so target() adds no offset afterwards.
      v->centerPoint = {};
      v->width = w;
      v->height = h;
      // Only the low bit changes; the other mode bits are kept.
      v->viewMode = persp ? (v->viewMode | 1) : (v->viewMode & ~1);
    } else if (auto v = dynamic_cast<OdDbViewportTableRecord*>(o)) {
      v->assertWriteEnabled();
      v->target = tgt;
      v->viewDirection = dir;
      v->viewTwist = twist;
      v->centerPoint = {};
      v->height = h;
      // Tiled viewports store height and aspect ratio, with 1 when h is 0; paper-space viewports
      // below store no width, so w is not kept there.
      v->aspectRatio = h > 0 ? w / h : 1;
      v->viewMode = persp ? (v->viewMode | 1) : (v->viewMode & ~1);
    } else if (auto v = dynamic_cast<OdDbViewport*>(o)) {
      v->assertWriteEnabled();
      v->viewTarget = tgt;
      v->viewDirection = dir;
      v->twistAngle = twist;
      v->viewCenter = {};
      v->viewHeight = h;
      v->statusFlags =
          persp ? (v->statusFlags | OdDbViewport::kPerspective) : (v->statusFlags & ~OdDbViewport::kPerspective);
    }
  }
  bool zoomExtents(OdRxObject* o) const override {
    OdGeExtents3d e;
    if (!viewExtents(o, e)) return false;
    // The centre of the eye-space box goes back to world space as the new target, and its x and y
    // spans become the field. Direction, up vector and perspective stay as they were.
    OdGePoint3d c = eyeToWorld(o).transform(e.center());
    double w = e.maxPoint().x - e.minPoint().x, h = e.maxPoint().y - e.minPoint().y;
    setView(o, c, direction(o), upVector(o), w, h, isPerspective(o));
    return true;
  }

private:
  // Views store a target plus a centre in display coordinates; the kit's target is the centre.
  OdGeVector3d centerOffset(const OdGeVector3d& dir, double twist, const OdGePoint2d& c) const {
    if (c.x == 0 && c.y == 0) return {};
    OdGeVector3d z = dir.normal();
    if (z.isZeroLength()) z = OdGeVector3d::kZAxis;
    OdGeVector3d up = upOf(dir, twist);
    OdGeVector3d x = up.crossProduct(z).normal();
    return x * c.x + up * c.y;
  }
};

}  // namespace

// The kind is checked here; each call returns a new protocol object whose single reference the
// returned pointer takes over.
OdAbstractViewPEPtr odDbAbstractViewPE(const OdRxObject* object) {
  if (!DbViewPE::asView(object) && !DbViewPE::asVport(object) && !DbViewPE::asViewport(object))
    throw OdError_NotThatKindOfClass();
  return OdAbstractViewPEPtr(new DbViewPE(), kOdRxObjAttach);
}

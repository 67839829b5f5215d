/*
 * Holds a view's camera (position, target, up, field, projection), its viewport as fractions of
 * the device, its clipping, contents lists, sheet and frozen layers; every setter ends by
 * invalidating the owning device. World points reach device pixels through screenMatrix() *
 * projectionMatrix() * viewingMatrix(): move the target to the origin and rotate into eye axes,
 * scale the field to -1..1, then stretch that onto the viewport's pixels. Field sizes are clamped
 * against the target's distance from the origin whenever either one changes, so that the matrices
 * stay finite and invertible.
 */
#include "kit/gs/OdGsView.h"

#include <algorithm>
#include <cmath>

#include "kit/gs/GsFinite.h"
#include "kit/gs/OdGsDevice.h"

namespace {
// Fields below this are treated as degenerate so that matrices stay invertible.
constexpr double kMinField = 1e-12;
// Wide enough for drawings whose coordinates reach the double limit, narrow enough that the
// projection (2 / field) stays a normal number.
constexpr double kMaxField = 1e300;
// Far from the origin a double resolves only so finely: a field narrower than this share of the
// target's distance would show rounding steps, not geometry.
constexpr double kMinFieldPerDistance = 1e-12;

// Takes the field's magnitude and raises the lower bound with distance: a target at x = 1e6 gives
// least = max(1e-12, 1e-6) = 1e-6, so a field of 1e-9 becomes 1e-6. A non-finite target or field
// forces the field to kMaxField.
double clampField(double f, const OdGePoint3d& target) {
  if (!std::isfinite(f)) return kMaxField;
  const double far = std::max({std::fabs(target.x), std::fabs(target.y), std::fabs(target.z)});
  const double least = std::isfinite(far) ? std::max(kMinField, far * kMinFieldPerDistance) : kMaxField;
  return std::clamp(std::fabs(f), std::min(least, kMaxField), kMaxField);
}

}  // namespace

OdGsView::OdGsView() = default;

void OdGsView::invalidate() {
  if (m_pDevice) m_pDevice->invalidate();
}

void OdGsView::setView(const OdGePoint3d& position, const OdGePoint3d& target, const OdGeVector3d& upVector,
                       double fieldWidth, double fieldHeight, Projection projection) {
  // A camera that cannot be represented keeps its last place rather than poisoning every matrix.
  if (finite(position) && finite(target)) {
    m_position = position;
    m_target = target;
  }
  const OdGeVector3d sight = m_position - m_target;
  // An eye on the target or infinitely far from it would give no sight direction; the eye is put
  // one unit along world z instead.
  if (sight.isZeroLength(1e-300) || !std::isfinite(sight.length())) m_position = m_target + OdGeVector3d(0, 0, 1);
  m_up = upVector.isZeroLength(1e-300) || !std::isfinite(upVector.length()) ? OdGeVector3d(0, 1, 0) : upVector.normal();
  // Clamped only after the target is set, because the lower bound depends on the target.
  m_fieldWidth = clampField(fieldWidth, m_target);
  m_fieldHeight = clampField(fieldHeight, m_target);
  m_projection = projection;
  invalidate();
}

OdGeVector3d OdGsView::eyeDirection() const { return (m_position - m_target).normal(); }

OdGeMatrix3d OdGsView::viewingMatrix() const {
  return viewingRotation() * OdGeMatrix3d::translation(-m_target.asVector());
}

OdGeMatrix3d OdGsView::viewingRotation() const {
  // z runs from the target towards the eye and x = up × z, so x is right and y is up on screen.
  OdGeVector3d z = eyeDirection();
  OdGeVector3d x = m_up.crossProduct(z);
  if (x.isZeroLength(1e-12)) {
    // Up vector along the line of sight: take any perpendicular.
    x = (std::fabs(z.z) < 0.9 ? OdGeVector3d(0, 0, 1) : OdGeVector3d(0, 1, 0)).crossProduct(z);
  }
  x = x.normal();
  OdGeVector3d y = z.crossProduct(x).normal();
  // Rows are the eye axes: the inverse of the rotation that maps eye axes to world axes.
  OdGeMatrix3d t;
  const OdGeVector3d axes[3] = {x, y, z};
  for (int i = 0; i < 3; ++i) {
    t.entry[i][0] = axes[i].x;
    t.entry[i][1] = axes[i].y;
    t.entry[i][2] = axes[i].z;
  }
  return t;
}

OdGeMatrix3d OdGsView::eyeToWorldMatrix() const {
  // The viewing matrix is a rotation after a translation: its inverse is exact without elimination.
  const OdGeMatrix3d v = viewingMatrix();
  OdGeMatrix3d r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.entry[i][j] = v.entry[j][i];
  return OdGeMatrix3d::translation(m_target.asVector()) * r;
}

void OdGsView::dolly(const OdGeVector3d& v) {
  // v is given in eye axes (x right, y up, z towards the eye); both camera points move by the same
  // world vector, so the sight direction is kept.
  OdGeVector3d w = eyeToWorldMatrix().transform(v);
  if (!std::isfinite(w.x) || !std::isfinite(w.y) || !std::isfinite(w.z)) return;
  const OdGePoint3d position = m_position + w, target = m_target + w;
  if (!finite(position) || !finite(target)) return;  // the edge of what doubles hold: stay put
  m_position = position;
  m_target = target;
  // Further out, the narrowest field that still resolves grows.
  m_fieldWidth = clampField(m_fieldWidth, m_target);
  m_fieldHeight = clampField(m_fieldHeight, m_target);
  invalidate();
}

void OdGsView::zoom(double factor) {
  // A factor of 2 halves both fields; zero, negative or non-finite factors change nothing.
  if (!(factor > 0) || !std::isfinite(factor)) return;
  m_fieldWidth = clampField(m_fieldWidth / factor, m_target);
  m_fieldHeight = clampField(m_fieldHeight / factor, m_target);
  invalidate();
}

void OdGsView::setViewport(const OdGePoint2d& lowerLeft, const OdGePoint2d& upperRight) {
  // An unchanged viewport returns early so that no repaint is requested.
  if (lowerLeft == m_vpLL && upperRight == m_vpUR) return;
  m_vpLL = lowerLeft;
  m_vpUR = upperRight;
  invalidate();
}

void OdGsView::getViewport(OdGePoint2d& lowerLeft, OdGePoint2d& upperRight) const {
  lowerLeft = m_vpLL;
  upperRight = m_vpUR;
}

void OdGsView::setViewport(const OdGsDCRect& r) {
  OdGsDCRect d;
  if (m_pDevice) m_pDevice->getSize(d);
  // Pixels become fractions of the device: on a device spanning 0..1000 in x, a min.x of 250 gives
  // 0.25. A zero-sized side divides by 1 instead of 0.
  double dx = double(d.max.x - d.min.x), dy = double(d.max.y - d.min.y);
  if (dx == 0) dx = 1;
  if (dy == 0) dy = 1;
  setViewport(OdGePoint2d((r.min.x - d.min.x) / dx, (r.min.y - d.min.y) / dy),
              OdGePoint2d((r.max.x - d.min.x) / dx, (r.max.y - d.min.y) / dy));
}

OdGsDCRect OdGsView::deviceViewport() const {
  OdGsDCRect d;
  if (m_pDevice) m_pDevice->getSize(d);
  double dx = double(d.max.x - d.min.x), dy = double(d.max.y - d.min.y);
  // Rounded to whole pixels and clamped so that the value fits in a long.
  auto r = [](double v) { return long(std::lround(std::clamp(v, -1e9, 1e9))); };
  return OdGsDCRect(r(d.min.x + m_vpLL.x * dx), r(d.min.x + m_vpUR.x * dx), r(d.min.y + m_vpLL.y * dy),
                    r(d.min.y + m_vpUR.y * dy));
}

void OdGsView::getViewport(OdGsDCRect& rect) const { rect = deviceViewport(); }

void OdGsView::setFrontAndBackClipping(bool front, bool back, double frontDistance, double backDistance) {
  // A non-finite distance turns that clip off, and its stored distance becomes 0.
  m_frontClip = front && std::isfinite(frontDistance);
  m_backClip = back && std::isfinite(backDistance);
  m_frontDist = m_frontClip ? frontDistance : 0;
  m_backDist = m_backClip ? backDistance : 0;
  invalidate();
}

void OdGsView::setViewportClip(std::vector<OdGePoint2d> polygon) {
  // Fewer than three points enclose nothing, so the view falls back to its rectangle.
  if (polygon.size() < 3) polygon.clear();
  if (polygon == m_clip) return;
  m_clip = std::move(polygon);
  invalidate();
}

void OdGsView::setViewportBorderVisibility(bool visible) {
  m_borderVisible = visible;
  invalidate();
}

void OdGsView::setViewportBorderProperties(ODCOLORREF color, int width) {
  m_borderColor = color;
  // Widths below one pixel are raised to 1.
  m_borderWidth = std::max(1, width);
  invalidate();
}

void OdGsView::getViewportBorderProperties(ODCOLORREF& color, int& width) const {
  color = m_borderColor;
  width = m_borderWidth;
}

void OdGsView::setLineweightToDeviceScale(double scale) {
  // Zero marks an unset scale; the layout setup only fills in a scale where this reads 0.
  m_lineweightScale = (scale > 0 && std::isfinite(scale)) ? scale : 0;
  invalidate();
}

void OdGsView::freezeLayer(std::int32_t layer) {
  m_frozen.insert(layer);
  invalidate();
}
void OdGsView::thawLayer(std::int32_t layer) {
  m_frozen.erase(layer);
  invalidate();
}
void OdGsView::clearFrozenLayers() {
  m_frozen.clear();
  invalidate();
}

OdGeMatrix3d OdGsView::projectionMatrix() const {
  OdGsDCRect vp = deviceViewport();
  double vw = std::fabs(double(vp.max.x - vp.min.x)), vh = std::fabs(double(vp.max.y - vp.min.y));
  double effW = m_fieldWidth, effH = m_fieldHeight;
  // The field is fitted wholly inside the viewport: a 200x100 pixel viewport with a 10x10 field
  // gives s = min(20, 10) = 10, effW = 20 and effH = 10, so x is scaled by 2/20.
  if (vw > 0 && vh > 0) {
    // The whole field stays visible: the other direction widens to the viewport's aspect.
    double s = std::min(vw / m_fieldWidth, vh / m_fieldHeight);
    effW = vw / s;
    effH = vh / s;
  }
  return OdGeMatrix3d::scaling(OdGeScale3d(2.0 / effW, 2.0 / effH, 1.0));
}

OdGeMatrix3d OdGsView::screenMatrix() const {
  OdGsDCRect vp = deviceViewport();
  double cx = (vp.min.x + vp.max.x) / 2.0, cy = (vp.min.y + vp.max.y) / 2.0;
  double sx = (vp.max.x - vp.min.x) / 2.0, sy = (vp.max.y - vp.min.y) / 2.0;
  // A viewport with no width or height still gets a non-zero scale instead of collapsing every
  // point onto one pixel.
  if (sx == 0) sx = 0.5;
  if (sy == 0) sy = 0.5;
  OdGeMatrix3d m = OdGeMatrix3d::scaling(OdGeScale3d(sx, sy, 1.0));
  m.entry[0][3] = cx;
  m.entry[1][3] = cy;
  return m;
}

void OdGsView::setContents(std::vector<GsDisplayListPtr> lists) {
  m_contents = std::move(lists);
  invalidate();
}

void OdGsView::addContents(GsDisplayListPtr list) {
  if (list) m_contents.push_back(std::move(list));
  invalidate();
}

void OdGsView::setSheet(const OdGeExtents3d& paper, ODCOLORREF color, bool visible) {
  m_sheet = paper;
  m_sheetColor = color;
  // The sheet is drawn only when its extents are valid.
  m_sheetVisible = visible && paper.isValidExtents();
  invalidate();
}

void OdGsView::setPaperColor(ODCOLORREF color) {
  // Only the red, green and blue bytes are kept.
  m_paperColor = color & 0x00FFFFFFu;
  m_hasPaperColor = true;
  invalidate();
}

OdGeExtents3d OdGsView::worldExtents() const {
  // With no lists and no visible sheet the extents stay as constructed; callers check
  // isValidExtents before using them.
  OdGeExtents3d e;
  for (const auto& l : m_contents)
    if (l) e.addExt(l->extents());
  if (m_sheetVisible) e.addExt(m_sheet);
  return e;
}

#pragma once

#include <set>
#include <vector>

#include "kit/base/OdAciPalette.h"
#include "kit/base/RxObject.h"
#include "kit/ge/OdGeExtents3d.h"
#include "kit/ge/OdGePoint2d.h"
#include "kit/gs/GsDisplayList.h"

class OdGsDevice;

// A point and a rectangle in device pixels; the kit's y axis runs upwards, so a window of height h
// is the rectangle with minimum (0, h) and maximum (w, 0).
struct OdGsDCPoint {
  long x = 0, y = 0;
  friend bool operator==(const OdGsDCPoint&, const OdGsDCPoint&) = default;
};
struct OdGsDCRect {
  OdGsDCPoint min, max;
  OdGsDCRect() = default;
  OdGsDCRect(long xMin, long xMax, long yMin, long yMax) : min{xMin, yMin}, max{xMax, yMax} {}
  OdGsDCRect(const OdGsDCPoint& mn, const OdGsDCPoint& mx) : min(mn), max(mx) {}
  friend bool operator==(const OdGsDCRect&, const OdGsDCRect&) = default;
};

// One view of a device: a camera (position, target, up vector, field) and a viewport on the device.
// Coordinates: world -> eye (origin at the target, x right, y up, z towards the camera) ->
// normalised projection (-1..1 over the field, fitted to the viewport's aspect) -> device pixels.
class OdGsView : public OdRxObject {
public:
  enum Projection { kParallel = 0, kPerspective = 1 };

  OdGsView();

  OdGsDevice* device() const { return m_pDevice; }

  void setView(const OdGePoint3d& position, const OdGePoint3d& target, const OdGeVector3d& upVector, double fieldWidth,
               double fieldHeight, Projection projection = kParallel);
  OdGePoint3d position() const { return m_position; }
  OdGePoint3d target() const { return m_target; }
  OdGeVector3d upVector() const { return m_up; }
  double fieldWidth() const { return m_fieldWidth; }
  double fieldHeight() const { return m_fieldHeight; }
  bool isPerspective() const { return m_projection == kPerspective; }
  // Perspective views: the front and back clipping planes lie at these eye z (offsets from the
  // target towards the camera); what lies outside [back, front] is not drawn.
  void setFrontAndBackClipping(bool front, bool back, double frontDistance, double backDistance);
  bool isFrontClipped() const { return m_frontClip; }
  bool isBackClipped() const { return m_backClip; }
  double frontClip() const { return m_frontDist; }
  double backClip() const { return m_backDist; }
  // Distance from the camera to the target: a perspective view scales by d / (d - eye z), so the
  // field describes the target's plane.
  double cameraDistance() const { return (m_position - m_target).length(); }
  // Unit vector from the target to the camera.
  OdGeVector3d eyeDirection() const;

  // Moves camera and target together by a vector in eye coordinates.
  void dolly(const OdGeVector3d& v);
  void dolly(double x, double y, double z) { dolly(OdGeVector3d(x, y, z)); }
  // Factor > 1 magnifies (the field shrinks).
  void zoom(double factor);

  // Normalised viewport: (0,0) lower left to (1,1) upper right of the device rectangle.
  void setViewport(const OdGePoint2d& lowerLeft, const OdGePoint2d& upperRight);
  void getViewport(OdGePoint2d& lowerLeft, OdGePoint2d& upperRight) const;
  // Viewport in device pixels; it may extend beyond the device.
  void setViewport(const OdGsDCRect& rect);
  void getViewport(OdGsDCRect& rect) const;

  // A polygon (device pixels, as the viewport) that clips the view inside its viewport and is its
  // border; empty for the viewport's rectangle.
  void setViewportClip(std::vector<OdGePoint2d> polygon);
  const std::vector<OdGePoint2d>& viewportClip() const { return m_clip; }

  void setViewportBorderVisibility(bool visible);
  bool isViewportBorderVisible() const { return m_borderVisible; }
  void setViewportBorderProperties(ODCOLORREF color, int width);
  void getViewportBorderProperties(ODCOLORREF& color, int& width) const;

  // Pixels per hundredth of a millimetre of lineweight; 0 draws every line one pixel wide.
  void setLineweightToDeviceScale(double scale);
  double lineweightToDeviceScale() const { return m_lineweightScale; }

  // Layers (by tag) that this view does not show.
  void freezeLayer(std::int32_t layer);
  void thawLayer(std::int32_t layer);
  void clearFrozenLayers();
  const std::set<std::int32_t>& frozenLayers() const { return m_frozen; }

  // World to eye coordinates.
  OdGeMatrix3d viewingMatrix() const;
  OdGeMatrix3d eyeToWorldMatrix() const;
  // Eye to normalised coordinates.
  OdGeMatrix3d projectionMatrix() const;
  // Normalised to device pixels.
  OdGeMatrix3d screenMatrix() const;
  OdGeMatrix3d worldToDeviceMatrix() const { return screenMatrix() * projectionMatrix() * viewingMatrix(); }
  // World to device pixels for points taken relative to the target (w - target()). Far from the
  // origin the large coordinates cancel before they are scaled, so a deep zoom keeps its pixels.
  OdGeMatrix3d targetToDeviceMatrix() const { return screenMatrix() * projectionMatrix() * viewingRotation(); }

  // What the view draws, in order. Lists are shared, never copied.
  void setContents(std::vector<GsDisplayListPtr> lists);
  void addContents(GsDisplayListPtr list);
  const std::vector<GsDisplayListPtr>& contents() const { return m_contents; }
  // A filled background drawn first in world coordinates (the paper sheet of a layout).
  void setSheet(const OdGeExtents3d& paper, ODCOLORREF color, bool visible);
  bool hasSheet() const { return m_sheetVisible; }
  const OdGeExtents3d& sheet() const { return m_sheet; }
  ODCOLORREF sheetColor() const { return m_sheetColor; }
  // The paper under the view (a viewport of a layout, or its sheet): colour 0, the "background"
  // of masks, draws in it instead of the device's background.
  void setPaperColor(ODCOLORREF color);
  bool hasPaperColor() const { return m_hasPaperColor || m_sheetVisible; }
  ODCOLORREF paperColor() const { return m_sheetVisible ? m_sheetColor : m_paperColor; }
  // World extents of what the view draws (sheet included); invalid when empty.
  OdGeExtents3d worldExtents() const;

  // The device calls these.
  void setDevice(OdGsDevice* device) { m_pDevice = device; }
  // The device's rectangle changed: the viewport keeps its normalised place.
  OdGsDCRect deviceViewport() const;
  void invalidate();

private:
  // The viewing matrix without its move of the target to the origin.
  OdGeMatrix3d viewingRotation() const;

  OdGsDevice* m_pDevice = nullptr;
  OdGePoint3d m_position{0, 0, 1};
  OdGePoint3d m_target{0, 0, 0};
  OdGeVector3d m_up{0, 1, 0};
  double m_fieldWidth = 1, m_fieldHeight = 1;
  Projection m_projection = kParallel;
  OdGePoint2d m_vpLL{0, 0}, m_vpUR{1, 1};
  std::vector<OdGePoint2d> m_clip;
  bool m_frontClip = false, m_backClip = false;
  double m_frontDist = 0, m_backDist = 0;
  bool m_borderVisible = false;
  ODCOLORREF m_borderColor = 0;
  int m_borderWidth = 1;
  double m_lineweightScale = 0;
  std::set<std::int32_t> m_frozen;
  std::vector<GsDisplayListPtr> m_contents;
  OdGeExtents3d m_sheet;
  ODCOLORREF m_sheetColor = ODRGB(255, 255, 255);
  bool m_sheetVisible = false;
  ODCOLORREF m_paperColor = 0;
  bool m_hasPaperColor = false;
};

using OdGsViewPtr = OdSmartPtr<OdGsView>;

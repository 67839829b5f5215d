#pragma once

#include "kit/base/RxObject.h"
#include "kit/ge/OdGeExtents3d.h"

// The view protocol of anything that is a view onto a drawing: named views (VIEW), tiled
// viewports (VPORT), paper-space viewports (VIEWPORT) and the graphics system's views. The
// eye coordinate system has its origin at the target, z towards the camera (the view direction)
// and y along the up vector (the view direction's up, turned by the twist angle).
class OdAbstractViewPE : public OdRxObject {
public:
  virtual OdGePoint3d target(const OdRxObject* view) const = 0;
  virtual OdGeVector3d direction(const OdRxObject* view) const = 0;  // from target to camera
  virtual OdGeVector3d upVector(const OdRxObject* view) const = 0;
  virtual double fieldWidth(const OdRxObject* view) const = 0;
  virtual double fieldHeight(const OdRxObject* view) const = 0;
  virtual bool isPerspective(const OdRxObject* view) const = 0;
  virtual double lensLength(const OdRxObject* view) const = 0;
  // Extents of what the view shows, in eye coordinates; false when there are none to report.
  virtual bool viewExtents(const OdRxObject* view, OdGeExtents3d& extents) const = 0;
  // Sets the view (objects opened for write record the change in an open transaction).
  virtual void setView(OdRxObject* view, const OdGePoint3d& target, const OdGeVector3d& direction,
                       const OdGeVector3d& upVector, double fieldWidth, double fieldHeight,
                       bool isPerspective) const = 0;
  // Zooms the view to the extents of what it shows; false when that is not possible.
  virtual bool zoomExtents(OdRxObject* view) const = 0;

  OdGeMatrix3d eyeToWorld(const OdRxObject* view) const;
  OdGeMatrix3d worldToEye(const OdRxObject* view) const;
};

using OdAbstractViewPEPtr = OdSmartPtr<OdAbstractViewPE>;

// The view protocol of a database view object (OdDbViewTableRecord, OdDbViewportTableRecord,
// OdDbViewport); raises OdError_NotThatKindOfClass for any other object.
OdAbstractViewPEPtr odDbAbstractViewPE(const OdRxObject* object);

#pragma once

#include "kit/gs/OdGsView.h"

// The view protocol the navigation uses on a graphics view: camera queries and zoom to extents.
class OdAbstractViewPE {
public:
  // The protocol of a graphics view; raises OdError_NotThatKindOfClass for anything else.
  static OdAbstractViewPE* cast(OdRxObject* object);

  OdGePoint3d target(const OdGsView* v) const { return v->target(); }
  OdGeVector3d direction(const OdGsView* v) const { return v->position() - v->target(); }
  OdGeVector3d upVector(const OdGsView* v) const { return v->upVector(); }
  double fieldWidth(const OdGsView* v) const { return v->fieldWidth(); }
  double fieldHeight(const OdGsView* v) const { return v->fieldHeight(); }
  bool isPerspective(const OdGsView* v) const { return v->isPerspective(); }
  OdGeMatrix3d eyeToWorld(const OdGsView* v) const { return v->eyeToWorldMatrix(); }
  OdGeMatrix3d worldToEye(const OdGsView* v) const { return v->viewingMatrix(); }
  // Extents of what the view draws, in eye coordinates; false when it draws nothing.
  bool viewExtents(const OdGsView* v, OdGeExtents3d& extents) const;
  // Fits the view to its extents (plus `extra`, world coordinates, when given). A view that draws
  // nothing keeps its camera and field; a single point gets a field of one unit around it.
  bool zoomExtents(OdGsView* v, const OdGeExtents3d* extra = nullptr) const;
};

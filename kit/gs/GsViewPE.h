#pragma once

#include "kit/db/OdAbstractViewPE.h"
#include "kit/gs/OdGsView.h"

// The view protocol of a graphics view (OdGsView): camera queries, extents of what it draws and
// zoom to extents.
class OdGsViewPE : public OdAbstractViewPE {
public:
  OdGePoint3d target(const OdRxObject* view) const override;
  OdGeVector3d direction(const OdRxObject* view) const override;
  OdGeVector3d upVector(const OdRxObject* view) const override;
  double fieldWidth(const OdRxObject* view) const override;
  double fieldHeight(const OdRxObject* view) const override;
  bool isPerspective(const OdRxObject* view) const override;
  double lensLength(const OdRxObject* view) const override;
  bool viewExtents(const OdRxObject* view, OdGeExtents3d& extents) const override;
  void setView(OdRxObject* view, const OdGePoint3d& target, const OdGeVector3d& direction, const OdGeVector3d& upVector,
               double fieldWidth, double fieldHeight, bool isPerspective) const override;
  // Fits the view to what it draws. A view that draws nothing keeps its camera and field and
  // returns false; a single point gets a field of one unit around it.
  bool zoomExtents(OdRxObject* view) const override;
};

// The view protocol of a graphics view or of a database view object; raises
// OdError_NotThatKindOfClass for anything else.
OdAbstractViewPEPtr odAbstractViewPE(const OdRxObject* object);

// Zoom to extents of a view through its protocol (the navigation's zoom all).
inline bool gsZoomExtents(OdGsView* view) { return odAbstractViewPE(view)->zoomExtents(view); }

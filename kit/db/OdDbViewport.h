#pragma once

#include <vector>

#include "kit/db/OdDbObject.h"

// VIEWPORT in paper space: a window (centre, width, height on the sheet) onto model space as
// seen from viewTarget along viewDirection, viewHeight model units high. Number 1 is the
// layout's overall (paper) viewport.
class OdDbViewport : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbViewport, kViewport)
public:
  enum StatusFlags {
    kPerspective = 1,
    kFrontClip = 2,
    kBackClip = 4,
    kUcsFollow = 8,
    kFrontAtEye = 16,
    kUcsIconVisible = 32,
    kUcsIconAtOrigin = 64,
    kFastZoom = 128,
    kSnap = 256,
    kGrid = 512,
    kIsoSnap = 1024,
    kHideplot = 2048,
    kLocked = 16384,
    kNonRectClip = 65536,
    kViewportOff = 131072
  };
  OdGePoint3d centerPoint;       // paper space
  double width = 0, height = 0;  // paper units
  int number = 0;                // group 69 (the paper viewport is 1; 0 when not set yet)
  int onStatus = 1;              // group 68: 0 off, -1 off screen, >0 on (stacking)
  OdGePoint2d viewCenter;        // DCS
  OdGeVector3d viewDirection{0, 0, 1};
  OdGePoint3d viewTarget;
  double viewHeight = 1;  // model units
  double lensLength = 50;
  double frontClipDistance = 0, backClipDistance = 0;
  double twistAngle = 0;
  double snapAngle = 0;
  int circleSides = 100;
  int statusFlags = 0;          // group 90
  OdDbObjectId clipBoundaryId;  // non-rectangular clip entity
  std::vector<OdDbObjectId> frozenLayers;
  OdString plotStyleSheet;
  int renderMode = 0;
  int shadePlot = 0;
  double customScale = 1;  // viewHeight relation kept as read (group 45 / height)

  bool isOn() const { return onStatus != 0 && !(statusFlags & kViewportOff); }
  bool isPerspectiveOn() const { return statusFlags & kPerspective; }
};

using OdDbViewportPtr = OdSmartPtr<OdDbViewport>;

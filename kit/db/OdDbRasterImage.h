#pragma once

#include <vector>

#include "kit/db/OdDbObject.h"

// IMAGEDEF: the image file a raster image shows.
class OdDbRasterImageDef : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbRasterImageDef, kRasterImageDef)
public:
  OdString sourceFileName;
  OdGeVector2d imageSize;        // pixels
  OdGeVector2d pixelSize{1, 1};  // default size of one pixel in resolution units
  bool loaded = true;
  int resolutionUnits = 0;  // 0 none, 2 centimetres, 5 inches
};

// IMAGE: a picture placed by its lower-left corner and the world vectors of one pixel.
class OdDbRasterImage : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbRasterImage, kRasterImage)
public:
  enum DisplayFlags { kShow = 1, kShowUnAligned = 2, kClip = 4, kTransparent = 8 };
  OdDbObjectId imageDefId;
  OdGePoint3d origin;             // lower-left corner of the lower-left pixel
  OdGeVector3d uVector{1, 0, 0};  // one pixel along the image's x
  OdGeVector3d vVector{0, 1, 0};  // one pixel along the image's y
  OdGeVector2d imageSize;         // pixels
  int displayFlags = kShow;
  bool clipping = false;
  int brightness = 50, contrast = 50, fade = 0;
  int clipBoundaryType = 1;               // 1 rectangle, 2 polygon
  std::vector<OdGePoint2d> clipBoundary;  // pixel coordinates
  bool clipInverted = false;
};

// WIPEOUT: an image entity whose clip polygon is filled with the background.
class OdDbWipeout : public OdDbRasterImage {
  ODDB_DECLARE_MEMBERS(OdDbWipeout, kWipeout)
};
